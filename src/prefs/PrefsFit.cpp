// Fitting the designed layout to the window's font: where a caption, label
// or note does not fit, its column or its height grows, the controls beside
// and below it move along, and the tab frames and the window grow with them.
// Nothing is ever made smaller than designed, so with a font that fits the
// design the layout is exactly the designed one.

#include "prefs/planetPrefs.h"

#include "prefs/Twips.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <climits>

namespace orrelis {

namespace {

// A control of a tab, in the coordinates of the frame that holds the tab's
// controls (an inner frame, or the About frame).
struct Item {
    QWidget* widget;
    QRect rect;
    QRect designed;
    bool group;  // a frame grouping controls: it moves with them, its size follows them
    bool fixed;  // keeps its place and width (the About text and its cover)
    int needed = 0;  // the width its text needs
};

// Shown text: a mnemonic's & is not drawn, && is one &.
QString shownText(QString text) {
    text.replace("&&", QChar(1));
    text.remove('&');
    return text.replace(QChar(1), '&');
}

bool isGroup(const QWidget* w) {
    return w->metaObject() == &QFrame::staticMetaObject &&
           !w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

void collect(QWidget* holder, QPoint offset, const QWidget* cover, std::vector<Item>& items) {
    for (QWidget* w : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        const QRect rect = w->geometry().translated(offset);
        const bool group = isGroup(w);
        items.push_back({w, rect, rect, group, w == cover || qobject_cast<QAbstractScrollArea*>(w) != nullptr});
        if (group) collect(w, offset + w->pos(), cover, items);
    }
}

constexpr int kUnbounded = 100000;

QRect wrappedText(const QLabel* label, int width) {
    return QFontMetrics(label->font())
        .boundingRect(QRect(0, 0, width, kUnbounded), int(label->alignment()) | Qt::TextWordWrap, label->text());
}

// The width a control's text needs (0: any width will do).
int textWidth(const QWidget* w) {
    const QFontMetrics metrics(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->wordWrap() ? wrappedText(label, 1).width() : metrics.horizontalAdvance(label->text()) + 1;
    if (const auto* check = qobject_cast<const QCheckBox*>(w)) return check->sizeHint().width();
    if (const auto* button = qobject_cast<const QPushButton*>(w))
        return metrics.horizontalAdvance(shownText(button->text())) + 12;
    if (const auto* list = qobject_cast<const QComboBox*>(w)) {
        int widest = 0;
        for (int i = 0; i < list->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        return widest + 4 + (list->width() - field.width());
    }
    return 0;
}

// The height a control's text needs at `width`.
int textHeight(const QWidget* w, int width) {
    const QFontMetrics metrics(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->wordWrap() ? wrappedText(label, width).height() : metrics.height();
    if (const auto* check = qobject_cast<const QCheckBox*>(w))
        return std::max(check->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, check), metrics.height());
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QComboBox*>(w)) return metrics.height() + 6;
    if (qobject_cast<const QLineEdit*>(w)) return metrics.height() + 4;
    return 0;
}

bool textFits(const QWidget* w) {
    return textWidth(w) <= w->width() && textHeight(w, w->width()) <= w->height();
}

bool movable(const Item& item) { return !item.group && !item.fixed; }

// Columns grow: the controls ending at the leftmost edge where a text does
// not fit widen together, and everything right of that edge moves along.
void growColumns(std::vector<Item>& items) {
    for (Item& item : items) item.needed = movable(item) ? textWidth(item.widget) : 0;
    for (std::size_t round = 0; round <= items.size(); ++round) {
        int edge = INT_MAX;
        for (const Item& item : items)
            if (movable(item) && item.needed > item.rect.width()) edge = std::min(edge, item.rect.right());
        if (edge == INT_MAX) return;
        int grow = 0;
        for (const Item& item : items)
            if (movable(item) && item.rect.right() == edge) grow = std::max(grow, item.needed - item.rect.width());
        for (Item& item : items) {
            if (!movable(item)) continue;
            if (item.rect.right() == edge) item.rect.setRight(edge + grow);
            else if (item.rect.left() > edge) item.rect.translate(grow, 0);
        }
    }
}

// Notes and text boxes pushed to the right keep their designed right edge
// where they can: they wrap or scroll instead of widening the window.
void pullBackStretchable(std::vector<Item>& items) {
    for (Item& item : items) {
        const auto* label = qobject_cast<const QLabel*>(item.widget);
        const bool stretchable = (label && label->wordWrap()) || qobject_cast<const QLineEdit*>(item.widget);
        if (!movable(item) || !stretchable || item.rect.right() <= item.designed.right()) continue;
        const int least = std::max(item.needed, item.designed.width() / 2);
        item.rect.setRight(std::max(item.designed.right(), item.rect.left() + least - 1));
    }
}

// Notes with nothing beside them on the right take the width the window
// has grown by.
void widenNotes(std::vector<Item>& items, int extraWidth) {
    for (Item& item : items) {
        const auto* label = qobject_cast<const QLabel*>(item.widget);
        if (!movable(item) || !label || !label->wordWrap()) continue;
        const bool besideSomething = std::any_of(items.begin(), items.end(), [&](const Item& other) {
            return &other != &item && !other.group && other.rect.left() > item.rect.right() &&
                   other.rect.top() <= item.rect.bottom() && other.rect.bottom() >= item.rect.top();
        });
        if (!besideSomething) item.rect.setRight(std::max(item.rect.right(), item.designed.right() + extraWidth));
    }
}

// Rows grow: a control whose text needs more height pushes everything
// below it down.
void growRows(std::vector<Item>& items) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].rect.top() < items[b].rect.top(); });
    for (const std::size_t i : order) {
        Item& item = items[i];
        if (!movable(item)) continue;
        const int grow = textHeight(item.widget, item.rect.width()) - item.rect.height();
        if (grow <= 0) continue;
        const int bottom = item.rect.bottom();
        item.rect.setBottom(bottom + grow);
        for (std::size_t j = 0; j < items.size(); ++j)
            if (j != i && items[j].rect.top() > bottom) items[j].rect.translate(0, grow);
    }
}

int extent(const std::vector<Item>& items, bool designed, bool right) {
    int most = 0;
    for (const Item& item : items) {
        if (item.group) continue;
        const QRect& r = designed ? item.designed : item.rect;
        most = std::max(most, right ? r.right() : r.bottom());
    }
    return most;
}

// Puts the items where the fit put them; groups span their controls.
void apply(std::vector<Item>& items, int extraWidth) {
    for (Item& group : items) {
        if (!group.group) continue;
        int bottom = group.rect.top();
        int designedBottom = group.designed.top();
        for (const Item& item : items)
            if (item.widget->parentWidget() == group.widget) {
                bottom = std::max(bottom, item.rect.bottom());
                designedBottom = std::max(designedBottom, item.designed.bottom());
            }
        group.rect.setWidth(group.designed.width() + extraWidth);
        group.rect.setBottom(std::max(group.designed.bottom() + group.rect.top() - group.designed.top(),
                                      bottom + group.designed.bottom() - designedBottom));
    }
    for (const Item& item : items) {
        QPoint origin;
        for (const Item& holder : items)
            if (holder.widget == item.widget->parentWidget()) origin = holder.rect.topLeft();
        item.widget->setGeometry(item.rect.translated(-origin));
    }
}

}  // namespace

void shrinkTextToFit(QWidget* control) {
    QFont font = control->font();
    for (int step = 0; step < 40 && font.pointSizeF() > 1 && !textFits(control); ++step) {
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * 0.95));
        control->setFont(font);
    }
}

void planetPrefs::recordDesign() {
    design_.clear();
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) design_.push_back({w, w->geometry()});
}

void planetPrefs::fitLayoutToText() {
    if (cornerResizeEnabled) return;
    for (const auto& [widget, geometry] : design_)
        if (widget) widget->setGeometry(geometry);

    // The tab buttons widen for their captions, those after them move along.
    int shift = 0;
    for (PrefsTab& tab : tabs_) {
        QRect button = tab.button->geometry().translated(shift, 0);
        const int grow = QFontMetrics(tab.label->font()).horizontalAdvance(tab.caption) + 4 - button.width();
        if (grow > 0) button.setWidth(button.width() + grow);
        shift += std::max(0, grow);
        tab.button->setGeometry(button);
        tab.label->setGeometry(0, tab.label->y(), button.width(),
                               std::max(tab.label->height(), textHeight(tab.label, button.width())));
        for (QLabel* picture : {tab.icon, tab.pressed}) picture->move((button.width() - picture->width()) / 2, picture->y());
    }
    int extra = shift;
    // The note beside the common buttons.
    for (QWidget* w : {static_cast<QWidget*>(lblAsterix), static_cast<QWidget*>(chkEnableResizing)})
        extra = std::max(extra, textWidth(w) - w->width());

    struct Fitted {
        PrefsTab* tab;
        QWidget* holder;
        std::vector<Item> items;
    };
    std::vector<Fitted> fitted;
    for (PrefsTab& tab : tabs_) {
        Fitted f{&tab, tab.inner ? static_cast<QWidget*>(tab.inner) : tab.frame, {}};
        collect(f.holder, {}, fraScrollbarCover, f.items);
        growColumns(f.items);
        pullBackStretchable(f.items);
        extra = std::max(extra, extent(f.items, false, true) - extent(f.items, true, true));
        fitted.push_back(std::move(f));
    }
    for (Fitted& f : fitted) {
        widenNotes(f.items, extra);
        growRows(f.items);
        apply(f.items, extra);
        const int taller = std::max(0, extent(f.items, false, false) - extent(f.items, true, false));
        f.tab->extraHeight = twips::fromPixelsY(taller);
        if (f.tab->inner) f.tab->inner->resize(f.tab->inner->width() + extra, f.tab->inner->height() + taller);
    }
    for (QWidget* w : {static_cast<QWidget*>(lblAsterix), static_cast<QWidget*>(chkEnableResizing)})
        w->resize(std::max(w->width(), textWidth(w)), std::max(w->height(), textHeight(w, w->width())));
    extraWidth_ = twips::fromPixelsX(extra);
    setframeHeights();
}

void planetPrefs::refitLayout() {
    if (cornerResizeEnabled) return;
    PrefsTab* shown = current_;
    fitLayoutToText();
    positionPrefsFramesButtons();
    if (shown) showTab(*shown);
}

int planetPrefs::fittedWidth() const { return 9090 + extraWidth_; }

}  // namespace orrelis
