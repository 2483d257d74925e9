/*
 * Edits two sets of conditions, bounds and accepted counts for sections and sums of positions, in
 * two windows built on one shared base. Clicks, ticks and levels go straight into program_.system,
 * while typed numbers stay in their boxes until storeBoxes() copies them. A change sets pending_,
 * and recalculateIfChanged() turns it into one run of the progress frame, which stores the boxes
 * first. The session made at opening is what restoreTables() uses when the window is left without
 * keeping the changes. While loading_ is set, handlers that test it start no recalculation.
 */
#include "ui/conditions/FuturoSections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/Runner.h"
#include "ui/app/Avviso.h"
#include "ui/common/DigitBox.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ProgressFrame.h"

namespace ui {
namespace cc = core::conditions;
namespace c2 = core::FuturoTre2;
namespace c3 = core::FuturoTre3;

namespace {
constexpr int kHelpSections = 2113;
constexpr int kHelpSums = 2114;
std::size_t I(int v) { return static_cast<std::size_t>(v); }

// A number box: digits only; Space empties it (or writes "0"); leaving it tidies "0012" to "12".
QLineEdit* NumberBox(QWidget* parent, const QString& name, int digits, const QString& blank, std::function<void()> edited) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The {0,n} form keeps an empty box acceptable; QLineEdit emits editingFinished only for
    // acceptable text, so an emptied box is still tidied on leaving.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(digits)), box));
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, blank] {
        const long long v = TypedNumber<long long>(box->text()).value_or(0);
        // Zero and empty text both become `blank`: "000" turns into "" in a box whose blank is
        // empty, and "" turns into "0" in a box whose blank is "0".
        box->setText(v > 0 ? QString::number(v) : blank);
        box->selectAll();
    });
    // textEdited does not fire for setText(), so filling or tidying a box from code does not count
    // as a change by the user.
    QObject::connect(box, &QLineEdit::textEdited, box, [edited] { edited(); });
    class SpaceKey : public QObject {
    public:
        // The box is the filter's parent, so the filter is deleted together with it and the raw
        // pointer box_ does not outlive its target.
        SpaceKey(QLineEdit* b, QString text, std::function<void()> then) : QObject(b), box_(b), text_(std::move(text)), then_(std::move(then)) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Space) return false;
            box_->setText(text_);
            // setText() emits no textEdited, so the callback is called by hand. Returning true
            // afterwards keeps the space from reaching the box.
            then_();
            return true;
        }
    private:
        QLineEdit* box_;
        QString text_;
        std::function<void()> then_;
    };
    box->installEventFilter(new SpaceKey(box, blank, edited));
    return box;
}

}  // namespace

// ---------------------------------------------------------------- shared by both windows

FuturoSectionDialog::FuturoSectionDialog(core::Program& program, int firstKind, QWidget* parent)
    : ConditionDialog(program, parent), firstKind_(firstKind) {}

// Adds the activation, level and clear controls of one frame. `index` counts from 1 and the
// frames' condition kinds are consecutive, so frame 3 edits kind firstKind_ + 2. The button goes
// into Cancella_ at `index`; slots 0, 5 and 6 of the same array belong to the window buttons.
void FuturoSectionDialog::addFrameFooter(QWidget* frame, QGridLayout* layout, int row, int index, std::function<void()> clear) {
    const int kind = firstKind_ + index - 1;
    CheckCol_[I(index)] = new QCheckBox("Attivazione", frame);
    CheckCol_[I(index)]->setObjectName(QString("CheckCol%1").arg(index));
    CombRec_[I(index)] = new QComboBox(frame);
    CombRec_[I(index)]->setObjectName(QString("CombRec%1").arg(index));
    for (const auto& e : cc::PaddedLevelEntries()) CombRec_[I(index)]->addItem(QString::fromStdString(e));
    auto* button = new QPushButton("Cancella", frame);
    button->setObjectName(QString("Cancella%1").arg(index));
    button->setAutoDefault(false);
    Cancella_[I(index)] = button;
    layout->addWidget(CheckCol_[I(index)], row, 0);
    layout->addWidget(CombRec_[I(index)], row, 1);
    layout->addWidget(button, row, 2);
    // clicked and, below, activated answer the user and not setChecked() or setCurrentIndex(), so
    // showChoices() can fill these controls without writing the tables back.
    connect(CheckCol_[I(index)], &QCheckBox::clicked, this, [this, kind](bool on) {
        if (loading_) return;
        program_.system.ConditionActive[I(kind)] = on ? 1 : 0;
        requestRecalculation();
    });
    connect(CombRec_[I(index)], &QComboBox::activated, this, [this, kind](int level) {
        if (loading_) return;
        // The position in the list is the level itself, so the order of the entries must not
        // change.
        program_.system.ConditionLevels[I(kind)] = static_cast<uint8_t>(level);
        requestRecalculation();
    });
    connect(button, &QPushButton::clicked, this, [this, clear] {
        clear();
        requestRecalculation();
    });
}

void FuturoSectionDialog::addWindowButtons(QBoxLayout* outer, int helpTopic, core::ConditionForm form, std::function<void()> clearAll) {
    auto* row = new QHBoxLayout;
    AddButtons(this, row, {{0, "Azzera", " Azzera condizione "}, {5, " Annulla ", nullptr}, {6, "OK", nullptr}}, Cancella_);
    addHelp(helpTopic, row);
    outer->addLayout(row);
    FramSviluppo_ = new ProgressFrame(program_, form, this);
    outer->addWidget(FramSviluppo_);
    connect(Cancella_[5], &QPushButton::clicked, this, [this] { finish(false); });
    connect(Cancella_[6], &QPushButton::clicked, this, [this] { finish(true); });
    connect(Cancella_[0], &QPushButton::clicked, this, [this, clearAll] {
        // Handlers that test loading_ stay quiet while the question is open. It is reset before
        // clearAll(), whose per-frame steps set and reset the flag themselves.
        loading_ = true;
        const bool yes = Avviso::Ask(this, Avviso::YesCancelWarning, {"", "", "Procedere alla Cancellazione dei dati inseriti?", ""}, QString("Avviso:")) == Avviso::Yes;
        loading_ = false;
        if (!yes) return;
        clearAll();
        requestRecalculation();
    });
}

void FuturoSectionDialog::showChoices() {
    const auto& s = program_.system;
    for (int i = 1; i <= kFrames; ++i) {
        CheckCol_[I(i)]->setChecked(s.ConditionActive[I(firstKind_ + i - 1)] == 1);
        // A stored level outside the list is shown as the nearest end, for example 57 as 40.
        CombRec_[I(i)]->setCurrentIndex(std::clamp<int>(s.ConditionLevels[I(firstKind_ + i - 1)], 0, 40));
    }
}

void FuturoSectionDialog::requestRecalculation() {
    pending_ = true;
    recalculateIfChanged();
}

void FuturoSectionDialog::recalculateIfChanged() {
    // isVisibleTo() asks whether the frame would show once the window does, so this also works
    // before the window is on screen. With the frame hidden nothing runs and pending_ stays set.
    if (!pending_ || !FramSviluppo_->isVisibleTo(this)) return;
    // Cleared before the run and not after it, so a change made while it is running stays pending
    // for the next one.
    pending_ = false;
    FramSviluppo_->Recalculate(
        [this] {
            storeBoxes();
            // Remembered for tryClose(), which passes it to discardColumns() when the changes are
            // abandoned.
            if (program_.settings.RecalcMode != 2) expandedHere_ = true;
        },
        [this] {
            // The run used the tidied activations and levels; the tables show the user's again.
            auto& s = program_.system;
            for (int i = 1; i <= kFrames; ++i) {
                s.ConditionActive[I(firstKind_ + i - 1)] = CheckCol_[I(i)]->isChecked() ? 1 : 0;
                // An empty selection has index -1, which would become level 255 in a uint8_t, so
                // the stored level is left alone in that case.
                if (CombRec_[I(i)]->currentIndex() >= 0)
                    s.ConditionLevels[I(firstKind_ + i - 1)] = static_cast<uint8_t>(CombRec_[I(i)]->currentIndex());
            }
        });
}

// A run in progress blocks closing. When changes are kept, confirm() may still refuse and leave
// the window open; otherwise the tables are restored before the columns made under the abandoned
// values are dropped.
bool FuturoSectionDialog::tryClose() {
    if (refuseCloseDuringRun()) return false;
    if (keepChanges_) {
        if (!confirm()) return false;
    } else {
        restoreTables();
        // Columns expanded under the abandoned rule go with it.
        discardColumns(expandedHere_);
    }
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

// ---------------------------------------------------------------- Sezioni Condizionate

FuturoTre2::FuturoTre2(core::Program& program, QWidget* parent) : FuturoSectionDialog(program, c2::KindOf(1), parent) {
    setWindowTitle("Sezioni Condizionate:");
    auto* outer = new QVBoxLayout(this);
    auto* frames = new QGridLayout;
    for (int j = 1; j <= kLivelli; ++j) {
        auto* frame = new QGroupBox(QString("%1° Livello:").arg(j), this);
        auto* fl = new QGridLayout(frame);
        fl->addWidget(new QLabel("Da:", frame), 0, 1);
        fl->addWidget(new QLabel("A:", frame), 0, 2);
        for (int s = 1; s <= 5; ++s) {
            // Boxes are numbered from 1 across all frames, five per livello: section 2 of livello
            // 3 is box 5 * 2 + 2 = 12. The section tables use the same index.
            const int i = 5 * (j - 1) + s;
            fl->addWidget(new QLabel(QString("%1° Sezione:").arg(s), frame), s, 0);
            // Each keystroke in these boxes asks for a recalculation, unlike the boxes of
            // FuturoTre3, which wait until the box is left.
            auto edited = [this] { requestRecalculation(); };
            TextS1_[I(i)] = NumberBox(frame, QString("TextS1%1").arg(i), 4, "", edited);
            TextSS1_[I(i)] = NumberBox(frame, QString("TextSS1%1").arg(i), 4, "", edited);
            fl->addWidget(TextS1_[I(i)], s, 1);
            fl->addWidget(TextSS1_[I(i)], s, 2);
        }
        auto* g = new Grid(frame);
        g->setObjectName(QString("MSFlCondizione%1").arg(j));
        g->setShape(1, 6, 0, 0);
        g->setRowHeightTwips(0, 450);
        for (int c = 0; c < 6; ++c) {
            g->setColWidthTwips(c, 450);
            g->setColAlignment(c, Qt::AlignCenter);
            // The column number serves as the caption and as the index into SectionTable, so
            // column and stored value need no translation.
            g->setText(0, c, QString::number(c));
        }
        FitGridToCells(g);
        // A press only moves the current cell. States change on release, on a move with a button
        // held, or by key.
        CellInput{[g](int r, int c, Qt::MouseButton) { g->setCurrent(std::max(r, 0), std::max(c, 0)); },
                  [this, j](int, int c, Qt::MouseButton b) { releaseCell(j, c, b); },
                  [this, j](int, int c, Qt::MouseButtons b) { dragOver(j, c, b); }, [this, j](QChar key) { typeKey(j, key); }}
            .installOn(g, this);
        g->setPointerRule({});
        MSFlCondizione_[I(j)] = g;
        fl->addWidget(g, 6, 0, 1, 3);
        addFrameFooter(frame, fl, 7, j, [this, j] { clearLivello(j); });
        frames->addWidget(frame, (j - 1) / 2, (j - 1) % 2);
    }
    outer->addLayout(frames);
    addWindowButtons(outer, kHelpSections, core::ConditionForm::FuturoTre2, [this] {
        for (int j = 1; j <= kLivelli; ++j) clearLivello(j);
    });

    KeepPlace(this, program_, "FuturoTre2");
    loading_ = true;
    // The session has to exist before the first calculation, because storeBoxes() and
    // restoreTables() both call it.
    session_ = std::make_unique<c2::Session>(program_);
    const auto& s = program_.system;
    showChoices();
    for (int j = 1; j <= kLivelli; ++j) {
        for (int c = 0; c < 6; ++c) paintCell(j, c);
        MSFlCondizione_[I(j)]->setCurrent(0, 0);
    }
    for (int i = 1; i <= 20; ++i) {
        // A zero bound is left as an empty box, the same look NumberBox gives it after editing.
        if (s.SectionMinima[I(i)] > 0) TextS1_[I(i)]->setText(QString::number(s.SectionMinima[I(i)]));
        if (s.SectionMaxima[I(i)] > 0) TextSS1_[I(i)]->setText(QString::number(s.SectionMaxima[I(i)]));
    }
    loading_ = false;
    FramSviluppo_->OpenForImmediateCalculation();
    // Opening the window is not a change by the user, so nothing may remain pending from the
    // filling above.
    pending_ = false;
    fitToContents(0, 0);
}

FuturoTre2::~FuturoTre2() = default;

void FuturoTre2::paintCell(int j, int c) {
    const int state = program_.system.SectionTable[I(j)][I(c)];
    // State 1 is accepted and 2 is recovery; both have their own colour, and any other value
    // paints the cell as unset.
    MSFlCondizione_[I(j)]->setBackColour(0, c, state == 1 || state == 2 ? cc::CellColour(state) : 0);
}

// Marks the change as pending but starts no run, so a stroke over several cells can be calculated
// once at its end. Columns outside 0 to 5 are ignored.
void FuturoTre2::setCell(int j, int c, int state) {
    if (c < 0 || c > 5) return;
    program_.system.SectionTable[I(j)][I(c)] = state;
    paintCell(j, c);
    pending_ = true;
}

void FuturoTre2::dragOver(int j, int col, Qt::MouseButtons buttons) {
    if (col < 0) return;
    MSFlCondizione_[I(j)]->setCurrent(0, col);
    // A move without a button means the stroke is over, so the flag is dropped and a change still
    // waiting is calculated.
    if (buttons == Qt::NoButton) {
        dragged_ = false;
        recalculateIfChanged();
        return;
    }
    // Painting differs from clicking: the right button held clears cells to 0, whereas a single
    // right click sets recovery. With both buttons held the left one wins, and other buttons paint
    // nothing.
    const int target = buttons & Qt::LeftButton ? 1 : buttons & Qt::RightButton ? 0 : -1;
    if (target < 0) return;
    if (program_.system.SectionTable[I(j)][I(col)] != target) setCell(j, col, target);
    // Tells releaseCell() that the stroke has already set its cells; without it the release would
    // toggle the last one back.
    dragged_ = true;
}

void FuturoTre2::releaseCell(int j, int col, Qt::MouseButton button) {
    if (dragged_) {
        dragged_ = false;
    } else if (col >= 0 && col <= 5) {
        MSFlCondizione_[I(j)]->setCurrent(0, col);
        const int state = button == Qt::LeftButton ? 1 : 2;
        // Repeating the same button clears the cell and the other button replaces its state: left
        // on 1 gives 0, left on 2 gives 1, right on 1 gives 2.
        setCell(j, col, program_.system.SectionTable[I(j)][I(col)] == state ? 0 : state);
    }
    recalculateIfChanged();
}

void FuturoTre2::typeKey(int j, QChar key) {
    Grid& g = *MSFlCondizione_[I(j)];
    const int c = std::clamp(g.col(), 0, 5);
    switch (KeyOf(key)) {
        case TypedKey::Clear: setCell(j, c, 0); break;
        case TypedKey::Accept: setCell(j, c, 1); break;
        case TypedKey::Recovery: setCell(j, c, 2); break;
        case TypedKey::Other: break;
    }
    // The cursor moves one cell to the right after any key, even one that sets nothing, and stops
    // at column 5, so a row can be typed without the arrow keys.
    g.setCurrent(0, std::min(c + 1, 5));
    recalculateIfChanged();
}

void FuturoTre2::storeBoxes() {
    // tidy() runs before the boxes are read, so whatever it does to the tables, the section bounds
    // end up exactly as typed. Empty boxes count as 0.
    session_->tidy();
    auto& s = program_.system;
    for (int i = 1; i <= 20; ++i) {
        s.SectionMinima[I(i)] = TypedNumber<int32_t>(TextS1_[I(i)]->text()).value_or(0);
        s.SectionMaxima[I(i)] = TypedNumber<int32_t>(TextSS1_[I(i)]->text()).value_or(0);
    }
}

// Resets tables and controls together, so neither shows the other's old values. The cleared state
// is active with level 0, not inactive. The caller has to request the recalculation, and loading_
// is false on return whatever it was before.
void FuturoTre2::clearLivello(int j) {
    loading_ = true;
    auto& s = program_.system;
    for (int sec = 1; sec <= 5; ++sec) {
        const int i = 5 * (j - 1) + sec;
        s.SectionMinima[I(i)] = 0;
        s.SectionMaxima[I(i)] = 0;
        TextS1_[I(i)]->clear();
        TextSS1_[I(i)]->clear();
    }
    s.ConditionActive[I(c2::KindOf(j))] = 1;
    CheckCol_[I(j)]->setChecked(true);
    s.ConditionLevels[I(c2::KindOf(j))] = 0;
    CombRec_[I(j)]->setCurrentIndex(0);
    for (int c = 0; c < 6; ++c) {
        s.SectionTable[I(j)][I(c)] = 0;
        paintCell(j, c);
    }
    loading_ = false;
}

void FuturoTre2::restoreTables() { session_->restore(); }

bool FuturoTre2::confirm() {
    for (int j = 1; j <= kLivelli; ++j) {
        // A livello with recovery cells but level 0 is queried. The focus goes to its level box
        // first, so that answering Yes, which keeps the window open, leaves the user at the
        // control to correct.
        if (!session_->hasRecovery(j) || program_.system.ConditionLevels[I(c2::KindOf(j))] != 0) continue;
        CombRec_[I(j)]->setFocus();
        if (AskMissingLevel(this) == Avviso::Yes) return false;
    }
    storeBoxes();
    return true;
}

// ---------------------------------------------------------------- Somma Posizione

FuturoTre3::FuturoTre3(core::Program& program, QWidget* parent) : FuturoSectionDialog(program, c3::KindOf(1), parent) {
    setWindowTitle("Somma Posizione:");
    auto* outer = new QVBoxLayout(this);
    auto* frames = new QGridLayout;
    // Typing only marks the change; the run follows on editingFinished, connected further down for
    // all six boxes of a sum.
    auto edited = [this] { pending_ = true; };
    for (int k = 1; k <= kSums; ++k) {
        auto* frame = new QGroupBox(QString("Somma N° %1:").arg(k), this);
        auto* fl = new QGridLayout(frame);
        auto* sections = new QHBoxLayout;
        for (int s = 1; s <= 5; ++s) {
            const int i = 5 * (k - 1) + s;
            auto* box = new QCheckBox(QString("Sezione %1°").arg(s), frame);
            box->setObjectName(QString("Check1%1").arg(i));
            Check1_[I(i)] = box;
            sections->addWidget(box);
            // toggled also fires for setChecked() from code. The table is therefore written before
            // loading_ is tested: showValues() and clearSum() rely on this handler to keep
            // PositionSumValues in step with the ticks, while only user clicks go on to a run.
            connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
                program_.system.PositionSumValues[I(i)] = on ? 1 : 0;
                if (loading_) return;
                showAdmittedRanges();
                requestRecalculation();
            });
        }
        fl->addLayout(sections, 0, 0, 1, 3);
        fl->addWidget(new QLabel("Min:", frame), 1, 1);
        fl->addWidget(new QLabel("Max:", frame), 1, 2);
        const char* const rows[2] = {"Somma:", "Recupero:"};
        for (int r = 0; r < 2; ++r) {
            // Each sum owns two consecutive rows, odd for the sum and even for its recovery: sum 3
            // uses 5 and 6.
            const int i = 2 * k - 1 + r;
            fl->addWidget(new QLabel(rows[r], frame), 2 + r, 0);
            TextSP1_[I(i)] = NumberBox(frame, QString("TextSP1%1").arg(i), 4, "0", edited);
            TextSP2_[I(i)] = NumberBox(frame, QString("TextSP2%1").arg(i), 4, "0", edited);
            fl->addWidget(TextSP1_[I(i)], 2 + r, 1);
            fl->addWidget(TextSP2_[I(i)], 2 + r, 2);
        }
        auto label = [frame](const char* name, int k) {
            auto* l = new QLabel("0", frame);
            l->setObjectName(QString("%1%2").arg(name).arg(k));
            return l;
        };
        // The order sum low, sum high, product low, product high must match the values array in
        // showAdmittedRanges().
        admitted_[I(k)] = {label("Lab1", k), label("Lab2", k), label("LabP1", k), label("LabP2", k)};
        fl->addWidget(new QLabel("Ammessi:", frame), 4, 0);
        fl->addWidget(admitted_[I(k)][0], 4, 1);
        fl->addWidget(admitted_[I(k)][1], 4, 2);
        fl->addWidget(new QLabel("Prodotto:", frame), 5, 0);
        TextPX1_[I(k)] = NumberBox(frame, QString("TextPX1%1").arg(k), 12, "0", edited);
        TextPX2_[I(k)] = NumberBox(frame, QString("TextPX2%1").arg(k), 12, "0", edited);
        fl->addWidget(TextPX1_[I(k)], 5, 1);
        fl->addWidget(TextPX2_[I(k)], 5, 2);
        fl->addWidget(new QLabel("Ammessi:", frame), 6, 0);
        fl->addWidget(admitted_[I(k)][2], 6, 1);
        fl->addWidget(admitted_[I(k)][3], 6, 2);
        for (QLineEdit* box : {TextSP1_[I(2 * k - 1)], TextSP2_[I(2 * k - 1)], TextSP1_[I(2 * k)], TextSP2_[I(2 * k)], TextPX1_[I(k)], TextPX2_[I(k)]})
            connect(box, &QLineEdit::editingFinished, this, [this] { recalculateIfChanged(); });
        addFrameFooter(frame, fl, 7, k, [this, k] {
            clearSum(k);
            // clearSum() unticks the sections under loading_, which keeps the toggled handler from
            // refreshing the ranges, so they are refreshed here.
            showAdmittedRanges();
        });
        frames->addWidget(frame, (k - 1) / 2, (k - 1) % 2);
    }
    outer->addLayout(frames);
    addWindowButtons(outer, kHelpSums, core::ConditionForm::FuturoTre3, [this] {
        for (int k = 1; k <= kSums; ++k) clearSum(k);
        showAdmittedRanges();
    });

    KeepPlace(this, program_, "FuturoTre3");
    loading_ = true;
    session_ = std::make_unique<c3::Session>(program_);
    showValues();
    loading_ = false;
    showAdmittedRanges();
    FramSviluppo_->OpenForImmediateCalculation();
    pending_ = false;
    fitToContents(0, 0);
}

FuturoTre3::~FuturoTre3() = default;

void FuturoTre3::showValues() {
    const auto& s = program_.system;
    // A stored value above 1 is shown as a tick, and the toggled handler then writes it back as 1.
    for (int i = 1; i <= 20; ++i) Check1_[I(i)]->setChecked(s.PositionSumValues[I(i)] > 0);
    for (int i = 1; i <= 8; ++i) {
        TextSP1_[I(i)]->setText(QString::number(s.PositionSumMinima[I(i)]));
        TextSP2_[I(i)]->setText(QString::number(s.PositionSumMaxima[I(i)]));
    }
    for (int k = 1; k <= kSums; ++k) {
        // The bounds are stored as double; passed to QString::number() as such, 1234567 would read
        // 1.23457e+06, so they are converted to whole numbers first.
        TextPX1_[I(k)]->setText(QString::number(static_cast<long long>(s.PositionSumLow[I(k)])));
        TextPX2_[I(k)]->setText(QString::number(static_cast<long long>(s.PositionSumHigh[I(k)])));
    }
    showChoices();
}

void FuturoTre3::showAdmittedRanges() {
    for (int k = 1; k <= kSums; ++k) {
        const auto a = c3::AdmittedRanges(program_.system, k);
        const long long values[4] = {a.SumLow, a.SumHigh, a.ProductLow, a.ProductHigh};
        for (int w = 0; w < 4; ++w) admitted_[I(k)][I(w)]->setText(QString::number(values[w]));
    }
}

void FuturoTre3::storeBoxes() {
    auto& s = program_.system;
    for (int i = 1; i <= 8; ++i) {
        s.PositionSumMinima[I(i)] = TypedNumber<int32_t>(TextSP1_[I(i)]->text()).value_or(0);
        s.PositionSumMaxima[I(i)] = TypedNumber<int32_t>(TextSP2_[I(i)]->text()).value_or(0);
    }
    for (int k = 1; k <= kSums; ++k) {
        // At most 12 digits can be typed, well within the whole numbers a double holds exactly, so
        // nothing is lost here.
        s.PositionSumLow[I(k)] = static_cast<double>(TypedNumber<long long>(TextPX1_[I(k)]->text()).value_or(0));
        s.PositionSumHigh[I(k)] = static_cast<double>(TypedNumber<long long>(TextPX2_[I(k)]->text()).value_or(0));
    }
    // Here tidy() comes last, unlike in FuturoTre2, so it works on the values just read from the
    // boxes.
    session_->tidy();
}

void FuturoTre3::clearSum(int k) {
    loading_ = true;
    auto& s = program_.system;
    // The toggled handler zeroes the table entry of each box that was ticked, which is why
    // PositionSumValues is not written in this method.
    for (int sec = 1; sec <= 5; ++sec) Check1_[I(5 * (k - 1) + sec)]->setChecked(false);
    s.ConditionActive[I(c3::KindOf(k))] = 1;
    CheckCol_[I(k)]->setChecked(true);
    s.ConditionLevels[I(c3::KindOf(k))] = 0;
    CombRec_[I(k)]->setCurrentIndex(0);
    s.PositionSumLow[I(k)] = 0;
    s.PositionSumHigh[I(k)] = 0;
    TextPX1_[I(k)]->setText("0");
    TextPX2_[I(k)]->setText("0");
    for (int i : {2 * k - 1, 2 * k}) {
        s.PositionSumMinima[I(i)] = 0;
        s.PositionSumMaxima[I(i)] = 0;
        TextSP1_[I(i)]->setText("0");
        TextSP2_[I(i)]->setText("0");
    }
    loading_ = false;
}

void FuturoTre3::restoreTables() { session_->restore(); }

bool FuturoTre3::confirm() {
    // Takes in typed numbers that no run has stored yet, for instance when the progress frame was
    // hidden. Nothing is queried here, so OK is not refused.
    storeBoxes();
    return true;
}

}  // namespace ui
