/*
 * Asks for a range of filter columns and then, depending on the kind, deletes them or swaps signs
 * in them. For the swap it adds three rules, each with a row of signs to search for and a row to
 * put in their place, one box per match. The target stays untouched until OK, which passes the
 * range, and for a swap the boxes turned into sign codes, to a core function and closes the
 * dialog.
 */
#include "ui/conditions/FilterRangeDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/conditions/ColonneFiltro.h"
#include "ui/common/FormPosition.h"

namespace ui {
namespace fi = core::FilterImports;

// Holds the target by reference, so it must outlive the dialog. The entries' limits and the number
// of boxes are read once here, so the target should not change while the dialog is open.
FilterRangeDialog::FilterRangeDialog(core::Program& program, Kind kind, fi::FilterTarget& target, QWidget* parent)
    : QDialog(parent), program_(program), kind_(kind), target_(target) {
    const bool change = kind_ == Kind::Change;
    setObjectName(change ? "ColonneFiltroCambia" : "ColonneFiltroElimona");
    setWindowTitle(change ? "Sostituzione di Segni:" : "Elimina Colonne:");
    auto* layout = new QVBoxLayout(this);
    auto* range = new QGroupBox(change ? "Sostituisci dalla alla..." : "Elimina dalla alla...", this);
    range->setObjectName("Frame2");
    auto* r = new QHBoxLayout(range);
    for (int i = 0; i < 2; ++i) {
        r->addWidget(new QLabel(i == 0 ? "Da:" : "A:", range));
        auto* box = new RangeEntry(RangeEntry::AboveMaximum::Clamp, range);
        box->setObjectName(QString("TextColUsc%1").arg(i));
        box->setRange(0, target_.columnCount());
        r->addWidget(box);
        TextColUsc_[static_cast<std::size_t>(i)] = box;
    }
    layout->addWidget(range);
    if (change) {
        // "A:" starts at the last column, so the whole set is the default range.
        TextColUsc_[1]->setValue(target_.columnCount());
        const int n = target_.matchCount();
        for (int rule = 0; rule < 3; ++rule) {
            auto* frame = new QGroupBox(this);
            auto* grid = new QGridLayout(frame);
            grid->addWidget(new QLabel("Ricerca:", frame), 1, 0);
            grid->addWidget(new QLabel("Sostituisci con:", frame), 2, 0);
            for (int m = 1; m <= n; ++m) {
                grid->addWidget(new QLabel("Casella " + QString::number(m), frame), 0, m);
                for (int which = 0; which < 2; ++which) {
                    auto* box = new QLineEdit(frame);
                    // Names run on through the rules in steps of 14, so they stay unique: match 5
                    // of rule 1 is number 19, and match 14 of rule 2 is number 42.
                    box->setObjectName(QString(which == 0 ? "TexPicche%1" : "TexPiccheDue%1").arg(m + 14 * rule));
                    box->setMaxLength(3);
                    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[12xX]{0,3}"), box));
                    // Each sign once, in the order 1, x, 2, whatever order it was typed in.
                    connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
                        // setText does not send textEdited, so the correction does not trigger
                        // itself. Typing x after 2 turns "2x" into "x2".
                        box->setText(QString::fromStdString(fi::OrderSigns(text.toLower().toStdString())));
                    });
                    grid->addWidget(box, which + 1, m);
                    boxes_[static_cast<std::size_t>(which)][static_cast<std::size_t>(rule)][static_cast<std::size_t>(m)] = box;
                }
            }
            layout->addWidget(frame);
        }
    }
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Command1_0");
    auto* cancel = new QPushButton(change ? "Annulla" : " Annulla", this);
    cancel->setObjectName("Command1_1");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &FilterRangeDialog::pressOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    KeepPlace(this, program_, objectName().toStdString());
}

// `which` is 0 for the searched signs and 1 for their replacement, and matches count from 1.
// Indexes outside these limits give nullptr; boxes are created only for Kind::Change and up to the
// target's match count.
QLineEdit* FilterRangeDialog::ruleBox(int which, int rule, int match) const {
    if (which < 0 || which > 1 || rule < 0 || rule > 2 || match < 1 || match > 14) return nullptr;
    return boxes_[static_cast<std::size_t>(which)][static_cast<std::size_t>(rule)][static_cast<std::size_t>(match)];
}

void FilterRangeDialog::pressOk() {
    const int da = TextColUsc_[0]->value();
    if (TextColUsc_[1]->value() < da) TextColUsc_[1]->setValue(da);
    const int a = TextColUsc_[1]->value();
    if (kind_ == Kind::Delete) {
        changed_ = fi::DeleteColumnRange(target_, da, a);
    } else {
        fi::SignRules rules;
        // Covers the same matches the constructor made boxes for, so the ruleBox results can be
        // used without a null test.
        for (int rule = 0; rule < 3; ++rule)
            for (int m = 1; m <= target_.matchCount(); ++m) {
                const auto search = core::ColonneFiltro::CodeOfText(ruleBox(0, rule, m)->text().toStdString());
                const auto replace = core::ColonneFiltro::CodeOfText(ruleBox(1, rule, m)->text().toStdString());
                // A text for which CodeOfText gives no code is stored as 0.
                rules.search[static_cast<std::size_t>(rule)][static_cast<std::size_t>(m)] = search.value_or(0);
                rules.replace[static_cast<std::size_t>(rule)][static_cast<std::size_t>(m)] = replace.value_or(0);
            }
        // A result of 0 leaves changed_ false, yet the dialog still closes as accepted.
        changed_ = fi::ReplaceSigns(target_, da, a, rules) > 0;
    }
    accept();
}

}  // namespace ui
