// The standard tooltips and the balloon help of the preferences window.

#include "prefs/PrefsTooltips.h"

#include "core/ErrorTrap.h"
#include "prefs/BalloonTip.h"
#include "prefs/modTooltips.h"

#include <QString>
#include <QWidget>

namespace orrelis {
namespace {

// The fixed look of every balloon of the window.
constexpr int kInformationIcon = 1;
// Passed as both the text and the back colour of each balloon; -1 keeps the tooltip palette's own
// colours instead of a 0x00BBGGRR value.
constexpr std::int64_t kDefaultColour = -1;
// The balloon's wrapping width in characters; being at least 40, it is used as it stands, so no
// balloon line is longer than 50 characters.
constexpr int kWrapWidth = 50;
// The balloon appears 600 ms after the mouse comes to rest over its area.
constexpr int kInitialDelayMs = 600;
// Once shown, the balloon hides by itself after 7.5 s unless the mouse leaves or clicks first.
constexpr int kVisibleMs = 7500;

// Shared by the fraPosition and fraPositionInner entries, which need separate entries because each
// is switched by a different setting.
const char* const kTabletPositioning =
    "This tab allows you to determine the X and Y positioning of your widget in landscape and "
    "portrait screen modes. Best left well alone unless you use Linux on a tablet.";

}  // namespace

// The table is built on the first call and kept for the program's life, so every call returns the
// same vector. An entry lists one or more object names that all get the same text;
// setPrefsTooltips applies entries in this order, so a name listed twice would end with the text
// of its last entry.
const std::vector<StandardTooltip>& standardTooltips() {
    static const std::vector<StandardTooltip> table = {
        {{"imgConfig", "imgConfigClicked"}, "Opens the configuration tab"},
        {{"imgDevelopment", "imgDevelopmentClicked"}, "Opens the Development tab"},
        {{"imgPosition", "imgPositionClicked"}, "Opens the Position tab"},
        {{"btnSave"}, "Save the changes you have made to the preferences"},
        {{"btnHelp"}, "Open the help utility"},
        {{"imgSounds", "imgSoundsClicked"}, "Opens the Sounds tab"},
        {{"btnCancel"}, "Close the utility"},
        {{"imgWindow", "imgWindowClicked", "lblWindow"}, "Opens the Window tab"},
        {{"imgFonts", "imgFontsClicked"}, "Opens the Fonts tab"},
        {{"imgGeneral", "imgGeneralClicked"}, "Opens the general tab"},
        {{"lblPosition6"},
         "Tablets only. Don't fiddle with this unless you really know what you are doing. Here you "
         "can choose whether this planet widget is hidden by default in either landscape or portrait "
         "mode or not at all. This option allows you to have certain widgets that do not obscure the "
         "screen in either landscape or portrait. If you accidentally set it so you can't find your "
         "widget on screen then change the setting here to NONE."},
        {{"chkGenStartup"},
         "Check this box to enable the automatic start of the program when you log in."},
        {{"chkGaugeFunctions"},
         "When checked this box enables any functionality. Any adjustment takes place instantly. "},
        {{"txtPortraitYoffset"},
         "Field to hold the vertical offset for the widget position in portrait mode."},
        {{"txtPortraitHoffset"},
         "Field to hold the horizontal offset for the widget position in portrait mode."},
        {{"txtLandscapeVoffset"},
         "Field to hold the vertical offset for the widget position in landscape mode."},
        {{"txtLandscapeHoffset"},
         "Field to hold the horizontal offset for the widget position in landscape mode."},
        {{"cmbWidgetLandscape"},
         "The widget can be locked into landscape mode, it ensures that the widget always appears "
         "where you want it to. Using the fields below, you can assign a default x/y position for "
         "Landscape mode. "},
        {{"cmbWidgetPortrait"},
         "The widget can be locked into portrait mode, it ensures that the widget always appears "
         "where you want it to. Using the fields below, you can assign a default x/y position for "
         "portrait mode. "},
        {{"cmbWidgetPosition"},
         "Tablets only. The widget can be positioned proportionally when switching between "
         "portrait/landscape. If you want to enable this, disable the options below."},
        {{"cmbAspectHidden"},
         " Here you can choose whether the widget is hidden by default in either landscape or "
         "portrait mode or not at all. This allows you to have certain widgets that do not obscure "
         "the screen in one mode or another. If you accidentally set it so you can't find it on "
         "screen then change the setting here to none."},
        {{"chkEnableSounds"},
         "Check this box to enable or disable all of the sounds used during any animation on the "
         "main screen."},
        {{"btnDefaultEditor"},
         "Choose the source project file of Orrelis to open from the menu; you need access to the "
         "program's source code for this."},
        {{"txtDblClickCommand"}, "Enter a command for the gauge to operate when double-clicked."},
        {{"btnOpenFile"},
         "Click to select a particular file for the gauge to run or open when double-clicked."},
        {{"txtOpenFile"}, "Enter a particular file for the gauge to run or open when double-clicked."},
        {{"cmbDebug"}, "Choose to set debug mode."},
        {{"txtPrefsFontSize"}, "Choose a font size that fits the text boxes"},
        {{"btnPrefsFont"}, "The Font Selector."},
        {{"txtPrefsFont"},
         "Disabled for manual input. Choose a font via the font selector to be used only for this "
         "preferences window"},
        {{"cmbWindowLevel"},
         "You can determine the window position here. Set to bottom to keep the widget below other "
         "windows."},
        {{"cmbHidingTime"}, "."},
        {{"chkEnableResizing"}, "Provides an alternative method of supporting high DPI screens."},
        {{"chkPreventDragging"},
         "Checking this box turns off the ability to drag the program with the mouse. The locking in "
         "position effect takes place instantly."},
        {{"chkIgnoreMouse"}, "Checking this box causes the program to ignore all mouse events."},
        {{"sliOpacity"},
         "Set the transparency of the program. Any change in opacity takes place instantly."},
        {{"cmbScrollWheelDirection"},
         "To change the direction of the mouse scroll wheel when resiziing the planet gauge."},
        {{"chkEnableBalloonTooltips"},
         "Check the box to enable larger balloon tooltips for all controls on the main program"},
        {{"chkShowTaskbar"}, "Check the box to show the widget in the taskbar"},
        {{"chkEnableTooltips"}, "Check the box to enable tooltips for all controls on the main program"},
        {{"sliGaugeSize"},
         "Adjust to a percentage of the original size. Any adjustment in size takes place instantly "
         "(you can also use Ctrl+Mousewheel hovering over the planet itself)."},
        {{"btnFacebook"}, "This will link you to the our Steampunk/Dieselpunk program users Group."},
        {{"imgAbout"}, "Opens the About tab"},
        {{"btnAboutDebugInfo"}, "This gives access to the debugging tool"},
        {{"btnDonate"},
         "Buy me a Kofi! This button opens a browser window and connects to Kofi donation page"},
        {{"btnUpdate"},
         "Here you can visit the update location where you can download new versions of the "
         "programs."},
        {{"lblFontsTab0", "lblFontsTab1", "lblFontsTab2", "lblFontsTab6"},
         "We suggest a small font at 8pt: any font installed on your system will do, Orrelis does "
         "not ship fonts of its own."},
        {{"lblFontsTab7"}, "Choose a font size that fits the text boxes"},
        {{"txtPrefsFontCurrentSize", "lblCurrentFontsTab"},
         "Disabled for manual input. Shows the current font size when form resizing is enabled."},
    };
    // The reference stays valid after return because the table is a function-local static.
    return table;
}

// Built once like the standard table. Each entry names its areas and points at the GlobalState
// member that switches its balloon. The switch is chosen per entry, not per tab: fraPosition
// follows enableTooltips while fraPositionInner follows enableBalloonTooltips, although both show
// the same title and text. Areas are matched against widget object names, so a frame and its inner
// frame each need their own name here to get help.
const std::vector<BalloonHelp>& balloonHelpTable() {
    static const std::vector<BalloonHelp> table = {
        {{"fraAbout"}, &GlobalState::enableTooltips, "Help on the About Tab",
         "The About tab tells you all about Orrelis, the planet on your desktop, and how it was "
         "made."},
        {{"fraConfig", "fraConfigInner"}, &GlobalState::enableTooltips, "Help on Configuration",
         "The configuration panel is the location for optional configuration items. These items "
         "change how planet operates, configure them to suit your needs and your mode of "
         "operation."},
        {{"fraDevelopment", "fraDevelopmentInner"}, &GlobalState::enableBalloonTooltips,
         "Help on the Development Tab",
         "This tab contains elements that will assist in debugging and developing this program "
         "further. "},
        {{"fraFonts", "fraFontsInner"}, &GlobalState::enableBalloonTooltips, "Help on Setting the Fonts",
         "This tab allows you to set a specific font for the preferences window; the widget's "
         "tooltip and its About panel use the same face. Any font installed on your system will "
         "do, Orrelis does not ship fonts of its own. Choose a small 8pt font."},
        {{"fraGeneral", "fraGeneralInner"}, &GlobalState::enableBalloonTooltips,
         "Help on Essential Configuration",
         "The General Panel contains the most important user-configurable items required for the "
         "program to operate correctly."},
        {{"fraPosition"}, &GlobalState::enableTooltips, "Help on Tablet Positioning", kTabletPositioning},
        {{"fraPositionInner"}, &GlobalState::enableBalloonTooltips, "Help on Tablet Positioning",
         kTabletPositioning},
        {{"fraSounds", "fraSoundsInner"}, &GlobalState::enableTooltips, "Help on Configuring Sounds",
         "The sound panel allows you to configure the sounds that occur within gblPl. Some of the "
         "animations have associated sounds, you can control these here.."},
        {{"fraWindow", "fraWindowInner"}, &GlobalState::enableTooltips,
         "Help on Window Opacity and Window Level",
         "The Window tab holds two settings that desktop widgets do not usually offer: the opacity "
         "of the planet and its window level. Opacity makes the whole widget more or less "
         "see-through, so that the desktop shows through the planet. The window level decides "
         "whether the planet sits below all other windows, among them like any other window, or "
         "always on top of them. Most programs leave such things to the window manager and the "
         "desktop; Orrelis offers them mainly as an experiment in how a small desktop widget can "
         "manage its own window, so set them back if they do not suit your desktop."},
        {{"chkEnableResizing"}, &GlobalState::enableTooltips, "Help on Resizing",
         "This allows you to resize the whole prefs window by dragging the bottom right corner of "
         "the window. It provides an alternative method of supporting high DPI screens."},
        {{"txtPrefsFontCurrentSize"}, &GlobalState::enableBalloonTooltips,
         "Help on Setting the Font size Dynamically",
         "This is a read-only text box. It displays the current font as set when dynamic form "
         "resizing is enabled. Drag the right hand corner of the window downward and the form will "
         "auto-resize. This text box will display the resized font currently in operation for "
         "informational purposes only."},
    };
    // Lookup in showBalloonHelp stops at the first entry naming an area, so entry order decides if
    // a name were ever listed twice.
    return table;
}

void setPrefsTooltips(QWidget& window) {
    trapLeave("setPrefsTooltips", "Form planetPrefs", [&] {
        // Only the exact string "1" turns the tooltips on; an empty value or any other text clears
        // them. The setting is read once per call, so a later change takes effect only when this
        // runs again.
        const bool on = gbl.enableTooltips == "1";
        for (const StandardTooltip& entry : standardTooltips()) {
            // The text is converted once per entry and shared by its controls; when off, an empty
            // QString is set, which Qt treats as no tooltip at all.
            const QString text = on ? QString::fromStdString(entry.text) : QString();
            // findChild searches all descendants of the window, not just direct children, and
            // returns the first widget with that object name. A name the window lacks yields null
            // and is skipped.
            for (const std::string& name : entry.controls)
                if (auto* control = window.findChild<QWidget*>(QString::fromStdString(name)))
                    control->setToolTip(text);
        }
    });
}

void showBalloonHelp(QWidget* area) {
    // A null area is ignored, which also leaves any current balloon in place.
    if (!area) return;
    // Matching is by object name alone, compared exactly and case-sensitively, so an unnamed
    // widget or one missing from the table does nothing.
    const std::string name = area->objectName().toStdString();
    for (const BalloonHelp& help : balloonHelpTable()) {
        for (const std::string& candidate : help.areas) {
            if (candidate != name) continue;
            // gbl.*help.setting reads the GlobalState member chosen by the entry, and only "1"
            // shows the balloon. The balloon is not centred, so it points at the mouse, and it has
            // the balloon shape. Mouse moves within the same area call this again and again;
            // CreateToolTip returns early while the current balloon serves the same target, text
            // and title, so it is not rebuilt. Example: over fraFontsInner with
            // enableBalloonTooltips "1", the balloon "Help on Setting the Fonts" with the
            // information icon appears 600 ms after the mouse rests. When the setting is off, a
            // balloon whose target is this same area is kept.
            if (gbl.*help.setting == "1")
                CreateToolTip(area, help.text, kInformationIcon, help.title, kDefaultColour, kDefaultColour,
                              false, true, kWrapWidth, kInitialDelayMs, kVisibleMs);
            // One area, one balloon: an area whose balloon is off takes
            // away the balloon of the area around it.
            else if (currentToolTip() && currentToolTip()->target() != area)
                DestroyToolTip();
            // Only the first name that matches decides, and no later entry is looked at. An area
            // found in no entry falls through both loops, and any balloon already up is left
            // alone.
            return;
        }
    }
}

}  // namespace orrelis
