/*
 * Proposes forecasts from the picchetto on three pages that share one grid: a ladder of forecasts,
 * a forecast for a wanted coverage, and four generated systems. TableMode says which page shows;
 * Comman_Click() moves it on, lays the grid out and fills it. The user picks a column, and
 * CommAdatta_Click() reads that column's texts back from the grid, either as the program's
 * forecast or, on the third page, as a filter column. The cell texts are therefore data and not
 * just display: a change in layout or format has to be matched in ApplyForecast() and
 * AddFilterColumn(). The forecast window may be absent and is checked before use.
 */
#include "ui/forecast/Statist26.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/forecast/Forecast.h"
#include "core/forecast/Picchetto.h"
#include "core/forecast/PicchettoForecasts.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/forecast/Pronostico.h"

namespace ui {

namespace {
// 255 * 256: green is the middle byte in the packing that Rgb() below uses.
constexpr int kGreen = 65280;
// Red goes into the lowest byte and blue into the third: Rgb(192, 255, 255) is 192 + 65280 +
// 16711680 = 16777152.
int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
const int kBackground = Rgb(192, 255, 255);
const int kOrange = Rgb(255, 224, 192);
const int kPink = Rgb(255, 192, 192);
const int kMint = Rgb(192, 255, 192);
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Rows 1-3 and 7-9 take the first colour, rows 4-6 and 10-14 the second.
int RowColour(int row, int first, int second) {
    if ((row >= 1 && row <= 3) || (row >= 7 && row <= 9)) return first;
    if ((row >= 4 && row <= 6) || (row >= 10 && row <= 14)) return second;
    // Row 0 and rows from 15 on belong to neither group. The callers take 0 as "leave the cell
    // alone" and not as black.
    return 0;
}

std::vector<core::Statist26::Percentages> PicchettoOf(const core::Program& program) {
    std::vector<core::Statist26::Percentages> out;
    for (int m = 0; m < program.system.MatchCount; ++m) {
        core::Statist26::Percentages p{};
        // Rounds halves to the even neighbour, so 44.5 gives 44 and 45.5 gives 46. The three pages
        // get their percentages here and so start from the same whole numbers.
        for (int s = 0; s < 3; ++s) p[s] = static_cast<int>(core::text::RoundHalfEven(program.picchetto.PicchettoValues[m][s]));
        out.push_back(p);
    }
    return out;
}
}  // namespace

// Builds the widgets once; what the grids hold comes from Comman_Click(). A null forecastWindow is
// allowed: the program's data is then changed without any window being updated.
Statist26::Statist26(core::Program& program, Pronostico* forecastWindow, QWidget* parent)
    : QDialog(parent), program_(program), forecastWindow_(forecastWindow) {
    setObjectName("Statist26");
    KeepPlace(this, program_, "Statist26");
    setWindowTitle("Pronostici sul Picchetto:");
    SetHelpTopic(this, 0, &program_);
    auto* root = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    MSFlSistPicch = new Grid(this);
    MSFlSistPicch->setObjectName("MSFlSistPicch");
    MSFSist = new Grid(this);
    MSFSist->setObjectName("MSFSist");
    grids->addWidget(MSFlSistPicch, 1);
    grids->addWidget(MSFSist);
    root->addLayout(grids, 1);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Evidenziare la perc% che si vuole coprire per lelaborazione di un sistema", this);
    Label2->setObjectName("Label2");
    root->addWidget(Label1);
    root->addWidget(Label2);
    auto* buttons = new QHBoxLayout;
    Comman = new QPushButton(this);
    Comman->setObjectName("Comman");
    CommAdatta = new QPushButton(this);
    CommAdatta->setObjectName("CommAdatta");
    Cancella = new QPushButton("OK", this);
    Cancella->setObjectName("Cancella");
    ImageHelp = new QToolButton(this);
    ImageHelp->setObjectName("ImageHelp");
    ImageHelp->setText("?");
    ImageHelp->setToolTip(" Help ");
    // The two buttons' captions name the page they lead to: each is as wide as its widest caption,
    // so that the buttons after them stay where they are whichever page shows.
    const auto widest = [](QPushButton* b, std::initializer_list<const char*> captions) {
        int width = 0;
        for (const char* c : captions) {
            // The size hint depends on the caption the button has at that moment, so each caption
            // is put on in turn. The last one stays until Comman_Click() sets the right one.
            b->setText(c);
            width = std::max(width, b->sizeHint().width());
        }
        b->setMinimumWidth(width);
    };
    widest(Comman, {"Genera Pronostico", "Genera Colonne Filtro", "Genera Sistemi"});
    widest(CommAdatta, {"Adatta al Pronostico", "Adatta alle Colonne Filtro"});
    buttons->addWidget(Comman);
    buttons->addWidget(CommAdatta);
    buttons->addStretch();
    buttons->addWidget(ImageHelp);
    buttons->addWidget(Cancella);
    root->addLayout(buttons);
    // At least 8865 twips wide; the height is fixed.
    setMinimumWidth(Px(8865));
    setFixedHeight(Px(7470));
    resize(PxSize(8865, 7470));

    connect(Comman, &QPushButton::clicked, this, [this] { Comman_Click(); });
    connect(CommAdatta, &QPushButton::clicked, this, [this] { RunGuarded(this, "Statist26", [&] { CommAdatta_Click(); }); });
    connect(Cancella, &QPushButton::clicked, this, &QDialog::reject);
    connect(ImageHelp, &QToolButton::clicked, this, [this] { ShowHelp(program_, HelpTopicOf(this)); });
    // The clicked cell's coordinates are dropped, because the handler asks the grid for its
    // current column.
    connect(MSFlSistPicch, &Grid::cellClickedAt, this, [this](int, int) { MSFlSistPicch_Click(); });
    connect(MSFSist, &Grid::currentMoved, this, [this](int, int, int, int) { MSFSist_SelChange(); });
    // Shows the first page. It touches both grids, both labels and two of the buttons, so it has
    // to come after they are all made.
    Comman_Click();
}

// Goes to the next page. The grid is hidden, emptied and cut down to a small plain shape first, so
// that no text, fixed row or fixed column of the last page survives into the next layout; it is
// shown again when the page is complete.
void Statist26::Comman_Click() {
    MSFlSistPicch->hide();
    MSFlSistPicch->clear();
    MSFlSistPicch->setShape(3, 3, 0, 0);
    MSFlSistPicch->setWordWrap(false);
    // Off until a cell of the new page is clicked, see MSFlSistPicch_Click().
    CommAdatta->setEnabled(false);
    // Runs 1, 2, 3 and back to 1. It is set before any layout, since MSFSist_SelChange() does
    // nothing unless TableMode is already 2.
    TableMode = TableMode + 1 > 3 ? 1 : TableMode + 1;
    const bool page2 = TableMode == 2;
    Label1->setVisible(page2);
    Label2->setVisible(page2);
    MSFSist->setVisible(page2);
    switch (TableMode) {
    case 1:
        CommAdatta->setText("Adatta al Pronostico");
        Comman->setText("Genera Pronostico");
        MSFlSistPicch->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        MSFlSistPicch->setGridLines(Grid::GridLines::Flat);
        LayOutForecastTable();
        BuildForecastTable();
        break;
    case 2:
        CommAdatta->setText("Adatta al Pronostico");
        Comman->setText("Genera Colonne Filtro");
        MSFlSistPicch->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        MSFlSistPicch->setGridLines(Grid::GridLines::Inset);
        LayOutCoverageGrid();
        // Fills the page through the selection handler, so opening it and choosing another
        // percentage take the same path.
        MSFSist_SelChange();
        break;
    default:
        CommAdatta->setText("Adatta alle Colonne Filtro");
        Comman->setText("Genera Sistemi");
        MSFlSistPicch->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        MSFlSistPicch->setGridLines(Grid::GridLines::Inset);
        // The captions of the generated systems take the two lines of their tall header row.
        MSFlSistPicch->setWordWrap(true);
        LayOutGeneratedSystems();
        BuildGeneratedSystems();
        break;
    }
    // Column 2 is the first one after the two team names on each of the three pages.
    MSFlSistPicch->setCurrent(1, 2);
    MSFlSistPicch->show();
}

void Statist26::paintTeamRows(int first, int second) {
    // Stops at the grid's own row count or at row 14, whichever comes first, and paints only the
    // two team columns.
    for (int r = 1; r < MSFlSistPicch->rowCount() && r <= 14; ++r)
        for (int c = 0; c < 2; ++c) {
            const int colour = RowColour(r, first, second);
            if (colour) MSFlSistPicch->setBackColour(r, c, colour);
        }
}

void Statist26::LayOutForecastTable() {
    Grid& g = *MSFlSistPicch;
    // 28 columns are the two team names and 26 forecasts. The 20 rows are the heading, 14 matches,
    // a row of dashes at 15 and four totals at 16 to 19; BuildForecastTable() writes by these
    // positions.
    g.setShape(20, 28, 1, 2);
    Grid::BulkUpdate hold(g);
    for (int r = 0; r < 20; ++r) {
        g.setRowHeightTwips(r, 290);
        // The ground colour goes on first, because the team rows, the dashes and the totals are
        // painted over it further down.
        for (int c = 0; c < 28; ++c) g.setBackColour(r, c, kBackground);
    }
    g.setColWidthTwips(0, 1400);
    g.setColWidthTwips(1, 1400);
    for (int c = 2; c < 28; ++c) {
        g.setColWidthTwips(c, 800);
        g.setColAlignment(c, Qt::AlignCenter);
        // Numbers the forecasts from 1: column 2 is headed 1 and column 27 is headed 26.
        g.setText(0, c, Q(core::text::Str(static_cast<long long>(c - 1))));
        g.setText(15, c, "--------------");
        g.setBackColour(15, c, Rgb(236, 224, 237));
    }
    for (int m = 0; m < program_.system.MatchCount; ++m) {
        g.setText(m + 1, 0, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.HomeTeams[m])));
        g.setText(m + 1, 1, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.AwayTeams[m])));
    }
    const char* captions[] = {"Fisse   ---->", "Doppie  ---->", "Triple  ---->", "Colonne ---->"};
    for (int i = 0; i < 4; ++i) {
        g.setText(16 + i, 1, captions[i]);
        g.setBackColour(16 + i, 0, kMint);
        g.setBackColour(16 + i, 1, kMint);
    }
    paintTeamRows(kOrange, kPink);
    g.setBackColour(15, 0, kOrange);
    g.setBackColour(15, 1, kOrange);
}

void Statist26::BuildForecastTable() {
    const auto ladder = core::Statist26::BuildForecastTable(PicchettoOf(program_));
    if (!ladder) return;  // a zero percentage: the grid keeps its layout
    Grid& g = *MSFlSistPicch;
    Grid::BulkUpdate hold(g);
    // The limits of 26 forecasts here and 14 matches below keep the writing inside the layout:
    // forecast 25, counted from 0, goes to column 27, and match 13 to row 14, just above the
    // dashes.
    for (std::size_t k = 0; k < ladder->size() && k < 26; ++k) {
        const auto& f = (*ladder)[k];
        const int col = static_cast<int>(k) + 2;
        // The padded text is also what ApplyForecast() later reads back, so ForecastCodeFromText()
        // has to understand the padding.
        for (std::size_t m = 0; m < f.texts.size() && m < 14; ++m) g.setText(static_cast<int>(m) + 1, col, Q(core::Statist26::PaddedLadderText(f.texts[m])));
        g.setText(16, col, Q(core::text::Str(static_cast<long long>(f.fixed))));
        g.setText(17, col, Q(core::text::Str(static_cast<long long>(f.doubles))));
        g.setText(18, col, Q(core::text::Str(static_cast<long long>(f.triples))));
        g.setText(19, col, QString::number(static_cast<long long>(f.columns)));
    }
    // The counts run to seven digits; the row of dashes above them is a filler that may be cut.
    g.fitColumnsToRows(16, 19);
}

void Statist26::LayOutCoverageGrid() {
    // One row for each percentage from 0 to 100, so the row number equals the number written in
    // it.
    MSFSist->setShape(101, 1, 0, 0);
    for (int i = 0; i <= 100; ++i) {
        MSFSist->setText(i, 0, QString::number(i));
        MSFSist->setRowHeightTwips(i, 350);
    }
    MSFSist->setColWidthTwips(0, 700);
    MSFSist->setColAlignment(0, Qt::AlignCenter);
    Grid& g = *MSFlSistPicch;
    // The heading, 14 matches and the column total in row 15. Below 14 matches the rows in between
    // keep their colour but get no text.
    g.setShape(16, 3, 1, 0);
    g.setColWidthTwips(0, 1430);
    g.setColWidthTwips(1, 1430);
    g.setColWidthTwips(2, 1200);
    g.setColAlignment(2, Qt::AlignCenter);
    g.setRowHeightTwips(0, 500);
    for (int r = 1; r < 16; ++r) g.setRowHeightTwips(r, 330);
    g.setText(0, 2, "Sistema");
    g.setText(15, 0, "Numero");
    g.setText(15, 1, "Colonne --->");
    for (int m = 0; m < program_.system.MatchCount; ++m) {
        g.setText(m + 1, 0, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.HomeTeams[m])));
        g.setText(m + 1, 1, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.AwayTeams[m])));
    }
    for (int c = 0; c < 3; ++c) {
        g.setBackColour(0, c, kBackground);
        g.setBackColour(15, c, kMint);
    }
    paintTeamRows(kOrange, kPink);
    // Without a current row MSFSist_SelChange() would return at once and the page would open with
    // no forecast. A row that is already current is kept.
    if (MSFSist->row() < 0) MSFSist->setCurrent(0, 0);
}

void Statist26::MSFSist_SelChange() {
    // The percentage list can report a move while another page is showing; writing then would
    // overwrite that page's cells.
    if (TableMode != 2 || MSFSist->row() < 0) return;
    BuildCoverageForecast(core::Statist26::CoverageTarget(core::text::Val(MSFSist->text(MSFSist->row(), 0).toStdString())));
}

void Statist26::BuildCoverageForecast(int target) {
    const auto f = core::Statist26::BuildCoverageForecast(PicchettoOf(program_), target);
    // With no forecast for the target, the column, the total and the label keep what they showed
    // before.
    if (!f) return;
    for (std::size_t m = 0; m < f->texts.size() && m < 14; ++m) MSFlSistPicch->setText(static_cast<int>(m) + 1, 2, Q(f->texts[m]));
    MSFlSistPicch->setText(15, 2, Q(core::text::Str(f->columns)));
    // Only the total in row 15 decides the width, as it can be longer than the signs above it.
    MSFlSistPicch->fitColumnsToRows(15, 15);
    Label1->setText(Q(f->label));
}

void Statist26::LayOutGeneratedSystems() {
    Grid& g = *MSFlSistPicch;
    // Two team columns, the base signs in column 2 and the four generated systems in columns 3 to
    // 6. Row 15 holds the range of each system, which AddFilterColumn() parses.
    g.setShape(16, 7, 1, 0);
    g.setRowHeightTwips(0, 500);
    for (int r = 1; r < 16; ++r) g.setRowHeightTwips(r, 330);
    const char* heads[] = {"Colonna Base Pic.", "Base", "Variante", "Sorprese", "Super Sorprese"};
    for (int c = 2; c < 7; ++c) {
        g.setText(0, c, heads[c - 2]);
        g.setColWidthTwips(c, c <= 4 ? 850 : 950);
        g.setColAlignment(c, Qt::AlignCenter);
    }
    g.setColWidthTwips(0, 1430);
    g.setColWidthTwips(1, 1430);
    // "Colonna Base Pic." reads on two lines: "Colonna" over "Base Pic.".
    g.setColumnWidth(2, std::max(g.columnWidth(2), g.fontMetrics().horizontalAdvance("Base Pic.") + 10));
    g.setText(15, 2, "Da -->");
    for (int c = 0; c < 7; ++c) {
        g.setBackColour(0, c, kMint);
        g.setBackColour(15, c, kBackground);
        // Here the group colours run across all seven columns, where paintTeamRows() colours only
        // the team names.
        for (int r = 1; r <= 14; ++r) {
            const int colour = RowColour(r, kOrange, kPink);
            if (colour) g.setBackColour(r, c, colour);
        }
    }
}

void Statist26::BuildGeneratedSystems() {
    const int n = program_.system.MatchCount;
    std::string problem;
    const auto ter = core::files::ReadText(program_.PathOf(program_.forecast.DataFolder + "ter.ter"), core::files::ReadBounds::Ter, &problem);
    if (!ter) ReportRefusedFile(this, problem);  // the base signs then come from no ranking, as for a missing file
    // An unreadable ranking is passed on as an empty text, so the page is still built and the four
    // systems, which rest on the picchetto alone, are not affected.
    const auto base = core::Statist26::BaseSignsFromRankFile(ter ? *ter : std::string(), n);
    const auto g = core::Statist26::BuildGeneratedSystems(PicchettoOf(program_));
    Grid& grid = *MSFlSistPicch;
    Grid::BulkUpdate hold(grid);
    for (int m = 0; m < n && m < 14; ++m) {
        for (int c = 0; c < 4; ++c) {
            const std::string& t = g.matches[m].texts[c];
            // A match without signs in this system is shown as two dashes. FilterCodeFromText()
            // gets that same text when the column is adopted.
            grid.setText(m + 1, c + 3, t.empty() ? "--" : Q(t));
        }
        grid.setText(m + 1, 0, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.HomeTeams[m])));
        grid.setText(m + 1, 1, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.AwayTeams[m])));
        grid.setText(m + 1, 2, Q(base[m]));
    }
    // Written in the form that ParseRange() takes apart again, so the two must change together.
    for (int c = 0; c < 4; ++c) grid.setText(15, c + 3, Q(core::Statist26::RangeText(g.ranges[c][0], g.ranges[c][1])));
}

void Statist26::MSFlSistPicch_Click() {
    // On the third page only the four systems can be adopted: columns 0 to 2 hold the team names
    // and the base signs. On the other pages a click anywhere enables the button, and
    // ApplyForecast() itself turns away the team columns.
    if (TableMode == 3) CommAdatta->setEnabled(MSFlSistPicch->col() > 2);
    else CommAdatta->setEnabled(true);
}

// On the third page a filter column is added and the dialog stays open, so several can be added in
// a row. On the other two pages the forecast is replaced and the dialog closes as accepted.
void Statist26::CommAdatta_Click() {
    if (TableMode == 3) {
        AddFilterColumn();
        program_.engine.PendingName = core::kSettingsChanged;
    } else {
        ApplyForecast();
        program_.system.SystemModified = true;
        // The applied forecast is a plain one: any re-working of a column system ends here.
        program_.systemRun.ExpandFromColumnFile = 0;
        if (forecastWindow_) forecastWindow_->ShowReworkMode(false);
        program_.engine.PendingName = core::kSettingsChanged;
    }
    // Lets waiting events, such as repaints, be handled before a recalculation that may follow.
    QApplication::processEvents();
    // Recalculates only when the setting asks for it and the forecast window has supplied the
    // hook; an empty hook must not be called. It runs after the new forecast or filter is in
    // place.
    if (program_.settings.RecalcMode == 1 && forecastWindow_ && forecastWindow_->hooks().runColumnForecast)
        forecastWindow_->hooks().runColumnForecast();
    if (TableMode != 3) accept();
}

// Takes the current column as the new forecast. The final columns of the old forecast are dropped
// first, then the match codes, the totals, the cost and, where there is one, the forecast window
// are brought up to date.
void Statist26::ApplyForecast() {
    const int col = MSFlSistPicch->col();
    if (col <= 1) return;
    // The window's own method is used when there is a window; otherwise the core function clears
    // the program's data directly.
    if (forecastWindow_) forecastWindow_->ClearFinalColumns();
    else core::CaricaSistema::ClearFinalColumns(program_, program_.system);
    program_.system.FullColumnCount = 0;
    const int n = program_.system.MatchCount;
    for (int k = 1; k <= n; ++k) {
        // Grid row k is match k - 1, as row 0 is the heading.
        const auto code = core::Statist26::ForecastCodeFromText(MSFlSistPicch->text(k, col).toStdString());
        if (forecastWindow_) {
            for (int c = 0; c < 3; ++c) forecastWindow_->MSFlPicchetto->setBackColour(k - 1, c, 0);
        }
        if (!code) continue;
        program_.system.Forecast[k - 1] = *code;
        if (forecastWindow_) {
            const uint8_t cells = core::Pronostico::CellsFromCode(*code);
            // Bit c of the mask stands for grid column c: a mask of 5, binary 101, turns columns 0
            // and 2 green.
            for (int c = 0; c < 3; ++c)
                if ((cells >> c) & 1) forecastWindow_->MSFlPicchetto->setBackColour(k - 1, c, kGreen);
        }
    }
    // Only the first n codes count, so codes kept beyond the current match count do not change the
    // totals.
    const auto counts = core::Pronostico::CountForecast(std::span(program_.system.Forecast).first(n));
    // Three signs on each of 14 matches make 3^14 = 4782969 columns, which fits in 32 bits.
    program_.system.FullColumnCount = static_cast<int32_t>(counts.fullColumns);
    program_.system.SystemCostText = core::Midi::FormatCost(counts.fullColumns, program_.settings.ColumnPrice);
    if (forecastWindow_) {
        // The label indexes do not follow the order of the figures: 0, 6 and 5 hold fixed, doubles
        // and triples, 1 the columns and 2 the cost.
        forecastWindow_->Labba[0]->setText(Q(core::text::Str(static_cast<long long>(counts.fixed))));
        forecastWindow_->Labba[6]->setText(Q(core::text::Str(static_cast<long long>(counts.doubles))));
        forecastWindow_->Labba[5]->setText(Q(core::text::Str(static_cast<long long>(counts.triples))));
        forecastWindow_->Labba[1]->setText(Q(core::text::Str(counts.fullColumns)));
        forecastWindow_->Labba[2]->setText(Q(program_.system.SystemCostText));
    }
    MSFlSistPicch->setFocus();
}

void Statist26::AddFilterColumn() {
    const int col = MSFlSistPicch->col();
    // Starts at zero, so matches beyond the current count go in with code 0.
    std::array<int, 14> codes{};
    for (int k = 1; k <= program_.system.MatchCount && k <= 14; ++k)
        codes[k - 1] = core::Statist26::FilterCodeFromText(MSFlSistPicch->text(k, col).toStdString());
    // The range comes from row 15 of the same column, below the 14 match rows. The button is
    // enabled only for columns 3 to 6, where BuildGeneratedSystems() has written one.
    const auto range = core::Statist26::ParseRange(MSFlSistPicch->text(15, col).toStdString());
    // At 10000 filter columns nothing is added, and the grid shown again says so.
    (void)core::Statist26::AddFilterColumn(program_.system, codes, range[0], range[1]);
    if (forecastWindow_ && forecastWindow_->hooks().refreshConditionsGrid) forecastWindow_->hooks().refreshConditionsGrid();
}

void Statist26::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

}  // namespace ui
