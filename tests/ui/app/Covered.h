#pragma once
// What of a window's controls a user cannot see or reach whole: a control drawn under another that is
// neither its frame nor its content, a control that stands partly outside a frame that holds it, and a
// control in a scroll area that the area cannot scroll to. The rectangles are taken once per moment
// and compared in one sweep along x, so that a window of hundreds of controls costs little.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QFrame>
#include <QGroupBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>


namespace test {

struct Covering {
    enum class Kind {
        Under,       // drawn under `by`, a control of another branch drawn later (or a frame's child over its title)
        Clipped,     // partly outside `by`, a frame that holds it
        OutOfReach,  // partly outside the view of `by`, a scroll area that cannot scroll to it
    };
    QWidget* control;
    QWidget* by;
    Kind kind;
    QRect lost;  // what is covered, or the control's whole rectangle where it is cut; window coordinates
};

namespace covered {

// A frame or panel: what it shows of its own is its border and its title; whatever stands over its
// inside hides nothing of it (the controls inside are measured for themselves).
inline bool IsHolder(const QWidget* c, const std::unordered_set<const QWidget*>& holding) {
    if (holding.count(c)) return true;
    // A disabled button with no caption or picture is a raised panel, nothing to read or press.
    if (auto* b = qobject_cast<const QAbstractButton*>(c); b && !b->isEnabled() && b->text().isEmpty() && b->icon().isNull()) return true;
    const QMetaObject* m = c->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || m == &QGroupBox::staticMetaObject;
}

// A group box's title (and tick box), where it has one; empty otherwise. Window coordinates.
inline QRect TitleOf(QGroupBox& g, QPoint at) {
    if (g.title().isEmpty() && !g.isCheckable()) return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(&g);
    opt.text = g.title();
    opt.lineWidth = 1;
    opt.textAlignment = g.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame;
    if (!g.title().isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
    if (g.isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g.isFlat()) opt.features |= QStyleOptionFrame::Flat;
    QRect title;
    if (!g.title().isEmpty()) title = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    if (g.isCheckable()) title |= g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, &g);
    return title.translated(at);
}

// What a control paints of its rectangle, in its own coordinates: a label or a radio or check box
// with no background of its own shows only its text (and indicator), so that another control over the
// blank of its rectangle hides nothing; every other control shows its whole rectangle.
inline QRect PaintedOf(const QWidget& c) {
    if (c.autoFillBackground()) return c.rect();
    if (auto* l = qobject_cast<const QLabel*>(&c)) {
        if (l->frameShape() != QFrame::NoFrame || !l->pixmap().isNull() || l->textFormat() == Qt::RichText || l->text().contains('<')) return c.rect();
        if (l->text().trimmed().isEmpty()) return {};
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
        return l->fontMetrics().boundingRect(room, flags, l->text()) & c.rect();
    }
    if (qobject_cast<const QRadioButton*>(&c) || qobject_cast<const QCheckBox*>(&c)) {
        // The indicator and the text stand on one line in the middle of the height.
        const int line = std::max(c.fontMetrics().height(), c.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &c));
        return QRect(0, (c.height() - line) / 2, c.width(), line) & c.rect();
    }
    return c.rect();
}

// Whether the user can scroll `area` to bring every part of `r` (window coordinates, as the area now
// stands) into its view: through a scroll bar the area shows when it needs one.
inline bool Reachable(QAbstractScrollArea& area, const QRect& r, const QRect& view) {
    const auto side = [](QScrollBar* bar, Qt::ScrollBarPolicy policy, int start, int length, int viewStart, int viewLength) {
        if (start >= viewStart && start + length <= viewStart + viewLength) return true;
        if (policy == Qt::ScrollBarAlwaysOff) return false;
        const int inContents = start - viewStart + bar->value();
        return inContents >= bar->minimum() && inContents + length <= bar->maximum() + viewLength;
    };
    return side(area.horizontalScrollBar(), area.horizontalScrollBarPolicy(), r.left(), r.width(), view.left(), view.width()) &&
           side(area.verticalScrollBar(), area.verticalScrollBarPolicy(), r.top(), r.height(), view.top(), view.height());
}

}  // namespace covered

// Every control of `controls` (the visible controls of `w`) that is covered, cut by its frame or out
// of a scroll area's reach.
inline std::vector<Covering> Coverings(QWidget& w, const std::vector<QWidget*>& controls) {
    using covered::IsHolder;
    std::vector<Covering> out;
    std::unordered_map<const QWidget*, QRect> rects;
    const auto rectOf = [&](QWidget* x) {
        auto it = rects.find(x);
        if (it == rects.end()) it = rects.emplace(x, x == &w ? w.rect() : QRect(x->mapTo(&w, QPoint(0, 0)), x->size())).first;
        return it->second;
    };
    // Stacking: a widget is drawn after its parent and after the siblings before it among the parent's children.
    std::unordered_map<const QWidget*, int> order;
    const auto orderOf = [&](QWidget* x) {
        auto it = order.find(x);
        if (it != order.end()) return it->second;
        int i = 0;
        for (QObject* o : x->parentWidget()->children()) {
            if (o->isWidgetType()) order[static_cast<QWidget*>(o)] = i;
            ++i;
        }
        return order[x];
    };
    std::unordered_set<const QWidget*> holding;  // the ancestors of a control: panels and frames
    for (QWidget* c : controls)
        for (QWidget* p = c->parentWidget(); p && p != &w && holding.insert(p).second; p = p->parentWidget()) {}

    struct Item {
        QWidget* c;
        QRect shown;
        std::vector<int> path;  // the stacking order from the window down to the control
    };
    std::vector<Item> items;
    items.reserve(controls.size());
    for (QWidget* c : controls) {
        const QRect r = covered::PaintedOf(*c).translated(rectOf(c).topLeft());
        if (r.isEmpty()) continue;
        QRect shown = r;
        bool told = false, scrolled = false;
        std::vector<int> path{orderOf(c)};
        for (QWidget *child = c, *p = c->parentWidget(); p && child != &w; child = p, p = p->parentWidget()) {
            const QRect pr = rectOf(p);
            shown &= pr;
            if (p != &w) path.push_back(orderOf(p));
            auto* area = p->parentWidget() ? qobject_cast<QAbstractScrollArea*>(p->parentWidget()) : nullptr;
            if (area && area->viewport() == p) {
                // What a scroll area holds may stand outside its view as long as the area scrolls to it;
                // where it stands against the frames around the area is the area's own measure.
                if (!told && !scrolled && !covered::Reachable(*area, r, pr)) {
                    out.push_back({c, area, Covering::Kind::OutOfReach, r});
                    told = true;
                }
                scrolled = true;
            } else if (!told && !scrolled && !pr.contains(r)) {
                out.push_back({c, p, Covering::Kind::Clipped, r});
                told = true;
            }
        }
        std::reverse(path.begin(), path.end());
        if (!shown.isEmpty()) items.push_back({c, shown, std::move(path)});
    }

    std::unordered_map<QGroupBox*, QRect> titles;
    const auto titleOf = [&](QWidget* c) {
        auto* g = qobject_cast<QGroupBox*>(c);
        if (!g) return QRect();
        auto it = titles.find(g);
        if (it == titles.end()) it = titles.emplace(g, covered::TitleOf(*g, rectOf(g).topLeft())).first;
        return it->second;
    };
    // One sweep: the items in order of their left edges, each compared with those still open at it.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.shown.left() < b.shown.left(); });
    std::vector<const Item*> open;
    for (const Item& item : items) {
        std::erase_if(open, [&](const Item* o) { return o->shown.right() < item.shown.left(); });
        for (const Item* other : open) {
            const QRect both = item.shown & other->shown;
            if (both.isEmpty()) continue;
            // The first step where the two paths part tells which is drawn over the other; where one
            // path holds the whole other, one control is the other's frame.
            const auto& a = item.path;
            const auto& b = other->path;
            std::size_t i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
            if (i == a.size() || i == b.size()) {
                // A frame's own control may still stand over the frame's title.
                QWidget* frame = i == a.size() ? item.c : other->c;
                QWidget* inside = frame == item.c ? other->c : item.c;
                const QRect title = titleOf(frame);
                if (!title.isEmpty() && title.intersects(inside == item.c ? item.shown : other->shown))
                    out.push_back({frame, inside, Covering::Kind::Under, title & (inside == item.c ? item.shown : other->shown)});
                continue;
            }
            const Item& upper = a[i] > b[i] ? item : *other;
            const Item& lower = &upper == &item ? *other : item;
            if (IsHolder(lower.c, holding)) {
                const QRect title = titleOf(lower.c);
                if (!title.isEmpty() && title.intersects(upper.shown)) out.push_back({lower.c, upper.c, Covering::Kind::Under, title & upper.shown});
                continue;
            }
            out.push_back({lower.c, upper.c, Covering::Kind::Under, both});
        }
        open.push_back(&item);
    }
    // A panel drawn over a control is told once, not once more for each control of the panel over it.
    std::unordered_map<const QWidget*, std::unordered_set<const QWidget*>> under;
    for (const Covering& c : out)
        if (c.kind == Covering::Kind::Under) under[c.control].insert(c.by);
    std::erase_if(out, [&](const Covering& c) {
        if (c.kind != Covering::Kind::Under) return false;
        const auto& by = under[c.control];
        for (const QWidget* p = c.by->parentWidget(); p && p != &w; p = p->parentWidget())
            if (by.count(p)) return true;
        return false;
    });
    return out;
}

}  // namespace test
