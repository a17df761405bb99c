// The tabs: eight icon buttons across the top switch one content frame into
// view, the window's height follows the frame, and the last tab is
// remembered. Also the mouse handlers of the window's frames: the pop-up
// menu, the balloon help and the cover over the About text's scroll bar.

#include "prefs/planetPrefs.h"

#include "core/ErrorTrap.h"
#include "core/GlobalState.h"
#include "platform/Platform.h"
#include "platform/SettingsFile.h"
#include "prefs/PrefsTooltips.h"
#include "prefs/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>

#include <algorithm>

namespace orrelis {

namespace {

constexpr const char* kForm = "Form planetPrefs";

void setBorder(QFrame* frame, bool single) {
    frame->setFrameStyle(single ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

int leftTwips(const QWidget* w) { return twips::fromPixelsX(w->x()); }
int topTwips(const QWidget* w) { return twips::fromPixelsY(w->y()); }
int widthTwips(const QWidget* w) { return twips::fromPixelsX(w->width()); }
int heightTwips(const QWidget* w) { return twips::fromPixelsY(w->height()); }

}  // namespace

PrefsTab* planetPrefs::tabNamed(const std::string& name) {
    for (PrefsTab& tab : tabs_)
        if (name == tab.name) return &tab;
    return nullptr;
}

void planetPrefs::setframeHeights() {
    trapLeave("setframeHeights", kForm, [this] {
        QGroupBox* about = tabNamed("about")->frame;
        if (cornerResizeEnabled) {
            for (PrefsTab& tab : tabs_)
                if (tab.frame != about) tab.frame->resize(about->size());
            SaveSizes();
            return;
        }
        for (PrefsTab& tab : tabs_)
            tab.frame->resize(tab.frame->width(), twips::toPixelsY(tab.frameHeight + tab.extraHeight));
    });
}

void planetPrefs::positionPrefsFramesButtons() {
    trapLeave("positionPrefsFramesButtons", kForm, [this] {
        const PrefsTab& aboutTab = *tabNamed("about");
        const int right = aboutTab.buttonLeft + aboutTab.buttonWidth + extraWidth_;  // 8670 as designed
        // Over the About text's scroll bar, which keeps its designed place.
        fraScrollbarCover->move(twips::toPixelsX(right - extraWidth_ - 690), fraScrollbarCover->y());
        for (PrefsTab& tab : tabs_) {
            // At the top of the client area, so that the open tab's border
            // shows whole below the title bar.
            tab.button->move(tab.button->x(), 0);
            tab.frame->setGeometry(twips::toPixelsX(240), twips::toPixelsY(1150), twips::toPixelsX(right - 240),
                                   tab.frame->height());
            tab.frame->setVisible(&tab == &tabs_[0]);
            setBorder(tab.button, &tab == &tabs_[0]);
        }
        current_ = &tabs_[0];
        markOpenTab();
        const QGroupBox* window = tabNamed("window")->frame;
        btnCancel->move(twips::toPixelsX(leftTwips(window) + widthTwips(window) - widthTwips(btnCancel)), btnCancel->y());
        btnSave->move(twips::toPixelsX(leftTwips(btnCancel) - widthTwips(btnSave) - 50), btnSave->y());
        btnHelp->move(twips::toPixelsX(240), btnHelp->y());
        // The window's width is fixed while corner resizing is off: 9090
        // twips, and what the texts of the current font need beyond that.
        setClientSize(fittedWidth(), twips::fromPixelsY(height()));
    });
}

void planetPrefs::showLastTab() {
    trapLeave("showLastTab", kForm, [this] {
        for (const char* name : {"general", "config", "position", "development", "fonts", "sounds", "window", "about"})
            if (gbl.lastSelectedTab == name) {
                picButtonMouseUpEvent(*tabNamed(name));
                return;
            }
        // No tab of that name: General shows, and the setting keeps its value.
        showTab(tabs_[0]);
    });
}

void planetPrefs::clearBorderStyle() {
    trapLeave("clearBorderStyle", kForm, [this] {
        for (const char* name : {"general", "config", "fonts", "window", "position", "development", "sounds", "about"})
            tabNamed(name)->frame->hide();
        for (const char* name : {"general", "config", "development", "position", "fonts", "window", "sounds", "about"})
            setBorder(tabNamed(name)->button, false);
    });
}

void planetPrefs::picButtonMouseUpEvent(PrefsTab& tab) {
    trapLeave("picButtonMouseUpEvent", kForm, [&] {
        // A focus on the page that goes out of view follows to the new one.
        const bool focusFollows = focusInPages();
        storeSetting(&GlobalState::lastSelectedTab, tab.name);
        showTab(tab);
        keepInWorkArea();
        if (focusFollows) focusFirstControl(tab);
    });
}

void planetPrefs::showTab(PrefsTab& tab) {
    // All that a switch does but storing the tab.
    tab.pressed->hide();                                                   // 1
    tab.icon->show();
    for (QWidget* w : {btnSave, btnCancel, btnHelp}) w->hide();            // 2
    clearBorderStyle();                                                    // 3
    tab.frame->show();                                                     // 5
    setBorder(tab.button, true);
    current_ = &tab;
    const int top = tab.frame->y() + tab.frame->height() + twips::toPixelsY(150);  // 6
    for (QWidget* w : {static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnCancel),
                       static_cast<QWidget*>(btnHelp), static_cast<QWidget*>(lblAsterix),
                       static_cast<QWidget*>(chkEnableResizing)})
        w->move(w->x(), top);
    for (QWidget* w : {btnSave, btnCancel, btnHelp}) w->show();            // 7
    fitHeight();                                                           // 8, 9
    const bool about = std::string(tab.name) == "about";                   // 10
    lblAsterix->setVisible(!about);
    chkEnableResizing->setVisible(about);
    markOpenTab();
}

void planetPrefs::fitHeight() {
    if (cornerResizeEnabled) return;
    // The inner area ends 200 twips below the Help button.
    const int inner = topTwips(btnHelp) + heightTwips(btnHelp) + 200;
    const int border = twips::fromPixelsY(frameGeometry().height() - height());
    prefsFittedHeight = inner + border;
    setClientSize(fittedWidth(), inner);
}

void planetPrefs::keepInWorkArea() {
    if (!isVisible() || isMinimized()) return;
    // A taller tab may reach below the screen: up by as much as that,
    // never above the work area's top.
    const QRect area = platform().screen().workArea(this);
    const QRect frame = frameGeometry();
    if (area.isEmpty() || frame.bottom() <= area.bottom()) return;
    const int top = std::max(area.top(), frame.top() - (frame.bottom() - area.bottom()));
    if (top < frame.top()) move(pos().x(), top);
}

void planetPrefs::switchTabBy(int step) {
    const auto at = static_cast<int>(current_ ? current_ - tabs_.data() : 0);
    const int next = ((at + step) % 8 + 8) % 8;
    PrefsTab& tab = tabs_[static_cast<std::size_t>(next)];
    picButtonMouseUpEvent(tab);
    focusFirstControl(tab);
}

// ------------------------------------------------------------------ mouse

void planetPrefs::watchMouse() {
    const auto watch = [this](QWidget* w) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    };
    watch(this);
    for (PrefsTab& tab : tabs_) {
        watch(tab.button);
        for (QWidget* picture : {static_cast<QWidget*>(tab.icon), static_cast<QWidget*>(tab.pressed)})
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        watch(tab.frame);
        if (tab.inner) watch(tab.inner);
    }
    for (QWidget* w : {static_cast<QWidget*>(fraScrollbarCover), static_cast<QWidget*>(fraDefaultEditor),
                       static_cast<QWidget*>(lblGitHub), static_cast<QWidget*>(chkEnableResizing),
                       static_cast<QWidget*>(txtPrefsFontCurrentSize)})
        watch(w);
    watch(txtAboutText->viewport());
    txtAboutText->viewport()->setObjectName("txtAboutTextViewport");

    // Keyboard users switch tabs the way tabbed windows do.
    const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                                 {QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1},
                                                 {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                                 {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto& [sequence, step] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, [this, step] { switchTabBy(step); });
    }
}

bool planetPrefs::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && event->type() == QEvent::ToolTip && showIconTooltip(widget, static_cast<QHelpEvent*>(event)))
        return true;
    if (widget && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                   event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick)) {
        bool handled = false;
        trapLeave("eventFilter", kForm, [&] { handled = onMouse(widget, event); });
        if (handled) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The icons let the mouse through to their button frame, so the frame
// shows the tooltip of the picture it shows.
bool planetPrefs::showIconTooltip(QWidget* widget, QHelpEvent* event) {
    for (const PrefsTab& tab : tabs_) {
        if (widget != tab.button) continue;
        const QLabel* picture = tab.pressed->isVisible() ? tab.pressed : tab.icon;
        if (picture->toolTip().isEmpty() || !picture->geometry().contains(event->pos())) return false;
        QToolTip::showText(event->globalPos(), picture->toolTip(), tab.button, picture->geometry());
        return true;
    }
    return false;
}

bool planetPrefs::onMouse(QWidget* widget, QEvent* event) {
    const auto type = event->type();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool rightDown = type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton;
    const QPoint at = mouse->position().toPoint();
    for (PrefsTab& tab : tabs_) {
        // The whole button frame is the button: presses on the icon and the
        // caption arrive here, and the frame keeps the mouse until the
        // release, which switches only when it is still over the frame.
        if (widget == tab.button) {
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
                tab.icon->hide();
                tab.pressed->show();
                return true;
            }
            if (type == QEvent::MouseButtonRelease) {
                tab.pressed->hide();
                tab.icon->show();
                if (tab.button->rect().contains(at)) picButtonMouseUpEvent(tab);
                return true;
            }
        }
        if (widget == tab.frame || widget == tab.inner) {
            if (rightDown) {
                // The Position tab's outer frame opens no menu, and the
                // click goes no further.
                if (!(widget == tab.frame && std::string(tab.name) == "position")) popUpPrefsMenu();
                return true;
            }
            if (type == QEvent::MouseMove) {
                if (std::string(tab.name) == "about") fraScrollbarCover->show();
                // A move over the inner frame is passed on to the outer
                // one: the area is the innermost frame under the mouse.
                if (!(widget == tab.frame && tab.inner && tab.inner->geometry().contains(at)))
                    showBalloonHelp(widget);
            }
            return false;
        }
    }
    if (widget == this) {
        if (rightDown) popUpPrefsMenu();
        if (type == QEvent::MouseMove) fraScrollbarCover->show();
        return rightDown;
    }
    if (widget == fraScrollbarCover && type == QEvent::MouseMove) fraScrollbarCover->hide();
    if (widget == txtAboutText->viewport()) {
        if (type == QEvent::MouseMove) fraScrollbarCover->hide();
        if (rightDown) {
            // Only the window's own menu, never the text box's.
            txtAboutText->setEnabled(false);
            txtAboutText->setEnabled(true);
            popUpPrefsMenu();
            return true;
        }
    }
    if (type == QEvent::MouseMove && (widget == chkEnableResizing || widget == txtPrefsFontCurrentSize))
        showBalloonHelp(widget);
    // A move over the link is passed on to its frame: only the frame's own
    // area ends the link's hover colour.
    if (widget == fraDefaultEditor && type == QEvent::MouseMove && !lblGitHub->geometry().contains(at))
        lblGitHub->setForegroundRole(QPalette::ButtonText);
    if (widget == lblGitHub) {
        if (type == QEvent::MouseMove) lblGitHub->setForegroundRole(QPalette::Highlight);
        if (type == QEvent::MouseButtonDblClick) {
            lblGitHub_DblClick();
            return true;
        }
    }
    return false;
}

}  // namespace orrelis
