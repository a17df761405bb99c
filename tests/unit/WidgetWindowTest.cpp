#include "core/GlobalState.h"
#include "menu/menuForm.h"
#include "platform/IniStore.h"
#include "platform/Toolkit.h"
#include "support/WidgetFixture.h"
#include "widget/WidgetSettings.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

namespace orrelis {
namespace {

class WidgetWindow : public testing::WidgetFixture {
protected:
    void startWith(const std::string& lines) {
        writeSettings("firstTimeRun=false\r\n" + lines);
        start();
        form = fMain().planetForm.get();
        ASSERT_NE(form, nullptr);
    }
    menuForm& menu() { return menuForm::instance(); }
    toolkit::Form* form = nullptr;
};

TEST_F(WidgetWindow, DefaultsApplied) {
    startWith("");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.25);
    EXPECT_EQ(gbl.planetWidget->ZoomDirection(), "down");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 1.0);
    EXPECT_TRUE(menu().mnuTurnFunctionsOn->isChecked());
    EXPECT_FALSE(menu().mnuSwitchOff->isChecked());
    EXPECT_FALSE(menu().mnuEditWidget->isVisible());
    EXPECT_FALSE(menu().mnuLockWidget->isChecked());
    EXPECT_FALSE(gbl.planetWidget->Locked());
    EXPECT_FALSE(form->showInTaskbar());
    EXPECT_EQ(form->level(), toolkit::Form::Level::Normal);
    EXPECT_EQ(gbl.planetWidget->Widget().ToolTip, "Use CTRL+mouse scrollwheel up/down to resize.");
    EXPECT_EQ(menu().mnuHideWidget->text(), "Hide Widget for 1 min.");
}

TEST_F(WidgetWindow, SettingsReachWidgetMenuAndWindow) {
    startWith("gaugeSize=80\r\nscrollWheelDirection=0\r\nopacity=50\r\ngaugeFunctions=0\r\n"
              "debug=1\r\ndefaultEditor=/home/me/planet.vbp\r\npreventDragging=yes\r\nshowTaskbar=1\r\n"
              "windowLevel=2\r\nenableTooltips=0\r\nhidingTime=5\r\nprefsFont=DejaVu Sans\r\nprefsFontSize=11\r\n");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.8);
    EXPECT_EQ(gbl.planetWidget->ZoomDirection(), "up");
    EXPECT_DOUBLE_EQ(gbl.planetWidget->opacity(), 0.5);
    EXPECT_TRUE(menu().mnuSwitchOff->isChecked());
    EXPECT_FALSE(menu().mnuTurnFunctionsOn->isChecked());
    EXPECT_TRUE(menu().mnuEditWidget->isVisible());
    EXPECT_EQ(menu().mnuEditWidget->text(), "Edit Widget using /home/me/planet.vbp");
    EXPECT_TRUE(menu().mnuLockWidget->isChecked());
    EXPECT_TRUE(gbl.planetWidget->Locked());
    EXPECT_TRUE(form->showInTaskbar());
    EXPECT_EQ(form->level(), toolkit::Form::Level::Above);
    EXPECT_EQ(gbl.planetWidget->Widget().ToolTip, "");
    EXPECT_EQ(toolkit::tooltip().Widget().Font.family(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(toolkit::tooltip().Widget().Font.pointSizeF(), 11);
    EXPECT_EQ(menu().mnuHideWidget->text(), "Hide Widget for 60 min.");
}

TEST_F(WidgetWindow, UnknownHidingTimeKeepsTheDesignCaption) {
    startWith("hidingTime=9\r\n");
    EXPECT_EQ(gbl.minutesToHide, 0);
    EXPECT_EQ(menu().mnuHideWidget->text(), "Hide Widget");
}

TEST_F(WidgetWindow, WindowLevels) {
    startWith("");
    const std::pair<const char*, toolkit::Form::Level> table[] = {
        {"0", toolkit::Form::Level::Below}, {"2", toolkit::Form::Level::Above},
        {"7", toolkit::Form::Level::Above},  // any other value changes nothing
        {"1", toolkit::Form::Level::Normal}, {"x", toolkit::Form::Level::Below}};
    for (const auto& [value, level] : table) {
        gbl.windowLevel = value;
        setWindowZordering();
        EXPECT_EQ(form->level(), level) << value;
    }
}

TEST_F(WidgetWindow, BadFontSizeIsReportedAndKeepsTheSize) {
    startWith("prefsFontSize=9\r\n");
    gbl.prefsFontSize = "big";
    setMainTooltips();
    ASSERT_FALSE(fake.messageBox.calls.empty());
    EXPECT_EQ(fake.messageBox.calls.back().text,
              "Error 13 (Type mismatch) in procedure ChangeToolTipWidgetDefaultSettings of Module Module1");
    EXPECT_DOUBLE_EQ(toolkit::tooltip().Widget().Font.pointSizeF(), 9);
}

TEST_F(WidgetWindow, DragMovesByTheAnchorAndSavesWithALeadingBlank) {
    startWith("maximiseFormX= 100\r\nmaximiseFormY= 100\r\n");
    fMain().planetForm_MouseMove(0, 0, 70, 80);
    fMain().planetForm_MouseMove(1, 0, 170, 130);
    EXPECT_EQ(form->Left(), 200);
    EXPECT_EQ(form->Top(), 150);
    fMain().planetForm_MouseUp(1, 0, 170, 130);
    EXPECT_EQ(gbl.maximiseFormX, " 200");
    EXPECT_NE(QString::fromStdString(setting("maximiseFormY")), "");
    EXPECT_EQ(setting("maximiseFormX"), "200");  // the reader strips the blank
}

TEST_F(WidgetWindow, LockedWidgetNeitherMovesNorWrites) {
    startWith("maximiseFormX= 100\r\nmaximiseFormY= 100\r\npreventDragging=1\r\n");
    fMain().planetForm_MouseMove(0, 0, 70, 80);
    fMain().planetForm_MouseMove(1, 0, 170, 130);
    fMain().planetForm_MouseUp(1, 0, 170, 130);
    EXPECT_EQ(form->Left(), 100);
    EXPECT_EQ(gbl.maximiseFormX, "100");  // as read: nothing was saved
    EXPECT_EQ(setting("maximiseFormX"), "100");
}

TEST_F(WidgetWindow, IgnoreMouseStopsDraggingButStillSaves) {
    startWith("maximiseFormX= -20\r\nmaximiseFormY= 100\r\nignoreMouse=1\r\n");
    form->Move(-20, 100);
    fMain().planetForm_MouseMove(0, 0, 70, 80);
    fMain().planetForm_MouseMove(1, 0, 170, 130);
    fMain().planetForm_MouseUp(1, 0, 170, 130);
    EXPECT_EQ(form->Left(), -20);
    EXPECT_EQ(gbl.maximiseFormX, "-20");
}

TEST_F(WidgetWindow, DoubleClickRunsTheCommandWithLowerCaseTokensReplaced) {
    fake.environment.values = {{"USERPROFILE", "/home/me"}, {"SYSTEMROOT", "/sys"}};
    startWith("dblClickCommand=%userprofile%/run.sh %systemroot% %USERPROFILE%\r\nopenFile=/home/me/a.txt\r\n");
    fMain().planetForm_DblClick();
    ASSERT_EQ(fake.shell.calls.size(), 1u);
    EXPECT_EQ(fake.shell.calls[0].verb, "runas");
    EXPECT_EQ(fake.shell.calls[0].target, "/home/me/run.sh /sys %USERPROFILE%");
    EXPECT_EQ(fake.shell.calls[0].folder, ORRELIS_SOURCE_DIR);
    EXPECT_EQ(fake.shell.calls[0].showState, 1);
}

TEST_F(WidgetWindow, ShiftOrCtrlBeforeTheDoubleClickOpensTheFile) {
    startWith("dblClickCommand=xterm\r\nopenFile=/home/me/%userprofile%.txt\r\n");
    for (const auto& [key, shift] : {std::pair{16, 1}, std::pair{17, 2}}) {
        fake.shell.calls.clear();
        getkeypress(key, shift);
        EXPECT_TRUE(gbl.shiftKeyDown);
        fMain().planetForm_DblClick();
        ASSERT_EQ(fake.shell.calls.size(), 1u);
        EXPECT_EQ(fake.shell.calls[0].verb, "Open");
        EXPECT_EQ(fake.shell.calls[0].target, "/home/me/%userprofile%.txt");
        EXPECT_FALSE(gbl.shiftKeyDown);
    }
    getkeypress(65, 0);
    EXPECT_FALSE(gbl.shiftKeyDown);
}

TEST_F(WidgetWindow, EmptyCommandDoesNothingEvenWithShift) {
    startWith("dblClickCommand=   \r\nopenFile=/home/me/a.txt\r\n");
    gbl.shiftKeyDown = true;
    fMain().planetForm_DblClick();
    EXPECT_TRUE(fake.shell.calls.empty());
}

TEST_F(WidgetWindow, F5Reloads) {
    startWith("gaugeSize=30\r\n");
    ini::writeValue(settingsPath(), "Software\\Orrelis", "gaugeSize", "45");
    getkeypress(116, 0);
    EXPECT_DOUBLE_EQ(gbl.planetWidget->Zoom(), 0.45);
}

}  // namespace
}  // namespace orrelis
