// What the windows paint when they open, and the cells they paint black, read from the controls
// themselves: a button shows the mode, scope or lock in force from the opening, not from the first
// click, and a black cell is black by its own name, never by the grid's own colour (colour 0), which
// the lists and editors keep for the cells they give back their own colour.
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "../conditions/TopRanking.h"
#include "core/app/Paths.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/GenericEditor.h"
#include "core/conditions/ValueGrid.h"
#include "core/forecast/Picchetto.h"
#include "core/shop/SplitExpansion.h"
#include "core/system/CaricaSistema.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/BackColour.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/CondizioneSDT.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/Somma91.h"
#include "ui/conditions/Top15.h"
#include "ui/conditions/ValueGridEditor.h"
#include "ui/conditions/livellazione.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/forecast/Pronostico.h"
#include "ui/shop/StampaSingola.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Importa.h"

namespace openingstates {

namespace cc = core::conditions;
using ui::Grid;

// Colours are written blue, green, red from the high byte down, so 0xFFFF00 is full blue and green
// with no red, which is cyan, and 0x0000FF is red. Reading them in web order would swap the two.
constexpr int kCyan = 0xFFFF00;   // palette colour 11
constexpr int kRed = 0x0000FF;    // palette colour 12
constexpr int kWhite = 0xFFFFFF;  // palette colour 15
constexpr int kGreen = 0x00FF00;

// Gives each test a fresh program folder and a reset system of 13 matches, with the sign One
// forecast at every match. That fixed forecast decides which values the condition editors can
// reach, so the black cells expected below depend on it.
class OpeningStates : public test::ShellFixture {
protected:
    // The order matters: the base fixture comes first because it supplies `program`, and the reset
    // comes before the match count and the forecast, which it could otherwise undo. If the folder
    // cannot be made, the fatal assertion ends SetUp and gtest skips the test body.
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(core::paths::EnsureProgramFolder(program.ProgramFolder, {}));
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
        // Forecast is counted from 0, so the 13 matches fill entries 0 to 12.
        for (int m = 0; m < 13; ++m) program.system.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::One;
    }
};

// One control's colour, read as the window set it.
struct Painted {
    // Printed beside a failed comparison, since the two colour numbers alone would not tell which
    // control was wrong.
    const char* what;
    // Runs only once the window is open and its row's action is done, so it has to look the
    // control up itself and cannot hold a pointer to it.
    std::function<int(QWidget&)> read;
    // Either a blue-green-red colour, `Grid::kBlack` for a cell painted black, or 0 for a control
    // left with its own colour. Black and 0 must stay apart, as several rows differ in nothing
    // else.
    int expected;
};

// W cannot be deduced from a lambda argument, so each caller names it. It must be the class of the
// window that the same row opens: the cast below is not checked at run time.
template <class W>
std::function<int(QWidget&)> ButtonOf(std::function<QPushButton*(W&)> button) {
    // The accessor is copied into the reader, because the reader outlives this call and is run
    // much later.
    return [button](QWidget& w) { return ui::BackColour(*button(static_cast<W&>(w))); };
}
// The same late lookup for a grid cell, with row and column counted from 0. It takes an accessor
// of the window, for grids that the window's class hands out.
template <class W>
std::function<int(QWidget&)> CellOf(std::function<Grid*(W&)> grid, int row, int col) {
    return [grid, row, col](QWidget& w) { return grid(static_cast<W&>(w))->backColour(row, col); };
}
// Finds the grid by its Qt object name, so no window class is needed. The name is held as a bare
// pointer and must be a string literal, and a window without a grid of that name would be
// dereferenced as null.
std::function<int(QWidget&)> NamedCell(const char* grid, int row, int col) {
    return [grid, row, col](QWidget& w) { return w.findChild<Grid*>(grid)->backColour(row, col); };
}
// A header of the filter columns' sign grid, in the grid's terms: 0 with no colour of its own.
std::function<int(QWidget&)> HeaderOf(int column) {
    // Filter columns are counted from 1 and the model's sections from 0, so column 2 is read from
    // section 1.
    return [column](QWidget& w) {
        const QVariant brush = static_cast<ui::ColonneFiltro&>(w).signModel()->headerData(column - 1, Qt::Horizontal, Qt::BackgroundRole);
        // An invalid QVariant is the model's way of giving no colour, and it is told apart here
        // before the conversion, which would turn it into an invalid QColor.
        if (!brush.isValid()) return 0;
        const QColor colour = brush.value<QColor>();
        // Black has all its components at zero, so as a plain number it would look like the 0
        // returned above for no colour. It is therefore translated to the grid's named black
        // first.
        return colour == QColor(Qt::black) ? Grid::kBlack : ui::ToColour24(colour);
    };
}

// The value cell of `value` of a value-grid editor.
std::function<int(QWidget&)> ValueCell(int value) {
    // Takes the value and not a position, so a row can ask for 5, 40 or 500 without knowing how
    // that editor lays out its cells.
    return [value](QWidget& w) {
        auto& e = static_cast<ui::ValueGridEditor&>(w);
        const auto [r, c] = e.cellOf(value);
        return e.valueGrid()->backColour(r, c);
    };
}

// The mode button and the two scope buttons of a value-grid editor, as every opening shows them,
// then `more`.
std::vector<Painted> ModeAndScope(bool scopeButtons, std::vector<Painted> more) {
    using E = ui::ValueGridEditor;
    // Button 0 is expected cyan in every value-grid editor, so this entry does not depend on
    // `scopeButtons`.
    std::vector<Painted> shown{{"\"Presenze\" cyan", ButtonOf<E>([](E& e) { return e.modeButton(0); }), kCyan}};
    if (scopeButtons) {
        // Expecting 0 means that this button was given no colour, so that of the two scope buttons
        // only "TC" is marked.
        shown.push_back({"\"SB\" the button face", ButtonOf<E>([](E& e) { return e.modeButton(6); }), 0});
        shown.push_back({"\"TC\" red", ButtonOf<E>([](E& e) { return e.modeButton(7); }), kRed});
    }
    // The row's own checks come last, after the shared ones, and are read from the same open
    // window.
    shown.insert(shown.end(), more.begin(), more.end());
    return shown;
}

// Walks a table of windows: each row opens one, shows it, performs an optional user action and
// compares the colours read from its controls with those expected. The rows share one `program`,
// so whatever an opener writes to it or to its folder is still there for the rows below, and
// moving a row can change what it sees.
TEST_F(OpeningStates, EveryWindowShowsItsStatesFromTheOpeningAndPaintsBlackByName) {
    // Two saved systems for the system lists.
    systemtest::SaveColumnSystem(program.ProgramFolder, "alfa", "a", 3);
    // A second system is needed because the two list rows at the end move from list row 0 to list
    // row 1.
    systemtest::SaveColumnSystem(program.ProgramFolder, "beta", "b", 3);
    // Two filter columns, the second, which the editor opens on, accepting 3 points and nothing else.
    auto& s = program.system;
    // The count and the columns are counted from 1: columns 1 and 2 are filled below.
    s.FilterColumnCount = 2;
    s.FilterColumns[1][1] = 1;
    s.FilterColumns[2][1] = 2;
    // The second index is the number of points. The acceptance grid shows n points in grid column
    // n + 1, so this entry is read below at column 4, and the refused 2 points at column 3.
    s.FilterColumnPointsAccepted[2][3] = 1;
    // Lives outside the table because both random filter column rows hand this one session to
    // their dialogs, and it has to outlast them.
    core::ColonneFiltro::Session filterTarget(program);
    // Two steps: the outer call picks the kind by name while the table is built, the inner one
    // creates the editor when the row's turn comes. The name must be one that `ValueGridKindFor`
    // knows, since its result is dereferenced unchecked.
    const auto valueEditor = [this](const char* window) {
        return [this, window] { return std::unique_ptr<QWidget>(new ui::ValueGridEditor(program, *cc::ValueGridKindFor(window))); };
    };
    // Builds an action that moves the current cell as a user would, for the rows that check how
    // the cell left behind is painted.
    const auto moveTo = [](const char* grid, int row, int col) {
        return [grid, row, col](QWidget& w) { w.findChild<Grid*>(grid)->setCurrent(row, col); };
    };
    using G = ui::GenericConditionEditor;
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        std::vector<Painted> shown;
        // Empty by default, so a row without an action has its colours read just as the window
        // opened.
        std::function<void(QWidget&)> act = {};  // what the user does before the colours are read
    } cases[] = {
        // The mode and scope buttons; an empty picchetto and no delays reach no value: every cell black.
        {"delays", valueEditor("CondizRitardi"),
         ModeAndScope(true, {{"measure shown, cyan", NamedCell("MSFlexGrid4", 0, 0), kCyan},
                             {"other measure white", NamedCell("MSFlexGrid4", 1, 0), kWhite},
                             {"value 5, out of reach", ValueCell(5), Grid::kBlack}})},
        {"picchetto sums", valueEditor("CondizPicchetto"),
         ModeAndScope(true, {{"value 40, out of reach", ValueCell(40), Grid::kBlack}})},
        {"picchetto order",
         [&] {
             // Ranks 1, 2, 3 at every match: the forecast of "1" signs reaches 13 alone.
             for (int k = 1; k <= 39; ++k) program.tables.PicchettoRanks[static_cast<std::size_t>(k)] = (k - 1) % 3 + 1;
             // The second pair of parentheses opens the editor at once, after the ranks are set.
             // Entries 1 to 39 hold three ranks for each of 13 matches, so thirteen signs of rank
             // 1 add up to 13 and 500 cannot be reached. Rows above this one still run with the
             // ranks unset.
             return valueEditor("CondizPiccDue")();
         },
         ModeAndScope(true, {{"value 500, out of reach", ValueCell(500), Grid::kBlack}})},
        {"picchetto distance", valueEditor("DistanzaPicchetto"),
         ModeAndScope(false, {{"value 40, off", ValueCell(40), Grid::kBlack}})},
        {"sum of the match numbers", [this] { return std::make_unique<ui::Somma91>(program); },
         {{"first kind \"Presenze\" cyan", ButtonOf<ui::Somma91>([](ui::Somma91& w) { return w.modeButton(1); }), kCyan},
          {"third kind \"Presenze\" cyan", ButtonOf<ui::Somma91>([](ui::Somma91& w) { return w.modeButton(3); }), kCyan},
          {"a refused sum in the grid's own colour", CellOf<ui::Somma91>([](ui::Somma91& w) { return w.grid(1); }, 0, 5), 0}}},
        {"forecast", [this] { return std::make_unique<ui::Pronostico>(program); },
         {{"\"Blocca\" green", ButtonOf<ui::Pronostico>([](ui::Pronostico& w) { return w.ComRossoNero; }), kGreen}}},
        {"top 5+5",
         [this] {
             // The ranking file has to be in the folder before the window is constructed, as the
             // window opens on it.
             test::WriteTopRanking(program.ProgramFolder);
             return std::make_unique<ui::Top15>(program);
         },
         {{"\"<-- Blocca\" red, the selection locked", ButtonOf<ui::Top15>([](ui::Top15& w) { return w.button(4); }), kRed}}},
        {"crossword", [this] { return std::make_unique<ui::Cruciverba>(program); },
         {{"the lock green", ButtonOf<ui::Cruciverba>([](ui::Cruciverba& w) { return w.ComRossoNero; }), kGreen}}},
        {"conditions list", [this] { return std::make_unique<ui::CondizioniInGioco>(program); },
         {{"a kind with no rule black", CellOf<ui::CondizioniInGioco>([](ui::CondizioniInGioco& w) { return w.grid(); }, 0, 0), Grid::kBlack},
          {"a tool light green", CellOf<ui::CondizioniInGioco>([](ui::CondizioniInGioco& w) { return w.grid(); }, 15, 1), 0xC0FFC0}}},
        // The first group's editor paints an off value black; the second group's, the same window,
        // leave it the grid's own colour, its number in the grid's own text colour.
        {"generic editor, first group", [this] { return std::make_unique<G>(program, *cc::GenericKindFor(14)); },
         {{"an off value black", CellOf<G>([](G& e) { return e.grid(); }, 0, 1), Grid::kBlack}}},
        {"generic editor, second group", [this] { return std::make_unique<G>(program, *cc::GenericKindFor(8)); },
         {{"an off value in the grid's own colour", CellOf<G>([](G& e) { return e.grid(); }, 0, 1), 0},
          {"its number readable", [](QWidget& w) { return static_cast<G&>(w).grid()->foreColour(0, 1); }, 0}}},
        {"pairs", [this] { return std::make_unique<G>(program, *cc::GenericKindFor(38), nullptr, 2); },
         {{"an off value in the grid's own colour", [](QWidget& w) { return static_cast<G&>(w).grid()->backColour(0, static_cast<G&>(w).columnOf(3)); }, 0},
          {"sub-rule shown, cyan", CellOf<G>([](G& e) { return e.subRuleList(); }, 2, 0), kCyan},
          {"other sub-rule white", CellOf<G>([](G& e) { return e.subRuleList(); }, 0, 0), kWhite}}},
        {"sign figures", [this] { return std::make_unique<ui::CondizioneSDT>(program); },
         {{"an off value black", CellOf<ui::CondizioneSDT>([](ui::CondizioneSDT& w) { return w.grid(); }, 0, 1), Grid::kBlack},
          {"figure size shown, cyan", CellOf<ui::CondizioneSDT>([](ui::CondizioneSDT& w) { return w.sizeGrid(); }, 0, 0), kCyan}}},
        {"filter columns", [this] { return std::make_unique<ui::ColonneFiltro>(program); },
         {{"points 2, refused, black", NamedCell("MSFlCondizione", 0, 3), Grid::kBlack},
          {"points 3, accepted, cyan", NamedCell("MSFlCondizione", 0, 4), kCyan},
          {"current column's header light red", HeaderOf(2), kRed},
          {"a header never current, no colour", HeaderOf(1), 0}}},
        {"filter columns, another column made current", [this] { return std::make_unique<ui::ColonneFiltro>(program); },
         {{"the header left black", HeaderOf(2), Grid::kBlack}, {"the new one light red", HeaderOf(1), kRed}},
         [](QWidget& w) {
             auto& e = static_cast<ui::ColonneFiltro&>(w);
             // Model column 0 is filter column 1. Moving there from column 2, current at the
             // opening, gives both headers a new state to check: the one left and the one entered.
             e.signGrid()->setCurrentIndex(e.signModel()->index(0, 0));
         }},
        {"AND/OR boxes", [this] { return std::make_unique<ui::ColonneOr>(program); },
         {{"a box without filter columns black", CellOf<ui::ColonneOr>([](ui::ColonneOr& w) { return w.quadroList(); }, 0, 2), Grid::kBlack},
          {"boxes to guess, not accepted, black", CellOf<ui::ColonneOr>([](ui::ColonneOr& w) { return w.orCounts(); }, 0, 3), Grid::kBlack},
          {"points not accepted black", CellOf<ui::ColonneOr>([](ui::ColonneOr& w) { return w.pointsStrip(); }, 0, 1), Grid::kBlack}}},
        {"matrices", [this] { return std::make_unique<ui::MatriciDue>(program); },
         {{"a rejected value black", CellOf<ui::MatriciDue>([](ui::MatriciDue& w) { return w.valueGrid(); }, 0, 4), Grid::kBlack}}},
        {"personal formulas", [this] { return std::make_unique<ui::Matrici>(program); },
         {{"a rejected value black", CellOf<ui::Matrici>([](ui::Matrici& w) { return w.valueGrid(); }, 0, 4), Grid::kBlack}}},
        {"levels", [this] { return std::make_unique<ui::livellazione>(program); },
         {{"a level not in use black", CellOf<ui::livellazione>([](ui::livellazione& w) { return w.MSFLiv2(); }, 1, 1), Grid::kBlack}}},
        // The generator dialog leaves its cells plain until one is painted: off is black then.
        {"random filter columns", [&] { return std::make_unique<ui::FilterImportDialog>(program, ui::FilterImportDialog::Kind::Random, filterTarget); },
         {{"a value never painted, plain", NamedCell("MSFColFilRis", 0, 3), 0}}},
        {"random filter columns, a value accepted and refused", [&] {
             return std::make_unique<ui::FilterImportDialog>(program, ui::FilterImportDialog::Kind::Random, filterTarget);
         },
         {{"the value refused black", NamedCell("MSFColFilRis", 0, 3), Grid::kBlack}},
         [](QWidget& w) {
             auto& d = static_cast<ui::FilterImportDialog&>(w);
             // The second argument is the value, not the grid column: value 2 is the cell read
             // above at column 3. The first click accepts it and the second refuses it, so the
             // cell has been painted once before it is judged, unlike in the row above.
             d.clickValue(0, 2);
             d.clickValue(0, 2);
         }},
        // Of the two system lists, the copying one turns the cell left black, the manager's gives it
        // back the list's own colour.
        {"copying systems, the next system made current", [this] { return std::make_unique<ui::Importa>(program, nullptr, QStringList{}); },
         {{"the cell left black", NamedCell("MSFGestioneS", 0, 1), Grid::kBlack}, {"the current cell cyan", NamedCell("MSFGestioneS", 1, 1), kCyan}},
         moveTo("MSFGestioneS", 1, 1)},
        {"system manager, the next system made current", [this] { return std::make_unique<ui::GestioneSistemi>(program); },
         {{"the cell left in the list's own colour", NamedCell("MSFGestioneS", 0, 1), 0}, {"the current cell cyan", NamedCell("MSFGestioneS", 1, 1), kCyan}},
         moveTo("MSFGestioneS", 1, 1)},
        {"column comparison, a mark set and taken off", [this] { return std::make_unique<ui::ConfrontaColonne>(program); },
         {{"the mark taken off black", [](QWidget& w) { return static_cast<ui::ConfrontaColonne&>(w).MSFlCondizione->backColour(0, 3); }, Grid::kBlack},
          {"a cell never marked in the grid's own colour", [](QWidget& w) { return static_cast<ui::ConfrontaColonne&>(w).MSFlCondizione->backColour(0, 6); }, 0}},
         [](QWidget& w) {
             auto* grid = static_cast<ui::ConfrontaColonne&>(w).MSFlCondizione;
             for (int i = 0; i < 2; ++i) {
                 // Set again on each pass so that both keys act on the same cell, even if a key
                 // press were to move the current one. The first A sets the mark and the second
                 // takes it off.
                 grid->setCurrent(0, 3);
                 QTest::keyClick(grid, Qt::Key_A);
             }
         }},
        {"counter slips, a slip generated and another cell made current",
         [this] {
             // A picchetto of 45, 30, 25 at every match to draw the slips from.
             core::PicchettoFile::Record picchetto(13);
             for (auto& row : picchetto.Values) row = {45, 30, 25};
             const auto folder = program.ProgramFolder / core::paths::DataFolderName(13);
             std::filesystem::create_directories(folder);
             // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not
             // compile in a lambda that has to return a window.
             EXPECT_TRUE(core::PicchettoFile::Write(folder / "picchetto.qmg", picchetto));
             auto w = std::make_unique<ui::StampaSingola>(program);
             // Replaced before the window is shown or clicked, and through the concrete type,
             // since QWidget has no such member.
             w->Random = core::SpemiRid2::UniformSource(99);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {{"the cell left black", NamedCell("MSFGestioneS", 1, 0), Grid::kBlack}, {"the current cell cyan", NamedCell("MSFGestioneS", 1, 1), kCyan}},
         [](QWidget& w) {
             // This `s` is the window, not the system of the same name outside. The lambda
             // captures nothing, so the two cannot be mixed up.
             auto& s = static_cast<ui::StampaSingola&>(w);
             s.TabStrip1->setCurrentIndex(0);
             s.StampaGenera->click();
             // The slip does not have to be ready when the click returns, so events are processed
             // until cell (1, 0) has text. The limit of 2000 passes keeps a slip that never comes
             // from hanging the test; the colour checks then run on whatever is there.
             for (int i = 0; i < 2000 && s.MSFGestioneS->text(1, 0).isEmpty(); ++i) QApplication::processEvents();
             // The cell must first be current and then be left, because it is the leaving that
             // paints it black. Going straight to (1, 1) would not test that.
             s.MSFGestioneS->setCurrent(1, 0);
             s.MSFGestioneS->setCurrent(1, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // The window belongs to this pass of the loop and is destroyed before the next row opens
        // its own, so no two windows of the table are open together.
        auto window = c.open();
        window->show();
        // Lets the work queued by showing the window finish, so that the colours read are those a
        // user would see.
        QApplication::processEvents();
        if (c.act) c.act(*window);
        // EXPECT lets the remaining colours of the window, and the remaining windows, be checked
        // after one is wrong.
        for (const auto& shown : c.shown) EXPECT_EQ(shown.read(*window), shown.expected) << shown.what;
    }
}

// A colour given to a control shows on it; 0 gives it back its own.
TEST(BackColour, ShowsOnTheControlAndZeroGivesBackItsOwn) {
    // Without a caption the centre pixel shows the button's face and never a letter.
    QPushButton button;  // no caption over the colour
    button.resize(60, 30);
    // Renders the button anew at each call and takes the pixel at (30, 15), the middle of its 60
    // by 30 area. The test thus sees what is painted and not only the value stored.
    const auto centre = [&] { return button.grab().toImage().pixelColor(30, 15); };
    // Taken before any colour is set, as the reference for the last comparison.
    const QColor own = centre();
    ui::SetBackColour(button, kRed);
    EXPECT_EQ(ui::BackColour(button), kRed);
    const QColor red = centre();  // the style's shading over palette colour 12
    // Bounds and not an exact colour, because the style may lighten or darken the red: it only has
    // to be clearly red.
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 150);
    EXPECT_LT(red.blue(), 150);
    ui::SetBackColour(button, 0);
    EXPECT_EQ(ui::BackColour(button), 0);
    // Exact this time: with the colour taken away the same style paints the same face, so any
    // remainder of the red would show.
    EXPECT_EQ(centre(), own);
}

}  // namespace openingstates
