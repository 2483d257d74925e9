#pragma once
// Shared by the tests that check texts fit: every list of a window, as it opens, reads whole.
#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QAbstractItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

namespace test {

// The open list of `box` when it is narrower than its widest entry in the list's own font, with a
// character's room on either side: one line naming the box and the entry; empty when it reads whole.
inline QString ListCutShort(QComboBox& box) {
    box.showPopup();
    QAbstractItemView* list = box.view();
    const QFontMetrics fm(list->font());
    int widest = 0;
    QString which;
    for (int i = 0; i < box.count(); ++i)
        if (const int w = fm.horizontalAdvance(box.itemText(i)) + 2 * fm.averageCharWidth(); w > widest) {
            widest = w;
            which = box.itemText(i);
        }
    const int room = list->viewport()->width();
    box.hidePopup();
    if (room >= widest) return {};
    return box.metaObject()->className() + QString(" ") + box.objectName() + " '" + which + QString("' in its list: %1 < %2").arg(room).arg(widest);
}

// The lists `ListsCutShort` measures: visible, enabled and not empty.
inline bool ListMeasured(QComboBox& box, QWidget& window) { return box.isVisibleTo(&window) && box.count() > 0 && box.isEnabled(); }

// Every visible, enabled list of `window` that opens narrower than its widest entry, one line each.
inline QStringList ListsCutShort(QWidget& window) {
    QStringList cut;
    for (QComboBox* box : window.findChildren<QComboBox*>())
        if (ListMeasured(*box, window))
            if (QString line = ListCutShort(*box); !line.isEmpty()) cut << line;
    return cut;
}

// The closed box of `box` when it has less room for its text than its widest entry needs: one line
// naming the box and the entry; empty when whichever entry the user picks reads whole in it.
inline QString ClosedListCutShort(QComboBox& box) {
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = box.isEditable();
    opt.frame = box.hasFrame();
    opt.currentText = box.currentText();
    const int room = box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box).width();
    const QFontMetrics fm(box.font());
    int widest = 0;
    QString which;
    for (int i = 0; i < box.count(); ++i)
        if (const int w = fm.horizontalAdvance(box.itemText(i)); w > widest) {
            widest = w;
            which = box.itemText(i);
        }
    if (room >= widest) return {};
    return box.metaObject()->className() + QString(" ") + box.objectName() + " '" + which + QString("' in its box: %1 < %2").arg(room).arg(widest);
}

// The boxes `ClosedListsCutShort` measures: visible and not empty, enabled or not.
inline bool ClosedMeasured(QComboBox& box, QWidget& window) { return box.isVisibleTo(&window) && box.count() > 0; }

// Every visible list of `window` whose box, closed, has less room for its text than its widest entry
// needs: whichever entry the user picks reads whole in the box. One line each.
// `skip` leaves out the lists another check measures.
inline QStringList ClosedListsCutShort(QWidget& window, const std::function<bool(const QComboBox&)>& skip = {}) {
    QStringList cut;
    for (QComboBox* box : window.findChildren<QComboBox*>())
        if (ClosedMeasured(*box, window) && !(skip && skip(*box)))
            if (QString line = ClosedListCutShort(*box); !line.isEmpty()) cut << line;
    return cut;
}

// `ListsCutShort` for a walk that measures a window after every step. Opening a list is by far the
// dearest measure, and most steps leave a box as it was, so a box is opened again only when something
// its open list's width or height depends on has changed: its entries, fonts, style, place on the
// screen, size, limits or the screen itself. Everything else reads the last measure of the same box.
// The closed boxes are kept alike: `ClosedCutShort` measures a box's entries again only when the same
// key has changed.
class ListMeasures {
public:
    QStringList CutShort(QWidget& window) { return Measured(window, kept_, ListMeasured, ListCutShort); }
    QStringList ClosedCutShort(QWidget& window) { return Measured(window, closed_, ClosedMeasured, ClosedListCutShort); }

private:
    struct Kept;
    QStringList Measured(QWidget& window, std::map<const QComboBox*, Kept>& kept, bool (*measured)(QComboBox&, QWidget&), QString (*measure)(QComboBox&)) {
        QStringList cut;
        for (QComboBox* box : window.findChildren<QComboBox*>()) {
            if (!measured(*box, window)) continue;
            Key key = KeyOf(*box);
            auto it = kept.find(box);
            if (it == kept.end() || !(it->second.key == key)) it = kept.insert_or_assign(box, Kept{std::move(key), measure(*box)}).first;
            if (!it->second.cut.isEmpty()) cut << it->second.cut;
        }
        return cut;
    }

    // Everything the open list's room, the closed box's room and their widest entry are made of. The entry in view is not: it
    // places the list but neither widens nor shortens it; nor are the limits of the frame around the
    // list, which opening the list sets again from the list's own. A box freed and another made at its address
    // is told apart by whatever differs; one alike in all of these measures alike.
    struct Key {
        const QMetaObject* kind = nullptr;
        QString name, styleSheet;
        const void *style = nullptr, *view = nullptr, *model = nullptr;
        bool editable = false, frame = true;
        int maxVisible = 0, modelColumn = 0, count = 0;
        Qt::ScrollBarPolicy across = Qt::ScrollBarAsNeeded, down = Qt::ScrollBarAsNeeded;
        QFont font, viewFont;
        quint64 entries = 0;
        QRect place, screen;
        QSize iconSize, viewMinimum, viewMaximum;
        bool operator==(const Key& o) const {
            return kind == o.kind && name == o.name && styleSheet == o.styleSheet && style == o.style && view == o.view && model == o.model &&
                   editable == o.editable && frame == o.frame && maxVisible == o.maxVisible && modelColumn == o.modelColumn && count == o.count &&
                   across == o.across && down == o.down && entries == o.entries && place == o.place && screen == o.screen &&
                   iconSize == o.iconSize && viewMinimum == o.viewMinimum && viewMaximum == o.viewMaximum && font == o.font &&
                   viewFont == o.viewFont;
        }
    };
    Key KeyOf(QComboBox& box) {
        QAbstractItemView* view = box.view();
        Key k;
        k.kind = box.metaObject();
        k.name = box.objectName();
        k.styleSheet = box.styleSheet();
        k.style = box.style();
        k.view = view;
        k.model = box.model();
        k.editable = box.isEditable();
        k.frame = box.hasFrame();
        k.maxVisible = box.maxVisibleItems();
        k.modelColumn = box.modelColumn();
        k.count = box.count();
        k.across = view->horizontalScrollBarPolicy();
        k.down = view->verticalScrollBarPolicy();
        k.font = box.font();
        k.viewFont = view->font();
        k.entries = EntriesOf(box.model());
        k.place = QRect(box.mapToGlobal(QPoint(0, 0)), box.size());
        if (const QScreen* screen = box.screen()) k.screen = screen->availableGeometry();
        k.iconSize = box.iconSize();
        k.viewMinimum = view->minimumSize();
        k.viewMaximum = view->maximumSize();
        return k;
    }
    // The entries as a number that changes whenever the model tells of any change to them: texts,
    // pictures, fonts, rows added, taken, moved or all made anew. Reading every entry at every step
    // cost more than the measures it spared. A model freed and another made at its address starts
    // from a number never given before.
    quint64 EntriesOf(QAbstractItemModel* model) {
        if (!model) return 0;
        Entries& e = entries_[model];
        if (!e.model) {
            // A model freed took its connections with it.
            e.model = model;
            e.version = ++versions_;
            const auto anyChange = [this, model] { Changed(model); };
            QObject::connect(model, &QAbstractItemModel::dataChanged, &context_, anyChange);
            for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved, &QAbstractItemModel::columnsInserted,
                                &QAbstractItemModel::columnsRemoved})
                QObject::connect(model, signal, &context_, anyChange);
            QObject::connect(model, &QAbstractItemModel::rowsMoved, &context_, anyChange);
            QObject::connect(model, &QAbstractItemModel::columnsMoved, &context_, anyChange);
            QObject::connect(model, &QAbstractItemModel::modelReset, &context_, anyChange);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, &context_, anyChange);
        }
        return e.version;
    }
    void Changed(const QAbstractItemModel* model) {
        if (auto it = entries_.find(model); it != entries_.end()) it->second.version = ++versions_;
    }
    struct Kept {
        Key key;
        QString cut;
    };
    struct Entries {
        QPointer<QAbstractItemModel> model;
        quint64 version = 0;
    };
    std::map<const QComboBox*, Kept> kept_, closed_;
    std::map<const QAbstractItemModel*, Entries> entries_;
    quint64 versions_ = 0;
    QObject context_;  // ends the connections with the measures
};

}  // namespace test
