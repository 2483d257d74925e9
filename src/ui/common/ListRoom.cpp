#include "ui/common/ListRoom.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

namespace ui {

void OpenListWideEnough(QComboBox* box) {
    if (!box) return;
    QAbstractItemView* list = box->view();
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
    // The delegate's own measure holds the style's item margins; the text's width plus a margin on
    // each side stands in where the delegate says less.
    const int item = std::max(list->sizeHintForColumn(0), widest + 2 * fm.averageCharWidth());
    list->setMinimumWidth(item + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
}

}  // namespace ui
