#include "ui/conditions/RangeEntry.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {
namespace {
constexpr int kLongestNumber = 9;  // digits an entry takes: more than any range needs, less than overflows
constexpr int kKeypadTop = 1000;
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
        if (!c.isDigit()) return QValidator::Invalid;
    return QValidator::Acceptable;  // any run of digits: valueFromText settles it
}

int RangeEntry::valueFromText(const QString& text) const { return settled(text.isEmpty() ? 0 : text.toLongLong()); }

void RangeEntry::showHeld() {
    const QString held = textFromValue(value());
    if (lineEdit()->text() != held) lineEdit()->setText(held);
    // A 0 stands for an empty entry: the next digit takes its place.
    if (value() == 0) lineEdit()->selectAll();
}

void RangeEntry::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((event->modifiers() & Qt::KeypadModifier) && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        const int v = value();
        if (key == Qt::Key_Plus && v < kKeypadTop) setValue(settled(v + 1LL));
        if (key == Qt::Key_Minus && v > 1) setValue(v - 1);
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
    if (!typed.isEmpty() && typed[0].isPrint() && !typed[0].isDigit()) {
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
    showHeld();
}

}  // namespace ui
