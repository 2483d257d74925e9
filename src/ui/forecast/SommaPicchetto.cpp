/*
 * Shows the picchetto in play beside a table of twenty sum bands, all of it built in the
 * constructor. The percentages are rounded to whole numbers once, and those same numbers are both
 * displayed and passed on to count the columns per band. At 13 matches the bands are filled from
 * that count and then from the archive; at other counts the constructor ends before that. The
 * program's data is only read.
 */
#include "ui/forecast/SommaPicchetto.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/forecast/Picchetto.h"
#include "core/app/Text.h"
#include "core/forecast/Forecast.h"
#include "core/forecast/Statistics.h"
#include "ui/app/Avviso.h"
#include "ui/common/Grid.h"

namespace ui {

SommaPicchetto::SommaPicchetto(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("SommaPicchetto");
    setWindowTitle("Percentuale Picchetto");
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Pronostico:", this);
    auto* grids = new QHBoxLayout(frame);
    // Adds each grid to the layout as it is made, so the order of the four calls below is their
    // order from left to right.
    auto make = [&](const char* name) {
        auto* g = new Grid(frame);
        g->setObjectName(name);
        grids->addWidget(g);
        return g;
    };
    MSFlSquadrea = make("MSFlSquadrea");
    MSFPic = make("MSFPic");
    MSFlPicchetto3 = make("MSFlPicchetto3");
    MSFlPicchetto = make("MSFlPicchetto");
    root->addWidget(frame, 1);
    auto* buttons = new QHBoxLayout;
    // The numbers are indexes into Cancella. There is no entry for 2, so Cancella[2] stays null
    // and must not be used without a check.
    const std::pair<int, const char*> defs[] = {{0, "Command1"}, {1, "OK"}, {3, " Annulla "}};
    for (auto [i, text] : defs) {
        Cancella[i] = new QPushButton(text, this);
        Cancella[i]->setObjectName(QString("Cancella_%1").arg(i));
        buttons->addWidget(Cancella[i]);
    }
    root->addLayout(buttons);
    connect(Cancella[1], &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancella[3], &QPushButton::clicked, this, &QDialog::reject);

    const int n = program_.system.MatchCount;
    // One row per match under a heading row; the two band grids have 20 bands under theirs, hence
    // 21.
    MSFlSquadrea->setShape(n + 1, 3, 1, 0);
    MSFPic->setShape(n + 1, 3, 1, 0);
    MSFlPicchetto3->setShape(21, 4, 1, 0);
    MSFlPicchetto->setShape(21, 1, 1, 0);
    const char* teamHeads[] = {"", "   Squadra 1", "   Squadra 2"};
    const char* picHeads[] = {" %1", " %x", " %2"};
    const char* bandHeads[] = {"  Da", "    A", "Colonne", "Flag"};
    const int teamWidths[] = {300, 1440, 1440};
    const int bandWidths[] = {600, 600, 1000, 700};
    for (int c = 0; c < 3; ++c) {
        MSFlSquadrea->setText(0, c, teamHeads[c]);
        MSFlSquadrea->setColWidthTwips(c, teamWidths[c]);
        MSFPic->setText(0, c, picHeads[c]);
        MSFPic->setColWidthTwips(c, 500);
    }
    for (int c = 0; c < 4; ++c) {
        MSFlPicchetto3->setText(0, c, bandHeads[c]);
        MSFlPicchetto3->setColWidthTwips(c, bandWidths[c]);
    }
    MSFlPicchetto->setText(0, 0, "Statistiche");
    MSFlPicchetto->setColWidthTwips(0, 1360);
    for (Grid* g : {MSFlSquadrea, MSFPic}) g->setRowHeightTwips(0, 300);
    // Both band grids get the same heights, so that a band's limits and its archive count stand on
    // one line.
    for (int r = 0; r <= 20; ++r) {
        MSFlPicchetto3->setRowHeightTwips(r, 320);
        MSFlPicchetto->setRowHeightTwips(r, 320);
    }
    const int height = core::Pronostico::RowHeightTwips(n) + 100;  // 460 plus the same extra
    std::vector<std::array<int, 3>> values;
    for (int m = 1; m <= n; ++m) {
        MSFlSquadrea->setRowHeightTwips(m, height);
        MSFPic->setRowHeightTwips(m, height);
        // Tints matches 4 to 6 and 10 onwards, which sets the matches apart in groups: 1-3, 4-6,
        // 7-9 and the rest.
        if ((m >= 4 && m <= 6) || m >= 10)
            for (int c = 0; c < 3; ++c) MSFlSquadrea->setBackColour(m, c, 12632319);
        MSFlSquadrea->setText(m, 1, QString::fromStdString(core::PicchettoFile::TrimBlanks(program_.picchetto.HomeTeams[m - 1])));
        MSFlSquadrea->setText(m, 2, QString::fromStdString(core::PicchettoFile::TrimBlanks(program_.picchetto.AwayTeams[m - 1])));
        std::array<int, 3> p{};
        for (int s = 0; s < 3; ++s) {
            // Halves go to the even neighbour: 32.5 becomes 32 and 33.5 becomes 34. The band
            // counts below rest on these rounded numbers, so they agree with what the grid shows.
            p[s] = static_cast<int>(core::text::RoundHalfEven(program_.picchetto.PicchettoValues[m - 1][s]));
            MSFPic->setText(m, s, QString::number(p[s]));
        }
        values.push_back(p);
    }
    int row = 1;
    // Writes the slip row numbers in use next to the matches, without gaps: row advances only when
    // a number is written. If slip rows 1 to 8 and 10 are the first nine in use, match 9 gets the
    // label 10. The test on n keeps the labels inside the grid.
    for (int i = 1; i <= 20 && row <= n; ++i)
        if (program_.system.FormulaRows[i] > 0) MSFlSquadrea->setText(row++, 0, QString::number(i));
    // The bands are those of a 13-match picchetto (sums 350 to 536); other counts leave them empty.
    if (n != 13) return;
    // Works in two steps: first the number of columns for each possible sum, then those numbers
    // gathered into the twenty bands.
    const auto perSum = core::SommaPicchetto::SumDistribution(values);
    const auto counts = core::SommaPicchetto::BandCounts(perSum);
    const auto& bands = core::SommaPicchetto::Bands();
    for (int b = 0; b < 20; ++b) {
        MSFlPicchetto3->setText(b + 1, 0, QString::number(bands[b].low));
        MSFlPicchetto3->setText(b + 1, 1, QString::number(bands[b].high));
        MSFlPicchetto3->setText(b + 1, 2, QString::number(counts[b]));
    }
    std::string problem;
    // Read after the bands are filled, so a refused archive costs only the last grid its figures;
    // the limits and column counts stay.
    if (const auto archive = core::files::ReadText(program_.PathOf("enal\\archivio.cna"), core::files::ReadBounds::Archive, &problem)) {
        const auto archiveCounts = core::SommaPicchetto::ArchiveBandCounts(*archive);
        for (int b = 0; b < 20; ++b) MSFlPicchetto->setText(b + 1, 0, QString::number(archiveCounts[b]));
    } else {
        ReportRefusedFile(this, problem);
    }
}

}  // namespace ui
