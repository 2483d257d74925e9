#pragma once
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <utility>

namespace ui {

// What a box may hold, judged on the characters that enter it, whichever way they enter: typed,
// pasted by key or menu, dropped, committed by an input method, or set by code. `admit` gives the
// character an entering one becomes (a capital its small letter, say) or a null character to refuse
// it; one refused character refuses the whole entry, and the box keeps what it held. With
// `onceEach` an entering character that the box already holds is refused too. What the box held
// when the rule was set stays as it was, so a name proposed from outside can still be edited.
class TextRule : public QValidator {
public:
    using Admit = std::function<QChar(QChar)>;

    TextRule(QLineEdit* box, Admit admit, bool onceEach)
        : QValidator(box), admit_(std::move(admit)), onceEach_(onceEach), held_(box->text()) {}

    State validate(QString& input, int&) const override {
        if (input == held_) return Acceptable;
        // The entering part is what stands between the text's common start and common end with the
        // text held before.
        const qsizetype common = std::min(input.size(), held_.size());
        qsizetype start = 0;
        while (start < common && input[start] == held_[start]) ++start;
        qsizetype end = 0;
        while (end < common - start && input[input.size() - 1 - end] == held_[held_.size() - 1 - end]) ++end;
        QString taken = input;
        for (qsizetype i = start; i < input.size() - end; ++i) {
            const QChar c = admit_(input[i]);
            if (c.isNull()) return Invalid;
            taken[i] = c;
        }
        if (onceEach_)
            for (qsizetype i = start; i < taken.size() - end; ++i)
                if (taken.count(taken[i]) > 1) return Invalid;
        input = taken;
        held_ = taken;
        return Acceptable;
    }

    const QString& held() const { return held_; }

private:
    Admit admit_;
    bool onceEach_;
    // Qt asks the validator about every change of the text, so the last text it accepted is the box's.
    mutable QString held_;
};

// Sets the rule on the box. A text set by code that the rule refuses is put back at once to what
// the box held (Qt asks the validator about such a text but keeps it); the box's own change
// handlers, connected after this, then read the box's text rather than the text they are handed.
inline TextRule* HoldRule(QLineEdit* box, TextRule::Admit admit, bool onceEach = false) {
    auto* rule = new TextRule(box, std::move(admit), onceEach);
    box->setValidator(rule);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, rule](const QString& text) {
        if (text != rule->held()) box->setText(rule->held());
    });
    return rule;
}

inline QChar DigitOnly(QChar c) { return c >= u'0' && c <= u'9' ? c : QChar(); }

}  // namespace ui
