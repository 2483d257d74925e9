#pragma once
#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace ui {

// A number box that a layout may squeeze keeps room for `digits` digits (a year must read 2024,
// not 024); `maxWidthPx` stays its upper bound unless the digits need more.
inline void KeepDigitsReadable(QLineEdit* box, int digits, int maxWidthPx) {
    const QFontMetrics metrics(box->font());
    const int need = metrics.horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 12;
    box->setMinimumWidth(need);
    box->setMaximumWidth(std::max(need, maxWidthPx));
}

}  // namespace ui
