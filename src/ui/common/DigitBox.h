#pragma once
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QString>
#include <algorithm>
#include <optional>

#include "core/app/Text.h"
#include "ui/common/TextRule.h"

namespace ui {

// A number box that a layout may squeeze keeps room for `digits` digits (a year must read 2024,
// not 024); `maxWidthPx` stays its upper bound unless the digits need more.
inline void KeepDigitsReadable(QLineEdit* box, int digits, int maxWidthPx) {
    const QFontMetrics metrics(box->font());
    const int need = metrics.horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 12;
    box->setMinimumWidth(need);
    box->setMaximumWidth(std::max(need, maxWidthPx));
}

// The number a box, cell or label holds, read as Val reads it ("12abc" -> 12, "" -> 0) and taken
// through the checked conversion that numbers from files go through: a text whose number the field
// of type T cannot hold ("99999999999" or "9e9" for an int, "1e400") gives nothing, never an
// out-of-range conversion.
template <class T> std::optional<T> TypedNumber(const QString& text) {
    return core::text::WholeNumberOf<T>(text.toStdString());
}

// A box that takes digits only, at most `maxDigits` of them: what it holds always fits its field.
inline void TakeDigitsOnly(QLineEdit* box, int maxDigits) {
    box->setMaxLength(maxDigits);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(maxDigits)), box));
}

// The same rule for a box whose text becomes a stored count, held against a text set by code too
// (see HoldRule). Connect the box's own change handlers after this.
inline void HoldDigitsOnly(QLineEdit* box, int maxDigits) {
    box->setMaxLength(maxDigits);
    HoldRule(box, DigitOnly);
}

}  // namespace ui
