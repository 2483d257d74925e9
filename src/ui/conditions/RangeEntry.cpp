#include "ui/conditions/RangeEntry.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/common/DigitBox.h"
#include "ui/common/VirtualKey.h"

namespace ui {
namespace {
constexpr int kLongestNumber = 9;  // digits an entry takes: more than any range needs, less than overflows
constexpr int kKeypadTop = 1000;

// Only the digits 0 to 9: other scripts' digits ("١", "１") are digits to Qt but no number here.
bool IsPlainDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

RangeEntry::RangeEntry(AboveMaximum above, QWidget* parent) : QSpinBox(parent), above_(above) {}

int RangeEntry::settled(long long n) const {
    if (n < 0) return 0;
    if (n > maximum()) return above_ == AboveMaximum::Clamp ? maximum() : 0;
    return static_cast<int>(n);
}

QValidator::State RangeEntry::validate(QString& text, int&) const {
    if (text.size() > kLongestNumber) return QValidator::Invalid;
    for (QChar c : text)
        if (!IsPlainDigit(c)) return QValidator::Invalid;
    return QValidator::Acceptable;  // any run of digits: valueFromText settles it
}

int RangeEntry::valueFromText(const QString& text) const { return settled(TypedNumber<long long>(text).value_or(0)); }

void RangeEntry::showHeld() {
    const QString held = textFromValue(value());
    if (lineEdit()->text() != held) lineEdit()->setText(held);
    // A 0 stands for an empty entry: the next digit takes its place.
    if (value() == 0) lineEdit()->selectAll();
}

void RangeEntry::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (const int code = VirtualKeyOf(*event); code == 107 || code == 109) {  // the pad's plus and minus
        const int v = value();
        if (code == 107 && v < kKeypadTop) setValue(settled(v + 1LL));
        if (code == 109 && v > 1) setValue(v - 1);
        event->accept();
        return;
    }
    if (key == Qt::Key_Space) {
        setValue(0);
        showHeld();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed[0].isPrint() && !IsPlainDigit(typed[0])) {
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
    showHeld();
}

}  // namespace ui
