#pragma once
// "Da:" and "A:" of the filter-column dialogs: a number from 0 to the dialog's maximum. Digits and
// Backspace are typed, every other character is refused; Space empties the entry, which then reads
// 0; the keypad's plus and minus step the number by one between 1 and 1000. A number above the
// maximum becomes the maximum, or 0 in the generators, whose room is what is left of the target.
#include <QSpinBox>

namespace ui {

class RangeEntry : public QSpinBox {
    Q_OBJECT
public:
    enum class AboveMaximum { Clamp, Reset };
    explicit RangeEntry(AboveMaximum above, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;

private:
    // `n` as the entry holds it: 0 below 0, the maximum or 0 above it.
    int settled(long long n) const;
    // The entry shows what it holds ("" reads "0", "07" reads "7", a number above the maximum its
    // replacement), a 0 selected.
    void showHeld();

    AboveMaximum above_;
};

}  // namespace ui
