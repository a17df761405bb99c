// The design layout of the preferences window: every control with its
// caption, label and note, in twips, tab by tab. Controls are made in the
// order of the layout, so the keyboard focus follows it.

#include "prefs/planetPrefs.h"

#include "BuildConfig.h"
#include "platform/Accessibility.h"
#include "prefs/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

namespace orrelis {

namespace {

// Columns inside an inner frame: labels end at kLabelRight, controls start
// at kControl; notes sit in the control column.
constexpr int kLabelRight = 1900;
// Leaves a 100-twip gap after the label column, which ends at 1900.
constexpr int kControl = 2000;
// The frame is 8430 twips wide and each inner frame sits 90 twips in from its left edge, leaving a
// 90-twip margin on each side.
constexpr int kInnerWidth = 8430 - 180;
// Works out to 8250 − 2000 − 60 = 6190 twips.
constexpr int kNoteWidth = kInnerWidth - kControl - 60;
// The standard height of a one-line control or label, in twips.
constexpr int kRow = 330;

// Every position given to the builder is in twips and becomes pixels only here.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips::toPixels(left, top, width, height));
}

// A label that keeps its text on one line: its column widens for it.
QLabel* oneLine(QLabel* label) {
    // The label's text stays on one line.
    label->setWordWrap(false);
    return label;
}

}  // namespace

// Makes the controls; every one gets its name and an accessible name.
struct PrefsBuilder {
    planetPrefs& p;
    // Where new controls are placed; it is set again before each tab's controls and inner frames.
    QWidget* parent = nullptr;
    QString prefix;  // the tab's label array: lblPosition -> lblPosition0, 1, ...
    // The number that the next label() call appends to the prefix. Some tabs set it directly to
    // skip to a given number.
    int labelIndex = 0;

    void labels(const QString& name) {
        // Starts a new label array: the prefix changes and numbering begins again at 0.
        prefix = name;
        labelIndex = 0;
    }

    template <class W>
    W* named(W* w, const QString& name, const QString& accessible) {
        w->setObjectName(name);
        w->setAccessibleName(accessible);
        return w;
    }

    QLabel* label(const QString& text, int left, int top, int width, int height,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        // The label gets the current number and the counter moves on, so each label takes the next
        // number. The label's text doubles as its accessible name.
        auto* l = named(new QLabel(text, parent), prefix + QString::number(labelIndex++), text);
        l->setAlignment(align);
        l->setWordWrap(true);
        place(l, left, top, width, height);
        return l;
    }
    // A label in the label column, beside the control of its row.
    QLabel* rowLabel(const QString& text, int top, QWidget* buddy = nullptr) {
        // Right-aligned against the control column and kept on one line. The buddy lets the
        // label's mnemonic move focus to the control.
        QLabel* l = label(text, 0, top, kLabelRight, kRow, Qt::AlignRight | Qt::AlignVCenter);
        l->setWordWrap(false);
        if (buddy) l->setBuddy(buddy);
        return l;
    }
    QLabel* note(const QString& text, int top, int height, int left = kControl, int width = kNoteWidth) {
        return label(text, left, top, width, height);
    }
    QCheckBox* check(QCheckBox*& out, const char* name, const QString& caption, int left, int top,
                     int width = kNoteWidth) {
        out = named(new QCheckBox(caption, parent), name, caption);
        place(out, left, top, width, 300);
        return out;
    }
    QComboBox* combo(QComboBox*& out, const char* name, const QString& accessible, int left, int top,
                     int width) {
        out = named(new access::NamedList(parent), name, accessible);
        place(out, left, top, width, 345);
        return out;
    }
    QLineEdit* edit(QLineEdit*& out, const char* name, const QString& accessible, int left, int top,
                    int width) {
        // Each edit box is one row high and sits at the given position.
        out = named(new QLineEdit(parent), name, accessible);
        place(out, left, top, width, kRow);
        return out;
    }
    QPushButton* button(QPushButton*& out, const char* name, const QString& caption, int left, int top,
                        int width, int height = 360) {
        // The accessible name drops the '&' mnemonic markers, so "&Save" is read as "Save". With
        // autoDefault off, a button does not become the default just because it has focus.
        out = named(new QPushButton(caption, parent), name, QString(caption).remove('&'));
        out->setAutoDefault(false);
        place(out, left, top, width, height);
        return out;
    }
    QSlider* slider(QSlider*& out, const char* name, const QString& accessible, int minimum, int maximum,
                    int top, int width) {
        out = named(new QSlider(Qt::Horizontal, parent), name, accessible);
        // Starts at 100. The tick interval and page step are a tenth of the range in integer
        // division, so 5..220 gives 21 and 20..100 gives 8.
        out->setRange(minimum, maximum);
        out->setValue(100);
        out->setTickPosition(QSlider::TicksBelow);
        out->setTickInterval((maximum - minimum) / 10);
        out->setPageStep((maximum - minimum) / 10);
        place(out, kControl, top, width, 420);
        return out;
    }
    // Scale labels spread evenly under a slider.
    void scale(const QStringList& texts, int top, int width) {
        // Needs at least two texts, because the spacing divides by the count minus one. Each label
        // sits in a 900-twip cell.
        const int cell = 900;
        for (int i = 0; i < texts.size(); ++i) {
            // For example, a width of 5600 with six labels puts label 2's centre at 2000 + 90 +
            // 5420 × 2 / 5 = 4258, so its cell starts at 3808.
            const int centre = kControl + 90 + (width - 180) * i / (texts.size() - 1);
            const Qt::Alignment align = i == 0 ? Qt::AlignLeft : i + 1 == texts.size() ? Qt::AlignRight
                                                                                     : Qt::AlignHCenter;
            // The first cell starts at the slider's left edge and the last ends at its right edge;
            // the ones between are centred.
            const int left = i == 0 ? kControl : i + 1 == texts.size() ? kControl + width - cell
                                                                      : centre - cell / 2;
            label(texts[i], left, top, cell, 240, align | Qt::AlignTop)->setWordWrap(false);
        }
    }
};

void planetPrefs::buildControls() {
    // The builder starts with no parent; each section below sets it before making controls.
    PrefsBuilder b{*this, nullptr, {}, 0};
    // The tab buttons across the top: icon above, caption below.
    for (PrefsTab& tab : tabs_) {
        const QString title = tab.title;
        tab.button = b.named(new access::PageTab(this), "fra" + title + "Button", tab.caption);
        place(tab.button, tab.buttonLeft, 0, tab.buttonWidth, 1140);
        // Centres the 40-pixel icon within the button's pixel width.
        const int iconLeft = (twips::toPixelsX(tab.buttonWidth) - 40) / 2;
        tab.icon = b.named(new QLabel(tab.button), "img" + title, QString(tab.caption) + " tab");
        tab.icon->setGeometry(iconLeft, 6, 40, 40);
        tab.icon->setScaledContents(true);
        // The pressed picture lies over the icon and starts hidden. Its "img" name makes corner
        // resizing keep it square like the icon.
        tab.pressed = b.named(new QLabel(tab.button), "img" + title + "Clicked", QString(tab.caption) + " tab");
        tab.pressed->setGeometry(iconLeft, 6, 40, 40);
        tab.pressed->setScaledContents(true);
        tab.pressed->hide();
        tab.label = b.named(new QLabel(tab.caption, tab.button), "lbl" + title, tab.caption);
        tab.label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The caption runs across the full button width, just below the icon.
        tab.label->setGeometry(0, 50, twips::toPixelsX(tab.buttonWidth), 20);
        tab.button->setCursor(Qt::PointingHandCursor);
    }
    // The content frames, one over another.
    for (PrefsTab& tab : tabs_) {
        const QString title = tab.title;
        tab.frame = b.named(new QGroupBox(tab.frameCaption, this), "fra" + title, tab.frameCaption);
        // Every frame has the same position, so the frames lie stacked on one another.
        place(tab.frame, 240, 1150, 8430, tab.frameHeight);
        // The about frame gets no inner frame; its controls go straight onto the frame.
        if (std::string(tab.name) == "about") continue;
        tab.inner = b.named(new QFrame(tab.frame), "fra" + title + "Inner", tab.frameCaption);
        // The inner frame is 90 twips in and 270 down, and 360 twips shorter than its frame.
        place(tab.inner, 90, 270, kInnerWidth, tab.frameHeight - 360);
    }

    // General
    b.parent = tabNamed("general")->inner;
    b.labels("lblGeneralTab");
    // The check box is made first, as an argument, and becomes the label's buddy.
    b.rowLabel("Stamp Functions :", 120, b.check(chkGaugeFunctions, "chkGaugeFunctions", "Double Click Enabled *", kControl, 135));
    b.note("When checked this box enables the double click functionality. That's it! *", 520, 480);
    b.rowLabel("Auto Start :", 1180, b.check(chkGenStartup, "chkGenStartup", "Run this widget when I log in *", kControl, 1195));

    // Configuration
    b.parent = tabNamed("config")->inner;
    b.labels("lblConfigTab");
    // Range 5..220 percent; the scale texts below span the same range.
    b.rowLabel("Gauge Size :", 160, b.slider(sliGaugeSize, "sliGaugeSize", "Gauge Size", 5, 220, 120, 5600));
    b.scale({"5", "50", "90", "130", "180", "220 (%)"}, 560, 5600);
    b.note("Adjust to a percentage of the original size. You can also use Ctrl+Mousewheel. Immediate. *", 860, 480);
    b.rowLabel("Mouse Wheel Resize :", 1440, b.combo(cmbScrollWheelDirection, "cmbScrollWheelDirection", "Mouse Wheel Resize", kControl, 1435, 1800));
    b.note("The scroll-wheel resizing direction can be determined here. The direction chosen causes the image to grow. *", 1840, 480);
    b.check(chkEnableTooltips, "chkEnableTooltips", "Enable Tooltips on all Controls", kControl, 2480);
    b.check(chkEnableBalloonTooltips, "chkEnableBalloonTooltips", "Enable Balloon Tooltips on all Controls *", kControl, 2880);
    b.check(chkShowTaskbar, "chkShowTaskbar", "Show Widget in Taskbar", kControl, 3280);

    // Fonts: the label elements are numbered as their tooltips expect.
    b.parent = tabNamed("fonts")->inner;
    b.labels("lblFontsTab");
    // Read-only, so the face changes only through the Font button.
    b.rowLabel("Config Window Font:", 120, b.edit(txtPrefsFont, "txtPrefsFont", "Config Window Font", kControl, 120, 3800));
    txtPrefsFont->setReadOnly(true);
    b.button(btnPrefsFont, "btnPrefsFont", "Font", kControl + 3900, 105, 1000);
    b.note("Choose a font to be used for the text in this preferences window alone. *", 520, 300);
    // The labels here are numbered 0, 1, then 7, 3, 2 and 6, in the order they are made.
    b.labelIndex = 7;
    b.rowLabel("Font Size :", 940, b.edit(txtPrefsFontSize, "txtPrefsFontSize", "Font Size", kControl, 940, 800));
    txtPrefsFontSize->setReadOnly(true);
    // Made without label(), so it takes no number. It stays hidden until corner resizing is turned
    // on.
    lblCurrentFontsTab = b.named(new QLabel("Current font", b.parent), "lblCurrentFontsTab", "Current font");
    lblCurrentFontsTab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lblCurrentFontsTab, kControl + 1000, 940, 1500, kRow);
    b.edit(txtPrefsFontCurrentSize, "txtPrefsFontCurrentSize", "Current font size", kControl + 2600, 940, 800);
    txtPrefsFontCurrentSize->setReadOnly(true);
    lblCurrentFontsTab->hide();
    txtPrefsFontCurrentSize->hide();
    b.labelIndex = 3;
    b.note("The chosen font size *", 1340, 300);
    b.labelIndex = 2;
    b.note("The font chosen here is used for the preferences screen (that you are now using); the "
           "widget's tooltip and its About panel use the same face.",
           1760, 700);
    b.labelIndex = 6;
    b.note("My preferred font for this utility is Centurion Light SF at 8pt size.", 2560, 300);

    // Sounds
    b.parent = tabNamed("sounds")->inner;
    b.labels("lblSoundsTab");
    b.rowLabel("Audio :", 120, b.check(chkEnableSounds, "chkEnableSounds", "Enable Sounds for the Animations ", kControl, 135));
    b.note("When checked, this box enables all the sounds used during any animation/interaction with the "
           "main program.", 520, 700);

    // Position
    b.parent = tabNamed("position")->inner;
    b.labels("lblPosition");
    // The combo box's label is number 0 and the "*" beside it is number 1.
    b.rowLabel("Aspect Ratio Hidden Mode :", 120, b.combo(cmbAspectHidden, "cmbAspectHidden", "Aspect Ratio Hidden Mode", kControl, 115, 1800));
    b.label("*", kControl + 1900, 120, 200, kRow, Qt::AlignLeft | Qt::AlignVCenter);
    b.labelIndex = 6;  // the long note is element 6
    b.note("Tablets only. Don't fiddle with this unless you really know what you are doing. Here you can "
           "choose whether this widget is hidden by default in either landscape or portrait mode or not at "
           "all. This option allows you to have certain widgets that do not obscure the screen in either "
           "landscape or portrait. If you accidentally set it so you can't find your widget on screen then "
           "change the setting here to NONE.", 510, 1320);
    // Continues the numbering from 7, after the long note took 6.
    b.rowLabel("Widget Position by Percent:", 1900, b.combo(cmbWidgetPosition, "cmbWidgetPosition", "Widget Position by Percent", kControl, 1895, 1800));
    b.note("Tablets only. The widget can be positioned proportionally when switching between "
           "portrait/landscape. If you want to enable this, disable the options below.", 2290, 700);
    b.check(chkPreventDragging, "chkPreventDragging", "Widget Position Locked. *", kControl, 3050);
    b.note("Checking this box turns off the ability to drag the program with the mouse. The widget can be "
           "locked into a certain position in either landscape/portrait mode, it ensures that the widget "
           "always appears exactly where you want it to. Using the fields adjacent, you can assign a default "
           "x/y position for both Landscape or Portrait mode. When the widget is locked in place (using the "
           "Widget Position Locked option in the Window Tab), this value is set automatically.", 3400, 1550);
    {
        // Two columns of rows: landscape from the left edge and portrait from 4150 twips.
        constexpr int top = 5080, right = 4150;
        constexpr Qt::Alignment row = Qt::AlignRight | Qt::AlignVCenter;
        oneLine(b.label("Widget Locked in Landscape:", 0, top, 2450, kRow, row))
            ->setBuddy(b.combo(cmbWidgetLandscape, "cmbWidgetLandscape", "Widget Locked in Landscape", 2550, top - 5, 1450));
        oneLine(b.label("Widget Locked in Portrait:", right, top, 2250, kRow, row))
            ->setBuddy(b.combo(cmbWidgetPortrait, "cmbWidgetPortrait", "Widget Locked in Portrait", right + 2350, top - 5, 1450));
        oneLine(b.label("Landscape Left X pos :", 0, top + 520, 2450, kRow, row))
            ->setBuddy(b.edit(txtLandscapeHoffset, "txtLandscapeHoffset", "Landscape Left X pos", 2550, top + 520, 900));
        oneLine(b.label("(px)", 3500, top + 520, 500, kRow, Qt::AlignLeft | Qt::AlignVCenter));
        oneLine(b.label("Portrait Left X pos :", right, top + 520, 2250, kRow, row))
            ->setBuddy(b.edit(txtPortraitHoffset, "txtPortraitHoffset", "Portrait Left X pos", right + 2350, top + 520, 900));
        oneLine(b.label("Landscape Top Y pos :", 0, top + 960, 2450, kRow, row))
            ->setBuddy(b.edit(txtLandscapeVoffset, "txtLandscapeVoffset", "Landscape Top Y pos", 2550, top + 960, 900));
        oneLine(b.label("(px)", 3500, top + 960, 500, kRow, Qt::AlignLeft | Qt::AlignVCenter));
        oneLine(b.label("Portrait Top Y pos :", right, top + 960, 2250, kRow, row))
            ->setBuddy(b.edit(txtPortraitYoffset, "txtPortraitYoffset", "Portrait Top Y pos", right + 2350, top + 960, 900));
        // The Tab key goes down the landscape column, then the portrait one.
        QWidget* const column[] = {cmbWidgetLandscape, txtLandscapeHoffset, txtLandscapeVoffset,
                                   cmbWidgetPortrait,  txtPortraitHoffset,  txtPortraitYoffset};
        // Sets the Tab key order for the six controls as pairs: each control's successor is the
        // next one in the list.
        for (std::size_t i = 1; i < std::size(column); ++i) QWidget::setTabOrder(column[i - 1], column[i]);
    }

    // Development
    b.parent = tabNamed("development")->inner;
    b.labels("lblDebug");
    b.rowLabel("Debug :", 120, b.combo(cmbDebug, "cmbDebug", "Debug", kControl, 115, 1800));
    b.note("Turning on the debugging will provide extra information in the debug window.  *", 510, 480);
    b.rowLabel("DblClick Command :", 1100, b.edit(txtDblClickCommand, "txtDblClickCommand", "DblClick Command", kControl, 1100, 5600));
    b.note("Default command to run when the stamp receives a double-click eg xdg-open /usr/share/backgrounds",
           1480, 480);
    b.rowLabel("Open File :", 2080, b.edit(txtOpenFile, "txtOpenFile", "Open File", kControl, 2080, 5050));
    b.button(btnOpenFile, "btnOpenFile", "...", kControl + 5150, 2065, 450);
    btnOpenFile->setAccessibleName("Choose the file to open");
    b.note("Shift+double-clicking on the widget image will open this file. ", 2460, 300);
    // A frame holds the editor row, so cmbDebug_Click can treat it as one group; the positions
    // inside it start at the frame's top.
    fraDefaultEditor = b.named(new QFrame(b.parent), "fraDefaultEditor", "Default Editor");
    place(fraDefaultEditor, 0, 2900, kInnerWidth, 3000);
    b.parent = fraDefaultEditor;
    // These numbers make the labels lblDebug7 and lblDebug9, the two that cmbDebug_Click enables
    // and disables.
    b.labelIndex = 7;
    lblDebug7 = b.rowLabel("Default Editor :", 0, b.edit(txtDefaultEditor, "txtDefaultEditor", "Default Editor", kControl, 0, 5050));
    b.button(btnDefaultEditor, "btnDefaultEditor", "...", kControl + 5150, 0, 450, kRow);
    btnDefaultEditor->setAccessibleName("Choose the widget's source project file");
    b.labelIndex = 9;
    lblDebug9 = b.note("For development only: the path of the widget's source project file goes here. "
                       "This works only when the source code is unpacked somewhere on this computer "
                       "and debug is on.", 400, 700);
    lblGitHub = b.named(new QLabel(b.parent), "lblGitHub", "Project page link");
    lblGitHub->setText(QString("You can find the code for Orrelis Widget on its project page, visit by "
                               "double-clicking this link: ") + build::urlProject);
    lblGitHub->setWordWrap(true);
    lblGitHub->setToolTip("Double Click to visit the project page");
    // The link is drawn in the palette's highlight colour.
    lblGitHub->setForegroundRole(QPalette::Highlight);
    place(lblGitHub, kControl, 1300, kNoteWidth, 700);

    // Window
    b.parent = tabNamed("window")->inner;
    b.labels("lblWindowTab");
    b.rowLabel("Window Level :", 120, b.combo(cmbWindowLevel, "cmbWindowLevel", "Window Level", kControl, 115, 3300));
    b.note("This setting controls the relative layering of this widget. You may use it to place it on top "
           "of other windows or underneath. ", 510, 480);
    b.check(chkIgnoreMouse, "chkIgnoreMouse", "Ignore Mouse *", kControl, 1100);
    b.note("Checking this box causes the program to ignore all mouse events except right click menu "
           "interactions.", 1450, 480);
    // A frame holds the hiding check box, its note and the hiding time list. The time list sits
    // 1150 twips down inside the frame.
    fraHiding = b.named(new QFrame(b.parent), "fraHiding", "Hiding");
    place(fraHiding, 0, 2040, kInnerWidth, 1800);
    b.parent = fraHiding;
    b.rowLabel("Hiding :", 0, b.check(chkWidgetHidden, "chkWidgetHidden", "Hiding Widget *", kControl, 15));
    b.note("Can also be hidden using the widget's right click menu. Note: if set from the menu it will "
           "re-appear automatically within the number of minutes selected below.", 380, 700);
    b.combo(cmbHidingTime, "cmbHidingTime", "Hiding time", kControl, 1150, 1800);
    // Back to the tab's inner frame, so the opacity slider is placed relative to it rather than to
    // the hiding frame.
    b.parent = tabNamed("window")->inner;
    b.rowLabel("Opacity:", 4000, b.slider(sliOpacity, "sliOpacity", "Opacity", 20, 100, 3960, 5600));
    b.scale({"20%", "Opacity", "100%"}, 4400, 5600);
    b.note("Set the program transparency level. *", 4760, 300);

    // About
    b.parent = tabNamed("about")->frame;
    b.labels("lblAboutTab");
    b.label("Version", 360, 360, 1700, kRow);
    // The version labels start at "0". The dotted label lies behind them and shows through as
    // separators between them.
    lblMajorVersion = b.named(new QLabel("0", b.parent), "lblMajorVersion", "Major version");
    place(lblMajorVersion, 2100, 360, 300, kRow);
    lblDotDot = b.named(new QLabel(".        .", b.parent), "lblDotDot", "");
    place(lblDotDot, 2330, 360, 700, kRow);
    lblMinorVersion = b.named(new QLabel("0", b.parent), "lblMinorVersion", "Minor version");
    place(lblMinorVersion, 2530, 360, 300, kRow);
    lblRevisionNum = b.named(new QLabel("0", b.parent), "lblRevisionNum", "Revision");
    place(lblRevisionNum, 2960, 360, 600, kRow);
    b.label("Originator", 360, 780, 1700, kRow);
    b.label("The Orrelis developers, 2025", 2100, 780, 3900, kRow);
    b.label("Current Developer", 360, 1140, 1700, kRow);
    b.label("The Orrelis developers, 2026", 2100, 1140, 3900, kRow);
    b.label("Target", 360, 1500, 1700, kRow);
    b.label("Linux with X11, and Wayland through XWayland", 2100, 1500, 4300, kRow);
    b.label("(64bit)", 2100, 1830, 3900, kRow);
    b.button(btnUpdate, "btnUpdate", "&Update", 6500, 330, 1500);
    b.button(btnFacebook, "btnFacebook", "&Chat", 6500, 760, 1500);
    b.button(btnAboutDebugInfo, "btnAboutDebugInfo", "Debug &Info.", 6500, 1190, 1500);
    b.button(btnDonate, "btnDonate", "&Donate", 6500, 1620, 1500);
    txtAboutText = b.named(new QPlainTextEdit(b.parent), "txtAboutText", "About Orrelis");
    txtAboutText->setReadOnly(true);
    txtAboutText->setContextMenuPolicy(Qt::NoContextMenu);
    txtAboutText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAboutText->setPlainText("Orrelis puts a planet on your desktop.");
    // The box is 8010 twips wide and 6040 twips tall, starting 2300 twips down the frame.
    place(txtAboutText, 240, 2300, 8250 - 240, 8580 - 2300 - 240);
    fraScrollbarCover = b.named(new QFrame(b.parent), "fraScrollbarCover", "");
    // Lies over the text box's right strip, where the always-on scroll bar is drawn. Being made
    // later, it sits above the box and fills it with the background.
    place(fraScrollbarCover, 8670 - 690, 2300 + 15, 255, 8580 - 2300 - 240 - 30);
    fraScrollbarCover->setAutoFillBackground(true);

    // Below the tabs.
    b.parent = this;
    b.labels("lblCommon");
    // The buttons on this row are given only their size here, since each starts at the top edge.
    b.button(btnHelp, "btnHelp", "Help", 240, 0, 1100);
    lblAsterix = b.named(new QLabel("All controls marked with a * take effect immediately.", this), "lblAsterix",
                         "All controls marked with a * take effect immediately.");
    place(lblAsterix, 1500, 0, 4300, 360);
    lblAsterix->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Shares the Asterix label's spot and starts hidden.
    b.check(chkEnableResizing, "chkEnableResizing", "Enable Corner Resize", 1500, 0, 3500);
    chkEnableResizing->hide();
    // Save and Close both start at the window's origin; only their size is given here.
    b.button(btnSave, "btnSave", "&Save", 0, 0, 1200);
    b.button(btnCancel, "btnCancel", "&Close", 0, 0, 1200);
}

}  // namespace orrelis
