/*
 * Runs the editor window of one condition: a table of features to switch on or off, minimum and
 * maximum lists for ten ranks and a total, a typed winning column, and statistics of saved
 * records. The user's edits go straight into program_.system, so the constructor first copies the
 * condition and tryClose either completes the edits or puts the copy back. Most edits follow one
 * path: change the stored value, redraw the statistics that depend on it, then ask for a
 * recalculation. The limits of the total are the exception, reaching program_.system only through
 * readLists.
 */
#include "ui/conditions/Top15.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/BackColour.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/Top5Picchetti.h"
#include "ui/common/DigitBox.h"

namespace ui {
namespace t15 = core::Top15;
namespace cc = core::conditions;

namespace {
// These colours keep red in the low byte and blue in the high one, the reverse of the usual
// RRGGBB: 0xFFFF00 here is cyan, not yellow.
constexpr int kChosen = 0xFFFF00;   // RGB(0,255,255)
constexpr int kCvColour = 0xC0FFC0; // RGB(192,255,192)
constexpr int kTotalColour = 0xFFFFC0;  // RGB(192,255,255)
constexpr int kLockRed = 0x0000FF;      // "<-- Blocca" while the selection is locked

// Turns keys and mouse releases over the winning column into the characters editColumn
// understands, so that typing and clicking share one set of rules. The window is its QObject
// parent and deletes it.
class ColumnInput : public QObject {
public:
    ColumnInput(Top15* window, Grid* grid) : QObject(window), window_(window), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // Backspace is mapped by hand to the character editColumn expects; a key that yields
            // no text is passed as a null character, which matches no sign.
            window_->editColumn(grid_->row(), ke->key() == Qt::Key_Backspace ? QChar('\b') : ke->text().isEmpty() ? QChar() : ke->text().at(0));
            // Returning true ends the event here, so the grid's own key handling does not run as
            // well.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex at = grid_->indexAt(me->position().toPoint());
            if (!at.isValid()) return true;
            // The clicked row is made current before the edit because '+' leaves the cursor where
            // it is. A button other than left or middle therefore only selects the row.
            grid_->setCurrent(at.row(), 0);
            if (me->button() == Qt::LeftButton) window_->editColumn(at.row(), QChar('+'));
            else if (me->button() == Qt::MiddleButton) window_->editColumn(at.row(), QChar('c'));
            return true;
        }
        return false;
    }

private:
    Top15* window_;
    Grid* grid_;
};

// A list's number: position 0 is the empty entry, position p the number p - 1.
int ListValue(const QComboBox* box, bool maximum) {
    // Position 1 gives 0 and position 101 gives 100. The empty entry, or no selection at -1, means
    // no limit: 0 as a minimum, 1000 as a maximum, which is why other code tests a rank's maximum
    // against 1000.
    const int p = box->currentIndex();
    if (p <= 0) return maximum ? 1000 : 0;
    return p - 1;
}
}  // namespace

Top15::Top15(core::Program& program, QWidget* parent) : ConditionDialog(program, parent) {
    setObjectName("Top15");
    setWindowTitle("Top 5+5");
    SetHelpTopic(this, 2512, &program_);
    program_.conditions.ConditionToEdit = 149;
    auto& s = program_.system;
    // The copy has to be taken before anything below touches the condition: opening may switch it
    // on and rewrite the total's maximum, and cancelling must undo that too.
    savedActive_ = s.TopFivePlusFiveActive;
    savedTotalMin_ = s.TopFivePlusFiveTotalMin;
    savedTotalMax_ = s.TopFivePlusFiveTotalMax;
    savedRankMin_ = s.TopFivePlusFiveRankMin;
    savedRankMax_ = s.TopFivePlusFiveRankMax;
    savedSelected_ = s.TopFivePlusFiveSelected;
    // While this is set, chooseMin and chooseMax return at once, so filling the lists cannot write
    // half-loaded limits back or start a calculation.
    listsLoading_ = true;
    LayOutGrids();
    KeepPlace(this, program_, "Top15");
    // Without a ranking the constructor stops here: loaded_ stays false, so setVisible and exec
    // refuse to show the window, and the condition has not been changed yet.
    loaded_ = t15::RebuildRankTable(program_.ProgramFolder, s, &blocks_);
    if (!loaded_) {
        if (program_.conditions.TopPicchettiState < 100) ShowNotElaboratedNotice(program_, this);
        return;
    }
    showRanks(false);
    // With no stored state the defaults of state_ remain and the count label stays empty until the
    // first change of the selection.
    if (const auto st = t15::ReadWindowState(program_.ProgramFolder)) {
        state_ = *st;
        Label2_->setText(QString::fromStdString(core::text::Str(static_cast<long long>(st->ChosenCount))));
    }
    // An unconfigured condition opens activated; "OK" deactivates it while it stays unconfigured.
    bool anyMax = false;
    // A condition counts as configured only with at least one chosen feature and at least one rank
    // maximum below 1000; tryClose applies the same two tests before it leaves the condition
    // active.
    for (int r = 1; r <= 10; ++r) anyMax = anyMax || s.TopFivePlusFiveRankMax[static_cast<std::size_t>(r)] < 1000;
    if (t15::ChosenFeatureCount(s) == 0 || !anyMax) s.TopFivePlusFiveActive = 1;
    CheckCol_->setChecked(s.TopFivePlusFiveActive == 1);
    // The limits.
    auto show = [](QComboBox* box, int value) { box->setCurrentIndex(std::clamp(value, 0, 100) + 1); };
    // A total minimum of 0 is shown only beside a real maximum: 0 and 20 appear as "0" and "20",
    // while 0 and 1000 leave both lists empty. A value v sits at position v + 1.
    if (s.TopFivePlusFiveTotalMin > 0 || (s.TopFivePlusFiveTotalMax >= 1 && s.TopFivePlusFiveTotalMax <= 999)) show(Combo1_[0], s.TopFivePlusFiveTotalMin);
    // An open total maximum can arrive as 1000, from readLists, or as 0, from the reset button.
    // Both become 0 here, and the next line then leaves the list empty.
    if (s.TopFivePlusFiveTotalMax == 1000) s.TopFivePlusFiveTotalMax = 0;
    if (s.TopFivePlusFiveTotalMax > 0) show(Combo2_[0], s.TopFivePlusFiveTotalMax);
    for (int r = 1; r <= 10; ++r) {
        const auto i = static_cast<std::size_t>(r);
        // Setting either limit makes the minimum visible, so a rank with 0 and 5 shows "0" and
        // "5", while an untouched rank with 0 and 1000 stays empty. Unlike the total, a rank
        // maximum of 0 is a real limit and is shown.
        if (s.TopFivePlusFiveRankMin[i] > 0 || s.TopFivePlusFiveRankMax[i] < 1000) show(Combo1_[i], s.TopFivePlusFiveRankMin[i]);
        if (s.TopFivePlusFiveRankMax[i] < 1000) show(Combo2_[i], s.TopFivePlusFiveRankMax[i]);
    }
    for (int f = 1; f <= t15::kFeatures; ++f) paintFeature(f);
    SetBackColour(*Cancella_[4], state_.SelectionUnlocked < 1 ? kLockRed : 0);
    Cancella_[2]->setEnabled(state_.SelectionUnlocked >= 1);
    FramSviluppo_->OpenForImmediateCalculation();
    // The clamp keeps at least one row and holds every index into state_.Column within the
    // supported match count. Rows count from 0 but Column from 1, so row m shows entry m + 1.
    const int n = std::clamp(s.MatchCount, 1, core::paths::kMaxMatchCount);
    MSFlPicchetto_->setShape(n, 1, 0, 0);
    MSFlPicchetto_->setColWidthTwips(0, 480);
    MSFlPicchetto_->setColAlignment(0, Qt::AlignCenter);
    for (int m = 0; m < n; ++m) {
        MSFlPicchetto_->setRowHeightTwips(m, 290);
        const int code = state_.Column[static_cast<std::size_t>(m + 1)];
        MSFlPicchetto_->setText(m, 0, QStringList{"", "1", "x", "2", "0"}[std::min(code, 4)]);
    }
    // Also fills the "CV" column at once when the stored winning column is already complete.
    RefreshWinningColumn(0);
    // Comes after the limits are loaded, because the statistics are worked out against the
    // condition in program_.system.
    ShowSavedStatistics();
    // Read once at opening and kept: every record saved from this window carries this label.
    savedLabel_ = t15::ReadContestLabel(program_.PathOf(core::paths::DataFolderName(s.MatchCount) + "/picchetto.qmg"), s.MatchCount);
    listsLoading_ = false;
}

Top15::~Top15() = default;

// Builds all widgets and connects their handlers. It runs before the ranking is read, so even a
// window that found none has every widget its accessors return.
void Top15::LayOutGrids() {
    auto* outer = new QHBoxLayout(this);
    MSFCondiz_ = new Grid(this);
    MSFCondiz_->setObjectName("MSFCondiz");
    // Column 0 holds the caption, 1 to 10 the ranked positions, 11 the "CV" rank and 12 the
    // feature's slot number.
    MSFCondiz_->setShape(t15::kFeatures + 1, 13, 1, 0);
    MSFCondiz_->setColWidthTwips(0, 1400);
    MSFCondiz_->setText(0, 0, "Posizione -->");
    for (int c = 1; c <= 12; ++c) {
        MSFCondiz_->setColWidthTwips(c, c == 11 ? 550 : 480);
        MSFCondiz_->setColAlignment(c, Qt::AlignCenter);
        MSFCondiz_->setText(0, c, c == 11 ? QString("CV") : QString::fromStdString(core::text::Str(static_cast<long long>(c))));
    }
    for (int f = 1; f <= t15::kFeatures; ++f) {
        MSFCondiz_->setRowHeightTwips(f, 220);
        MSFCondiz_->setText(f, 0, t15::FeatureCaption(f));
        MSFCondiz_->setBackColour(f, 11, kCvColour);
        // This cell is more than display: toggleFeature reads the slot number back from it, so its
        // text must remain a plain number.
        MSFCondiz_->setText(f, 12, QString::number(t15::SlotOfFeature(f)));
    }
    connect(MSFCondiz_, &Grid::cellClickedAt, this, [this](int row, int) { toggleFeature(row); });
    connect(MSFCondiz_, &Grid::keyPressed, this, [this](int key, const QString&) {
        if (key == Qt::Key_Space) toggleFeature(MSFCondiz_->row());
    });
    outer->addWidget(MSFCondiz_, 2);

    auto* right = new QVBoxLayout;
    auto* column = new QGroupBox("Col.Vincente:", this);
    auto* columnLayout = new QVBoxLayout(column);
    MSFlPicchetto_ = new Grid(column);
    MSFlPicchetto_->setObjectName("MSFlPicchetto");
    // Two filters are needed because a scrolling Qt view receives keys itself but mouse events
    // through its viewport.
    MSFlPicchetto_->installEventFilter(new ColumnInput(this, MSFlPicchetto_));
    MSFlPicchetto_->viewport()->installEventFilter(new ColumnInput(this, MSFlPicchetto_));
    // The pointer takes the keys with it: a sign typed next goes to the match under it.
    MSFlPicchetto_->setPointerRule({.takesFocus = true});
    columnLayout->addWidget(MSFlPicchetto_);
    auto* limits = new QGroupBox("Top 5+5", this);
    auto* grid = new QGridLayout(limits);
    grid->addWidget(new QLabel("Min:", limits), 0, 1);
    grid->addWidget(new QLabel("Max:", limits), 0, 2);
    // The empty entry must come first: ListValue and the constructor both rely on a number
    // standing one position after its value.
    QStringList entries{""};
    for (int v = 0; v <= 100; ++v) entries << QString::number(v);
    // Index 0 is the total and 1 to 10 are the ranks, the same numbering chooseMin, chooseMax and
    // storeRank use.
    for (int i = 0; i <= 10; ++i) {
        auto* label = new QLabel(i == 0 ? QString("Totale") : QString("%1)").arg(i), limits);
        auto* lo = new QComboBox(limits);
        auto* hi = new QComboBox(limits);
        lo->setObjectName(QString("Combo1_%1").arg(i));
        hi->setObjectName(QString("Combo2_%1").arg(i));
        lo->addItems(entries);
        hi->addItems(entries);
        Combo1_[static_cast<std::size_t>(i)] = lo;
        Combo2_[static_cast<std::size_t>(i)] = hi;
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(lo, i + 1, 1);
        grid->addWidget(hi, i + 1, 2);
        // The activated signal comes only from a user's choice, not from setCurrentIndex. A list
        // moved by code therefore runs no handler, and chooseMin and chooseMax have to call each
        // other.
        connect(lo, &QComboBox::activated, this, [this, i](int p) { chooseMin(i, p); });
        connect(hi, &QComboBox::activated, this, [this, i](int p) { chooseMax(i, p); });
    }
    auto* top = new QHBoxLayout;
    top->addWidget(column);
    top->addWidget(limits);
    right->addLayout(top);
    MSStatistiche_ = new Grid(this);
    MSStatistiche_->setObjectName("MSStatistiche");
    // Row 0 is for the record's label, rows 1 to 10 for the ranks and row 11 for the total. Only
    // the heading column exists until ShowSavedStatistics adds one per record.
    MSStatistiche_->setShape(12, 1, 0, 0);
    MSStatistiche_->setColWidthTwips(0, 520);
    for (int r = 0; r <= 11; ++r) {
        MSStatistiche_->setRowHeightTwips(r, r == 11 ? 280 : 240);
        MSStatistiche_->setText(r, 0, r == 0 ? QString("Posiz.") : r == 11 ? QString("Totale") : QString("%1°").arg(r));
    }
    right->addWidget(MSStatistiche_, 1);
    Label2_ = new QLabel(this);
    Label2_->setObjectName("Label2");
    CheckCol_ = new QCheckBox("Attivazione", this);
    CheckCol_->setObjectName("CheckCol");
    // The clicked signal is not sent by setChecked, so setting the box at opening does not write
    // back. A click changes the flag without asking for a recalculation.
    connect(CheckCol_, &QCheckBox::clicked, this, [this](bool on) { program_.system.TopFivePlusFiveActive = on ? 1 : 0; });
    auto* counter = new QHBoxLayout;
    counter->addWidget(Label2_);
    counter->addWidget(CheckCol_);
    right->addLayout(counter);
    // The runs draw their bar and count here, as in every condition window.
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::Top15, this);
    right->addWidget(FramSviluppo_);
    auto* buttons = new QGridLayout;
    // The order is binding: the position of a caption is the index in Cancella_ by which the
    // handlers below are connected.
    const char* captions[9] = {" Annulla ", "OK", "<-- Azzera", "Azzera", "<-- Blocca", "<-- Per.%", "<- Salva CV", "Elimina", "Selez.Tutti"};
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QString("Cancella%1").arg(i));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        b->setAutoDefault(false);
        Cancella_[static_cast<std::size_t>(i)] = b;
        buttons->addWidget(b, i / 3, i % 3);
    }
    buttons->addWidget(MakeHelpButton(this, program_), 3, 2, 1, 1, Qt::AlignRight);
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    connect(Cancella_[0], &QPushButton::clicked, this, [this] { finish(false); });
    connect(Cancella_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(Cancella_[2], &QPushButton::clicked, this, [this] {
        // The selection is emptied before the rows, the count and the statistics are redrawn,
        // since all three read it.
        auto& sel = program_.system.TopFivePlusFiveSelected;
        std::fill(sel.begin(), sel.end(), uint8_t{0});
        for (int f = 1; f <= t15::kFeatures; ++f) paintFeature(f);
        updateCount();
        ShowSavedStatistics();
        RequestRecalculation();
    });
    connect(Cancella_[3], &QPushButton::clicked, this, [this] {
        listsLoading_ = true;
        for (int i = 0; i <= 10; ++i) {
            Combo1_[static_cast<std::size_t>(i)]->setCurrentIndex(0);
            Combo2_[static_cast<std::size_t>(i)]->setCurrentIndex(0);
        }
        auto& s = program_.system;
        // Here an open total is stored as 0 and 0, while an open rank is 0 and 1000; the two must
        // not be confused when testing for a limit.
        s.TopFivePlusFiveTotalMin = s.TopFivePlusFiveTotalMax = 0;
        for (int r = 1; r <= 10; ++r) {
            s.TopFivePlusFiveRankMin[static_cast<std::size_t>(r)] = 0;
            s.TopFivePlusFiveRankMax[static_cast<std::size_t>(r)] = 1000;
        }
        listsLoading_ = false;
        ShowSavedStatistics();
        // A running calculation stops for good; with none running there is nothing to stop.
        StopRunningCalculation(program_);
    });
    connect(Cancella_[4], &QPushButton::clicked, this, [this] {
        // The lock belongs to the window's state, not to the condition, so cancelling simply does
        // not write it and no recalculation is needed.
        state_.SelectionUnlocked = state_.SelectionUnlocked < 1 ? 1 : 0;
        SetBackColour(*Cancella_[4], state_.SelectionUnlocked < 1 ? kLockRed : 0);
        Cancella_[2]->setEnabled(state_.SelectionUnlocked >= 1);
    });
    connect(Cancella_[5], &QPushButton::clicked, this, [this] {
        percentages_ = !percentages_;
        Cancella_[5]->setText(percentages_ ? "<-- Valori" : "<-- Per.%");
        // Both views use the same cells, columns 1 to 10, so switching overwrites them in place.
        showRanks(percentages_);
    });
    connect(Cancella_[6], &QPushButton::clicked, this, [this] {
        const int answer = Avviso::Ask(this, Avviso::YesNoQuestion,
                                       {"Questa funzione salva il risultato ottenuto dalla", "Colonna vincente, che abbiamo inserito 'CV'",
                                        "In questo modo possiamo ottenere le statistiche della Top5+5",
                                        "di tutte le statistiche che avremo salvato. Salvare le Statistiche?"},
                                       QStringLiteral("Avviso:"));
        if (answer != Avviso::Yes) return;
        t15::SavedRecord record;
        // The ranks are taken from the text of the "CV" cells; a cell without a number is saved as
        // 0.
        for (int f = 1; f <= t15::kFeatures; ++f)
            record.Ranks[static_cast<std::size_t>(f)] = TypedNumber<int32_t>(MSFCondiz_->text(f, 11)).value_or(0);
        record.Label = savedLabel_;
        std::string error;
        // A record that was not saved is told: the statistics below would otherwise look as if it were.
        if (!t15::AppendSavedRecord(program_.ProgramFolder, record, &error))
            Avviso::Ask(this, Avviso::OkWarning, {"", "Statistiche non salvate:", QString::fromStdString(error), ""}, QStringLiteral("Avviso:"));
        ShowSavedStatistics();
    });
    connect(Cancella_[7], &QPushButton::clicked, this, [this] {
        // The current column is the record's number: column 1 is the first record, and column 0
        // holds the headings.
        const int k = MSStatistiche_->col();
        const int answer = Avviso::Ask(this, Avviso::YesNoQuestion,
                                       {"", "Eliminare definitivamente dall'archivio di Top10",
                                        "il concorso N°= " + QString::fromStdString(core::text::Str(static_cast<long long>(std::max(k, 0)))), ""},
                                       QStringLiteral("Avviso:"));
        // Checked after the question, so a "yes" with no records shown, or with the heading column
        // current, deletes nothing.
        if (answer != Avviso::Yes || MSStatistiche_->columnCount() < 2 || k < 1) return;
        // The list is shown again from the file: a record not deleted stays in it, and is told.
        if (!t15::DeleteSavedRecord(program_.ProgramFolder, k))
            Avviso::Ask(this, Avviso::OkWarning,
                        {"", "Statistiche non eliminate:", "il concorso N°= " + QString::fromStdString(core::text::Str(static_cast<long long>(k))), ""},
                        QStringLiteral("Avviso:"));
        ShowSavedStatistics();
    });
    connect(Cancella_[8], &QPushButton::clicked, this, [this] {
        auto& sel = program_.system.TopFivePlusFiveSelected;
        for (int f = 1; f <= t15::kFeatures; ++f) {
            const int slot = t15::SlotOfFeature(f);
            // A chosen feature is marked by its own slot number stored at that slot, not by 1;
            // toggleFeature writes the same form.
            sel[static_cast<std::size_t>(slot)] = static_cast<uint8_t>(slot);
            paintFeature(f);
        }
        updateCount();
        ShowSavedStatistics();
        RequestRecalculation();
    });
    // It opens at its least size; a smaller size is set back to it.
    fitToContents(12915, 9720);
}

void Top15::showRanks(bool percentages) {
    Grid::BulkUpdate hold(*MSFCondiz_);
    for (int f = 1; f <= t15::kFeatures; ++f) {
        const auto slot = static_cast<std::size_t>(t15::SlotOfFeature(f));
        // The slot is unsigned, so a slot of 0 would wrap to a huge number and be skipped here as
        // well as one beyond the blocks read.
        if (slot - 1 >= blocks_.size()) continue;
        const auto& b = blocks_[slot - 1];
        for (int r = 1; r <= 10; ++r) {
            const auto i = static_cast<std::size_t>(r - 1);
            // A position whose share is not above zero has nothing to show, and its cell is left
            // untouched.
            if (cc::ShareValue(b.Shares[i]) <= 0) continue;
            // The percentage is padded or cut to exactly five characters, so a text of seven loses
            // its last two.
            QString text = percentages ? QString::fromStdString(cc::ShareCell(b.Shares[i])).leftJustified(5, ' ', true)
                                       : QString::number(b.Values[i]);
            MSFCondiz_->setText(f, r, text);
        }
    }
}

void Top15::paintFeature(int f) {
    const bool chosen = program_.system.TopFivePlusFiveSelected[static_cast<std::size_t>(t15::SlotOfFeature(f))] != 0;
    MSFCondiz_->setBackColour(f, 0, chosen ? kChosen : 0);
}

void Top15::updateCount() {
    Label2_->setText(QString::fromStdString(core::text::Str(static_cast<long long>(t15::ChosenFeatureCount(program_.system)))));
}

void Top15::toggleFeature(int row) {
    // The heading row and a locked selection are ignored, for clicks and the space key alike.
    if (row < 1 || row > t15::kFeatures || state_.SelectionUnlocked < 1) return;
    // Remembered so that the cursor can be put back on the same cell after the redraws.
    const int col = MSFCondiz_->col();
    const int slot = TypedNumber<int>(MSFCondiz_->text(row, 12)).value_or(0);
    if (slot < 1 || slot > 97) return;
    auto& entry = program_.system.TopFivePlusFiveSelected[static_cast<std::size_t>(slot)];
    entry = entry != 0 ? 0 : static_cast<uint8_t>(slot);
    paintFeature(row);
    updateCount();
    ShowSavedStatistics();
    RequestRecalculation();
    MSFCondiz_->setCurrent(row, col);
}

// Applies one character to the match in the given row, counted from 0. The codes are 0 for blank,
// 1 for "1", 2 for "x" and 3 for "2", so the sign "2" is not code 2.
void Top15::editColumn(int row, QChar key) {
    const int n = std::clamp(program_.system.MatchCount, 1, core::paths::kMaxMatchCount);
    if (row < 0 || row >= n) return;
    auto& code = state_.Column[static_cast<std::size_t>(row + 1)];
    bool changed = true;
    switch (key.toLatin1()) {
        case '\b': case '-': case 'C': case 'c': code = 0; break;
        case '1': code = 1; break;
        case 'X': case 'x': code = 2; break;
        case '2': code = 3; break;
        // From blank the cycle runs 1, x, 2 and back to 1 without passing through blank again;
        // clearing takes the middle button or one of the clearing keys.
        case '+': code = code >= 3 ? 1 : static_cast<uint8_t>(code + 1); break;  // the left button cycles
        default: changed = false;
    }
    if (changed) RefreshWinningColumn(row);
    // A typed sign moves the cursor on, and after the last match back to the first: with 13
    // matches, row 12 leads to row 0. A left click stays, so that repeated clicks cycle the same
    // match.
    if (key != QChar('+')) MSFlPicchetto_->setCurrent(row + 1 >= n ? 0 : row + 1, 0);
}

// Redraws one sign, then ranks the whole column once every match has one. A row outside the column
// skips only the redraw.
void Top15::RefreshWinningColumn(int row) {
    const int n = std::clamp(program_.system.MatchCount, 1, core::paths::kMaxMatchCount);
    if (row >= 0 && row < n)
        MSFlPicchetto_->setText(row, 0, QStringList{"", "1", "x", "2"}[std::min<int>(state_.Column[static_cast<std::size_t>(row + 1)], 3)]);
    std::array<uint8_t, core::paths::kMaxMatchCount> signs{};
    for (int m = 1; m <= n; ++m) {
        const int code = state_.Column[static_cast<std::size_t>(m)];
        if (code == 0) return;  // incomplete: "CV" keeps what it showed
        // The ranking takes each sign as a single bit, 1, 2 or 4, so code 3 becomes 4: the signs
        // 1, x, 2 go in as 1, 2, 4.
        signs[static_cast<std::size_t>(m - 1)] = static_cast<uint8_t>(code == 3 ? 4 : code);
    }
    const auto ranks = t15::RankColumn(program_.system, std::span<const uint8_t>(signs.data(), static_cast<std::size_t>(n)));
    for (int f = 1; f <= t15::kFeatures; ++f) MSFCondiz_->setText(f, 11, QString::number(ranks[static_cast<std::size_t>(f)]));
}

void Top15::chooseMin(int i, int position) {
    if (listsLoading_) return;
    QComboBox* lo = Combo1_[static_cast<std::size_t>(i)];
    QComboBox* hi = Combo2_[static_cast<std::size_t>(i)];
    lo->setCurrentIndex(position);
    // An empty maximum sits at position 0, so choosing a minimum of 5 there sets the maximum to 5
    // too. The mutual calls end after one step: both lists are then equal, neither test holds
    // again, and storing and recalculating happen once.
    if (hi->currentIndex() < position) {
        // The maximum follows, and its own handler does the rest.
        chooseMax(i, position);
        return;
    }
    storeRank(i);
    ShowSavedStatistics();
    RequestRecalculation();
}

void Top15::chooseMax(int i, int position) {
    if (listsLoading_) return;
    QComboBox* lo = Combo1_[static_cast<std::size_t>(i)];
    QComboBox* hi = Combo2_[static_cast<std::size_t>(i)];
    hi->setCurrentIndex(position);
    // Picking the empty entry as maximum is position 0 and so empties the minimum as well.
    if (position < lo->currentIndex()) {
        // The minimum follows, and its own handler does the rest.
        chooseMin(i, position);
        return;
    }
    storeRank(i);
    ShowSavedStatistics();
    RequestRecalculation();
}

void Top15::storeRank(int i) {
    // Both lists of the rank: a partner moved from code counts as chosen too.
    if (i < 1 || i > 10) return;
    const auto r = static_cast<std::size_t>(i);
    program_.system.TopFivePlusFiveRankMin[r] = ListValue(Combo1_[r], false);
    program_.system.TopFivePlusFiveRankMax[r] = ListValue(Combo2_[r], true);
}

void Top15::readLists() {
    auto& s = program_.system;
    // Empty lists give 0 and 1000, so after this call an open total maximum is 1000, no longer the
    // 0 set at opening.
    s.TopFivePlusFiveTotalMin = ListValue(Combo1_[0], false);
    s.TopFivePlusFiveTotalMax = ListValue(Combo2_[0], true);
    for (int r = 1; r <= 10; ++r) {
        s.TopFivePlusFiveRankMin[static_cast<std::size_t>(r)] = ListValue(Combo1_[static_cast<std::size_t>(r)], false);
        s.TopFivePlusFiveRankMax[static_cast<std::size_t>(r)] = ListValue(Combo2_[static_cast<std::size_t>(r)], true);
    }
}

void Top15::ShowSavedStatistics() {
    // The file is read again on each call, so records just added or deleted appear without a
    // separate list to keep in step.
    const auto records = t15::ReadSavedRecords(program_.ProgramFolder);
    Grid::BulkUpdate hold(*MSStatistiche_);
    MSStatistiche_->setColumnCount(static_cast<int>(records.size()) + 1);
    for (std::size_t k = 0; k < records.size(); ++k) {
        // Record k goes to column k + 1; the delete button depends on this order matching the
        // file's.
        const int c = static_cast<int>(k) + 1;
        MSStatistiche_->setColWidthTwips(c, 520);
        MSStatistiche_->setColAlignment(c, Qt::AlignCenter);
        MSStatistiche_->setBackColour(11, c, kTotalColour);
        const auto col = t15::RecordStatistics(records[k], program_.system);
        MSStatistiche_->setText(0, c, QString::fromStdString(records[k].Label));
        for (int r = 1; r <= 10; ++r) {
            const auto& count = col.Counts[static_cast<std::size_t>(r)];
            // A rank without a count is left blank, which keeps it apart from a count of 0.
            MSStatistiche_->setText(r, c, count ? QString::number(*count) : QString());
        }
        MSStatistiche_->setText(11, c, QString::number(col.Total));
    }
}

void Top15::RequestRecalculation() {
    // With immediate calculation off, a change is still passed on while a calculation is in
    // progress, since that one works from the older values.
    if (program_.settings.ImmediateCalculation != 1 && program_.flags.CalculationInProgress == 0) return;
    if (FramSviluppo_->isHidden()) return;
    auto& s = program_.system;
    // The first function prepares the condition and the second sets the active flag back from the
    // check box, because the first may have cleared it for want of chosen features. Here s refers
    // to program_.system itself, so it stays valid after this method returns.
    FramSviluppo_->Recalculate(
        [this, &s] {
            if (s.TopFivePlusFiveActive == 1 && t15::ChosenFeatureCount(s) == 0) s.TopFivePlusFiveActive = 0;
            readLists();
            // Remembered for every mode but 2, the forecast, so that a cancelled window can tell
            // discardColumns that it recalculated the system.
            if (program_.settings.RecalcMode != 2) expandedHere_ = true;
        },
        [this, &s] { s.TopFivePlusFiveActive = CheckCol_->isChecked() ? 1 : 0; });
}

bool Top15::tryClose() {
    // When this call reports that it stopped a calculation, the close is refused and the window
    // stays open.
    if (StopRunningCalculation(program_)) return false;
    auto& s = program_.system;
    if (keepChanges_) {
        if (t15::ChosenFeatureCount(s) == 0) s.TopFivePlusFiveActive = 0;
        // The lists must be read before the maxima are tested, or limits not yet stored would be
        // missed.
        readLists();
        bool anyMax = false;
        for (int r = 1; r <= 10; ++r) anyMax = anyMax || s.TopFivePlusFiveRankMax[static_cast<std::size_t>(r)] < 1000;
        // Total limits alone do not keep the condition active: with a total maximum of 20 and all
        // ten rank maxima empty it is switched off.
        if (!anyMax) s.TopFivePlusFiveActive = 0;
        state_.ChosenCount = t15::ChosenFeatureCount(s);
        // Only the window's next starting state is lost.
        (void)t15::WriteWindowState(program_.ProgramFolder, state_);
        core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        // The condition as it stood at opening, its pre-activation included.
        s.TopFivePlusFiveActive = savedActive_;
        s.TopFivePlusFiveTotalMin = savedTotalMin_;
        s.TopFivePlusFiveTotalMax = savedTotalMax_;
        s.TopFivePlusFiveRankMin = savedRankMin_;
        s.TopFivePlusFiveRankMax = savedRankMax_;
        s.TopFivePlusFiveSelected = savedSelected_;
        discardColumns(expandedHere_);
    }
    return endClose();
}

}  // namespace ui
