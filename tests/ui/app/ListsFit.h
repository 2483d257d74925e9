#pragma once
// Shared by the tests that check texts fit: every list of a window, as it opens, reads whole.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace test {

// Every visible, enabled list of `window` that opens narrower than its widest entry in the list's own
// font, with a character's room on either side; one line each, naming the box and the entry.
inline QStringList ListsCutShort(QWidget& window) {
    QStringList cut;
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(&window) || box->count() == 0 || !box->isEnabled()) continue;
        box->showPopup();
        QAbstractItemView* list = box->view();
        const QFontMetrics fm(list->font());
        int widest = 0;
        QString which;
        for (int i = 0; i < box->count(); ++i)
            if (const int w = fm.horizontalAdvance(box->itemText(i)) + 2 * fm.averageCharWidth(); w > widest) {
                widest = w;
                which = box->itemText(i);
            }
        const int room = list->viewport()->width();
        box->hidePopup();
        if (room < widest)
            cut << box->metaObject()->className() + QString(" ") + box->objectName() + " '" + which + QString("' in its list: %1 < %2").arg(room).arg(widest);
    }
    return cut;
}

// Every visible list of `window` whose box, closed, has less room for its text than its widest entry
// needs: whichever entry the user picks reads whole in the box. One line each.
// `skip` leaves out the lists another check measures.
inline QStringList ClosedListsCutShort(QWidget& window, const std::function<bool(const QComboBox&)>& skip = {}) {
    QStringList cut;
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(&window) || box->count() == 0 || (skip && skip(*box))) continue;
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = box->isEditable();
        opt.frame = box->hasFrame();
        opt.currentText = box->currentText();
        const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
        const QFontMetrics fm(box->font());
        int widest = 0;
        QString which;
        for (int i = 0; i < box->count(); ++i)
            if (const int w = fm.horizontalAdvance(box->itemText(i)); w > widest) {
                widest = w;
                which = box->itemText(i);
            }
        if (room < widest)
            cut << box->metaObject()->className() + QString(" ") + box->objectName() + " '" + which + QString("' in its box: %1 < %2").arg(room).arg(widest);
    }
    return cut;
}

}  // namespace test
