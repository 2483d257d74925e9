/*
 * Shows the sign statistics of the current system in three grids: the match grid, the interruption
 * counts and the sign mixes. The numbers come from the tallies kept in program_.system, so no
 * column is read again here. The constructor builds the widgets, shapes the grids, fills them and
 * only then fits the column widths to the texts. The three buttons reuse the one match grid for
 * percentages, counts or bars, and a switch gives it a new shape before writing to it. Outside its
 * own widgets the window changes the ShowPicchettoMode setting and, on closing, its stored
 * position.
 */
#include "ui/check/Video.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScrollBar>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/check/SignStatistics.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"

namespace ui {
namespace {
// Places of this window's left and top in FormPositions. The constructor reads the same pair that
// closeEvent writes, so the two must change together.
constexpr int kPositionLeft = 81, kPositionTop = 82;
// The header and a row per match: 13 rows at every smaller count, as the tables always had, and
// one more for the 14th match.
int TableRows(int matchCount) { return std::max(13, matchCount) + 1; }

QString Trim(const std::string& s) { return QString::fromStdString(s).trimmed(); }

// The documented widths are kept as a floor: a column grows to its widest text, and the grid to all its
// columns, so that no caption, team or mix label is cut on a screen font wider than the original's.
void FitColumns(Grid& g) {
    const QFontMetrics fm(g.font());
    // The total starts with the frame and the vertical scroll bar, so the minimum width set at the
    // end leaves room for the columns even while that bar shows.
    int total = 2 * g.frameWidth() + g.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < g.columnCount(); ++c) {
        // Starting from the present width makes it a floor: a column can grow here but not shrink.
        // The 12 pixels added to each text are its margin inside the cell.
        int width = g.columnWidth(c);
        for (int r = 0; r < g.rowCount(); ++r) width = std::max(width, fm.horizontalAdvance(g.text(r, c)) + 12);
        g.setColumnWidth(c, width);
        total += width;
    }
    g.setMinimumWidth(total);
}
}  // namespace

Video::Video(core::Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName("Video");
    setWindowTitle("Picchetto sul sistema:");
    // An accepted close deletes the window, so it has to be created with new, and a pointer kept
    // elsewhere is dangling once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QGridLayout(this);
    Label1 = new QLabel(QString("   1     2      3      4      5      6      7      8      9    10    11   12   13   ") +
                            (program_.system.MatchCount >= 14 ? "14   " : ""),
                        this);
    Label1->setObjectName("Label1");
    // The match numbers show over the graph alone; their room stays, so a switch of layout never
    // widens the window.
    KeepRoomWhenHidden(Label1);
    MSFPerDeiSegni = new Grid(this);
    MSFPerDeiSegni->setObjectName("MSFPerDeiSegni");
    auto* frameInt = new QGroupBox("Interruzioni Passo 1:", this);
    auto* fi = new QHBoxLayout(frameInt);
    MSFlnterruzioni = new Grid(this);
    MSFlnterruzioni->setObjectName("MSFlnterruzioni");
    fi->addWidget(MSFlnterruzioni);
    MSFLStatistiche = new Grid(this);
    MSFLStatistiche->setObjectName("MSFLStatistiche");
    LabNumCol = new QLabel(this);
    LabNumCol->setObjectName("LabNumCol");
    auto* frameButtons = new QGroupBox("Picchetto sul sistema:", this);
    auto* fb = new QHBoxLayout(frameButtons);
    static const char* captions[3] = {"Picchetto", "Segni", "Grafico"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QString("CommSegni_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { ClickCommSegni(i); });
        CommSegni[static_cast<std::size_t>(i)] = b;
        fb->addWidget(b);
    }
    Check1 = new QCheckBox("Visualizza picchetto:", this);
    Check1->setObjectName("Check1");
    Check1->setChecked(true);
    // The clicked signal comes from the user's action and not from setChecked, so ticking the box
    // above does not write the setting or call the listener.
    connect(Check1, &QCheckBox::clicked, this, [this] { ClickCheck1(); });
    Cancella = new QPushButton("OK", this);
    Cancella->setObjectName("Cancella");
    connect(Cancella, &QPushButton::clicked, this, [this] { close(); });
    root->addWidget(Label1, 0, 0);
    root->addWidget(MSFPerDeiSegni, 1, 0, 3, 1);
    root->addWidget(frameInt, 1, 1);
    root->addWidget(MSFLStatistiche, 1, 2);
    root->addWidget(LabNumCol, 2, 1, 1, 2);
    root->addWidget(frameButtons, 3, 1, 1, 2);
    root->addWidget(Check1, 4, 0);
    root->addWidget(Cancella, 4, 2);

    MoveToStoredPosition(this, program_.positions.FormPositions[kPositionLeft], program_.positions.FormPositions[kPositionTop]);
    // The order matters: SetupSignGrid gives the match and interruption grids the rows that
    // ShowSignPercentages fills, and FitColumns measures texts that must already be in place.
    SetupStatisticsGrid();
    SetupSignGrid();
    ShowSignPercentages();
    FitColumns(*MSFLStatistiche);
    FitColumns(*MSFlnterruzioni);
    FitColumns(*MSFPerDeiSegni);
}

void Video::SetupStatisticsGrid() {
    const auto& sys = program_.system;
    const auto mixes = core::Video::MixRows(sys.MatchCount);
    MSFLStatistiche->setShape(static_cast<int>(mixes.size()) + 1, 2, 1, 1);
    MSFLStatistiche->setColWidthTwips(0, 730);
    MSFLStatistiche->setColWidthTwips(1, 780);
    MSFLStatistiche->setColAlignment(1, Qt::AlignCenter);
    MSFLStatistiche->setText(0, 0, "1    x    2");
    MSFLStatistiche->setText(0, 1, "Presenze");
    for (std::size_t i = 0; i < mixes.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        MSFLStatistiche->setText(r, 0, QString::fromStdString(mixes[i].Label));
        // The tally is indexed by the number of 1 signs and of X signs; the 2 signs need no index,
        // being the rest of the matches. With 13 matches, 5 ones and 4 draws read [5][4] and leave
        // 4 twos. A mix beyond 14 shows 0 instead of reading past the table.
        const int32_t count = (mixes[i].ones <= 14 && mixes[i].draws <= 14)
                                  ? sys.SignMixCounts[static_cast<std::size_t>(mixes[i].ones)][static_cast<std::size_t>(mixes[i].draws)]
                                  : 0;
        MSFLStatistiche->setText(r, 1, QString::number(count));
    }
    const int first = core::Video::FirstVisibleMixRow(sys.MatchCount);
    if (first < MSFLStatistiche->rowCount()) MSFLStatistiche->scrollToItem(MSFLStatistiche->item(first, 0) ? MSFLStatistiche->item(first, 0) : nullptr, QAbstractItemView::PositionAtTop);
}

void Video::SetupSignGrid() {
    const int tableRows = TableRows(program_.system.MatchCount);
    // The graph uses this same grid with 100 rows and 56 columns, so shape, row heights, column
    // widths, grid lines and headings are all set anew here. It stays hidden until the table is
    // complete.
    MSFPerDeiSegni->hide();
    MSFPerDeiSegni->clear();
    MSFPerDeiSegni->setShape(tableRows, 5, 1, 2);
    MSFPerDeiSegni->setShowGrid(true);
    Label1->hide();
    for (int r = 0; r < tableRows; ++r) MSFPerDeiSegni->setRowHeightTwips(r, 310);
    for (int c = 0; c < 5; ++c) MSFPerDeiSegni->setColWidthTwips(c, c < 2 ? 1260 : 800);
    for (int c = 2; c < 5; ++c) MSFPerDeiSegni->setColAlignment(c, Qt::AlignCenter);
    MSFPerDeiSegni->setText(0, 2, "Segno 1");
    MSFPerDeiSegni->setText(0, 3, "Segno x");
    MSFPerDeiSegni->setText(0, 4, "Segno 2");

    MSFlnterruzioni->setShape(tableRows, 2, 1, 1);
    MSFlnterruzioni->setColWidthTwips(0, 400);
    MSFlnterruzioni->setColWidthTwips(1, 1500);
    MSFlnterruzioni->setColAlignment(1, Qt::AlignCenter);
    MSFlnterruzioni->setText(0, 0, "Val.");
    MSFlnterruzioni->setText(0, 1, "Presenze");
    for (int r = 0; r < tableRows; ++r) {
        MSFlnterruzioni->setRowHeightTwips(r, 310);
        // Row 0 is the heading; from there on the row number is itself the value counted, and
        // ShowSignPercentages reads InterruptionCounts with the same number.
        if (r > 0) MSFlnterruzioni->setText(r, 0, QString::number(r));
    }

    const auto& pic = program_.picchetto;
    for (int m = 1; m <= program_.system.MatchCount && m < tableRows; ++m) {
        // Matches and grid rows count from 1, the team lists from 0: match 1 reads HomeTeams[0].
        MSFPerDeiSegni->setText(m, 0, Trim(pic.HomeTeams[static_cast<std::size_t>(m - 1)]));
        MSFPerDeiSegni->setText(m, 1, Trim(pic.AwayTeams[static_cast<std::size_t>(m - 1)]));
        // Two colours alternate in bands: matches 1 to 3 and 7 to 9 take the first, 4 to 6 and 10
        // onwards the second.
        const int colour = (m <= 3 || (m >= 7 && m <= 9)) ? 0xC0E0FF : 0xC0C0FF;
        MSFPerDeiSegni->setBackColour(m, 0, colour);
        MSFPerDeiSegni->setBackColour(m, 1, colour);
    }
    MSFPerDeiSegni->show();
}

void Video::ShowSignPercentages() {
    const auto& sys = program_.system;
    const int tableRows = TableRows(sys.MatchCount);
    bool any = false;
    // When no X or 2 has been tallied, or the system has no columns, the method leaves the cells
    // and the column total as they are. The second test also keeps a zero total away from the
    // percentages.
    for (int m = 0; m <= 14; ++m) any |= sys.XSignCounts[static_cast<std::size_t>(m)] != 0 || sys.TwoSignCounts[static_cast<std::size_t>(m)] != 0;
    if (!any || sys.SystemColumnCount == 0) return;
    LabNumCol->setText("Num. Colonne = " + QString::fromStdString(core::text::Str(static_cast<long long>(sys.SystemColumnCount))));
    for (int m = 1; m <= sys.MatchCount && m < tableRows; ++m) {
        const auto p = core::Video::TablePercentages(sys.XSignCounts[static_cast<std::size_t>(m)], sys.TwoSignCounts[static_cast<std::size_t>(m)],
                                                     sys.SystemColumnCount);
        MSFPerDeiSegni->setText(m, 2, QString::number(p.One));
        MSFPerDeiSegni->setText(m, 3, QString::number(p.Draw));
        MSFPerDeiSegni->setText(m, 4, QString::number(p.Two));
    }
    // These are plain counts of columns, not percentages; the count at index 0 has no row.
    for (int r = 1; r <= sys.MatchCount && r < tableRows; ++r)
        MSFlnterruzioni->setText(r, 1, QString::number(sys.InterruptionCounts[static_cast<std::size_t>(r)]));
}

void Video::DrawSignGraph() {
    const auto& sys = program_.system;
    Label1->show();
    MSFPerDeiSegni->hide();
    MSFPerDeiSegni->clear();
    // A row stands for one percent and each match takes four columns, three bars and a separator,
    // so 14 matches need 56. Match 3, for example, has its bars in columns 8 to 10 and its
    // separator in column 11.
    MSFPerDeiSegni->setShape(100, 56, 0, 0);
    MSFPerDeiSegni->setShowGrid(false);
    Grid::BulkUpdate hold(*MSFPerDeiSegni);
    for (int r = 0; r < 100; ++r) MSFPerDeiSegni->setRowHeightTwips(r, 40);
    for (int c = 0; c < 56; ++c) {
        const bool separator = c % 4 == 3;
        // The first bar of matches 1 to 8 (columns 0, 4 and so on up to 28) is wider than the
        // other bars.
        MSFPerDeiSegni->setColWidthTwips(c, separator ? 60 : (c % 4 == 0 && c <= 28) ? 120 : 90);
        if (separator)
            for (int r = 0; r < 100; ++r) MSFPerDeiSegni->setBackColour(r, c, 0x808080);
    }
    static const int colours[3] = {0x0000FF, 0xFF0000, 0x00FFFF};  // red, blue, yellow (red in the lowest byte)
    for (int m = 1; m <= sys.MatchCount && m <= 14; ++m) {
        if (sys.SystemColumnCount <= 0) break;
        const auto p = core::Video::GraphPercentages(sys.XSignCounts[static_cast<std::size_t>(m)], sys.TwoSignCounts[static_cast<std::size_t>(m)],
                                                     sys.SystemColumnCount);
        const int values[3] = {p.One, p.Draw, p.Two};
        for (int s = 0; s < 3; ++s) {
            const int col = 4 * (m - 1) + s;
            // Bars grow upwards from the bottom row: 40 percent colours rows 60 to 99, 0 percent
            // starts at row 100 and colours none. The lower bound of 0 keeps a value above 100
            // inside the grid.
            for (int r = std::max(0, 100 - values[s]); r <= 99; ++r) MSFPerDeiSegni->setBackColour(r, col, colours[s]);
        }
    }
    MSFPerDeiSegni->show();
}

void Video::ClickCommSegni(int index) {
    const auto& sys = program_.system;
    if (index == 0) {
        // Both table views go through SetupSignGrid first, since the graph may have left its own
        // shape behind. That call sets the widths back too, so the columns are fitted again at the
        // end.
        SetupSignGrid();
        ShowSignPercentages();
        FitColumns(*MSFPerDeiSegni);
    } else if (index == 1) {
        SetupSignGrid();
        const int tableRows = TableRows(sys.MatchCount);
        for (int m = 1; m <= sys.MatchCount && m < tableRows; ++m) {
            const int32_t x = sys.XSignCounts[static_cast<std::size_t>(m)], two = sys.TwoSignCounts[static_cast<std::size_t>(m)];
            // Only X and 2 are tallied, the 1 signs are what remains: 1000 columns with 300 X and
            // 200 twos give 500 ones.
            MSFPerDeiSegni->setText(m, 2, QString::number(sys.SystemColumnCount - x - two));
            MSFPerDeiSegni->setText(m, 3, QString::number(x));
            MSFPerDeiSegni->setText(m, 4, QString::number(two));
        }
        FitColumns(*MSFPerDeiSegni);
    } else if (index == 2) {
        DrawSignGraph();
    }
}

void Video::ClickCheck1() {
    const bool on = Check1->isChecked();
    // The setting is stored before the listener is called, so the listener already finds the new
    // value. The listener is optional.
    program_.settings.ShowPicchettoMode = on ? 1 : 0;
    if (onShowPicchettoChanged) onShowPicchettoChanged(on);
}

void Video::closeEvent(QCloseEvent* event) {
    // The position is taken while the window still exists; accepting the event then lets Qt delete
    // it.
    StorePosition(this, program_.positions.FormPositions[kPositionLeft], program_.positions.FormPositions[kPositionTop]);
    event->accept();
}

}  // namespace ui
