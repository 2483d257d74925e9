#pragma once
// Checks shared by the windows' size tests: whether a box shows its whole text, where a window's
// controls stand, and how far a window may exceed the size it states where this platform's fonts
// need more room than the ones it was drawn with.
#include <QAbstractButton>
#include <QLineEdit>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace test {

// The size a window takes for a stated one: no smaller than its contents need, and no taller than
// the screen unless its contents need it.
inline QSize ExpectedSize(const QWidget& window, QSize stated) {
    const int room = window.screen()->availableGeometry().height();
    return {std::max(stated.width(), window.minimumWidth()), std::max(std::min(stated.height(), room), window.minimumHeight())};
}

// A window may take up to a tenth more than its stated size for this platform's wider fonts.
inline QSize FontAllowance(QSize stated) { return stated + QSize(stated.width() / 10, stated.height() / 10); }

inline bool ShowsWhole(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect inside = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(box->textMargins());
    constexpr int kLineEditMargin = 2;  // the box's own space on each side of its text
    return box->fontMetrics().horizontalAdvance(box->text()) <= inside.width() - 2 * kLineEditMargin;
}

// The place of every button of the window that is shown or keeps its room while hidden.
inline std::vector<QRect> ButtonPlaces(const QWidget& window) {
    std::vector<QRect> places;
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&window) || b->sizePolicy().retainSizeWhenHidden()) places.emplace_back(b->mapTo(&window, QPoint(0, 0)), b->size());
    return places;
}

}  // namespace test
