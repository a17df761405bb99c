// Corner resizing (every control scaled in proportion to the window, a
// high-DPI aid) and the window's font.

#include "prefs/planetPrefs.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "platform/SettingsFile.h"
#include "platform/Platform.h"
#include "platform/X11WindowHints.h"
#include "prefs/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace orrelis {

namespace {

// Form name handed to every error trap in this file, paired with the name of the procedure that
// raised the error.
constexpr const char* kForm = "Form planetPrefs";
// Height to width while corner resizing is on.
constexpr double kAspect = 11055.0 / 9090.0;

// Reads the colour number with red in the low byte, green in the next and blue in the third, and
// ignores anything above bit 23; for example 0x123456 gives red 0x56, green 0x34 and blue 0x12.
QColor fromColourNumber(std::uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The controls of the window that carry a layout of their own (the parts
// inside lists and text boxes follow their control).
std::vector<QWidget*> layoutControls(QWidget& window) {
    // Only named controls are kept, so a control that was never given an object name is never
    // rescaled or refonted by corner resizing or the font choice.
    std::vector<QWidget*> controls;
    // findChildren searches recursively, so controls inside frames and tab buttons are included;
    // names starting with "qt_" and children of scroll areas and combo boxes are left out.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith("qt_") && w->parentWidget() &&
            !qobject_cast<QAbstractScrollArea*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()))
            controls.push_back(w);
    }
    return controls;
}

// Matches both the tab icons and their pressed pictures, since buildControls names both with the
// "img" prefix.
bool isTabIcon(const QWidget* w) { return w->objectName().startsWith("img"); }

// The saved text colour for enabled controls; disabled ones keep the
// palette's greyed text so that they still look disabled.
QPalette withTextColour(QPalette palette, std::uint32_t colour) {
    // Only the Active and Inactive groups are changed. WindowText colours label and check box
    // captions, and Text colours what the edit boxes hold.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            palette.setColor(group, role, fromColourNumber(colour));
    return palette;
}

}  // namespace

// ------------------------------------------------------------------ resizing

void planetPrefs::chkEnableResizing_Click() {
    // Turning resizing on shows the live font size readout and sets the size limits and the aspect
    // hint that Form_Resize keeps to.
    if (chkEnableResizing->isChecked()) {
        cornerResizeEnabled = true;
        txtPrefsFontCurrentSize->show();
        lblCurrentFontsTab->show();
        chkEnableResizing->setText("Disable Corner Resizing");
        setframeHeights();
        // The minimum is half the design size: 9090 twips wide by 9090 × kAspect = 11055 twips
        // tall, each converted to pixels and halved.
        setMinimumSize(twips::toPixelsX(9090) / 2, twips::toPixelsY(9090 * kAspect) / 2);
        // Removes any upper limit left by the fitted, non-resizing layout.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Passes the same 9090:11055 ratio to the window manager as a hint, so dragging a corner
        // keeps the proportion before Form_Resize corrects it.
        setWindowAspectRatio(this, QSize(9090, 11055));
        return;
    }
    // Turning resizing off restores each recorded point size first. applySavedFont then runs after
    // that, on top of the restored sizes.
    cornerResizeEnabled = false;
    txtPrefsFontCurrentSize->hide();
    lblCurrentFontsTab->hide();
    // Back to the designed layout at scale 1 with the saved font, in
    // place: what the user has typed and not yet saved stays.
    for (const Recorded& r : controlPositions) {
        // Skips a null widget, and also skips any entry whose recorded size was not positive,
        // which is what pointSizeF gives for a font set in pixels.
        if (!r.widget || r.fontSize <= 0) continue;
        QFont font = r.widget->font();
        font.setPointSizeF(r.fontSize);
        r.widget->setFont(font);
    }
    applySavedFont();
    // Resets the tab icon size and reloads the tab pictures at that size, undoing
    // loadHigherResImages.
    prefsIconSize = 600;
    reloadIconImages();
    readPrefsPosition();
    chkEnableResizing->setText("Enable Corner Resizing");
    // Clears the aspect hint that was set when resizing was turned on.
    setWindowAspectRatio(this, std::nullopt);
    refitLayout();
    // Replays the click on the selected tab, if there is one, so that tab's frame is the one shown
    // after the relayout.
    if (current_) picButtonMouseUpEvent(*current_);
}

// The base handler runs first. Nothing is rescaled until the preferences have loaded.
void planetPrefs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // resizing_ keeps a resize() made inside Form_Resize from starting Form_Resize again if it
    // comes back here while the flag is still set.
    if (resizing_ || !prefsLoaded) return;
    resizing_ = true;
    Form_Resize();
    resizing_ = false;
}

// Each step runs under the trap separately, so a failure in one step does not stop the later steps
// from running.
void planetPrefs::Form_Resize() {
    ResumeNextTrap trap("Form_Resize", kForm);
    if (isMinimized()) return;
    if (cornerResizeEnabled) {
        trap.step([this] {
            // Derives the width from the height: a height of 1105 px gives lround(1105 / 1.21617)
            // = 909 px wide.
            const int wanted = static_cast<int>(std::lround(height() / kAspect));
            if (wanted != width()) resize(wanted, height());
        });
        trap.step([this] { ResizeControls(); });
        // Runs after the controls are rescaled, so the pictures are loaded for their new sizes.
        trap.step([this] { loadHigherResImages(); });
        return;
    }
    // Without corner resizing the width is fitted to the layout, but a maximised window is left as
    // it is.
    if (isMaximized()) return;
    trap.step([this] {
        const int width = twips::fromPixelsX(this->width());
        const int fixed = fittedWidth();
        // The width may sit up to 5 twips below the fitted width and never above it. With a fitted
        // width of 9090, a width of 9086 stays, while 9084 or 9100 snaps back to 9090.
        if (width > fixed || width < fixed - 5) resize(twips::toPixelsX(fixed), height());
        // A fitted height of zero means there is no height to fit to, so the height is left alone.
        if (prefsFittedHeight != 0) fitHeight();
    });
}

// Takes a snapshot of every layout control's geometry and point size, and of the window size.
// ResizeControls always scales from this snapshot rather than from the current sizes, so repeated
// resizes do not build up rounding errors.
void planetPrefs::SaveSizes() {
    trapLeave("SaveSizes", kForm, [this] {
        // Clearing first means that calling SaveSizes again replaces the baseline rather than
        // adding duplicate entries.
        controlPositions.clear();
        for (QWidget* w : layoutControls(*this))
            controlPositions.push_back({w, w->geometry(), w->font().pointSizeF()});
        savedScale = size();
    });
}

// Scales every recorded control by the ratio of the current window size to the size saved by
// SaveSizes.
void planetPrefs::ResizeControls() {
    trapLeave("ResizeControls", kForm, [this] {
        // An empty saved size means SaveSizes has not run yet; returning here also avoids dividing
        // by zero.
        if (savedScale.isEmpty()) return;
        // For example, a saved size of 600×730 and a current size of 900×1095 give x = y = 1.5, so
        // an 8 pt font becomes 12 pt.
        const double x = double(width()) / savedScale.width();
        const double y = double(height()) / savedScale.height();
        // Texts grow no faster than the widths that hold them.
        const double text = std::min(x, y);
        for (const Recorded& r : controlPositions) {
            QWidget* w = r.widget;
            if (!w) continue;
            const QRect g = r.geometry;
            // Left and width scale with x and top scales with y, each rounded to whole pixels.
            const int left = qRound(g.left() * x), top = qRound(g.top() * y), width = qRound(g.width() * x);
            if (isTabIcon(w)) {
                w->setGeometry(left, top, width, width);  // pictures stay square
                continue;
            }
            const bool list = qobject_cast<QComboBox*>(w) != nullptr;  // a list keeps its own height
            w->setGeometry(left, top, width, list ? w->height() : qRound(g.height() * y));
            if (r.fontSize > 0) {
                QFont font = w->font();
                // The size is never allowed below 1 pt. shrinkTextToFit then adjusts the size
                // against the new geometry.
                font.setPointSizeF(std::max(1.0, r.fontSize * text));
                w->setFont(font);
                shrinkTextToFit(w);
            }
        }
        // Shows the live point size of the readout's own font, which has just been scaled along
        // with the other controls.
        txtPrefsFontCurrentSize->setText(QString::number(txtPrefsFontCurrentSize->font().pointSizeF()));
    });
}

// ---------------------------------------------------------------------- font

std::uint32_t fontColourSetting() {
    // Clamps the stored number to 0..16777215, so it fits the 24 bits that fromColourNumber reads.
    // A negative value becomes 0, and a fraction is dropped by the conversion.
    return static_cast<std::uint32_t>(std::clamp(val(gbl.prefsFontColour), 0.0, 16777215.0));
}

// Only text-bearing controls and push buttons are changed, and tab icons are skipped even though
// they are labels.
void planetPrefs::applyFontToControls(const std::string& face, double size, bool italic, std::uint32_t colour) {
    for (QWidget* w : layoutControls(*this)) {
        const bool text = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                          qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
                          qobject_cast<QGroupBox*>(w);
        const bool button = qobject_cast<QPushButton*>(w) != nullptr;
        if ((!text && !button) || isTabIcon(w)) continue;
        QFont font = w->font();
        // An empty face keeps each control's family and a size of zero or less keeps its size, but
        // italic is always set.
        if (!face.empty()) font.setFamily(QString::fromStdString(face));
        if (size > 0) font.setPointSizeF(size);
        font.setItalic(italic);
        w->setFont(font);
        // Buttons take the face, size and italic setting, but keep their palette colours.
        if (button) continue;
        w->setPalette(withTextColour(w->palette(), colour));
    }
}

void planetPrefs::btnPrefsFont_Click() {
    trapLeave("btnPrefsFont_Click", kForm, [this] {
        enableSave();
        FontChoice font;
        font.name = gbl.prefsFont;
        // The stored size is rounded half to even and clamped to 0..32767. The italic flag matches
        // "true" in any letter case.
        font.pointSize = std::clamp(roundHalfEven(val(gbl.prefsFontSize)), 0.0, 32767.0);
        font.italic = QString::fromStdString(gbl.prefsFontItalics).compare("true", Qt::CaseInsensitive) == 0;
        font.colour = fontColourSetting();
        // The dialog opens on the face this window was designed with.
        FontChoice asked = font;
        asked.name = "Centurion Light SF";
        if (const auto chosen = platform().dialogs().chooseFont(asked)) {
            // A dialog answer with no face name falls back to a fixed default face.
            font.name = chosen->name.empty() ? "times new roman" : chosen->name;
            font.pointSize = roundHalfEven(chosen->pointSize);
            font.italic = chosen->italic;
            // The controls change only when the dialog returns a choice, and the layout is
            // refitted to the new text sizes.
            applyFontToControls(font.name, font.pointSize, font.italic, font.colour);
            refitLayout();
        }
        // Written even when the dialog was cancelled.
        gbl.prefsFont = font.name;
        gbl.prefsFontSize = cstr(font.pointSize);
        gbl.prefsFontItalics = font.italic ? "True" : "False";
        gbl.prefsFontColour = std::to_string(font.colour);
        writeSettings({&GlobalState::prefsFont, &GlobalState::prefsFontSize, &GlobalState::prefsFontItalics,
                       &GlobalState::prefsFontColour});
        // The face box shows a fixed face whenever the name is empty. A size of zero leaves the
        // sample font at its default size.
        const QString face = QString::fromStdString(font.name.empty() ? "arial" : font.name);
        txtPrefsFont->setText(face);
        QFont shown(face);
        if (font.pointSize > 0) shown.setPointSizeF(font.pointSize);
        shown.setItalic(font.italic);
        txtPrefsFont->setFont(shown);
        txtPrefsFont->setPalette(withTextColour(txtPrefsFont->palette(), font.colour));
        // The size box shows the exact string just stored, not the number it was made from.
        txtPrefsFontSize->setText(QString::fromStdString(gbl.prefsFontSize));
    });
}

}  // namespace orrelis
