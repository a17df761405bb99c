#include "widget/cfMain.h"

#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "core/Hooks.h"
#include "placement/ScreenGeometry.h"
#include "platform/Accessibility.h"
#include "platform/CommandLine.h"
#include "platform/DevicePixels.h"
#include "platform/Platform.h"
#include "platform/SettingsFile.h"
#include "widget/WidgetSettings.h"
#include "widget/cwAbout.h"
#include "widget/cwPlanet.h"

#include <QTimerEvent>

namespace orrelis {

constexpr const char* kModule = "Class Module cfMain";
constexpr int kLeftButton = 1;      // in the form events' button numbers
constexpr int kMoveSettledMs = 400;  // still this long: the window manager's move is over

cfMain& fMain() {
    static cfMain instance;
    return instance;
}

void createFormOnCurrentDisplay() {
    ResumeNextTrap trap("createFormOnCurrentDisplay", "Module Module1");
    int left = 0, top = 0;
    trap.step([&] { left = platform().screen().displayLeft(); });
    trap.step([&] { top = platform().screen().displayTop(); });
    trap.step([&] { fMain().InitAndShowAsFreeForm(left, top, 1000, 1000, "planet Widget"); });
}

std::optional<WindowPosition> planetPosition() {
    const toolkit::Form* form = fMain().planetForm.get();
    if (!form) return std::nullopt;
    return WindowPosition{form->Left(), form->Top()};
}

bool samplePlanetPosition() {
    const toolkit::Form* form = fMain().planetForm.get();
    if (!form) return false;
    gbl.maximiseFormX = str(toDevicePixels(form->Left()));
    gbl.maximiseFormY = str(toDevicePixels(form->Top()));
    return true;
}

WindowPosition planetCentre() {
    const toolkit::Form* form = fMain().planetForm.get();
    if (!form || !gbl.planetWidget) return {};
    const QPoint centre = form->mapToGlobal(gbl.planetWidget->pictureRect().center().toPoint());
    return {centre.x(), centre.y()};
}

void movePlanet(WindowPosition position) {
    if (toolkit::Form* form = fMain().planetForm.get()) form->Move(position.left, position.top);
}

void setPlanetHidden(bool hidden) {
    if (gbl.planetWidget) gbl.planetWidget->setHidden(hidden);
}

void hidePlanetForOrientation(bool hide) {
    if (!gbl.planetWidget) return;
    if (!hide) {
        // The preferences' aspect list hides the planet outright; turning the
        // screen away from that orientation brings it back too, but never
        // ends a timed hide.
        if (gbl.widgetHidden != "1") gbl.planetWidget->setHidden(false);
        gbl.planetWidget->restoreOpacity();
        return;
    }
    gbl.planetWidget->setOpacity(0);
    gbl.planetWidget->Widget().Refresh();
}

void cfMain::InitAndShowAsFreeForm(int x, int y, int, int, const QString& caption) {
    trapLeave("InitAndShowAsFreeForm", kModule, [&] {
        planetForm = std::make_unique<toolkit::Form>(caption, 1200, 1200);
        access::setRole(planetForm.get(), access::Role::Graphic);
        planetForm->setAccessibleName("Orrelis planet");
        planetForm->setAccessibleDescription("Orrelis planet; right-click or Menu key for options");
        connect(planetForm.get(), &toolkit::Form::DblClick, this, &cfMain::planetForm_DblClick);
        connect(planetForm.get(), &toolkit::Form::MouseDown, this, &cfMain::planetForm_MouseDown);
        connect(planetForm.get(), &toolkit::Form::MouseMove, this, &cfMain::planetForm_MouseMove);
        connect(planetForm.get(), &toolkit::Form::MouseUp, this, &cfMain::planetForm_MouseUp);
        connect(planetForm.get(), &toolkit::Form::KeyDown, this, &cfMain::planetForm_KeyDown);
        connect(planetForm.get(), &toolkit::Form::Moved, this, &cfMain::planetForm_Moved);
        gbl.planetWidget = planetForm->Widgets().add(std::make_unique<cwPlanet>(), "planet widget", 0, 0,
                                                     1000, 1000);
        // The window is as large as the planet at its zoom, so that window
        // managers keeping windows on the screen leave it where it is put.
        planetForm->setSizeToContent(true);
        planetForm->setWithdrawnWhenBlank(true);
        planetForm->Move(x, y);
        planetForm->Refresh();
        setWindowZordering();

        aboutForm = std::make_unique<toolkit::Form>(caption, 350, 675);
        gbl.aboutWidget = aboutForm->Widgets().add(std::make_unique<cwAbout>(), "about", 0, 0, 470, 670);
    });
}

void cfMain::unloadForms() {
    if (aboutForm) aboutForm->Unload();
    if (planetForm) planetForm->Unload();
    aboutForm.reset();
    planetForm.reset();
}

void cfMain::planetForm_MouseDown(int, int, double x, double y) {
    // A new press: a move the window manager made is over.
    managerMove_ = false;
    anchor_ = QPointF(x, y);
}

void cfMain::planetForm_MouseMove(int button, int, double x, double y) {
    ResumeNextTrap trap("planetForm_MouseMove", kModule);
    trap.step([&] {
        if (!gbl.planetWidget || gbl.planetWidget->Locked() || gbl.ignoreMouse == "1") return;
        if (button == 0) {
            anchor_ = QPointF(x, y);
            return;
        }
        // The window manager moves the window until the button is pressed
        // again; motion reported meanwhile is stale.
        if (managerMove_) return;
        const QPoint pointer(qRound(planetForm->Left() + x), qRound(planetForm->Top() + y));
        planetForm->Move(qRound(planetForm->Left() + x - anchor_.x()),
                         qRound(planetForm->Top() + y - anchor_.y()));
        // From here on the window manager moves it, as it moves windows by
        // their title bars, from where the pointer and the window are now.
        managerMove_ = button == kLeftButton && platform().windowManager().startMove(planetForm.get(), pointer);
    });
}

void cfMain::planetForm_Moved() {
    // The window manager's move ends without a word to the window: its
    // place is saved once it has stopped moving.
    if (managerMove_) managerMoveSettled_.start(kMoveSettledMs, this);
}

void cfMain::timerEvent(QTimerEvent* event) {
    if (event->timerId() != managerMoveSettled_.timerId()) return;
    managerMoveSettled_.stop();
    savePosition();
}

void cfMain::planetForm_MouseUp(int, int, double, double) {
    // At the end of the window manager's move the window may not know its
    // last place yet.
    if (managerMove_) managerMoveSettled_.start(kMoveSettledMs, this);
    else savePosition();
}

void cfMain::savePosition() {
    ResumeNextTrap trap("planetForm_MouseUp", kModule);
    trap.step([&] {
        if (!gbl.planetWidget || gbl.planetWidget->Locked()) return;
        storeProportionalPosition();
        if (hooks().preferencesVisible()) return;
        samplePlanetPosition();
        writeSettings({&GlobalState::maximiseFormX, &GlobalState::maximiseFormY});
    });
}

namespace {

constexpr int kShiftMask = 1;  // Shift in the form events' shift state

void replaceAll(std::string& text, const std::string& token, const std::string& by) {
    if (token.empty()) return;
    for (std::size_t pos = text.find(token); pos != std::string::npos;
         pos = text.find(token, pos + by.size()))
        text.replace(pos, token.size(), by);
}

}  // namespace

void cfMain::planetForm_DblClick(int shift) {
    ResumeNextTrap trap("planetForm_DblClick", kModule);
    std::vector<std::string> command;
    bool run = true;
    trap.step([&] { run = !ltrim(gbl.dblClickCommand).empty(); });
    if (!run) return;
    trap.step([&] {
        // Split by the shell's rules first, so that a folder put in for a
        // token (with a space or a quote in it) stays one argument.
        command = splitCommandLine(gbl.dblClickCommand).value_or(std::vector<std::string>{});
        const EnvironmentService& env = platform().environment();
        for (std::string& word : command) {
            replaceAll(word, "%userprofile%", env.variable("USERPROFILE").value_or(""));
            replaceAll(word, "%systemroot%", env.variable("SYSTEMROOT").value_or(""));
        }
    });
    const std::string folder = platform().process().programFolder();
    trap.step([&] {
        // Shift held at the double-click itself opens the file.
        gbl.shiftKeyDown = (shift & kShiftMask) != 0;
        if (gbl.shiftKeyDown) {
            gbl.shiftKeyDown = false;
            platform().shell().execute(planetForm.get(), "Open", gbl.openFile, "", folder, kSwShowNormal);
        } else if (!command.empty()) {
            platform().shell().runCommand(planetForm.get(), command, folder);
        }
    });
}

void cfMain::planetForm_KeyDown(int keyCode, int shift) { getkeypress(keyCode, shift); }

}  // namespace orrelis
