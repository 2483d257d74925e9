#include "ui/common/ListRoom.h"

#include <QAbstractItemView>
#include <QColor>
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

void SlimClosedBox(QComboBox* box, const QColor& background) {
    if (!box) return;
    const QString paint = background.isValid() ? QString("background-color: %1; ").arg(background.name()) : QString();
    box->setStyleSheet(QString("QComboBox { %1padding: 0px 0px 0px 2px; }"
                               " QComboBox::drop-down { width: 8px; border: 0px; }"
                               " QComboBox::down-arrow { width: 0px; height: 0px; border-left: 3px solid transparent;"
                               " border-right: 3px solid transparent; border-top: 4px solid #404040; }")
                           .arg(paint));
}

}  // namespace ui
