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
#include <QStyleOption>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "TextMeasures.h"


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

// The ink of a line of `text` laid out in `line` (the line's box, as QFontMetrics::boundingRect gives
// it): the box holds the font's whole height, the ink only what the glyphs cover.
inline QRect InkOf(const TextMeasures& fm, const QString& text, const QRect& line) {
    return fm.tightBoundingRect(text).translated(line.left(), line.top() + fm.ascent());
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
    if (!g.title().isEmpty()) {
        const QRect label = g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
        const TextMeasures fm(g.font());
        const QString plain = QString(g.title()).remove('&');
        title = InkOf(fm, plain, fm.boundingRect(label, int(Qt::AlignLeft | Qt::AlignVCenter), plain));
    }
    if (g.isCheckable()) title |= g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, &g);
    return title.translated(at);
}

// What a control paints of its rectangle, in its own coordinates: a label or a radio or check box
// with no background of its own shows only the ink of its text (and its indicator), and a group box
// its title and the frame below the title's middle, so that another control over the blank of its
// rectangle hides nothing; every other control shows its whole rectangle.
inline QRect PaintedOf(QWidget& c) {
    if (c.autoFillBackground()) return c.rect();
    const TextMeasures fm(c.font());
    if (auto* l = qobject_cast<QLabel*>(&c)) {
        if (l->frameShape() != QFrame::NoFrame || !l->pixmap().isNull() || l->textFormat() == Qt::RichText || l->text().contains('<')) return c.rect();
        if (l->text().trimmed().isEmpty()) return {};
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
        const QRect line = fm.boundingRect(room, flags, l->text());
        if (l->wordWrap() || l->text().contains('\n')) return line & c.rect();
        return InkOf(fm, QString(l->text()).remove('&'), line) & c.rect();
    }
    const bool radio = qobject_cast<QRadioButton*>(&c);
    if (auto* b = qobject_cast<QAbstractButton*>(&c); b && (radio || qobject_cast<QCheckBox*>(&c))) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QStyle* s = b->style();
        const QRect indicator = s->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, b);
        const QRect contents = s->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
        const QString plain = QString(b->text()).remove('&');
        if (plain.trimmed().isEmpty()) return indicator & c.rect();
        return (indicator | InkOf(fm, plain, fm.boundingRect(contents, int(Qt::AlignLeft | Qt::AlignVCenter), plain))) & c.rect();
    }
    if (auto* g = qobject_cast<QGroupBox*>(&c)) {
        const QRect title = TitleOf(*g, QPoint(0, 0));
        if (title.isEmpty()) return c.rect();
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // Above its title's foot the box draws its title alone, whatever the style's frame rectangle.
        QRect frame = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
        frame.setTop(std::max(frame.top(), title.bottom() + 1));
        return frame | title;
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
            // Two boxes that share a border line, or texts whose glyphs' tips meet, hide nothing of each
            // other: an overlap counts from 4 px deep.
            const QRect both = item.shown & other->shown;
            if (both.width() <= 3 || both.height() <= 3) continue;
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
                const QRect lost = titleOf(frame) & (inside == item.c ? item.shown : other->shown);
                if (lost.width() > 3 && lost.height() > 3) out.push_back({frame, inside, Covering::Kind::Under, lost});
                continue;
            }
            const Item& upper = a[i] > b[i] ? item : *other;
            const Item& lower = &upper == &item ? *other : item;
            if (IsHolder(lower.c, holding)) {
                const QRect lost = titleOf(lower.c) & upper.shown;
                if (lost.width() > 3 && lost.height() > 3) out.push_back({lower.c, upper.c, Covering::Kind::Under, lost});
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
