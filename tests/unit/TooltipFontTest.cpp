/*
 * Checks that the font set on toolkit::tooltip()'s widget is used only for the planet's tips.
 * SetUp saves that font, sets a larger serif font in its place and shows a plain window holding a
 * button. Each test then shows the planet's tip with showFor, or the button's tip with a synthetic
 * help event, and reads the size back both from QToolTip and from the label that is on the screen.
 * TearDown hides any tip and puts the saved font back, so the large font does not carry into later
 * tests.
 */
#include "platform/Toolkit.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace orrelis {
namespace {

// The label Qt shows tooltips in.
QWidget* tipLabel() {
    // QTipLabel is the class name of Qt's internal tooltip label, so the label is found by name.
    // Only a visible one counts, which means a tip that has been hidden gives nullptr here.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) return w;
    return nullptr;
}

// The planet's tooltip font is its own: another window's tooltip, shown
// while or after the planet's, comes in the program's usual font.
class TooltipFont : public ::testing::Test {
protected:
    void SetUp() override {
        saved = toolkit::tooltip().Widget().Font;
        // The planet font is 17 points above the application font, so it cannot match the usual
        // size by chance.
        planetFont = QFont("DejaVu Serif", usual.pointSize() + 17);
        toolkit::tooltip().Widget().Font = planetFont;
        planet.ToolTip = "planet tip";
        button.setObjectName("btnSave");
        button.setToolTip("Save the changes you have made to the preferences");
        window.resize(200, 100);
        window.show();
        // The window must be exposed before hoverButton, because the help event it sends carries a
        // screen position mapped from the button.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        QToolTip::hideText();
        toolkit::tooltip().Widget().Font = saved;
    }
    void showPlanetTip() { toolkit::tooltip().showFor(planet, QPoint(500, 500)); }
    void hoverButton() {
        // A ToolTip help event is what Qt sends on hover, so it makes the button show its tooltip
        // text through QToolTip.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&button, &help);
    }

    const QFont usual = QApplication::font();
    QFont saved, planetFont;
    toolkit::WidgetBase planet;
    QWidget window;
    QPushButton button{&window};
};

TEST_F(TooltipFont, PlanetTipShowsInItsFont) {
    showPlanetTip();
    EXPECT_EQ(QToolTip::font().pointSize(), planetFont.pointSize());
    ASSERT_NE(tipLabel(), nullptr);
    EXPECT_EQ(tipLabel()->font().pointSize(), planetFont.pointSize());
}

TEST_F(TooltipFont, OtherWindowsTipAfterThePlanetsKeepsTheUsualFont) {
    showPlanetTip();
    QToolTip::hideText();
    hoverButton();
    EXPECT_EQ(QToolTip::text(), "Save the changes you have made to the preferences");
    // Both the font QToolTip reports and the font of the shown label are checked, because the tip
    // may be drawn in a label that already exists.
    EXPECT_EQ(QToolTip::font().pointSize(), usual.pointSize());
    EXPECT_EQ(QToolTip::font().family(), usual.family());
    ASSERT_NE(tipLabel(), nullptr);
    EXPECT_EQ(tipLabel()->font().pointSize(), usual.pointSize());
}

TEST_F(TooltipFont, OtherWindowsTipReplacingTheShownPlanetTipKeepsTheUsualFont) {
    showPlanetTip();
    ASSERT_TRUE(QToolTip::isVisible());
    hoverButton();  // Qt reuses the label that shows the planet's tip
    EXPECT_EQ(QToolTip::text(), "Save the changes you have made to the preferences");
    ASSERT_NE(tipLabel(), nullptr);
    EXPECT_EQ(tipLabel()->font().pointSize(), usual.pointSize());

    showPlanetTip();  // and the planet's comes back in its own
    ASSERT_NE(tipLabel(), nullptr);
    EXPECT_EQ(tipLabel()->font().pointSize(), planetFont.pointSize());
}

}  // namespace
}  // namespace orrelis
