/*
 * Lets the user set Min and Max limits for terzine and quartine, in two groups of lists placed
 * side by side. The lists show the values held in session_; a choice goes through choose(), which
 * updates list and session together, marks the change in pending_ and asks recalculateIfChanged()
 * for a new run. While loading_ is true the handlers ignore input, so filling the lists starts
 * nothing. Closing ends in tryClose(), which either keeps the session's values or restores the
 * earlier ones and drops columns expanded meanwhile.
 */
#include "ui/conditions/FuturoTre4.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/engine/Runner.h"
#include "ui/common/FormPosition.h"
#include "ui/conditions/ProgressFrame.h"

namespace ui {
namespace c4 = core::FuturoTre4;

namespace {
constexpr int kHelpTopic = 2112;
std::size_t I(int v) { return static_cast<std::size_t>(v); }
}  // namespace

FuturoTre4::FuturoTre4(core::Program& program, QWidget* parent) : ConditionDialog(program, parent) {
    setWindowTitle("Gioca su Terzine e Quartine:");
    // Read once: the length of the lists and the choice of visible rows stay as they were when the
    // dialog was built.
    const int n = program_.system.MatchCount;
    auto* outer = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    for (int size : {3, 4}) {
        auto* frame = new QGroupBox(size == 3 ? "Terzine:" : "Quartine:", this);
        auto* grid = new QGridLayout(frame);
        auto& lists = size == 3 ? min3_ : min4_;
        auto& labels = size == 3 ? labels3_ : labels4_;
        const QString names[2] = {size == 3 ? "Combo1" : "Combo11", size == 3 ? "Combo2" : "Combo22"};
        auto addRow = [&](int row, int index, const QString& caption, QLabel** label) {
            auto* l = new QLabel(caption, frame);
            l->setObjectName("Label1");
            grid->addWidget(l, row, 0);
            if (label) *label = l;
            QWidget* parts[4] = {new QLabel("Min:", frame), nullptr, new QLabel("Max:", frame), nullptr};
            for (int m = 0; m < 2; ++m) {
                auto* box = new QComboBox(frame);
                box->setObjectName(QString("%1%2").arg(names[m]).arg(index));
                // Items run from 0 to the largest value inclusive, so a largest value of 5 gives
                // six items, and count() - 1 is the upper limit used by the clamps in showValues()
                // and choose().
                for (int v = 0; v <= c4::LargestValue(size, index, n); ++v) box->addItem(QString::fromStdString(c4::ItemText(size, index, v, m == 0)));
                lists[I(m)][I(index)] = box;
                // The Min list (m = 0) takes place 1 and the Max list (m = 1) place 3, each just
                // after its own caption.
                parts[1 + 2 * m] = box;
                // activated fires for a user's pick but not for setCurrentIndex, so choose() can
                // move both lists without being called again. The loop values are captured by copy
                // because they are gone when the signal arrives.
                connect(box, &QComboBox::activated, this, [this, size, index, m](int v) { choose(size, index, m == 1, v); });
            }
            for (int k = 0; k < 4; ++k) grid->addWidget(parts[k], row, k + 1);
            // Rows that do not apply are hidden, not left out: their lists still exist, so code
            // that walks indexes 0 to 16 finds a box at each one.
            const bool shown = index == 0 || index >= 15 || c4::RowShown(size, index, n);
            for (QWidget* w : {static_cast<QWidget*>(l), parts[0], parts[1], parts[2], parts[3]}) w->setVisible(shown);
        };
        int row = 0;
        // The grid position comes from row, not from the list index, which lets the errors, index
        // 0, stand below the groups.
        for (int k = 1; k <= c4::kLastRow; ++k) addRow(row++, k, QString::fromStdString(c4::RowLabel(size, k)), &labels[I(k)]);
        const QString what = size == 3 ? "Terzine" : "Quartine";
        addRow(row++, c4::kErrors, "Errori ammessi in tutte le " + what, nullptr);
        addRow(row++, c4::kMean, "Media di tutte le " + what, nullptr);
        addRow(row++, c4::kSum, "Somma di tutte le " + what, nullptr);
        frames->addWidget(frame);
    }
    outer->addLayout(frames);
    auto* note = new QLabel("Sia le terzine che le quartine vengono elaborate attraverso il picchetto selezionato nella finestra "
                            "''Inserimento Squadre Picchetto''",
                            this);
    note->setObjectName("Label2");
    note->setWordWrap(true);
    outer->addWidget(note);
    auto* row = new QHBoxLayout;
    CheckCol_ = new QCheckBox("Attivazione", this);
    CheckCol_->setObjectName("CheckCol1");
    row->addWidget(CheckCol_);
    AddButtons(this, row, {{2, "<----Azzera", nullptr}, {3, "Azzera  ---->", nullptr}, {0, " Annulla ", nullptr}, {1, "OK", nullptr}},
               Cancella_);
    addHelp(kHelpTopic, row);
    outer->addLayout(row);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::FuturoTre4, this);
    outer->addWidget(FramSviluppo_);

    connect(Cancella_[0], &QPushButton::clicked, this, [this] { finish(false); });
    connect(Cancella_[1], &QPushButton::clicked, this, [this] { finish(true); });
    for (int size : {3, 4})
        connect(Cancella_[size == 3 ? 2 : 3], &QPushButton::clicked, this, [this, size] {
            // Only the chosen size is reset; showValues() then redraws both groups from the
            // session.
            session_->reset(size);
            showValues();
            // Like a list change, a reset recalculates only while the user is editing a list; a
            // click on the button has taken the focus from the lists, so it only sets the tables.
            if (!listHasFocus()) return;
            pending_ = true;
            recalculateIfChanged();
        });
    connect(CheckCol_, &QCheckBox::clicked, this, [this](bool on) {
        if (loading_) return;
        // The activation goes straight into the program's system, not through session_.
        program_.system.ConditionActive[c4::kKind] = on ? 1 : 0;
        pending_ = true;
        recalculateIfChanged();
    });

    KeepPlace(this, program_, "FuturoTre4");
    loading_ = true;
    // The session must exist before showValues(), which reads every limit from it.
    session_ = std::make_unique<c4::Session>(program_);
    showValues();
    CheckCol_->setChecked(program_.system.ConditionActive[c4::kKind] == 1);
    loading_ = false;
    FramSviluppo_->OpenForImmediateCalculation();
    // Opening the dialog does not count as a change by the user.
    pending_ = false;
    fitToContents(0, 0);
}

FuturoTre4::~FuturoTre4() = default;

QComboBox* FuturoTre4::list(int size, int index, bool maxList) const {
    const auto& lists = size == 3 ? min3_ : min4_;
    // An index outside 0 to 16 gives the nearest end of the table instead of reading past it.
    return lists[maxList ? 1 : 0][I(std::clamp(index, 0, 16))];
}

bool FuturoTre4::listHasFocus() const {
    for (const auto* lists : {&min3_, &min4_})
        for (const auto& side : *lists)
            for (const QComboBox* box : side)
                if (box && box->hasFocus()) return true;
    return false;
}

void FuturoTre4::showValues() {
    // The earlier state is put back at the end, not simply false: the constructor calls this with
    // loading_ already true and still needs it so afterwards.
    const bool wasLoading = loading_;
    loading_ = true;
    for (int size : {3, 4})
        for (int index = 0; index <= 16; ++index)
            for (bool isMax : {false, true}) {
                QComboBox* box = list(size, index, isMax);
                const int v = isMax ? session_->max(size, index) : session_->min(size, index);
                // A stored value beyond the list shows as the last item, but the session keeps it:
                // with six items, a stored 9 displays 5.
                box->setCurrentIndex(std::clamp(v, 0, box->count() - 1));
            }
    loading_ = wasLoading;
}

void FuturoTre4::choose(int size, int index, bool maxList, int value) {
    if (loading_) return;
    QComboBox* box = list(size, index, maxList);
    value = std::clamp(value, 0, box->count() - 1);
    box->setCurrentIndex(value);
    // Min never above Max: the other list follows and writes its own entry.
    QComboBox* other = list(size, index, !maxList);
    // With Min 3 and Max 5, picking Min 7 raises Max to 7, and picking Max 2 lowers Min to 2;
    // equal limits are allowed. Both lists of a row have the same length, so the value fits in
    // either.
    if (maxList ? value < other->currentIndex() : value > other->currentIndex()) {
        other->setCurrentIndex(value);
        (maxList ? session_->min(size, index) : session_->max(size, index)) = value;
    }
    (maxList ? session_->max(size, index) : session_->min(size, index)) = value;
    pending_ = true;
    recalculateIfChanged();
}

void FuturoTre4::recalculateIfChanged() {
    // With the progress frame hidden, pending_ stays set and the change waits for a later call.
    if (!pending_ || !FramSviluppo_->isVisibleTo(this)) return;
    // Cleared before the run begins, so a change made after this point sets it again and is not
    // lost.
    pending_ = false;
    // Nothing to test while no group is set: no run.
    if (!session_->anyGroupSet()) {
        // The stop flag is raised as well as skipping the new run; the change counts as handled.
        program_.flags.StopCalculation = 1;
        return;
    }
    FramSviluppo_->Recalculate(
        [this] {
            // Stays set for the rest of the dialog once a run outside mode 2 has started, so
            // tryClose() knows there are columns to discard.
            if (program_.settings.RecalcMode != 2) expandedHere_ = true;
        },
        [] {});
}

bool FuturoTre4::tryClose() {
    // A refused close leaves the session untouched and the dialog open.
    if (refuseCloseDuringRun()) return false;
    if (keepChanges_) {
        session_->keep();
        core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        session_->restore();
        // Columns expanded under the abandoned rule go with it.
        discardColumns(expandedHere_);
    }
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

}  // namespace ui
