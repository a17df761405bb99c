/*
 * Holds the one-page help window, created on first use and centred each time it is shown.
 * helpWindow builds it on demand, helpFormLoaded tells whether it exists and releaseHelpForm
 * destroys it so the next use builds a fresh one. The picture label fills the fixed 680 by 517
 * window, and the form filters the label's mouse releases to hide itself.
 */
#include "menu/helpForm.h"

#include "core/GlobalState.h"
#include "menu/MenuCommands.h"
#include "platform/Platform.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <memory>

namespace orrelis {
namespace {
std::unique_ptr<helpForm> loaded;
}

helpForm& helpWindow() {
    if (!loaded) loaded = std::make_unique<helpForm>();
    return *loaded;
}

bool helpFormLoaded() { return loaded != nullptr; }

void releaseHelpForm() { loaded.reset(); }

helpForm::helpForm() : QWidget(nullptr, Qt::Window) {
    setObjectName("helpForm");
    setWindowTitle("Orrelis One-Page Help");
    picHelp = new QLabel(this);
    picHelp->setObjectName("picHelp");
    const std::string file = platform().process().programFolder() + "/resources/images/help.png";
    picHelp->setPixmap(QPixmap(QString::fromStdString(file)));
    picHelp->setGeometry(0, 0, 680, 517);
    // The form watches the label's events, so eventFilter sees clicks on the picture.
    picHelp->installEventFilter(this);
    setFixedSize(680, 517);
}

bool helpForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a mouse release on the picture is consumed and hides the window; every other event goes
    // on to QWidget's handling.
    if (watched == picHelp && event->type() == QEvent::MouseButtonRelease) {
        picHelp_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void helpForm::picHelp_Click() {
    hide();
    playMenuSound("ting.wav");
}

void showHelpForm() {
    helpForm& form = helpWindow();
    // The window's size in twips at the measured twips per pixel.
    const int tppX = gbl.twipsPerPixelX > 0 ? gbl.twipsPerPixelX : 15;
    const int tppY = gbl.twipsPerPixelY > 0 ? gbl.twipsPerPixelY : 15;
    const int topTwips = gbl.screenHeightTwips / 2 - form.height() * tppY / 2;
    const int leftTwips = gbl.screenWidthTwips / 2 - form.width() * tppX / 2;
    form.move(leftTwips / tppX, topTwips / tppY);
    form.show();
    // show leaves a minimised window minimised, so it is restored to normal.
    if (form.isMinimized()) form.showNormal();
}

}  // namespace orrelis
