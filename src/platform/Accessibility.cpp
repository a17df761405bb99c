// The program's own accessible descriptions, given to Qt through one
// interface factory: a widget marked with a role, a page tab and a named
// list.

#include "platform/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QVariant>

namespace orrelis::access {

namespace {

// These are dynamic property names on widgets. kRole holds the Qt role as an int, set by setRole
// and read by factory. kPopup holds the popup as a QObject pointer, set by setPopupOwner and read
// by openPopup.
constexpr const char* kRole = "orrelisAccessibleRole";
constexpr const char* kPopup = "orrelisAccessiblePopup";

QAccessible::Role qtRole(Role role) {
    switch (role) {
    case Role::Dialog: return QAccessible::Dialog;
    case Role::PageTab: return QAccessible::PageTab;
    case Role::Graphic: return QAccessible::Graphic;
    }
    // Reached only for a value outside the enum's three cases.
    return QAccessible::Client;
}

// A widget with a role of the program's choosing; a page tab adds its press
// action and selected state; an owner of a popup lists it while it shows.
class RoledWidget : public QAccessibleWidget {
public:
    RoledWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        if (const auto* tab = pageTab()) {
            // A page tab is always selectable, and its selected state is the PageTab's own flag,
            // which setSelected keeps.
            st.selectable = true;
            st.selected = tab->isSelected();
        }
        return st;
    }
    QStringList actionNames() const override {
        // The press action comes first, before Qt's own actions.
        if (pageTab()) return QStringList{pressAction()} + QAccessibleWidget::actionNames();
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (const auto* tab = pageTab(); tab && name == pressAction()) tab->activate();
        else QAccessibleWidget::doAction(name);
    }

    // While the popup is visible it is appended as one extra child after the widget's own.
    // childCount, child and indexOfChild all use the same last index. For example, with 3 children
    // and the menu open, the count is 4 and child(3) is the menu.
    int childCount() const override { return QAccessibleWidget::childCount() + (openPopup() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        if (QWidget* popup = openPopup(); popup && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(popup);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (QWidget* popup = openPopup(); popup && child && child->object() == popup)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    const PageTab* pageTab() const { return qobject_cast<const PageTab*>(widget()); }
    QWidget* openPopup() const {
        // An unset property, a non-widget object or a hidden popup all give null, which hides the
        // extra child.
        auto* popup = qobject_cast<QWidget*>(widget()->property(kPopup).value<QObject*>());
        return popup && popup->isVisible() ? popup : nullptr;
    }
};

// A drop-down list: named by its accessible name or its label, valued by
// the item it shows, opened by its actions; its item view is its child.
class ListInterface : public QAccessibleWidget {
public:
    explicit ListInterface(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return list()->currentText();
        // The name comes from the accessible name if it is set. Otherwise it comes from the buddy
        // label's text, stripped by labelText. Only after both does Qt's default text apply.
        if (t == QAccessible::Name) {
            if (!list()->accessibleName().isEmpty()) return list()->accessibleName();
            if (const QLabel* label = labelOf(list())) return labelText(label->text());
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        // Expanded follows whether the list's item view is visible.
        st.expanded = list()->view()->isVisible();
        return st;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) list()->showPopup();
        else QAccessibleWidget::doAction(name);
    }
    // The item view is the one child, at index 0; any other index gives null, and any other child
    // gives -1.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
    static const QLabel* labelOf(const QWidget* control) {
        // Every label in the control's top-level window is searched, and the first whose buddy is
        // this control wins.
        const QWidget* window = control->window();
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == control) return label;
        return nullptr;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // NamedList and PageTab are matched by class name. Any other widget gets an interface only
    // when it carries a role and Qt asks for the object's own class name.
    if (className == QLatin1String(NamedList::staticMetaObject.className()))
        return new ListInterface(static_cast<QComboBox*>(widget));
    if (className == QLatin1String(PageTab::staticMetaObject.className()))
        return new RoledWidget(widget, QAccessible::PageTab);
    const QVariant role = widget->property(kRole);
    if (!role.isValid() || className != QLatin1String(object->metaObject()->className())) return nullptr;
    return new RoledWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

void installFactory() {
    // The static local's initialiser runs once, so the factory is installed only once however many
    // widgets ask.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

// Qt keeps one interface per object: a description made before the role
// was given is dropped so that the next one asks the factory.
void forgetInterface(QWidget* widget) {
    // If an interface already exists (or is made by this query), it is deleted, so the next query
    // goes to the factory.
    if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

}  // namespace

void setRole(QWidget* widget, Role role) {
    installFactory();
    // The role must be on the widget before the cached interface is dropped, so that the factory
    // sees it on the next query.
    widget->setProperty(kRole, static_cast<int>(qtRole(role)));
    forgetInterface(widget);
}

// Installing the factory here lets a tab get its interface without setRole.
PageTab::PageTab(QWidget* parent) : QFrame(parent) { installFactory(); }

void PageTab::activate() const {
    // Without an activate callback, the press action does nothing.
    if (activate_) activate_();
}

void PageTab::setSelected(bool selected) {
    // An unchanged state sends no event.
    if (selected == selected_) return;
    selected_ = selected;
    QAccessible::State changed;
    // The change event marks only the selected flag; a Selection event follows only when the tab
    // becomes selected.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    if (selected) {
        QAccessibleEvent chosen(this, QAccessible::Selection);
        QAccessible::updateAccessibility(&chosen);
    }
}

void setPopupOwner(QWidget* owner, QWidget* popup) {
    // A null popup stores a null object, which openPopup treats as no popup.
    owner->setProperty(kPopup, QVariant::fromValue(static_cast<QObject*>(popup)));
}

QString labelText(QString text) {
    // This removes each & not followed by another &. For example, "&Name" becomes "Name" and
    // "A&&B" becomes "A&B".
    text.remove(QRegularExpression("&(?!&)"));
    // Trailing whitespace, colons and asterisks go together: "Size: *" becomes "Size".
    static const QRegularExpression trailing(R"([\s:*]+$)");
    return text.remove(trailing);
}

// Trailing spaces are ignored: "Size * " counts as marked.
bool marksImmediate(const QString& caption) { return caption.trimmed().endsWith('*'); }

}  // namespace orrelis::access
