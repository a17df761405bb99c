#include "core/GlobalState.h"
#include "menu/MenuCommands.h"
#include "support/WidgetFixture.h"
#include "widget/cfMain.h"
#include "widget/cwAbout.h"

#include <QSignalSpy>

namespace orrelis {
namespace {

class About : public testing::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        writeSettings("firstTimeRun=false\r\n");
        start();
        about = gbl.aboutWidget;
        form = fMain().aboutForm.get();
        ASSERT_TRUE(about && form);
    }
    // Runs the fade-in ticks until its timer stops; returns the redraws.
    int fadeIn(int& ticks) {
        QSignalSpy redraws(&about->Widget(), &toolkit::WidgetBase::RefreshRequested);
        for (ticks = 0; about->tmrFadeIn.Enabled() && ticks < 100; ++ticks) about->tmrFadeIn_Timer();
        return static_cast<int>(redraws.count());
    }
    int fadeOut(int& ticks) {
        QSignalSpy redraws(&about->Widget(), &toolkit::WidgetBase::RefreshRequested);
        for (ticks = 0; about->tmrFadeOut.Enabled() && ticks < 100; ++ticks) about->tmrFadeOut_Timer();
        return static_cast<int>(redraws.count());
    }
    cwAbout* about = nullptr;
    toolkit::Form* form = nullptr;
};

TEST_F(About, ShowsCentredAndFadesInInTwentyTicks) {
    mnuAbout_Click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Left(), 1920 / 2 - 350 / 2);
    EXPECT_EQ(form->Top(), static_cast<int>(1080 / 2.0 - 675 / 2.0));
    EXPECT_TRUE(about->show());
    int ticks = 0;
    EXPECT_EQ(fadeIn(ticks), 19);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(about->opacity(), 1.0);
}

TEST_F(About, ClickFadesOutInTwentyTicksAndHides) {
    mnuAbout_Click();
    int ticks = 0;
    fadeIn(ticks);
    about->W_MouseDown(2, 0, 5, 5);
    EXPECT_EQ(fadeOut(ticks), 19);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(about->opacity(), 0.0);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(About, AboutWhileShownRunsOneTick) {
    mnuAbout_Click();
    int ticks = 0;
    fadeIn(ticks);
    aboutClickEvent();
    EXPECT_EQ(fadeIn(ticks), 0);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(about->opacity(), 1.0);
}

TEST_F(About, BothTimersMayRunAtOnce) {
    mnuAbout_Click();
    for (int i = 0; i < 5; ++i) about->tmrFadeIn_Timer();
    about->W_MouseDown(1, 0, 5, 5);
    EXPECT_TRUE(about->tmrFadeIn.Enabled());
    EXPECT_TRUE(about->tmrFadeOut.Enabled());
    for (int i = 0; i < 10; ++i) {
        about->tmrFadeIn_Timer();
        about->tmrFadeOut_Timer();
    }
    EXPECT_NEAR(about->opacity(), 0.25, 1e-9);  // hovering
    EXPECT_TRUE(form->isVisible());
}

TEST_F(About, AfterAFadeOutItStartsAgainFromZero) {
    mnuAbout_Click();
    int ticks = 0;
    fadeIn(ticks);
    about->W_MouseDown(1, 0, 5, 5);
    fadeOut(ticks);
    mnuAbout_Click();
    about->tmrFadeIn_Timer();
    EXPECT_NEAR(about->opacity(), 0.05, 1e-12);
}

TEST_F(About, MinimisedFormIsRestored) {
    form->Show();
    form->setWindowState(1);
    aboutClickEvent();
    EXPECT_EQ(form->WindowState(), 0);
}

TEST_F(About, VersionLineComesFromTheBuild) {
    EXPECT_TRUE(cwAbout::versionText().startsWith("version "));
    EXPECT_EQ(cwAbout::versionText().count('.'), 2);
}

}  // namespace
}  // namespace orrelis
