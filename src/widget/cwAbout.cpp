/*
 * The About panel: a widget that paints the About picture with a version line over it at one
 * shared opacity, fading in and out with two timers. aboutClickEvent loads the picture, centres
 * the panel's form on the primary screen and calls setShow(true), which starts the fade-in. A
 * click on the panel starts the fade-out, which hides the form once the opacity drops below zero.
 * Each timer tick changes opacity_ by 0.05 and asks for a repaint, and Draw reads opacity_ as its
 * alpha.
 */
#include "widget/cwAbout.h"

#include "BuildConfig.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "platform/Platform.h"
#include "widget/cfMain.h"

namespace orrelis {

constexpr const char* kModule = "Class Module cwAbout";

cwAbout::cwAbout() {
    trapLeave("Class_Initialize", kModule, [this] {
        connect(&W, &toolkit::WidgetBase::Paint, this,
                [this](toolkit::PaintContext& cc, double x, double y, double w, double h) {
                    W_Paint(cc, x, y, w, h);
                });
        connect(&W, &toolkit::WidgetBase::MouseDown, this, &cwAbout::W_MouseDown);
        connect(&tmrFadeIn, &toolkit::Timer::TimerEvent, this, &cwAbout::tmrFadeIn_Timer);
        connect(&tmrFadeOut, &toolkit::Timer::TimerEvent, this, &cwAbout::tmrFadeOut_Timer);
    });
}

void cwAbout::setOpacity(double opacity) {
    // Only stores the value: no repaint is asked for, so the change shows at the next paint or
    // fade tick.
    if (opacity != opacity_) opacity_ = opacity;
}

void cwAbout::setShow(bool show) {
    show_ = show;
    // setShow(false) only records the flag; it neither starts the fade-out nor hides the form.
    if (!show) return;
    // One fade at a time: the newest wins, so the panel always ends fully
    // shown or fully gone.
    tmrFadeOut.setEnabled(false);
    tmrFadeIn.setEnabled(true);
}

QString cwAbout::versionText() {
    return QString("version %1.%2.%3")
        .arg(build::versionMajor)
        .arg(build::versionMinor)
        .arg(build::versionRevision);
}

QRectF cwAbout::versionBox() {
    // The clear band the About picture keeps for this line.
    return QRectF(0, 250, 350, 40);
}

void cwAbout::W_Paint(toolkit::PaintContext& cc, double, double, double width, double height) {
    trapLeave("W_Paint", kModule, [&] { Draw(cc, width, height, opacity_); });
}

void cwAbout::Draw(toolkit::PaintContext& cc, double, double, double alpha) {
    trapLeave("Draw", kModule, [&] {
        // The picture is drawn at the stored picture offset with the fade's alpha, so it fades
        // together with the text.
        cc.renderSurfaceContent("about", pictureLeft_, pictureTop_, 0, 0, 1, alpha);
        W.Font.setBold(true);
        W.Font.setFamily(QString::fromStdString(gbl.prefsFont));
        W.Font.setPixelSize(14);
        cc.selectFont(W.Font, QColor(0xdf, 0xe6, 0xf0));
        const QRectF box = versionBox();
        // The text box starts 11 pixels below the band's top and is 11 pixels shorter, so the line
        // stays inside the 40-pixel band.
        cc.drawText(versionText(), box.x(), box.y() + 11, box.width(), box.height() - 11, 2, alpha);
    });
}

void cwAbout::W_MouseDown(int, int, double, double) {
    trapLeave("W_MouseDown", kModule, [this] {
        tmrFadeIn.setEnabled(false);
        tmrFadeOut.setEnabled(true);
    });
}

void cwAbout::tmrFadeIn_Timer() {
    trapLeave("tmrFadeIn_Timer", kModule, [this] {
        // Show is called on every tick, so the form is visible from the first step of the fade.
        if (toolkit::Form* form = fMain().aboutForm.get()) form->Show();
        opacity_ += 0.05;
        // From zero, about twenty steps of 0.05 reach 1; the value is then clamped and the timer
        // stops.
        if (opacity_ >= 1) {
            opacity_ = 1;
            tmrFadeIn.setEnabled(false);
        } else {
            W.Refresh();
        }
    });
}

void cwAbout::tmrFadeOut_Timer() {
    trapLeave("tmrFadeOut_Timer", kModule, [this] {
        opacity_ -= 0.05;
        // At exactly zero the panel still repaints once; only the next step below zero hides the
        // form.
        if (opacity_ >= 0) {
            W.Refresh();
        } else {
            opacity_ = 0;
            tmrFadeOut.setEnabled(false);
            if (toolkit::Form* form = fMain().aboutForm.get()) form->Hide();
        }
    });
}

void aboutClickEvent() {
    trapLeave("aboutClickEvent", "Module Module1", [] {
        toolkit::Form* form = fMain().aboutForm.get();
        if (!form || !gbl.aboutWidget) return;
        // The panel is its picture: once the picture has failed to load
        // (reported on that first attempt) About does nothing.
        if (!toolkit::imageList().contains("about")) return;
        toolkit::imageList().load("about");
        // Centred on the primary screen, wherever it lies on the desktop.
        const ScreenMetrics& screen = platform().screen();
        // For example, a screen 1080 pixels high and a form 675 high give a top of displayTop +
        // 540 - 337.5, truncated to displayTop + 202.
        form->setTop(screen.displayTop() + static_cast<int>(gbl.screenHeightPixels / 2.0 - form->height() / 2.0));
        form->setLeft(screen.displayLeft() + static_cast<int>(gbl.screenWidthPixels / 2.0 - form->width() / 2.0));
        form->Refresh();
        form->Show();
        gbl.aboutWidget->setShow(true);
        gbl.aboutWidget->Widget().Refresh();
        if (form->WindowState() == 1) form->setWindowState(0);
    });
}

}  // namespace orrelis
