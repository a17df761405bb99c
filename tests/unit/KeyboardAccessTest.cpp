// The widget without a mouse: tab switches from the keyboard, Enter and
// Escape in the preferences window, the Menu key and Shift+F10 on the
// planet; what assistive technology sees of the windows and controls; and
// the stored positions in device pixels at scales 1 and 2.

#include "core/GlobalState.h"
#include "menu/menuForm.h"
#include "platform/Accessibility.h"
#include "prefs/PrefsBinding.h"
#include "prefs/planetPrefs.h"
#include "support/TestNames.h"
#include "support/WidgetFixture.h"
#include "widget/cfMain.h"
#include "widget/cwPlanet.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace orrelis {
namespace {

using testing_support::readableName;

// Fixture for driving the preferences window and the planet from the keyboard: it opens the window
// with the planet placed at 300,200, delivers keys where the user's key would land, and fetches
// the interfaces that assistive technology reads.
class KeyboardAccess : public testing::WidgetFixture {
protected:
    planetPrefs& open(const std::string& lines = "") {
        // Caller lines are appended after the fixed planet position, so open() with no argument
        // gives only that position.
        return openWith("maximiseFormX= 300\r\nmaximiseFormY= 200\r\n" + lines);
    }
    planetPrefs& openWith(const std::string& lines) {
        // Activating the window after opening lets focus changes and key clicks act as they would
        // in the window the user is working in.
        planetPrefs& prefs = openPreferences(lines);
        QApplication::setActiveWindow(&prefs);
        return prefs;
    }
    // A key as the focused control receives it (the window's shortcuts
    // and key handling see it the way the user's key reaches them).
    static void press(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // With nothing focused yet, the window itself takes the key, so a press is never dropped.
        QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
        // Keys are held as int so the parameter tables can store them; they are cast back to
        // Qt::Key for QTest.
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    static QAccessibleInterface* accessible(QObject* object) {
        // The EXPECT records a test failure when Qt has no interface for the object, but the
        // pointer is still returned to the caller.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(iface, nullptr);
        return iface;
    }
};

// ------------------------------------------------------------ tab switches

struct SwitchKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Names the tab that the key should open, as passed to tabNamed.
    const char* opens;  // from General
};

// Lets gtest print a parameter by its readable name instead of its raw bytes.
void PrintTo(const SwitchKey& k, std::ostream* os) { *os << k.name; }

class TabSwitchKeys : public KeyboardAccess, public ::testing::WithParamInterface<SwitchKey> {};

// The gauge-functions box starts checked. If the switch left the focus on it, the later Space
// would uncheck it and change gbl.gaugeFunctions from "1".
TEST_P(TabSwitchKeys, MoveTheFocusOntoTheNewTabSoThatSpaceLeavesTheOldOneAlone) {
    const SwitchKey& k = GetParam();
    planetPrefs& prefs = open("lastSelectedTab=general\r\ngaugeFunctions=1\r\n");
    auto* doubleClick = prefs.findChild<QCheckBox*>("chkGaugeFunctions");
    doubleClick->setFocus();
    ASSERT_EQ(prefs.focusWidget(), doubleClick);

    press(prefs, k.key, k.modifiers);
    PrefsTab& opened = *prefs.tabNamed(k.opens);
    ASSERT_EQ(prefs.currentTab(), &opened);
    QWidget* focused = prefs.focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->isVisible()) << focused->objectName().toStdString();
    // The focus must be inside the new tab's frame, not merely somewhere visible in the window.
    EXPECT_TRUE(opened.frame->isAncestorOf(focused)) << focused->objectName().toStdString();

    press(prefs, Qt::Key_Space);
    EXPECT_TRUE(doubleClick->isChecked()) << "Space reached the hidden box of the tab that was left";
    // The global setting confirms that the hidden box's value did not change underneath.
    EXPECT_EQ(gbl.gaugeFunctions, "1");
}

// Forward keys open config from general and backward keys open about. Shift+Tab is sent as
// Key_Backtab, which is how Qt reports it.
INSTANTIATE_TEST_SUITE_P(Keys, TabSwitchKeys,
    ::testing::Values(SwitchKey{"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "config"},
                      SwitchKey{"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, "config"},
                      SwitchKey{"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "about"},
                      SwitchKey{"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, "about"}),
    [](const auto& info) { return readableName(info.param.name); });

TEST_F(KeyboardAccess, ATabButtonTakesTheFocusAndSpaceOrTheArrowsOpenTabs) {
    planetPrefs& prefs = open("lastSelectedTab=general\r\n");
    PrefsTab& fonts = *prefs.tabNamed("fonts");
    // TabFocusReason makes the focus look as if the user reached the tab button by pressing Tab.
    fonts.button->setFocus(Qt::TabFocusReason);
    press(prefs, Qt::Key_Space);
    EXPECT_EQ(prefs.currentTab(), &fonts);
    // Space opens the tab but leaves the focus on its button, so the arrow keys can keep moving
    // along the strip.
    EXPECT_EQ(prefs.focusWidget(), fonts.button) << "the focus stays on the tab strip";
    press(prefs, Qt::Key_Right);
    EXPECT_EQ(prefs.currentTab(), prefs.tabNamed("sounds"));
    EXPECT_EQ(prefs.focusWidget(), prefs.tabNamed("sounds")->button);
    // Moving by arrow writes lastSelectedTab at once; there is no Save in between.
    EXPECT_EQ(setting("lastSelectedTab"), "sounds");
}

// ------------------------------------------------------- Enter and Escape

enum class After { Saved, Closed };

// focus is the objectName of the control that holds the focus when the key is pressed.
struct WindowKey {
    const char* name;
    const char* focus;
    int key;
    After after;
};

void PrintTo(const WindowKey& k, std::ostream* os) { *os << k.name; }

class WindowKeys : public KeyboardAccess, public ::testing::WithParamInterface<WindowKey> {};

// One pending change makes Save enabled. Enter on any control except Close then saves, as the
// default button would. Enter on Close, or Escape anywhere, closes the window and writes nothing.
TEST_P(WindowKeys, PressTheFocusedButtonSaveByDefaultOrClose) {
    const WindowKey& k = GetParam();
    planetPrefs& prefs = open("lastSelectedTab=config\r\nenableTooltips=1\r\n");
    auto* tooltips = prefs.findChild<QCheckBox*>("chkEnableTooltips");
    tooltips->setChecked(false);  // a change that only Save writes
    ASSERT_TRUE(prefs.btnSave->isEnabled());
    prefs.findChild<QWidget*>(k.focus)->setFocus();

    press(prefs, k.key);
    if (k.after == After::Saved) {
        EXPECT_EQ(setting("enableTooltips"), "0");
        // After saving, Save is disabled again because nothing is pending, and the window stays
        // loaded.
        EXPECT_FALSE(prefs.btnSave->isEnabled());
        EXPECT_TRUE(prefs.prefsLoaded);
    } else {
        EXPECT_EQ(setting("enableTooltips"), "1") << "closing saves nothing";
        EXPECT_FALSE(prefs.prefsLoaded);
        // Closing unloads the window completely, so the fixture can no longer find a preferences
        // window.
        EXPECT_EQ(preferencesWindow(), nullptr);
    }
}

// Key_Enter is the keypad Enter and Key_Return the main one. The list case checks that a combo box
// under focus does not swallow the default-button press.
INSTANTIATE_TEST_SUITE_P(Keys, WindowKeys,
    ::testing::Values(WindowKey{"Enter on a check box saves", "chkShowTaskbar", Qt::Key_Return, After::Saved},
                      WindowKey{"Enter of the keypad on a list saves", "cmbScrollWheelDirection", Qt::Key_Enter,
                                After::Saved},
                      WindowKey{"Enter on Save saves", "btnSave", Qt::Key_Return, After::Saved},
                      WindowKey{"Enter on Close closes", "btnCancel", Qt::Key_Return, After::Closed},
                      WindowKey{"Escape closes", "chkShowTaskbar", Qt::Key_Escape, After::Closed}),
    [](const auto& info) { return readableName(info.param.name); });

// ------------------------------------------------------ the planet's menu

TEST_F(KeyboardAccess, MenuKeyAndShiftF10OpenTheWidgetMenuAtThePlanetsCentre) {
    // The widget is started without a first-run prompt, with the planet stored at 300,200.
    writeSettings("firstTimeRun=false\r\nmaximiseFormX= 300\r\nmaximiseFormY= 200\r\n");
    start();
    QMenu* menu = menuForm::instance().mnuMainMenu;
    const WindowPosition centre = planetCentre();
    const QRectF picture = gbl.planetWidget->pictureRect();
    // The menu anchor is the form's x plus the rounded centre of the picture. For example, a
    // picture centre at x 120.4 gives 300 + 120 = 420.
    EXPECT_EQ(centre.left, 300 + qRound(picture.center().x()));
    // Each row gives a label, the key, its modifiers, and whether the menu should open. Bare F10
    // and Ctrl+F10 must not open it.
    const std::tuple<const char*, int, Qt::KeyboardModifiers, bool> keys[] = {
        {"Menu", Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true},
        {"F10", Qt::Key_F10, Qt::NoModifier, false},
        {"Ctrl+F10", Qt::Key_F10, Qt::ControlModifier, false},
    };
    for (const auto& [name, key, modifiers, opens] : keys) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // The event goes straight to the planet form, so only the planet's own key handling is
        // tested.
        QApplication::sendEvent(fMain().planetForm.get(), &event);
        EXPECT_EQ(menu->isVisible(), opens) << name;
        if (opens) {
            EXPECT_EQ(menu->pos(), QPoint(centre.left, centre.top)) << name;
            // The menu opens with its first entry, About, already highlighted, so arrow keys start
            // from the top.
            EXPECT_EQ(menu->activeAction(), menuForm::instance().mnuAbout) << name;
        }
        // Hiding the menu after every row makes the next row's visibility check start from a
        // closed menu.
        menu->hide();
    }
}

// ------------------------------------------------- assistive technology

TEST_F(KeyboardAccess, TheTabButtonsArePageTabsThatPressAndShowWhichIsOpen) {
    planetPrefs& prefs = open("lastSelectedTab=position\r\n");
    // Every tab button must be a focusable page tab named by its caption. Only the open tab,
    // position, may report itself as selected.
    for (PrefsTab& tab : prefs.tabs()) {
        QAccessibleInterface* iface = accessible(tab.button);
        EXPECT_EQ(iface->role(), QAccessible::PageTab) << tab.name;
        EXPECT_EQ(iface->text(QAccessible::Name), tab.caption) << tab.name;
        EXPECT_TRUE(iface->state().focusable) << tab.name;
        EXPECT_EQ(iface->state().selected, std::string(tab.name) == "position") << tab.name;
        ASSERT_NE(iface->actionInterface(), nullptr) << tab.name;
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << tab.name;
    }
    QAccessibleInterface* window = accessible(prefs.tabNamed("window")->button);
    // Pressing through the accessibility action must switch tabs just as a click does, and move
    // the selected state with it.
    window->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(prefs.currentTab(), prefs.tabNamed("window"));
    EXPECT_TRUE(window->state().selected);
    EXPECT_FALSE(accessible(prefs.tabNamed("position")->button)->state().selected);
}

TEST_F(KeyboardAccess, EveryListIsNamedByItsRowLabelAndValuedByItsItem) {
    planetPrefs& prefs = open();
    // The labels as the window shows them; the hiding-time list stands
    // under its box without a label of its own.
    const std::map<std::string, QString> labels = {
        {"cmbScrollWheelDirection", "Mouse Wheel Resize :"}, {"cmbAspectHidden", "Aspect Ratio Hidden Mode :"},
        {"cmbWidgetPosition", "Widget Position by Percent:"}, {"cmbWidgetLandscape", "Widget Locked in Landscape:"},
        {"cmbWidgetPortrait", "Widget Locked in Portrait:"},  {"cmbDebug", "Debug :"},
        {"cmbWindowLevel", "Window Level :"},                {"cmbHidingTime", "Hiding time"}};
    // The count guards both directions: a List binding missing from the map fails the ASSERT, and
    // a map entry with no binding leaves the count short.
    int lists = 0;
    for (const Binding& row : prefsBindings()) {
        if (row.kind != BindingKind::List) continue;
        ++lists;
        auto* list = prefs.findChild<QComboBox*>(row.control);
        ASSERT_NE(list, nullptr) << row.control;
        ASSERT_EQ(labels.count(row.control), 1u) << row.control << " has no label in the test";
        QAccessibleInterface* iface = accessible(list);
        EXPECT_EQ(iface->role(), QAccessible::ComboBox) << row.control;
        // The expected name is the shown label passed through access::labelText, so the table
        // lists labels exactly as they appear on screen.
        EXPECT_EQ(iface->text(QAccessible::Name), access::labelText(labels.at(row.control))) << row.control;
        EXPECT_EQ(iface->text(QAccessible::Value), list->currentText()) << row.control;
        EXPECT_FALSE(iface->text(QAccessible::Description).trimmed().isEmpty()) << row.control;
    }
    EXPECT_EQ(lists, static_cast<int>(labels.size()));
}

TEST_F(KeyboardAccess, MarkedControlsAreNamedWithoutTheMarkAndSayTheyActAtOnce) {
    planetPrefs& prefs = open();
    // A trailing '*' on a box's text marks a setting that acts immediately. The mark must not
    // appear in the spoken name but must add "Takes effect at once." to the description, and only
    // for marked boxes.
    for (QCheckBox* box : prefs.findChildren<QCheckBox*>()) {
        QAccessibleInterface* iface = accessible(box);
        const QString name = iface->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << box->objectName().toStdString();
        EXPECT_FALSE(name.endsWith('*') || name.endsWith(' ')) << name.toStdString();
        EXPECT_EQ(iface->text(QAccessible::Description).contains("Takes effect at once."),
                  box->text().trimmed().endsWith('*'))
            << name.toStdString();
    }
    auto* hiding = prefs.findChild<QCheckBox*>("chkWidgetHidden");
    EXPECT_EQ(accessible(hiding)->text(QAccessible::Name), "Hiding Widget");
    // The description follows the tooltips, which the window can switch off.
    hiding->setToolTip("Hides the widget now.");
    // The description is the tooltip followed by a space and the immediate-effect sentence.
    EXPECT_EQ(accessible(hiding)->text(QAccessible::Description), "Hides the widget now. Takes effect at once.");
}

TEST_F(KeyboardAccess, TheWindowIsADialogAndThePlanetAGraphicOwningItsOpenMenu) {
    planetPrefs& prefs = open();
    QAccessibleInterface* window = accessible(&prefs);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), "Orrelis Preferences");

    QAccessibleInterface* planet = accessible(fMain().planetForm.get());
    EXPECT_EQ(planet->role(), QAccessible::Graphic);
    EXPECT_EQ(planet->text(QAccessible::Name), "Orrelis planet");
    EXPECT_EQ(planet->text(QAccessible::Description), "Orrelis planet; right-click or Menu key for options");
    // Children are counted before the menu opens, so the open menu must appear as exactly one
    // extra child, placed last.
    const int closed = planet->childCount();
    popUpWidgetMenuAt(planetCentre());
    ASSERT_EQ(planet->childCount(), closed + 1);
    QAccessibleInterface* menu = planet->child(closed);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(menu->text(QAccessible::Name), "Orrelis menu");
    EXPECT_EQ(planet->indexOfChild(menu), closed);
    EXPECT_EQ(menu->child(0)->text(QAccessible::Name), "About Orrelis Cairo widget");
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        // Every menu item is either a separator or has a non-empty name.
        EXPECT_TRUE(item->role() == QAccessible::Separator || !item->text(QAccessible::Name).isEmpty()) << i;
    }
    menuForm::instance().mnuMainMenu->hide();
    // Closing the menu removes it from the planet's children again.
    EXPECT_EQ(planet->childCount(), closed);
}

// ------------------------------------------------------ device pixels

class DevicePixels : public KeyboardAccess, public ::testing::WithParamInterface<int> {};

TEST_P(DevicePixels, StoredPositionsAreTheWindowsDeviceOrigins) {
    // Stored positions are in device pixels. At ratio 2, the stored 600,400 puts the planet at
    // logical 300,200. The twip values 4500,3000 are divided by 15 to give device pixels 300,200,
    // so the window sits at logical 150,100.
    const int ratio = GetParam();
    fake.screen.ratio = ratio;
    planetPrefs& prefs = openWith("maximiseFormX= 600\r\nmaximiseFormY= 400\r\nformXPos=4500\r\nformYPos=3000\r\n");
    toolkit::Form& planet = *fMain().planetForm;
    EXPECT_EQ(planet.pos() * ratio, QPoint(600, 400));
    EXPECT_EQ(prefs.pos() * ratio * 15, QPoint(4500, 3000));

    // A drag ends at a new place: it is stored in device pixels.
    prefs.Form_Unload();
    // At ratio 2 this moves the planet to logical 250,150. The mouse-up that ends the drag stores
    // it multiplied back, as 500,300.
    planet.Move(500 / ratio, 300 / ratio);
    fMain().planetForm_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(setting("maximiseFormX"), "500");
    EXPECT_EQ(setting("maximiseFormY"), "300");
}

TEST_P(DevicePixels, ThePreferencesWindowsPlaceIsStoredInTwipsOfDevicePixels) {
    const int ratio = GetParam();
    fake.screen.ratio = ratio;
    planetPrefs& prefs = open("formXPos=4500\r\nformYPos=3000\r\n");
    // Logical 300,210 at ratio 2 is device 600,420. Stored at 15 twips per device pixel, that
    // gives 9000 and 6300.
    prefs.move(600 / ratio, 420 / ratio);
    prefs.writePrefsPosition();
    EXPECT_EQ(setting("formXPos"), "9000");
    EXPECT_EQ(setting("formYPos"), "6300");
}

INSTANTIATE_TEST_SUITE_P(Scale, DevicePixels, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

TEST(TabIcons, FileChosenByTheDevicePixelsItIsDrawnOn) {
    // Each row is logical size, ratio, expected file. The file is the smallest one covering size
    // times ratio: 600×1.5 = 900 picks 940, and 730×2 = 1460 picks 2010. Anything above the
    // largest file, such as 2010×2 = 4020, stays at 2010.
    const std::tuple<int, double, int> table[] = {
        {600, 1, 600}, {730, 1, 730}, {1010, 1, 1010}, {600, 2, 1200}, {1010, 2, 2010},
        {730, 2, 2010}, {600, 1.5, 940}, {2010, 2, 2010},
    };
    for (const auto& [size, ratio, file] : table)
        EXPECT_EQ(iconFileSize(size, ratio), file) << size << " at " << ratio;
}

}  // namespace
}  // namespace orrelis
