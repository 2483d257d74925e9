/*
 * Edits four tables of limits held directly in the program's system: a minimum and a maximum per
 * value, for each of two measures. Every edit goes straight into those tables and may start a run,
 * so cancelling means writing back the copy taken at opening. Zero stands for an unset maximum
 * only while the boxes show the tables; the form is switched at opening, around each run and at
 * closing. All ways out meet in tryClose, which reads confirmed_ to choose between keeping and
 * restoring.
 */
#include "ui/conditions/ColonneFiltroUguali.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ColonneFiltro.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/common/DigitBox.h"

namespace ui {
namespace cf = core::ColonneFiltro;

ColonneFiltroUguali::ColonneFiltroUguali(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("ColonneFiltroUguali");
    setWindowTitle("Somma punti uguali:");
    SetHelpTopic(this, 2509, &program_);
    auto& s = program_.system;
    // Bounds every later loop and array index by value, so it must be set before the boxes are
    // built.
    n_ = std::clamp(static_cast<int>(s.MatchCount), core::paths::kMinMatchCount, core::paths::kMaxMatchCount);
    // Must come before the copy below: opening_ then holds unset maxima as 0, which is both what
    // the boxes show and the form tryClose expects when it restores.
    cf::ShowUnsetMaxima(s, true);
    opening_ = cf::EqualPointsTables(s);
    // Taken once; the labels and the check on "OK" both use these same counts.
    for (int k = 0; k < 2; ++k) reachable_[static_cast<std::size_t>(k)] = cf::ReachableCounts(s, k, n_);

    auto* layout = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    for (int k = 0; k < 2; ++k) {
        auto* frame = new QGroupBox(k == 0 ? "Punti:" : "Consecutivi:", this);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(new QLabel("Minimo", frame), 0, 1);
        grid->addWidget(new QLabel("Massimo", frame), 0, 2);
        grid->addWidget(new QLabel("Valori Inseribili Da:", frame), 0, 3);
        grid->addWidget(new QLabel("A:", frame), 0, 4);
        // Every value the match count reaches has its row, 14 included.
        for (int v = 0; v <= n_; ++v) {
            grid->addWidget(new QLabel(k == 0 ? QString("Punti %1").arg(v) : QString("Consecutivi  %1").arg(v), frame), v + 1, 0);
            for (int j = 0; j < 2; ++j) {
                // Tables are numbered from 1, so entry 0 of the outer arrays stays unused. With k
                // = 1 and j = 0 this gives 3, the minimum of "Consecutivi".
                const int table = 2 * k + j + 1;
                auto* box = new QLineEdit(frame);
                static const char* kNames[5] = {"", "TexPicche", "TexPiccheDue", "TexPiccheTre", "TexPiccheQua"};
                box->setObjectName(QString("%1%2").arg(kNames[table]).arg(v));
                // At most five digits, so the largest entry, 99999, fits the int32_t tables. Empty
                // text is allowed and is read as 0 by typed.
                box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), box));
                box->setText(QString::number(opening_[static_cast<std::size_t>(table)][static_cast<std::size_t>(v)]));
                grid->addWidget(box, v + 1, j + 1);
                boxes_[static_cast<std::size_t>(table)][static_cast<std::size_t>(v)] = box;
                // Installed only after the box is in boxes_, because eventFilter recognises a box
                // by looking it up there.
                box->installEventFilter(this);
            }
            grid->addWidget(new QLabel("0", frame), v + 1, 3);
            auto* count = new QLabel(QString::fromStdString(core::text::Str(static_cast<long long>(reachable_[static_cast<std::size_t>(k)][static_cast<std::size_t>(v)]))), frame);
            count->setObjectName(QString(k == 0 ? "LabIn2%1" : "LabCon2%1").arg(v));
            grid->addWidget(count, v + 1, 4);
            reach_[static_cast<std::size_t>(k)][static_cast<std::size_t>(v)] = count;
        }
        // The clear button carries a picture, no caption.
        auto* clearButton = new QPushButton(frame);
        clearButton->setObjectName(QString("Command1_%1").arg(k + 2));
        clearButton->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
        connect(clearButton, &QPushButton::clicked, this, [this, k] { clear(k); });
        // Row 0 holds the headings and rows 1 to n_ + 1 the values, so n_ + 2 is the first free
        // row.
        grid->addWidget(clearButton, n_ + 2, 1);
        frames->addWidget(frame);
    }
    layout->addLayout(frames);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::ColonneFiltroUguali, this);
    layout->addWidget(FramSviluppo_);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Command1_0");
    auto* cancel = new QPushButton("Annulla", this);
    cancel->setObjectName("Command1_1");
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(MakeHelpButton(this, program_));
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &ColonneFiltroUguali::pressOk);
    connect(cancel, &QPushButton::clicked, this, &ColonneFiltroUguali::pressCancel);
    FramSviluppo_->OpenForImmediateCalculation();
    KeepPlace(this, program_, "ColonneFiltroUguali");
}

// A box selects its whole text when it takes the focus; Up and Down move to the previous and the
// next value of its column, round from the first row to the last. Every key released in a box
// stores it and starts the calculation, an arrow's release in the box it moved to included.
bool ColonneFiltroUguali::eventFilter(QObject* watched, QEvent* event) {
    for (int table = 1; table <= 4; ++table)
        for (int v = 0; v <= n_; ++v) {
            QLineEdit* b = boxes_[static_cast<std::size_t>(table)][static_cast<std::size_t>(v)];
            if (watched != b) continue;
            if (event->type() == QEvent::FocusIn) {
                QTimer::singleShot(0, b, [b] { b->selectAll(); });  // after the click that placed the cursor
            } else if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Up || key == Qt::Key_Down) {
                    // With n_ = 13, Up in row 0 goes to 13 and Down in row 13 goes to 0.
                    const int next = key == Qt::Key_Up ? (v == 0 ? n_ : v - 1) : (v == n_ ? 0 : v + 1);
                    box(table, next)->setFocus(Qt::TabFocusReason);
                    // Consumes the press, so the box that was left does not handle the arrow as
                    // well.
                    return true;
                }
            } else if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                typed(table, v, b->text());
            }
            return QDialog::eventFilter(watched, event);
        }
    return QDialog::eventFilter(watched, event);
}

QLineEdit* ColonneFiltroUguali::box(int table, int value) const {
    if (table < 1 || table > 4 || value < 0 || value > n_) return nullptr;
    return boxes_[static_cast<std::size_t>(table)][static_cast<std::size_t>(value)];
}

QLabel* ColonneFiltroUguali::reachable(int measure, int value) const {
    if (measure < 0 || measure > 1 || value < 0 || value > n_) return nullptr;
    return reach_[static_cast<std::size_t>(measure)][static_cast<std::size_t>(value)];
}

// Text that gives no number counts as 0. The box is rewritten only when it differs from the stored
// number ("007" becomes "7", an empty box "0"), since setText would otherwise move the cursor
// during ordinary typing.
void ColonneFiltroUguali::typed(int table, int value, const QString& text) {
    auto* b = box(table, value);
    if (!b) return;
    const int32_t number = TypedNumber<int32_t>(text).value_or(0);
    cf::EqualPointsTable(program_.system, table)[static_cast<std::size_t>(value)] = std::max(number, 0);
    if (b->text() != QString::number(std::max(number, 0))) b->setText(QString::number(std::max(number, 0)));
    RunImmediateCalculation();
}

// Measure 0 covers tables 1 and 2, measure 1 tables 3 and 4. The tables are written here as well
// as the boxes, because setText sends no key release and so never reaches typed. One run follows
// the whole loop instead of one per box.
void ColonneFiltroUguali::clear(int measure) {
    for (int j = 1; j <= 2; ++j) {
        const int table = 2 * measure + j;
        for (int v = 0; v <= n_; ++v) {
            cf::EqualPointsTable(program_.system, table)[static_cast<std::size_t>(v)] = 0;
            box(table, v)->setText("0");
        }
    }
    RunImmediateCalculation();
}

void ColonneFiltroUguali::RunImmediateCalculation() {
    // isVisibleTo asks whether the progress frame itself is hidden within the dialog; a hidden
    // frame means no immediate run.
    if (!FramSviluppo_->isVisibleTo(this)) return;
    FramSviluppo_->Recalculate(
        [this] {
            // The run must see unset maxima in their outside form, as a plain 0 would read as a
            // real limit; the second callback brings the zeros back for the boxes.
            cf::ShowUnsetMaxima(program_.system, false);
            if (program_.settings.RecalcMode != 2) expanded_ = true;
        },
        [this] { cf::ShowUnsetMaxima(program_.system, true); });
}

void ColonneFiltroUguali::pressOk() {
    PressCloseButton(program_, true, confirmed_);
    // Runs while unset maxima still read 0, before tryClose converts them. A negative measure in
    // the result means no fault.
    const auto fault = cf::CheckEqualPointsLimits(program_.system, reachable_, n_);
    if (fault.measure >= 0) {
        // Withdraws the confirmation, so that closing the dialog after this message restores the
        // opening limits.
        confirmed_ = false;
        Avviso::Ask(this, Avviso::OkWarning,
                    {"Il valore minimo che si e inserito e superiore alla", "somma del singolo punteggio! o superiore al massimo",
                     "punteggio inserito. Inserire un punteggio inferiore,", "o uguale al massimo punteggio inseribile."},
                    QString("Errore:"));
        // Leads to the minimum box of the faulty pair: measure 1 with value 5 gives table 3, row
        // 5.
        if (auto* b = box(2 * fault.measure + 1, fault.value)) {
            b->setFocus();
            b->selectAll();
        }
        return;
    }
    tryClose();
}

void ColonneFiltroUguali::pressCancel() {
    // An "OK" that a run refused must not turn this "Annulla" into a confirmation.
    PressCloseButton(program_, false, confirmed_);
    tryClose();
}

bool ColonneFiltroUguali::tryClose() {
    // While a calculation has to be stopped the dialog stays open with its limits untouched, and
    // the close must be asked for again.
    if (StopRunningCalculation(program_)) return false;
    // Restoring comes before the conversion below, because opening_ holds zeros for unset maxima;
    // in the other order those zeros would stay in the system as limits.
    if (!confirmed_) cf::SetEqualPointsTables(program_.system, opening_);
    cf::ShowUnsetMaxima(program_.system, false);
    done(confirmed_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void ColonneFiltroUguali::closeEvent(QCloseEvent* event) {
    // The event is always refused, since tryClose ends the dialog itself through done() when
    // closing is possible.
    event->ignore();
    tryClose();
}

// QDialog calls this for the Escape key, which thereby acts as "Annulla" instead of skipping the
// restore.
void ColonneFiltroUguali::reject() { pressCancel(); }

}  // namespace ui
