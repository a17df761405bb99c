/*
 * Tests the About panel by calling its timer handlers directly instead of running a message loop.
 * Each test starts the widget with non-first-run settings and reaches the panel and its form
 * through gbl and fMain. The helpers count redraw requests while ticking, which shows that a fade
 * of twenty ticks ends at exactly 0 or 1. The parameterised cases interrupt one fade with the
 * opposite command and check that the panel settles fully shown or fully gone.
 */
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
        // The spy counts RefreshRequested during the ticks only. The 100-tick cap ends a fade
        // whose timer never stops.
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

// The fake screen's default is 1920 by 1080 at the origin. One of the twenty ticks asks for no
// redraw, hence 19.
TEST_F(About, ShowsCentredAndFadesInInTwentyTicks) {
    mnuAbout_Click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Left(), 785);
    EXPECT_EQ(form->Top(), 202);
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
    // Button 2 fades the panel out too, as does button 1 in the later tests.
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
    // The panel is already at opacity 1, so the restarted fade-in finishes in one tick without a
    // redraw.
    aboutClickEvent();
    EXPECT_EQ(fadeIn(ticks), 0);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(about->opacity(), 1.0);
}

struct Interruption {
    const char* name;
    int ticksBefore;         // ticks of the first fade before the other command
    bool clickDuringFadeIn;  // else About during the fade-out
    bool shown;              // how it settles
};

// Lets GoogleTest print a case as readable text instead of raw bytes.
void PrintTo(const Interruption& c, std::ostream* os) {
    *os << c.name << " (" << c.ticksBefore << " ticks, " << (c.clickDuringFadeIn ? "click in the fade-in" : "About in the fade-out")
        << ", settles " << (c.shown ? "shown" : "gone") << ")";
}

class AboutSettles : public About, public ::testing::WithParamInterface<Interruption> {};

TEST_P(AboutSettles, FullyShownOrFullyGone) {
    const Interruption& c = GetParam();
    mnuAbout_Click();
    int ticks = 0;
    if (c.clickDuringFadeIn) {
        // These ticks run before the click, so a ticksBefore of 0 clicks before any fade-in.
        for (int i = 0; i < c.ticksBefore; ++i) about->tmrFadeIn_Timer();
        about->W_MouseDown(1, 0, 5, 5);
    } else {
        fadeIn(ticks);
        about->W_MouseDown(1, 0, 5, 5);
        for (int i = 0; i < c.ticksBefore; ++i) about->tmrFadeOut_Timer();
        // About is asked for again while the fade-out is partway through.
        aboutClickEvent();
    }
    // Let whatever timer runs tick, in the order the loop would deliver them.
    for (ticks = 0; (about->tmrFadeIn.Enabled() || about->tmrFadeOut.Enabled()) && ticks < 100; ++ticks) {
        if (about->tmrFadeIn.Enabled()) about->tmrFadeIn_Timer();
        if (about->tmrFadeOut.Enabled()) about->tmrFadeOut_Timer();
    }
    EXPECT_LT(ticks, 100) << "still fading";
    EXPECT_FALSE(about->tmrFadeIn.Enabled());
    EXPECT_FALSE(about->tmrFadeOut.Enabled());
    EXPECT_EQ(about->opacity(), c.shown ? 1.0 : 0.0);
    EXPECT_EQ(form->isVisible(), c.shown);
}

// The case name becomes the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    About, AboutSettles,
    ::testing::Values(Interruption{"ClickEarlyInTheFadeIn", 5, true, false},
                      Interruption{"ClickLateInTheFadeIn", 18, true, false},
                      Interruption{"ClickAtOnce", 0, true, false},
                      Interruption{"AboutEarlyInTheFadeOut", 3, false, true},
                      Interruption{"AboutLateInTheFadeOut", 19, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// One tick after a full fade-out gives 0.05, so the new fade starts from 0 and not from the
// opacity it last had.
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
    // A window state of 1 (minimised here) must be back to 0 after About.
    form->setWindowState(1);
    aboutClickEvent();
    EXPECT_EQ(form->WindowState(), 0);
}

TEST_F(About, VersionLineComesFromTheBuild) {
    // ORRELIS_VERSION comes from the build, so this follows whatever version is built.
    EXPECT_EQ(cwAbout::versionText(), QString("version ") + ORRELIS_VERSION);
}

TEST_F(About, CentredOnThePrimaryScreenWhereverItLies) {
    struct Case {
        int left, top, width, height;
        QPoint expected;
    };
    // Each row is the screen origin plus half the free space, and all three fit a 350 by 676 form.
    // For example 1280 + (1920 − 350) / 2 = 2065, and 768 + (768 − 676) / 2 = 814.
    const Case table[] = {
        {0, 0, 1920, 1080, {785, 202}},
        {1280, 0, 1920, 1080, {2065, 202}},  // a monitor to the left of the primary one
        {0, 768, 1024, 768, {337, 814}},     // a monitor above it
    };
    for (const Case& c : table) {
        // The origin comes from the fake screen but the size from gbl, so both are set for each
        // case.
        fake.screen.left = c.left;
        fake.screen.top = c.top;
        gbl.screenWidthPixels = c.width;
        gbl.screenHeightPixels = c.height;
        aboutClickEvent();
        EXPECT_EQ(QPoint(form->Left(), form->Top()), c.expected) << c.left << "," << c.top;
    }
}

}  // namespace
}  // namespace orrelis
