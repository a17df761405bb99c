/*
 * Adjusts Qt's font dialog. prepareFontDialog hides the effect check boxes and gives the size box
 * a decimal validator; chosenFont later reads that box back, so decimals the dialog would drop are
 * kept. Both find the size box by the same search.
 */
#include "platform/FontDialog.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QFontDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

namespace orrelis {

namespace {

// The dialog's size box: the one line edit that takes whole numbers.
QLineEdit* sizeBox(const QFontDialog& dialog) {
    // Before preparation the size box holds Qt's integer validator, and afterwards it holds the
    // decimal one set below. Accepting either means both calls find the same box.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (qobject_cast<const QIntValidator*>(edit->validator()) ||
            qobject_cast<const QDoubleValidator*>(edit->validator()))
            return edit;
    return nullptr;
}

QLocale plainNumbers() {
    // The C locale makes "10.5" parse the same whatever the user's locale is, and rejecting group
    // separators makes "1,000" fail.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

}  // namespace

void prepareFontDialog(QFontDialog& dialog) {
    // The effects (strikeout, underline) are check boxes in a group of their own.
    for (QCheckBox* effect : dialog.findChildren<QCheckBox*>()) {
        // Unchecked before being hidden, so an effect the user cannot see never reaches the font.
        effect->setChecked(false);
        if (qobject_cast<QGroupBox*>(effect->parentWidget())) effect->parentWidget()->hide();
        effect->hide();
    }
    if (QLineEdit* size = sizeBox(dialog)) {
        // Allows 1 to 512 points with one decimal. Parented to the box, so it is freed with it.
        auto* decimals = new QDoubleValidator(1, 512, 1, size);
        decimals->setNotation(QDoubleValidator::StandardNotation);
        decimals->setLocale(plainNumbers());
        size->setValidator(decimals);
    }
}

QFont chosenFont(const QFontDialog& dialog) {
    QFont font = dialog.currentFont();
    if (const QLineEdit* size = sizeBox(dialog)) {
        bool ok = false;
        const double points = plainNumbers().toDouble(size->text(), &ok);
        // Empty, unparsable or zero text keeps the dialog's own size.
        if (ok && points > 0) font.setPointSizeF(points);
    }
    return font;
}

}  // namespace orrelis
