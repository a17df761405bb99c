#pragma once
// What the program's windows and controls are to assistive technology
// (screen readers, through Qt's accessibility bridge, AT-SPI on Linux),
// where Qt's own description of a plain widget does not fit: the
// preferences window is a dialog, its tab buttons are page tabs, the planet
// is a graphic that owns the widget menu while it is open, and a list is
// named by its label rather than by the item it shows.

#include <QComboBox>
#include <QFrame>

#include <functional>

class QWidget;

namespace orrelis::access {

enum class Role { Dialog, PageTab, Graphic };

// Gives `widget` the role. A page tab must be a PageTab widget (Qt would
// describe a plain frame itself).
void setRole(QWidget* widget, Role role);

// The button of one page of a window without a tab control: a frame that
// assistive technology sees as a page tab, with a press action and a
// selected state.
class PageTab : public QFrame {
    Q_OBJECT
public:
    explicit PageTab(QWidget* parent);

    // What the press action (and the keyboard, which the window wires)
    // does: switch to this tab.
    void setActivate(std::function<void()> activate) { activate_ = std::move(activate); }
    void activate() const;

    bool isSelected() const { return selected_; }
    // Marks the tab as the open one; assistive technology is told of the
    // change.
    void setSelected(bool selected);

private:
    std::function<void()> activate_;
    bool selected_ = false;
};

// A drop-down list whose accessible name is its accessible name (or its
// label's text), never the item it shows; the item is its value.
class NamedList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// Lists `popup` (a menu) among the children of `owner` while it is open:
// a menu that pops up over a window belongs to that window.
void setPopupOwner(QWidget* owner, QWidget* popup);

// The text a label gives the control it names: without the accelerator
// marks, the trailing colon and the mark " *" of controls that take effect
// at once.
QString labelText(QString text);

// Whether a caption carries the mark of a control that takes effect at once.
bool marksImmediate(const QString& caption);

}  // namespace orrelis::access
