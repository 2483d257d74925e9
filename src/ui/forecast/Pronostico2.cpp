/*
 * Runs the dialog that builds a forecast from a twenty-row picchetto and a chosen formula. The
 * constructor builds the controls, loads the picchetto file and repaints the formula rows kept in
 * the system. Picking a formula sets how many of the first eight rows are fixed and how many of
 * rows 9 to 20 are to be chosen. The background colour of the grid rows is the only record of the
 * choice, so painting and reading it must agree. Once the required number is marked, the insert
 * button writes the picchetto and makes the forecast window switch to the formula's match count.
 */
#include "ui/forecast/Pronostico2.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/forecast/Formula.h"
#include "core/forecast/Picchetto.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/DigitBox.h"
#include "ui/common/Grid.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/StatedSize.h"
#include "ui/common/Twips.h"
#include "ui/forecast/Pronostico.h"

namespace ui {

namespace {
// Doubles as the mark of a chosen row: paintRow sets it and rowChosen compares against it, so it
// must stay different from the 0 used for unmarked rows.
constexpr int kGreen = 65280;
constexpr int kHelpTopic = 2093;
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The forecast window may be null; ComPosStampa_Click then only stores the new match count in the
// system.
Pronostico2::Pronostico2(core::Program& program, Pronostico* forecastWindow, QWidget* parent)
    : QDialog(parent), program_(program), forecastWindow_(forecastWindow) {
    setObjectName("Pronostico2");
    KeepPlace(this, program_, "Pronostico2");
    setWindowTitle("Formula Pronostico");
    SetHelpTopic(this, kHelpTopic, &program_);
    // With no set number yet, the counts start at 8 fixed and 5 chosen rows, which add up to the
    // 13. CombInGioco_Click replaces both counts as soon as a formula is picked or restored.
    if (program_.forecast.PicchettoSetNumber == 0) {
        program_.forecast.PicchettoSetNumber = 13;
        FixedRowCount = 8;
        ChoiceRowCount = 5;
    }
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Formula Da Giocare", this));
    CombInGioco = new QComboBox(this);
    CombInGioco->setObjectName("CombInGioco");
    // The item's position is used later as the index into kFormulas, so the list must keep the
    // table's order, unsorted and without extra entries.
    for (const auto& f : core::Pronostico2::kFormulas) CombInGioco->addItem(f.item);
    // Starts with no formula selected; the handlers that need one return on a negative index.
    CombInGioco->setCurrentIndex(-1);
    top->addWidget(CombInGioco);
    Cancella[2] = new QPushButton("<--  Faccio io", this);
    // The arrow that opens the caption would touch the border at the style's own narrow margins.
    Cancella[2]->setMinimumWidth(Cancella[2]->sizeHint().width() + Cancella[2]->fontMetrics().averageCharWidth());
    top->addWidget(Cancella[2]);
    top->addStretch();
    root->addLayout(top);
    // The contest's data and the buttons stand in a column beside the grids, so the window keeps its
    // own width and height with the twenty rows in view.
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel("Dati. Picchetto Tecnico:", this));
    auto* data = new QGridLayout;
    const char* labels[] = {"G.", "M:", "Concorso N°", "A:"};
    int column = 0;
    // Index 2, the contest, comes first and fills row 0 without moving the column. The date parts
    // then share row 2: day in columns 0 and 1, month in 2 and 3, year in 4 and 5. The boxes keep
    // their indices, which LoadTwentyRowPicchetto relies on.
    for (int i : {2, 0, 1, 3}) {
        const int row = i == 2 ? 0 : 2;
        if (i == 0) data->addWidget(new QLabel("Data:", this), 1, 0, 1, 6);
        if (i != 2 || column == 0) data->addWidget(new QLabel(labels[i], this), row, i == 2 ? 0 : column);
        TextNumUsc[i] = new QLineEdit(this);
        TextNumUsc[i]->setObjectName(QString("TextNumUsc_%1").arg(i));
        KeepDigitsReadable(TextNumUsc[i], i == 3 ? 4 : i == 2 ? 3 : 2, Px(700));
        data->addWidget(TextNumUsc[i], row, i == 2 ? 1 : column + 1, 1, i == 2 ? 3 : 1);
        if (i != 2) column += 2;
    }
    data->setColumnStretch(6, 1);
    side->addLayout(data);
    side->addStretch();

    auto makeGrid = [this](const char* name, int rows, int first) {
        auto* g = new Grid(this);
        g->setObjectName(name);
        g->setShape(rows, 3, 0, 0);
        for (int r = 0; r < rows; ++r) g->setRowHeightTwips(r, 320);
        (void)first;
        return g;
    };
    MSFlSquadrea = makeGrid("MSFlSquadrea", 8, 1);
    MSFlSquadreaP = makeGrid("MSFlSquadreaP", 8, 1);
    MSFlSquadrea2 = makeGrid("MSFlSquadrea2", 12, 9);
    MSFlSquadrea2P = makeGrid("MSFlSquadrea2P", 12, 9);
    for (Grid* g : {MSFlSquadrea, MSFlSquadrea2}) {
        g->setColWidthTwips(0, 330);
        g->setColWidthTwips(1, 1410);
        g->setColWidthTwips(2, 1410);
    }
    for (Grid* g : {MSFlSquadreaP, MSFlSquadrea2P})
        for (int c = 0; c < 3; ++c) g->setColWidthTwips(c, 370);
    // Numbers the slip rows: 1 to 8 in the upper grid, 9 to 20 in the lower one, the same split
    // that paintRow and rowChosen use.
    for (int r = 0; r < 8; ++r) MSFlSquadrea->setText(r, 0, QString::number(r + 1));
    for (int r = 0; r < 12; ++r) MSFlSquadrea2->setText(r, 0, QString::number(r + 9));
    auto* grids = new QGridLayout;
    grids->addWidget(MSFlSquadrea, 0, 0);
    grids->addWidget(MSFlSquadreaP, 0, 1);
    grids->addWidget(MSFlSquadrea2, 1, 0);
    grids->addWidget(MSFlSquadrea2P, 1, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(grids);
    middle->addLayout(side, 1);
    root->addLayout(middle, 1);
    KeepRowsInLine({MSFlSquadrea, MSFlSquadreaP});
    KeepRowsInLine({MSFlSquadrea2, MSFlSquadrea2P});

    auto* buttons = new QHBoxLayout;
    ComPosStampa = new QPushButton("Inserisci Pronostico", this);
    ComPosStampa->setObjectName("ComPosStampa");
    ComPosStampa->setToolTip("Inserisci Pronostico");
    Cancella[0] = new QPushButton("OK", this);
    Cancella[1] = new QPushButton(" Annulla ", this);
    // Has to follow the creation of all three buttons; index 2 was made earlier, beside the
    // formula list.
    for (int i = 0; i < 3; ++i) Cancella[i]->setObjectName(QString("Cancella_%1").arg(i));
    ImageHelp = new QToolButton(this);
    ImageHelp->setObjectName("ImageHelp");
    ImageHelp->setText("?");
    ImageHelp->setToolTip(" Help ");
    auto* helpRow = new QHBoxLayout;
    helpRow->addWidget(ComPosStampa);
    helpRow->addWidget(ImageHelp);
    side->addLayout(helpRow);
    buttons->addStretch();
    buttons->addWidget(Cancella[0]);
    buttons->addWidget(Cancella[1]);
    side->addLayout(buttons);
    ResizeToStated(this, PxSize(8655, 7800));

    // The activated signal comes only from a choice by the user, so setting the index from code
    // does not run the handler; ShowFormulaRows calls it itself.
    connect(CombInGioco, &QComboBox::activated, this, [this](int) { CombInGioco_Click(); });
    connect(MSFlSquadrea, &Grid::cellClickedAt, this, [this](int, int) { MSFlSquadrea_Click(); });
    connect(MSFlSquadreaP, &Grid::cellClickedAt, this, [this](int, int) { MSFlSquadrea_Click(); });
    connect(MSFlSquadrea2, &Grid::cellClickedAt, this, [this](int r, int) { MSFlSquadrea2_Click(r); });
    connect(MSFlSquadrea2P, &Grid::cellClickedAt, this, [this](int r, int) { MSFlSquadrea2_Click(r); });
    connect(ImageHelp, &QToolButton::clicked, this, [this] { ShowHelp(program_, kHelpTopic); });
    connect(Cancella[2], &QPushButton::clicked, this, [this] { AutomaticChoice(); });
    // Both buttons end the dialog as rejected; only ComPosStampa_Click accepts it.
    connect(Cancella[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(Cancella[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(ComPosStampa, &QPushButton::clicked, this, [this] { RunGuarded(this, "Pronostico2", [&] { ComPosStampa_Click(); }); });

    LoadTwentyRowPicchetto();
    // Needs the filled formula list and all four grids, since it selects an item and paints rows.
    ShowFormulaRows();
    // Also covers the case where no formula was restored. After a restore the button stays off
    // until a click in the later rows or an automatic choice completes the count again.
    ComPosStampa->setEnabled(false);
}

void Pronostico2::LoadTwentyRowPicchetto() {
    twenty_ = core::PicchettoFile::Record(core::PicchettoFile::kTwentyRows);
    const auto outcome = core::PicchettoFile::Read(program_.PathOf("picchetto\\picchetto20.qmg"), twenty_);
    ReportRefusedFile(this, outcome.problem);
    // A file that opened but is incomplete still passes on its contest number, provided it is not
    // zero; a complete one passes it on whatever it is.
    if (outcome.opened && twenty_.Contest != 0) program_.picchetto.PicchettoContestNumber = std::to_string(twenty_.Contest);
    if (!outcome.complete) return;  // the grids are filled only from a whole file
    program_.picchetto.PicchettoContestNumber = std::to_string(twenty_.Contest);
    for (int r = 0; r < 20; ++r) {
        // Index 7 is the last row of the upper grids; index 8 becomes row 0 of the lower ones.
        Grid* teams = r < 8 ? MSFlSquadrea : MSFlSquadrea2;
        Grid* pct = r < 8 ? MSFlSquadreaP : MSFlSquadrea2P;
        const int gr = r < 8 ? r : r - 8;
        // Shown without the padding blanks, which would push the name out of its cell.
        teams->setText(gr, 1, Q(core::PicchettoFile::TrimBlanks(twenty_.Home[r])));
        teams->setText(gr, 2, Q(core::PicchettoFile::TrimBlanks(twenty_.Away[r])));
        for (int s = 0; s < 3; ++s) pct->setText(gr, s, QString::number(twenty_.Values[r][s]));
    }
    TextNumUsc[2]->setText(QString::number(twenty_.Contest));
    const auto parts = core::PicchettoFile::SplitDatePlain(twenty_.Date);
    TextNumUsc[0]->setText(Q(parts.Day));
    TextNumUsc[1]->setText(Q(parts.Month));
    TextNumUsc[3]->setText(Q(parts.Year));
}

// Takes a slip row from 1 to 20, not a grid row: 8 is row 7 of the upper pair, 9 is row 0 of the
// lower pair and 20 is row 11. Team and value grids are painted together so that a row reads as
// one.
void Pronostico2::paintRow(int slipRow, bool chosen) {
    Grid* teams = slipRow <= 8 ? MSFlSquadrea : MSFlSquadrea2;
    Grid* pct = slipRow <= 8 ? MSFlSquadreaP : MSFlSquadrea2P;
    const int gr = slipRow <= 8 ? slipRow - 1 : slipRow - 9;
    for (int c = 0; c < 3; ++c) {
        teams->setBackColour(gr, c, chosen ? kGreen : 0);
        pct->setBackColour(gr, c, chosen ? kGreen : 0);
    }
}

// Looking at column 0 of the team grid is enough, because paintRow colours the whole row at once.
bool Pronostico2::rowChosen(int slipRow) const {
    const Grid* teams = slipRow <= 8 ? MSFlSquadrea : MSFlSquadrea2;
    return teams->backColour(slipRow <= 8 ? slipRow - 1 : slipRow - 9, 0) == kGreen;
}

int Pronostico2::chosenAmongLater() const {
    int n = 0;
    for (int r = 9; r <= 20; ++r) n += rowChosen(r);
    return n;
}

// Element 0 holds the formula's list position, with 0 taken as nothing to restore; elements 1 to
// 20 hold 1 for a chosen row.
void Pronostico2::ShowFormulaRows() {
    const auto& rows = program_.system.FormulaRows;
    if (rows[0] == 0) return;
    // Keeps CombInGioco_Click from painting the formula's default rows, so the stored ones alone
    // decide the colours.
    restoring_ = true;
    CombInGioco->setCurrentIndex(rows[0]);
    CombInGioco_Click();
    restoring_ = false;
    for (int r = 1; r <= 8; ++r)
        if (rows[r] == 1) paintRow(r, true);
    for (int r = 9; r <= 20; ++r) paintRow(r, rows[r] == 1);
}

// Returns to the formula's starting state: the first FixedRowCount rows marked, all later choices
// dropped.
void Pronostico2::repaintFormula() {
    for (int r = 1; r <= 8; ++r) paintRow(r, r <= FixedRowCount);
    for (int r = 9; r <= 20; ++r) paintRow(r, false);
}

void Pronostico2::CombInGioco_Click() {
    const int pos = CombInGioco->currentIndex();
    if (pos < 0) return;
    const auto& f = core::Pronostico2::kFormulas[pos];
    FixedRowCount = f.fixedRows;
    ChoiceRowCount = f.choiceRows;
    Cancella[2]->setVisible(f.automatic);
    ComPosStampa->setEnabled(false);
    if (!restoring_) repaintFormula();
}

// A click on any of the first eight rows does not toggle it; it resets the whole choice.
void Pronostico2::MSFlSquadrea_Click() {
    repaintFormula();
    ComPosStampa->setEnabled(false);
}

void Pronostico2::MSFlSquadrea2_Click(int row) {
    const int slip = row + 9;
    if (slip < 9 || slip > 20) return;
    if (!rowChosen(slip)) {
        // Marks past the limit are ignored: with five to choose, a sixth click changes nothing
        // until one of the five is unmarked.
        if (chosenAmongLater() < ChoiceRowCount) paintRow(slip, true);
    } else if (ChoiceRowCount > 0) {
        paintRow(slip, false);
    }
    // Only the exact count enables insertion, so unmarking one row disables it again.
    ComPosStampa->setEnabled(ChoiceRowCount > 0 && chosenAmongLater() == ChoiceRowCount);
}

void Pronostico2::AutomaticChoice() {
    const int pos = CombInGioco->currentIndex();
    if (pos < 0) return;
    // The choice goes through the system's own FormulaRows, which is then read back to paint the
    // grids.
    core::Pronostico2::AutomaticChoice(twenty_, pos, program_.system.FormulaRows);
    const auto& rows = program_.system.FormulaRows;
    for (int r = 1; r <= 8; ++r)
        if (rows[r] == 1) paintRow(r, true);
    for (int r = 9; r <= 20; ++r) paintRow(r, rows[r] == 1);
    ComPosStampa->setEnabled(ChoiceRowCount > 0 && chosenAmongLater() == ChoiceRowCount);
}

void Pronostico2::ComPosStampa_Click() {
    const int pos = CombInGioco->currentIndex();
    if (pos < 0) return;
    std::vector<int> chosen;
    // Collects the slip numbers in ascending order, fixed rows included, from the colours on
    // screen.
    for (int r = 1; r <= 20; ++r)
        if (rowChosen(r)) chosen.push_back(r);
    const auto out = core::Pronostico2::WriteFormulaPicchetto(program_, program_.system, program_.forecast, program_.picchetto, twenty_, pos, chosen);
    // A failed save is reported, but the match count is still switched and the dialog still
    // closes.
    if (!out.error.empty())
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il picchetto della formula non è stato salvato:", Q(out.error)}, QString("Errore:"));
    const int n = core::Pronostico2::kFormulas[pos].matches;
    // The switch must run even at the same count: it reads the picchetto just written back.
    const int columnsCount = program_.system.MatchCount;
    program_.system.MatchCount = 1;
    if (forecastWindow_) forecastWindow_->SetMatchCountText(n, columnsCount);
    else program_.system.MatchCount = n;
    accept();
}

}  // namespace ui
