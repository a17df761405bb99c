// The preferences window for keyboard users and screen readers: the tab
// buttons as page tabs that the keyboard reaches and presses, the focus
// following a tab switch, Enter and Escape, and the names and descriptions
// that assistive technology reads.

#include "prefs/planetPrefs.h"

#include "platform/Accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace orrelis {

namespace {

constexpr const char* kImmediate = "Takes effect at once.";

// Controls whose mark "*" stands in their note or beside them rather than
// in a caption of their own.
constexpr const char* kMarkedBeside[] = {"sliGaugeSize", "cmbScrollWheelDirection", "cmbAspectHidden", "cmbDebug",
                                         "txtPrefsFont", "txtPrefsFontSize",        "sliOpacity"};

// What a control says where its tooltip says nothing.
const std::pair<const char*, const char*> kOwnWords[] = {
    {"cmbHidingTime", "How long the widget stays hidden when it is hidden from its menu."},
};

bool saysSomething(const QString& text) {
    static const QRegularExpression letter(R"(\p{L})");
    return text.contains(letter);
}

// Keeps the descriptions of the controls it watches up to date with their
// tooltips, which the window changes with its tooltip settings.
class Describer : public QObject {
public:
    explicit Describer(QObject* parent) : QObject(parent) {}

    void watch(QWidget* control, bool immediate, const QString& ownWords) {
        control->setProperty("orrelisImmediate", immediate);
        control->setProperty("orrelisOwnWords", ownWords);
        control->installEventFilter(this);
        describe(control);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) describe(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void describe(QWidget* control) {
        QStringList parts;
        const QString tip = control->toolTip().trimmed();
        const QString own = control->property("orrelisOwnWords").toString();
        if (saysSomething(tip)) parts << tip;
        else if (!own.isEmpty()) parts << own;
        if (control->property("orrelisImmediate").toBool()) parts << kImmediate;
        control->setAccessibleDescription(parts.join(' '));
    }
};

// Enter presses the focused button, or Save where no button has the focus;
// Escape does what Close does.
class WindowKeys : public QObject {
public:
    explicit WindowKeys(planetPrefs& prefs) : QObject(&prefs), prefs_(prefs) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        if (key->key() == Qt::Key_Escape) {
            prefs_.btnCancel->click();
            return true;
        }
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        auto* button = qobject_cast<QPushButton*>(prefs_.focusWidget());
        if (!button || !button->isVisible()) button = prefs_.btnSave;
        if (button->isEnabled() && button->isVisible()) button->click();
        return true;
    }

private:
    planetPrefs& prefs_;
};

// Space and Enter press a focused tab button; the arrow keys go to the
// neighbouring tab and open it, as in a tab bar.
class TabKeys : public QObject {
public:
    explicit TabKeys(planetPrefs& prefs) : QObject(&prefs), prefs_(prefs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        PrefsTab* tab = tabOf(watched);
        if (!tab) return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            showFocus(*tab, event->type() == QEvent::FocusIn);
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        switch (key->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter: tab->button->activate(); return true;
        case Qt::Key_Left: step(*tab, -1); return true;
        case Qt::Key_Right: step(*tab, 1); return true;
        default: return false;
        }
    }

private:
    PrefsTab* tabOf(QObject* button) {
        for (PrefsTab& tab : prefs_.tabs())
            if (tab.button == button) return &tab;
        return nullptr;
    }
    void step(PrefsTab& from, int by) {
        auto& tabs = prefs_.tabs();
        const int count = static_cast<int>(tabs.size());
        const int at = static_cast<int>(&from - tabs.data());
        PrefsTab& next = tabs[static_cast<std::size_t>(((at + by) % count + count) % count)];
        next.button->activate();
        next.button->setFocus(Qt::TabFocusReason);
    }
    // The focused tab's caption is underlined and drawn in the highlight
    // colour.
    static void showFocus(PrefsTab& tab, bool focused) {
        QLabel* caption = tab.label;
        QFont font = caption->font();
        font.setUnderline(focused);
        caption->setFont(font);
        caption->setForegroundRole(focused ? QPalette::Highlight : QPalette::WindowText);
    }
    planetPrefs& prefs_;
};

}  // namespace

void planetPrefs::makeAccessible() {
    access::setRole(this, access::Role::Dialog);
    btnSave->setDefault(true);
    installEventFilter(new WindowKeys(*this));
    auto* tabKeys = new TabKeys(*this);
    for (PrefsTab& tab : tabs_) {
        tab.button->setFocusPolicy(Qt::TabFocus);
        tab.button->setActivate([this, &tab] { picButtonMouseUpEvent(tab); });
        tab.button->installEventFilter(tabKeys);
    }
    nameControls();
}

void planetPrefs::nameControls() {
    // A caption names its button without the mark "*"; a label names the
    // control it stands beside (lists, text boxes, sliders).
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (button->accessibleName() == QString(button->text()).remove('&'))
            button->setAccessibleName(access::labelText(button->text()));
    for (const QLabel* label : findChildren<QLabel*>())
        if (QWidget* control = label->buddy(); control && !qobject_cast<QAbstractButton*>(control))
            control->setAccessibleName(access::labelText(label->text()));

    auto* describer = new Describer(this);
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (access::marksImmediate(button->text())) describer->watch(button, true, {});
    for (const char* name : kMarkedBeside)
        if (auto* control = findChild<QWidget*>(name)) describer->watch(control, true, {});
    for (const auto& [name, words] : kOwnWords)
        if (auto* control = findChild<QWidget*>(name)) describer->watch(control, false, words);
}

void planetPrefs::markOpenTab() {
    for (PrefsTab& tab : tabs_) tab.button->setSelected(&tab == current_);
}

void planetPrefs::focusFirstControl(PrefsTab& tab) {
    for (QWidget* w = tab.frame->nextInFocusChain(); w != tab.frame; w = w->nextInFocusChain())
        if (tab.frame->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    tab.button->setFocus(Qt::TabFocusReason);
}

bool planetPrefs::focusInPages() const {
    const QWidget* focused = focusWidget();
    for (const PrefsTab& tab : tabs_)
        if (focused && tab.frame->isAncestorOf(focused)) return true;
    return false;
}

}  // namespace orrelis
