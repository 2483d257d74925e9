/*
 * Counts, for one sign or for the forecast, how the chosen archive contests spread over the
 * possible numbers of matches, and shows one grid row per number. The buttons set mode_, and
 * ComputeSignStatistics() then reads the archive selection again and rewrites the cells. The grid
 * is laid out once at construction, before the first computation, and again only when a result
 * needs more rows than it has.
 */
#include "ui/forecast/PronosticoFreq.h"

#include <QGroupBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Modal.h"
#include "ui/archive/Ricerca.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"

namespace ui {

PronosticoFreq::PronosticoFreq(core::Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName("PronosticoFreq");
    KeepPlace(this, program_, "PronosticoFreq");
    setWindowTitle("Statistiche Segni:");
    auto* root = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* frame = new QVBoxLayout(Frame1);
    MSFLStatistiche = new Grid(Frame1);
    MSFLStatistiche->setObjectName("MSFLStatistiche");
    frame->addWidget(MSFLStatistiche);
    root->addWidget(Frame1, 1);
    auto* buttons = new QHBoxLayout;
    // The first number is the index in ComSegno and the argument of ComSegno_Click, not the
    // position: button 4 is placed before button 3, so that the closing button ends this group.
    const std::pair<int, const char*> defs[] = {{0, "Segno 1"}, {1, "Segno x"}, {2, "Segno 2"}, {4, "Pronostico"}, {3, "Chiudi"}};
    for (auto [index, text] : defs) {
        ComSegno[index] = new QPushButton(text, this);
        ComSegno[index]->setObjectName(QString("ComSegno_%1").arg(index));
        buttons->addWidget(ComSegno[index]);
        // The init-capture gives each handler its own copy of the index, since the loop's binding
        // is gone by the time a button is clicked.
        connect(ComSegno[index], &QPushButton::clicked, this, [this, i = index] { ComSegno_Click(i); });
    }
    Cancella = new QPushButton("Ricerca", this);
    Cancella->setObjectName("Cancella");
    Cancella->setToolTip("  Impostazione di ricerca ");
    buttons->addWidget(Cancella);
    connect(Cancella, &QPushButton::clicked, this, [this] {
        // A new selection of contests gives new statistics at once.
        Ricerca selection(program_, false, this);
        // The outcome of the dialog is not looked at, so the statistics are computed again however
        // it was closed.
        RunModal(selection);
        ComputeSignStatistics();
    });
    root->addLayout(buttons);
    SetUpStatisticsGrid();
    ComputeSignStatistics();
}

void PronosticoFreq::SetUpStatisticsGrid() {
    Grid& g = *MSFLStatistiche;
    // The values run from 0 to the match count, hence the + 1, and there are at least 14 of them:
    // 10 or 13 matches give 0 to 13, 14 matches give 0 to 14. One more row holds the headings.
    const int values = std::max(14, program_.system.MatchCount + 1);
    g.setShape(values + 1, 6, 1, 0);
    const char* heads[] = {"Val.", "Usciti", "Frequen", "Ritardo", "Rit.Max", "Ciclo"};
    const int widths[] = {350, 800, 700, 800, 800, 500};
    for (int c = 0; c < 6; ++c) {
        g.setText(0, c, heads[c]);
        g.setColWidthTwips(c, widths[c]);
        g.setColAlignment(c, Qt::AlignCenter);
    }
    g.fitColumnsToFixedRows();
    const int height = core::PronosticoFreq::RowHeightTwips(program_.system.MatchCount);
    for (int v = 0; v < values; ++v) {
        g.setText(v + 1, 0, QString::number(v));
        g.setRowHeightTwips(v + 1, height);
    }
    // The grid shows every column and the values 0 to the match count without scrolling; the
    // row heights make those rows fill the same height whatever the count.
    const int shownRows = std::min(g.rowCount(), program_.system.MatchCount + 2);
    // Both sums start with the frame on two sides. They use the real pixel sizes, so they must
    // follow the column fitting and the row heights set above.
    int width = 2 * g.frameWidth(), gridHeight = 2 * g.frameWidth();
    for (int c = 0; c < g.columnCount(); ++c) width += g.columnWidth(c);
    for (int r = 0; r < shownRows; ++r) gridHeight += g.rowHeight(r);
    g.setMinimumSize(width, gridHeight);
}

void PronosticoFreq::ComSegno_Click(int index) {
    if (index == 3) {
        close();
        return;
    }
    // Index 3 has already returned, so only 0, 1, 2 and 4 reach this cast. They have to stay equal
    // to the values of the Mode enumeration.
    mode_ = static_cast<core::PronosticoFreq::Mode>(index);
    ComputeSignStatistics();
}

void PronosticoFreq::ComputeSignStatistics() {
    Frame1->setTitle(core::PronosticoFreq::FrameCaption(mode_));
    std::string problem;
    const auto text = core::files::ReadText(program_.PathOf("enal\\archivio2.cn2"), core::files::ReadBounds::Archive, &problem);
    if (!text) return ReportRefusedFile(this, problem);  // the grid keeps what it showed
    const int count = program_.tables.ArchiveContestCount;
    const int n = program_.system.MatchCount;
    const auto contests = core::ReadArchiveSelection(*text, count);
    const auto rows = core::PronosticoFreq::ComputeSignStatistics(contests, count, mode_, program_.system.Forecast, n);
    // The match count is read afresh at each computation and may have grown since the grid was
    // laid out. The grid must have its rows before the cells are written.
    if (MSFLStatistiche->rowCount() < static_cast<int>(rows.size()) + 1) SetUpStatisticsGrid();
    Grid& g = *MSFLStatistiche;
    Grid::BulkUpdate hold(g);
    for (const auto& row : rows) {
        // Row 0 holds the headings, so value 0 goes to row 1 and value 13 to row 14.
        const int r = row.value + 1;
        g.setText(r, 1, QString::number(row.outings));
        g.setText(r, 2, QString::fromStdString(row.frequency));
        g.setText(r, 3, QString::number(row.delay));
        g.setText(r, 4, QString::number(row.longestDelay));
        g.setText(r, 5, QString::fromStdString(row.cycle));
        using C = core::PronosticoFreq::Row::Colour;
        // Colours carry red in the lowest byte: 255 is pure red, and 33023 = 128 * 256 + 255 is
        // orange. The colour and the bold type are set for black rows too, which wipes the marking
        // of an earlier mode.
        g.setForeColour(r, 5, row.colour == C::Red ? 255 : row.colour == C::Orange ? 33023 : 0);
        g.setBold(r, 5, row.colour != C::Black);
    }
}

}  // namespace ui
