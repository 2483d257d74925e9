// Every long run a window leads goes through the one run reporter, and stops when its stop is asked:
// each row builds a window on an input that makes its core report more than once, starts the run as a
// user does and, at the run's first yield, asks the stop as a user does (its stop button, Escape, the
// title bar's close). The reporter yields at every report here, so the inputs stay small.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../app/ShellFixture.h"
#include "../../core/system/SystemFixture.h"
#include "CheckRunsSupport.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/PerTutti.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/TopPicchetti.h"
#include "core/system/CaricaSistema.h"
#include "ui/analysis/Comfronto.h"
#include "ui/analysis/Comfronto2.h"
#include "ui/analysis/Confrontiamo.h"
#include "ui/check/ColonneAVideo.h"
#include "ui/check/Spoglio.h"
#include "ui/columns/ColumnFileWindows.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/conditions/Top5Picchetti.h"
#include "ui/conditions/TopPicchettiPanel.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/ImpostaStampa2.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/frm_PrinterPreview.h"
#include "ui/shop/SpemiRid2.h"
#include "ui/shop/StampaSingola.h"
#include "ui/system/FineApri.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/SystemCommands.h"

namespace {

using ui::RunReporter;

// All rows run inside one test, so SetUp and TearDown happen once for the whole table. The
// program, its settings, the answers and the program folder carry over from row to row. A row may
// therefore rely only on what its own `open` sets, or on what the rows above it surely leave.
class WindowRuns : public test::ShellFixture {
public:
    // What the rows' inputs and checks reach of the fixture.
    using ShellFixture::answers;
    using ShellFixture::Exists;
    using ShellFixture::PdfPrinter;
    using ShellFixture::program;
    using ShellFixture::WriteRankFiles;

protected:
    // The base fixture comes up first, then the reporter's switch is turned on. The switch is
    // static state of RunReporter, not of the fixture, so whatever is set here has to be put back
    // in TearDown.
    void SetUp() override {
        ShellFixture::SetUp();
        RunReporter::YieldAtEveryReport(true);
    }
    void TearDown() override {
        // The observer goes first because it captures locals of the test body by reference. If a
        // row left by an exception, those locals are already gone, and a report made while the
        // base fixture comes down would reach dead objects.
        RunReporter::SetObserver({});
        RunReporter::YieldAtEveryReport(false);
        ShellFixture::TearDown();
    }
};

// One window run. `open` builds the window and its input and returns it; `start` starts the run and
// returns when the run has returned; `askStop` asks the stop as the user would, from inside the run;
// `leftAsBefore` checks what a stopped run must leave (no result written, the old state kept).
struct WindowRun {
    // A plain pointer, so the text must outlive the row: a string literal, or an element of the
    // static `runNames` in ComparisonRun. A temporary std::string's c_str() here would dangle. The
    // observer matches on this name, so a misspelt one shows up as "never reported" and "never
    // yielded".
    const char* run;  // the reporter's name of the run
    // The shared_ptr may own more than the window. The print rows return one made by
    // check_runs::Holding, which is also handed the printer that the window only points to.
    std::function<std::shared_ptr<QWidget>(WindowRuns&)> open;
    // Must block until the run is over, since the test reads the records right after it returns.
    // It gets only the window, so a row that needs anything else keeps it in the window or in a
    // static such as SavedProgram().
    std::function<void(QWidget&)> start;
    // Called from the reporter's observer, that is, with the run still on the call stack.
    // QAbstractButton::click() does nothing on a disabled button, so a stop button the run forgot
    // to enable shows up here as a run that was not stopped.
    std::function<void(QWidget&)> askStop;
    // May be empty, as in the StampaSingola row; the test checks for that before calling it. It
    // runs after `start` has returned and the observer is off.
    std::function<void(WindowRuns&, QWidget&)> leftAsBefore;
};

// ---- the column comparison window ----------------------------------------------------------------
// An operator of the list (or "<-- Avvia Statistiche") on two saved systems of 3,000 columns, started
// by its button and stopped by "Annulla": no result is written and the window is ready again, the
// statistics grid as it was.
WindowRun ComparisonRun(const char* control) {
    // Copied into a std::string because the lambdas below capture it by value and run long after
    // this function has returned.
    const std::string name = control;
    // The statistics have a button of their own and are no entry of the operator list, so this
    // flag decides both whether an operator is chosen and which button starts the run.
    const bool statistics = name == "<-- Avvia Statistiche";
    auto window = [](QWidget& w) -> ui::ConfrontaColonne& { return static_cast<ui::ConfrontaColonne&>(w); };
    // A deque and not a vector: emplace_back on a deque leaves the existing elements where they
    // are, while a growing vector would move them, and the c_str() of a short string moves with
    // its string. The rows built earlier would then hold dangling names.
    static std::deque<std::string> runNames;  // the rows' names stay put
    return {
        runNames.emplace_back("ConfrontaColonne: " + name).c_str(),
        [name, statistics](WindowRuns& t) -> std::shared_ptr<QWidget> {
            // Each comparison row saves both systems again, so an operator cannot find inputs
            // changed by the row before it.
            systemtest::SaveColumnSystem(t.program.ProgramFolder, "primo", "a", 3000);
            systemtest::SaveColumnSystem(t.program.ProgramFolder, "secondo", "b", 3000);
            auto w = std::make_shared<ui::ConfrontaColonne>(t.program);
            // The window has to be shown for the visibility checks at the end to mean something:
            // in Qt a child of a hidden window reports isVisible() as false whatever its own
            // state, so those checks would pass without testing anything.
            w->show();
            // findText gives -1 when no entry matches, and setCurrentIndex(-1) clears the choice.
            // The text must therefore equal the list entry exactly, the "°" of "N° Colonne"
            // included, which is why the name is read as UTF-8.
            if (!statistics) w->ComboS1[3]->setCurrentIndex(w->ComboS1[3]->findText(QString::fromUtf8(name)));
            // Matched by its beginning, so the entry may carry more text after the system's name.
            w->ComboS1[0]->setCurrentIndex(w->ComboS1[0]->findText("primo", Qt::MatchStartsWith));
            w->ComboS1[1]->setCurrentIndex(w->ComboS1[1]->findText("secondo", Qt::MatchStartsWith));
            w->TextColUsc[0]->setText("100");  // the picks draw 100 columns
            // The name of the result. The checks after the stop look for qmr/terzo.cna and
            // qmr/terzo.sse, so a change here has to be made there too, or they would look for
            // files no run writes.
            w->Text2->setText("terzo");
            return w;
        },
        [statistics, window](QWidget& w) { window(w).CommElimina[statistics ? 0 : 2]->click(); },
        [window](QWidget& w) { window(w).CommElimina[5]->click(); },
        [window](WindowRuns& t, QWidget& w) {
            auto& c = window(w);
            // "terzo" is the result name of every comparison row and the folder is shared, so a
            // file left by one row would also make the later rows fail here. Look at the first
            // failing row first.
            EXPECT_FALSE(t.Exists("qmr/terzo.cna"));
            EXPECT_FALSE(t.Exists("qmr/terzo.sse"));
            EXPECT_EQ(c.RunInProgress, 0);
            EXPECT_FALSE(c.CommElimina[5]->isVisible());
            EXPECT_TRUE(c.CommElimina[2]->isEnabled());
            EXPECT_TRUE(c.CommElimina[3]->isEnabled());
            EXPECT_TRUE(c.Labnome[3]->text().isEmpty());
            EXPECT_TRUE(c.MSFLStatistiche->text(1, 1).isEmpty());
            EXPECT_FALSE(c.ComAttesa->isVisible());
        },
    };
}

// ---- the analysis, condition, shop, system and crossword windows' inputs ----------------------------

// Every column of `n` triples as the current system.
void FullSystem(core::Program& program, int n) {
    // Counts in base three with the digits 1, 2 and 4, the last match fastest. For n = 2 the
    // columns are 1 1, 1 2, 1 4, 2 1, 2 2, 2 4, 4 1, 4 2, 4 4: nine, or 3 to the power n. The rows
    // use n from 5 to 7, so 243 to 2,187 columns.
    auto& sys = program.system;
    sys.MatchCount = n;
    sys.SystemName = "prova";
    sys.SystemColumns.Clear();
    std::vector<uint8_t> signs(static_cast<std::size_t>(n), 1);
    // The column is appended before the step to the next one, so the first (all 1) and the last
    // (all 4) are both in.
    for (;;) {
        sys.SystemColumns.AppendColumn(signs);
        int m = n - 1;
        while (m >= 0 && signs[static_cast<std::size_t>(m)] == 4) signs[static_cast<std::size_t>(m--)] = 1;
        // Every match stood at 4 and was reset to 1 by the carry, so the columns are exhausted.
        // Without this test the next line would index with -1.
        if (m < 0) break;
        // Shifting moves a sign on: 1 to 2, 2 to 4. The carry loop above stopped at a match below
        // 4, so the shift cannot leave the three valid signs.
        signs[static_cast<std::size_t>(m)] <<= 1;
    }
    // The count is a field apart from the column store and has to be brought in line by hand after
    // the columns are appended.
    sys.SystemColumnCount = static_cast<int32_t>(sys.SystemColumns.Count());
    for (int m = 0; m < n; ++m) sys.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::Triple;
}

// The archive selection of `count` contests of `n` random signs.
void Selection(WindowRuns& f, int count, int n) {
    // Seeded with the number of contests, so a given `count` and `n` write the same archive in
    // each run of the test, and the stop falls at the same contest.
    std::mt19937 random(static_cast<unsigned>(count));
    std::string archive;
    for (int k = 1; k <= count; ++k) {
        // The contest number is padded to at least three characters, so contest 7 begins with two
        // blanks; then come the date and the signs, one character a match, such as "  7 05-01-2025
        // 12414".
        archive += QString("%1 05-01-2025 ").arg(k, 3).toStdString();
        for (int m = 0; m < n; ++m) archive += "124"[random() % 3];
        archive += "\r\n";
    }
    // A failed ASSERT returns from this helper only, not from the row that called it: the contest
    // count then stays as it was, and the row goes on with the failure already recorded.
    ASSERT_TRUE(core::files::WriteAtomic(f.program.ProgramFolder / "enal" / "archivio2.cn2", archive));
    f.program.tables.ArchiveContestCount = count;
}

// An unchecked cast: W has to be the class that the same row's `open` built. A row copied from
// another must have the type changed in all its lambdas, for neither the compiler nor the run
// would report a mismatch.
template <class W> W& As(QWidget& w) { return static_cast<W&>(w); }

// What a row's start reads that its window does not hold: the columns the random run added, the
// program a save without a window works on.
int& RandomAdded() {
    // Holds -1 until the FilterImportDialog row stores its dialog's figure. A static serves
    // because the dialog belongs to the run, and the final check is handed only the window.
    static int added = -1;
    return added;
}
core::Program*& SavedProgram() {
    // Set by the SaveCurrentSystem row's `open` and read by its `start`. It points into the
    // fixture, so it is good only while this test is running.
    static core::Program* program = nullptr;
    return program;
}

// The rows share one program folder: the shipped reduced systems are linked into it once.
void ShippedReducedSystems(WindowRuns& f) {
    const auto link = f.program.ProgramFolder / "Ridotti";
    // More than one row asks for this link, and create_directory_symlink throws when the name is
    // already taken, hence the check.
    if (!std::filesystem::exists(link)) std::filesystem::create_directory_symlink(std::filesystem::path(VREL_DATA) / "Ridotti", link);
}

// The week's picchetto of 13 matches and the shipped reduced systems, as the shop windows read them.
void ShopInputs(WindowRuns& f) {
    // The match count is set here, and the folder below is named for the same 13. The two have to
    // agree with the 13 lines written.
    f.program.system.MatchCount = 13;
    f.program.picchetto.PicchettoContestNumber = "45";
    ShippedReducedSystems(f);
    core::text::FileWriter picchetto;
    // One line a match with the three percentages 45, 30 and 25, which add up to 100.
    for (int m = 0; m < 13; ++m) picchetto.Line(core::text::LineWriter().Num(45).Num(30).Num(25));
    const auto folder = f.program.ProgramFolder / core::paths::DataFolderName(13);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(core::files::WriteAtomic(folder / "picchetto.qmg", picchetto.Bytes()));
}

// The first modal dialog or top-level window of type W that shows.
template <class W> W* Shown() {
    // Qt lists hidden top-level widgets too, so visibility is tested as well as type. The result
    // is null when no such window shows; a caller that uses it unchecked, as the SaveCurrentSystem
    // row does, has to be inside the run that shows the window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

// The condition statistics of "Nati stanchi" on 2,187 columns: the system pass reports every 501.
std::shared_ptr<QWidget> OpenConditionStatistics(WindowRuns& f) {
    FullSystem(f.program, 7);
    // The stop flag is program state and can still be raised by a run stopped before. It is
    // cleared so that the statistics do not begin already stopped, which matters all the more as
    // two rows open through this function.
    f.program.flags.StopCalculation = 0;
    auto w = std::make_shared<ui::InsCondizione>(f.program);
    w->ColumnsCurrent = 1;
    return w;
}

// Only describes the runs: no window exists until the test calls a row's `open`. The order is part
// of the table, since the rows share one program and the last one changes settings.
std::vector<WindowRun> Runs() {
    return {
        // The column comparison window's runs.
        ComparisonRun("OR"), ComparisonRun("XOR"), ComparisonRun("AND"), ComparisonRun("Sottrazione"), ComparisonRun("Copertura N.1"),
        ComparisonRun("Copertura N.2"), ComparisonRun("Copertura N.3"), ComparisonRun("Copertura N.4"), ComparisonRun("Confronta Colonne"),
        ComparisonRun("Mescola Colonne"), ComparisonRun("Somma Colonne"), ComparisonRun("Spezza Colonne"), ComparisonRun("Sostituzione di Segni"),
        ComparisonRun("Elimina colonne uguali"), ComparisonRun("Scegli dal sistema Numero colonne"),
        ComparisonRun("Scegli N° Colonne a Caso.. Random!"), ComparisonRun("<-- Avvia Statistiche"),

        // The result check, the column viewer, the merges and the listing and slip prints.
        {"Spoglio.CheckColumns",  // 729 columns: the core yields after columns 301 and 602
         [](WindowRuns& t) {
             // Eight matches, six of them triples: 3 to the power 6 gives the 729 columns. The
             // other print and check rows size their systems the same way, for instance 11 and 5
             // for 243 columns.
             check_runs::SetFullSystem(t.program, 8, 6);
             auto w = std::make_shared<ui::Spoglio>(t.program);
             w->checkConditions = {};
             // Cleared whole before the eight matches are set, so that no result of an earlier row
             // stays behind in the positions after them.
             t.program.check.WinningColumn.fill(0);
             for (int m = 0; m < 8; ++m) t.program.check.WinningColumn[static_cast<std::size_t>(m)] = 1;
             return std::shared_ptr<QWidget>(w);
         },
         [](QWidget& w) { static_cast<ui::Spoglio&>(w).SpoglioVai[1]->click(); },
         [](QWidget& w) { static_cast<ui::Spoglio&>(w).SpoglioVai[2]->click(); },
         [](WindowRuns&, QWidget& w) {
             // The counts of the columns scored before the stop stay on screen.
             auto& window = static_cast<ui::Spoglio&>(w);
             EXPECT_TRUE(window.LastResult.Stopped);
             // The stop is asked at the first yield, after column 301, and the core must honour it
             // there: 602 would mean that it went on to the next yield.
             EXPECT_EQ(window.LastResult.Done, 301);
             long long counted = 0;
             // Eight matches give 0 to 8 points, hence nine rows. The number is the text before
             // the "N"; an empty cell yields an empty string, which toLongLong reads as 0. As each
             // scored column falls in one row only, the nine counts add up to the columns done.
             for (int k = 0; k <= 8; ++k) counted += window.MSFlQuanti->text(k, 1).split("N").front().trimmed().toLongLong();
             EXPECT_EQ(counted, 301) << "the counts of the columns scored before the stop";
         }},
        {"Spoglio.MergeColumnsIntoRows",
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 8, 6);
             // The merge asks before it begins, and the fixture gives this answer in the user's
             // place.
             t.answers = {ui::Avviso::Yes};  // "procedere all'accoppamento?"
             auto w = std::make_shared<ui::Spoglio>(t.program);
             w->checkConditions = {};
             return std::shared_ptr<QWidget>(w);
         },
         [](QWidget& w) {
             auto& window = static_cast<ui::Spoglio&>(w);
             // click() has no effect on a disabled button, so the merge button is enabled by hand;
             // otherwise the run would not start and the row would fail as never reported.
             window.SpoglioVai[5]->setEnabled(true);
             window.SpoglioVai[5]->click();
         },
         [](QWidget& w) { static_cast<ui::Spoglio&>(w).Esci->click(); },
         [](WindowRuns& t, QWidget& w) {
             // A cancelled merging stores nothing and goes back to the columns.
             EXPECT_EQ(static_cast<ui::Spoglio&>(w).MergedMode, 0);
             EXPECT_EQ(t.program.system.MergedRowCount, 0);
             EXPECT_FALSE(t.Exists("qmr/prova.ss2"));
         }},
        {"Spoglio.CheckMergedRows",  // one row of 729 columns: a yield after every 301 of them
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 8, 6);
             // One click starts two runs here, the merge and then the check of the merged rows.
             // The merge must be let through to the end, which works because the observer asks the
             // stop only in the run this row names.
             t.answers = {ui::Avviso::Yes};
             auto w = std::make_shared<ui::Spoglio>(t.program);
             w->checkConditions = {};
             t.program.check.WinningColumn.fill(0);
             for (int m = 0; m < 8; ++m) t.program.check.WinningColumn[static_cast<std::size_t>(m)] = 1;
             return std::shared_ptr<QWidget>(w);
         },
         [](QWidget& w) {
             auto& window = static_cast<ui::Spoglio&>(w);
             window.SpoglioVai[5]->setEnabled(true);
             window.SpoglioVai[5]->click();  // merges, then checks the rows
         },
         [](QWidget& w) { static_cast<ui::Spoglio&>(w).SpoglioVai[2]->click(); },
         [](WindowRuns& t, QWidget& w) {
             auto& window = static_cast<ui::Spoglio&>(w);
             EXPECT_TRUE(window.LastResult.Stopped);
             // The stop hits the check, after the merge has been stored, so unlike the row above
             // the merged state has to survive: the 729 columns stay as one row.
             EXPECT_EQ(window.MergedMode, 1) << "the merged rows stay in play";
             EXPECT_EQ(t.program.system.MergedRowCount, 1);
         }},
        {"ColonneAVideo.MergeColumnsIntoRows",
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 8, 6);
             // With 0 the columns are merged for display, which is the run this row wants; the
             // listing row below sets 1 to keep each column a row of its own.
             t.program.settings.CouplingMode = 0;
             return std::shared_ptr<QWidget>(std::make_shared<ui::ColonneAVideo>(t.program));
         },
         [](QWidget& w) { static_cast<ui::ColonneAVideo&>(w).Esci[1]->click(); },
         [](QWidget& w) { static_cast<ui::ColonneAVideo&>(w).Esci[2]->click(); },  // "Sospendi"
         [](WindowRuns& t, QWidget& w) {
             auto& viewer = static_cast<ui::ColonneAVideo&>(w);
             EXPECT_EQ(viewer.MSFleColFiltro->columnCount(), 1) << "the grid keeps what it showed";
             // The same button is "Sospendi" during the run and "Chiudi" outside it, so its text
             // tells whether the window has left its running state.
             EXPECT_EQ(viewer.Esci[2]->text(), "Chiudi");
             EXPECT_EQ(t.program.system.MergedRowCount, 0);
             EXPECT_EQ(t.program.system.StoredMergedRowCount, 0);
             EXPECT_FALSE(t.Exists("qmr/prova.ss2"));
         }},
        {"StampaTabulato.MergeForPrint",
         [](WindowRuns& t) {
             // 243 columns to merge before the preview. The preview button starts the merge as
             // well as the listing, so this row and the next press the same control and differ in
             // the run they stop and the button they stop it with.
             check_runs::SetFullSystem(t.program, 11, 5);
             return check_runs::ListingWindow(t.program, t.PdfPrinter());
         },
         [](QWidget& w) { static_cast<ui::StampaTabulato&>(w).AnteprimaStampa->click(); },
         [](QWidget& w) { static_cast<ui::StampaTabulato&>(w).PulsanteGiu[1]->click(); },  // "Sospendi"
         [](WindowRuns& t, QWidget& w) {
             EXPECT_EQ(check_runs::Count(w, "previews"), 0) << "nothing is shown";
             EXPECT_EQ(t.program.system.MergedRowCount, 0);
             EXPECT_EQ(t.program.system.SystemColumnCount, 243) << "the system keeps its columns";
             EXPECT_FALSE(t.Exists("qmr/prova.ss2"));
             EXPECT_TRUE(static_cast<ui::StampaTabulato&>(w).AnteprimaStampa->isEnabled());
         }},
        {"StampaTabulato.PrintColumnListing",
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 11, 5);
             t.program.settings.CouplingMode = 1;  // 243 rows, a listing of many blocks
             return check_runs::ListingWindow(t.program, t.PdfPrinter());
         },
         [](QWidget& w) { static_cast<ui::StampaTabulato&>(w).AnteprimaStampa->click(); },
         [](QWidget& w) { static_cast<ui::StampaTabulato&>(w).PulsanteGiu[2]->click(); },  // "Annulla:"
         [](WindowRuns& t, QWidget& w) {
             EXPECT_EQ(check_runs::Count(w, "previews"), 0) << "a stopped listing is not shown";
             EXPECT_EQ(t.program.system.PrintResult, 0);
             EXPECT_TRUE(static_cast<ui::StampaTabulato&>(w).AnteprimaStampa->isEnabled());
         }},
        {"StampaTabulato.PrintCopies",
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 11, 1);
             t.answers = {ui::Avviso::Yes};  // "Premere 'Sì' Per Procedere con la Stampa."
             // The window gets only a raw pointer to the printer. The printer is therefore moved
             // into the same holder as the window, as a shared_ptr<void> that still destroys it by
             // its true type.
             auto printer = t.PdfPrinter();
             auto w = std::make_unique<ui::StampaTabulato>(t.program, 0, printer.get());
             w->TextCopie->setText("3");
             return check_runs::Holding(std::move(w), std::shared_ptr<void>(std::move(printer)));
         },
         [](QWidget& w) {
             auto& window = static_cast<ui::StampaTabulato&>(w);
             // Setting the text from code is not a user's pick and does not emit the combo's
             // activated signal, so the click handler is called by hand before the print button is
             // pressed.
             window.Combo1->setCurrentText(ui::kPdfPrinterChoice);
             window.Combo1_Click();
             window.PulsanteGiu[0]->click();
         },
         [](QWidget& w) { static_cast<ui::StampaTabulato&>(w).PulsanteGiu[2]->click(); },  // "Annulla:"
         [](WindowRuns& t, QWidget& w) {
             EXPECT_EQ(static_cast<ui::StampaTabulato&>(w).CopiesSent(), 0) << "stopped before the first copy";
             EXPECT_EQ(t.program.system.PrintResult, 0);
         }},
        {"ImpostaStampa.MergeColumnsForSlips",
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 14, 4);
             t.program.settings.CouplingMode = 0;
             auto printer = t.PdfPrinter();
             auto w = std::make_unique<ui::ImpostaStampa>(t.program, printer.get());
             // The window's messages are answered OK at once. A real message box would wait for a
             // user and the row would never return.
             w->ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerOk; };
             return check_runs::Holding(std::move(w), std::shared_ptr<void>(std::move(printer)));
         },
         [](QWidget& w) { EXPECT_FALSE(static_cast<ui::ImpostaStampa&>(w).Load()); },
         [](QWidget&) {
             // The progress window is not reachable from the window under test, so it is looked
             // for among the top-level windows. topLevelWidgets() returns a list of its own, so a
             // window that closes in answer to the click does not disturb the loop.
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* progress = qobject_cast<ui::ImpostaStampa2*>(top)) progress->Esci->click();  // "Annulla"
         },
         [](WindowRuns& t, QWidget&) {
             // The merge runs inside Load(), which is why `start` expects Load() to return false:
             // a stopped merge must not open the slip window as if its rows were ready.
             EXPECT_EQ(t.program.system.MergedRowCount, 0);
             EXPECT_FALSE(t.Exists("qmr/prova.ss2"));
             for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<ui::ImpostaStampa2*>(top) && top->isVisible());
         }},
        {"ImpostaStampa.PrintSlips",  // nine slips of one column
         [](WindowRuns& t) {
             // Two triples make nine columns. Unmerged and with one column a slip they give nine
             // slips, enough for a stop after the first to leave a clear difference.
             check_runs::SetFullSystem(t.program, 14, 2);
             t.program.settings.CouplingMode = 1;
             t.program.settings.ColumnsPerSlip = 1;
             auto printer = t.PdfPrinter();
             // The page count is shared by the preview hook, which writes it, and the window's
             // "pages" entry, which the check reads. Both may be used after this lambda has
             // returned, so it lives on the heap and not in a local.
             auto pages = std::make_shared<int>(0);
             auto w = std::make_unique<ui::ImpostaStampa>(t.program, printer.get());
             w->ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerOk; };
             w->ShowPreview = [pages](ui::frm_PrinterPreview& p) { *pages = p.Preview().Pages(); };
             // Unlike the row before, loading has to succeed here: it prepares the slips that the
             // run under test then prints.
             EXPECT_TRUE(w->Load());
             EXPECT_EQ(w->SlipCount, 9);
             check_runs::KeepCount(*w, "pages", pages);
             return check_runs::Holding(std::move(w), std::make_shared<std::pair<decltype(printer), std::shared_ptr<int>>>(std::move(printer), pages));
         },
         [](QWidget& w) { static_cast<ui::ImpostaStampa&>(w).PulsStampa_Click(1); },
         [](QWidget& w) { static_cast<ui::ImpostaStampa&>(w).PulsanteGiu[3]->click(); },  // "Annulla Anteprima"
         [](WindowRuns& t, QWidget& w) {
             EXPECT_EQ(check_runs::Count(w, "pages"), 1) << "the slip in hand is finished, no other is drawn";
             EXPECT_TRUE(t.program.system.PrintingMarker.empty());
         }},

        // The analysis, condition, shop, system and crossword windows' runs.
        {"Confrontiamo",
         [](WindowRuns& f) {
             // 243 columns against six contests of five matches. `n` must be the same in both
             // calls, since a contest line carries one sign for each match of the system.
             FullSystem(f.program, 5);
             Selection(f, 6, 5);
             return std::make_shared<ui::Confrontiamo>(f.program);
         },
         [](QWidget& w) { As<ui::Confrontiamo>(w).Esci[1]->click(); },
         [](QWidget& w) { As<ui::Confrontiamo>(w).Esci[0]->click(); },
         [](WindowRuns&, QWidget& w) {
             auto& c = As<ui::Confrontiamo>(w);
             EXPECT_EQ(c.MSFlexGrid6->rowCount(), 2);  // the header and the contest before the stop
             EXPECT_EQ(c.MSFlexGrid2->text(1, 1), "");  // no statistics
             EXPECT_EQ(c.Esci[0]->text(), "Chiudi");
         }},
        {"Comfronto",
         [](WindowRuns& f) {
             FullSystem(f.program, 6);
             return std::make_shared<ui::Comfronto>(f.program);
         },
         [](QWidget& w) { As<ui::Comfronto>(w).Esci[1]->click(); },
         [](QWidget& w) { As<ui::Comfronto>(w).Esci[0]->click(); },
         [](WindowRuns& f, QWidget&) { EXPECT_EQ(f.program.system.WinGraphBars[0][6], ""); }},
        {"Comfronto2",
         [](WindowRuns& f) {
             FullSystem(f.program, 6);
             return std::make_shared<ui::Comfronto2>(f.program);
         },
         [](QWidget& w) { As<ui::Comfronto2>(w).Esci[1]->click(); },
         [](QWidget& w) { As<ui::Comfronto2>(w).Esci[2]->click(); },
         [](WindowRuns& f, QWidget& w) {
             EXPECT_EQ(f.program.system.WinDistributionTable[1][0], "");
             EXPECT_EQ(As<ui::Comfronto2>(w).MSFlexGrid2->rowCount(), 1);
         }},
        {"RendimentoCondizioni",
         [](WindowRuns& f) {
             // The rows above leave their own system in the shared program; it is reset before the
             // match count is set, so that none of its conditions or columns enter this
             // calculation.
             core::CaricaSistema::ResetSystem(f.program.system);
             f.program.system.MatchCount = 13;
             std::filesystem::create_directories(f.program.ProgramFolder / "giocate");
             Selection(f, 1200, 13);  // past 1000 profiles: a yield while they are merged
             auto w = std::make_shared<ui::RendimentoCondizioni>(f.program);
             // The grid's starting width is kept on the window as a dynamic property, because the
             // window is all that the check below shares with this lambda. Comparing with it
             // avoids a fixed column count in the test.
             w->setProperty("columnsBefore", w->MSFrequenza->columnCount());
             return w;
         },
         [](QWidget& w) { As<ui::RendimentoCondizioni>(w).CalcSviluppo->click(); },
         [](QWidget& w) { As<ui::RendimentoCondizioni>(w).ComAnnulla->click(); },
         [](WindowRuns&, QWidget& w) {
             EXPECT_EQ(As<ui::RendimentoCondizioni>(w).MSFrequenza->columnCount(), w.property("columnsBefore").toInt());
         }},
        {"InsCondizione",
         OpenConditionStatistics,
         [](QWidget& w) { As<ui::InsCondizione>(w).CommVai->click(); },
         [](QWidget& w) { As<ui::InsCondizione>(w).ComAnnulla->click(); },
         [](WindowRuns&, QWidget& w) { EXPECT_EQ(As<ui::InsCondizione>(w).MSFLStatistiche->text(0, 1), ""); }},
        // The same statistics stopped in their second phase, the listing of the values counted.
        {"InsCondizione.ListValues",
         OpenConditionStatistics,
         [](QWidget& w) { As<ui::InsCondizione>(w).CommVai->click(); },
         [](QWidget& w) { As<ui::InsCondizione>(w).ComAnnulla->click(); },
         [](WindowRuns&, QWidget& w) { EXPECT_EQ(As<ui::InsCondizione>(w).MSFLStatistiche->text(0, 1), ""); }},
        {"ColonneFiltro",
         [](WindowRuns& f) {
             core::CaricaSistema::ResetSystem(f.program.system);
             f.program.system.MatchCount = 3;
             std::filesystem::create_directories(f.program.ProgramFolder / "andor");
             auto w = std::make_shared<ui::ColonneFiltro>(f.program);
             // Grid rows count from 1. All three signs are typed for each of the three matches,
             // which allows 27 different columns.
             for (int m = 1; m <= 3; ++m) {
                 w->selectCell(m, 1);
                 for (char sign : {'1', 'x', '2'}) w->typeSignKey(sign);
             }
             // Stands in for the prompt that asks the name of the new system. The final check
             // looks for a file of this name.
             w->askName = [] { return QString("fermo"); };
             return w;
         },
         [](QWidget& w) { As<ui::ColonneFiltro>(w).button(18)->click(); },
         [](QWidget& w) { As<ui::ColonneFiltro>(w).creationButton(0)->click(); },
         [](WindowRuns& f, QWidget&) { EXPECT_FALSE(f.Exists("qmr/fermo.cna")); }},
        {"FilterImportDialog",
         [](WindowRuns& f) {
             core::CaricaSistema::ResetSystem(f.program.system);
             f.program.system.MatchCount = 13;
             std::filesystem::create_directories(f.program.ProgramFolder / "andor");
             // One filter column with one sign and one accepted score is the least that gives the
             // import something to work on.
             auto& s = f.program.system;
             s.FilterColumnCount = 1;
             s.FilterColumns[1][1] = 1;
             s.FilterColumnPointsAccepted[1][1] = 1;
             s.ConditionActive[100] = 1;
             auto w = std::make_shared<ui::ColonneFiltro>(f.program);
             w->chooseSource = [] { return QString("Random"); };
             // Takes the place of showing the dialog modally: it fills in the fields and presses
             // OK in the user's stead. pressOk() contains the run, so the stop is asked during
             // that call, and added() is read after it while the dialog still exists.
             w->runDialog = [](QDialog& d) {
                 auto& dialog = static_cast<ui::FilterImportDialog&>(d);
                 dialog.clickValue(0, 2);
                 dialog.difference()->setValue(1);
                 dialog.to()->setValue(50);
                 dialog.pressOk();
                 RandomAdded() = dialog.added();
             };
             return w;
         },
         [](QWidget& w) { As<ui::ColonneFiltro>(w).button(6)->click(); },
         [](QWidget& w) { w.findChild<ui::FilterImportDialog*>()->stopButton()->click(); },
         [](WindowRuns&, QWidget&) { EXPECT_LT(RandomAdded(), 50); }},
        {"Cruciverba",
         [](WindowRuns& f) {
             std::filesystem::create_directories(f.program.ProgramFolder / "andor");
             ShippedReducedSystems(f);
             auto& s = f.program.system;
             s.SystemName = "mio";
             s.GuaranteePoints = 14;
             s.Il9Participation = 1;
             s.Forecast.fill(core::ForecastCode::One);
             auto w = std::make_shared<ui::Cruciverba>(f.program);
             // Every cell "1", then "1x2" on the top-left cell: a line a system.
             w->MsCruciv->setCurrent(0, 0);
             // 169 is 13 by 13, one write for each cell. The last write brings the current cell
             // round to the top-left again, which is where the next line puts its "1x2".
             for (int i = 0; i < 169; ++i) w->WriteSign(0);
             w->WriteSign(6);
             f.answers = {2};  // "No" to the save question once the run has stopped
             return w;
         },
         [](QWidget& w) { As<ui::Cruciverba>(w).Toolbar2->findChild<QAction*>("SviluppaCruciverba")->trigger(); },
         [](QWidget& w) { QTest::mouseClick(As<ui::Cruciverba>(w).CommChiudi, Qt::LeftButton); },
         [](WindowRuns& f, QWidget&) { EXPECT_EQ(f.program.system.SystemName, "mio"); }},
        {"ImportaDaTesto",
         [](WindowRuns& f) {
             f.program.system.MatchCount = 3;
             std::string text;
             for (int c = 0; c < 300; ++c) text += std::string{"1X2"[c % 3], "1X2"[c / 3 % 3], "1X2"[c / 9 % 3]} + "\r\n";
             const auto file = f.program.ProgramFolder / "qmr" / "prima.txt";
             // EXPECT and not ASSERT: this lambda returns a value, and ASSERT expands to a bare
             // return, which would not compile here.
             EXPECT_TRUE(core::files::WriteAtomic(file, text));
             auto w = std::make_shared<ui::ImportaDaTesto>(f.program, nullptr);
             w->TransferFileName = QString::fromStdString(file.string());
             return w;
         },
         [](QWidget& w) { As<ui::ImportaDaTesto>(w).ComApriTesto->click(); },
         [](QWidget& w) { As<ui::ImportaDaTesto>(w).Command2->click(); },
         [](WindowRuns& f, QWidget&) { EXPECT_EQ(f.program.system.SystemColumnCount, 0); }},
        {"SpemiRid2",
         [](WindowRuns& f) {
             ShopInputs(f);
             auto w = std::make_shared<ui::SpemiRid2>(f.program);
             const char* signs[13] = {"1x", "1", "x2", "1x2", "2", "12", "1", "x", "1x2", "1", "2", "1", "x"};
             // Grid rows count from 1, the array from 0. The signs hold two triples and three
             // doubles, so the full system would be 3 x 3 x 2 x 2 x 2 = 72 columns.
             for (int m = 1; m <= 13; ++m) w->MSFGestioneS->setText(m, 2, signs[m - 1]);
             return w;
         },
         [](QWidget& w) { As<ui::SpemiRid2>(w).ComNormali[5]->click(); },
         [](QWidget& w) { As<ui::SpemiRid2>(w).ComNormali[6]->click(); },
         [](WindowRuns&, QWidget& w) { EXPECT_EQ(As<ui::SpemiRid2>(w).SisteminoCount, 0); }},
        {"StampaSingola",
         [](WindowRuns& f) {
             ShopInputs(f);
             f.program.settings.ColumnsPerSlip = 4;
             auto w = std::make_shared<ui::StampaSingola>(f.program);
             // A fixed seed makes the random draws repeat, so the run reaches the same first yield
             // each time the test is run.
             w->Random = core::SpemiRid2::UniformSource(99);
             w->TabStrip1->setCurrentIndex(1);
             w->HScrDoppiaR[1]->setValue(3);
             w->HScrTriplaR[1]->setValue(0);
             w->HScrDoppiaR[0]->setValue(3);
             w->HScrNumSched->setValue(5);
             return w;
         },
         [](QWidget& w) { As<ui::StampaSingola>(w).StampaGenera->click(); },
         [](QWidget& w) { As<ui::StampaSingola>(w).CommStop->click(); },
         {}},
        {"Sviluppo",
         [](WindowRuns& f) {
             auto main = std::make_shared<ui::QMRPelvano>(f.program);
             main->show();
             main->startUp();
             f.program.system.MatchCount = 11;  // 177,147 columns: a progress point every 50,000 units of work
             // Sets the whole forecast array, not only the eleven matches in play; the match count
             // decides how many of them are expanded.
             for (auto& code : f.program.system.Forecast) code = core::ForecastCode::Triple;
             f.program.flags.ForecastComplete = 1;
             f.WriteRankFiles(11);
             return main;
         },
         [](QWidget& w) { As<ui::QMRPelvano>(w).menuItem(ui::QMRPelvano::Menu::Condizioni, 3)->trigger(); },
         [](QWidget& w) { QTest::mouseClick(As<ui::QMRPelvano>(w).forecastWindow()->CalcSviluppo[2], Qt::LeftButton); },
         [](WindowRuns& f, QWidget&) { EXPECT_GT(f.program.flags.StopCalculation, 0); }},
        {"SaveCurrentSystem",
         [](WindowRuns& f) {
             auto& s = f.program.system;
             s.SystemName = "lungo";
             s.MatchCount = 13;
             f.program.settings.SaveColumnsWithSystem = 1;
             systemtest::FillColumns(s, 3000);
             // `start` receives only the widget, and this row's widget is an empty one that knows
             // no program, so the program is passed through the static.
             SavedProgram() = &f.program;
             // The save has no window of its own to hand over. An empty widget satisfies the
             // test's check that `open` returned something.
             return std::make_shared<QWidget>();
         },
         [](QWidget&) { EXPECT_FALSE(ui::SaveCurrentSystem(nullptr, *SavedProgram())); },
         [](QWidget&) { Shown<ui::FineApri>()->CommAnn->click(); },
         [](WindowRuns& f, QWidget&) { EXPECT_FALSE(f.Exists("qmr/lungo.cna")); }},
        {"GestioneSistemi",
         [](WindowRuns& f) {
             systemtest::SaveColumnSystem(f.program.ProgramFolder, "colonne", "Colonnare", 3000);
             f.program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 0;
             auto w = std::make_shared<ui::GestioneSistemi>(f.program);
             w->MSFGestioneS->setCurrentCell(0, 1);
             return w;
         },
         [](QWidget& w) { As<ui::GestioneSistemi>(w).CommApri->click(); },
         [](QWidget& w) { As<ui::GestioneSistemi>(w).CommAnnCaric->click(); },
         [](WindowRuns& f, QWidget&) { EXPECT_EQ(f.program.system.SystemColumnCount, 0); }},
        {"Top5Picchetti",
         [](WindowRuns& f) {
             f.program.system.MatchCount = 13;
             std::string picchetto;
             // One line a match, comma separated, adding up to 100; the same file name as the shop
             // windows' input, written again with other figures.
             for (int m = 0; m < 13; ++m) picchetto += " 40 , 30 , 30 \r\n";
             const auto folder = f.program.ProgramFolder / core::paths::DataFolderName(13);
             std::filesystem::create_directories(folder);
             EXPECT_TRUE(core::files::WriteAtomic(folder / "picchetto.qmg", picchetto));
             return std::make_shared<ui::Top5Picchetti>(f.program);
         },
         [](QWidget& w) { As<ui::Top5Picchetti>(w).button(1)->click(); },
         [](QWidget& w) { As<ui::Top5Picchetti>(w).button(0)->click(); },
         [](WindowRuns& f, QWidget&) { EXPECT_FALSE(f.Exists("top5/top5cond.txt")); }},
        {"TopPicchettiPanel",
         [](WindowRuns& f) {
             auto& s = f.program.system;
             s.MatchCount = 13;
             for (auto& m : f.program.settings.PicchettoPercentages) m = {0.5f, 0.25f, 0.25f};
             s.ConditionTable[1][1] = 1;
             // The final check builds the file name from the same values, step 2 from 1 to 13, so
             // the two must be changed together.
             s.ConditionTable[1][15] = 2;  // Passo 2: positions 1, 3, .., 13
             s.ConditionTable[1][16] = 1;
             s.ConditionTable[1][17] = 13;
             auto w = std::make_shared<ui::GenericConditionEditor>(f.program, *core::conditions::GenericKindFor(1));
             w->topPicchetti()->RefreshTopPicchetti();
             return w;
         },
         [](QWidget& w) { As<ui::GenericConditionEditor>(w).topPicchetti()->computeButton()->click(); },
         [](QWidget& w) { As<ui::GenericConditionEditor>(w).button(1)->click(); },
         [](WindowRuns& f, QWidget&) {
             // The result file would carry the slot, the step and the range in its name; a stopped
             // computation must not leave one, or it could later be taken for a complete result.
             EXPECT_FALSE(f.Exists(core::conditions::PerSlotFileName(1, 2, 1, 13)));
         }},
        // The engine's reduction from the main window: last in the table, for it changes engine settings
        // that the rows above read.
        {"Riduzione",
         [](WindowRuns& f) {
             auto main = std::make_shared<ui::QMRPelvano>(f.program);
             main->show();
             main->startUp();
             // Fourteen matches, the first eight triples, reduced to a guarantee of 13: the expansion
             // puts back the 6,561 columns it would make.
             auto& s = f.program.system;
             s.MatchCount = 14;
             // Eight triples and six fixed matches, so 3 to the power 8 or 6,561 columns before
             // the reduction.
             for (int m = 0; m < 14; ++m) s.Forecast[static_cast<std::size_t>(m)] = m < 8 ? core::ForecastCode::Triple : core::ForecastCode::One;
             s.ExpansionMode = 2;
             s.CoveragePercent = 100;
             s.OptimizedReduction = 0;
             f.program.flags.ForecastComplete = 1;
             f.program.settings.ImmediateCalculation = 0;
             // Replaces the engine's expansion with the columns written directly, so that the run
             // being tested is the reduction and not the expansion before it. The capture refers
             // to the program itself, not to the parameter `f`, so it stays valid after `open` has
             // returned.
             f.program.engine.Workers.Expansion = [&program = f.program] {
                 auto& sys = program.system;
                 sys.SystemColumns.Clear();
                 std::vector<uint8_t> signs(14, 1);
                 for (;;) {
                     sys.SystemColumns.AppendColumn(signs);
                     // Starts at 7, the last of the eight triples. The six matches after it are
                     // never touched and keep the sign 1.
                     int m = 7;
                     while (m >= 0 && signs[static_cast<std::size_t>(m)] == 4) signs[static_cast<std::size_t>(m--)] = 1;
                     if (m < 0) break;
                     signs[static_cast<std::size_t>(m)] <<= 1;
                 }
                 // The reduction starts from the counts as well as the columns, so the total and
                 // the accepted count are both set as the expansion would have left them: 6,561
                 // each, with none reduced yet.
                 sys.SystemColumnCount = sys.AcceptedColumnCount = static_cast<int32_t>(sys.SystemColumns.Count());
                 sys.ReducedColumnCount = 0;
                 // The Sviluppo row leaves the stop flag raised; cleared here, so that the
                 // reduction begins as after an expansion that ran to its end.
                 program.flags.StopCalculation = 0;
             };
             return main;
         },
         [](QWidget& w) { As<ui::QMRPelvano>(w).menuItem(ui::QMRPelvano::Menu::Condizioni, 3)->trigger(); },
         [](QWidget& w) { QTest::mouseClick(As<ui::QMRPelvano>(w).forecastWindow()->CalcSviluppo[2], Qt::LeftButton); },
         [](WindowRuns& f, QWidget&) {
             EXPECT_GT(f.program.flags.StopCalculation, 0);
             // Takes the replacement out again. It follows an EXPECT, which does not return on
             // failure, so it is done whether or not the check above passed.
             f.program.engine.Workers.Expansion = {};
         }},
    };
}

TEST_F(WindowRuns, EveryRunGoesThroughTheReporterAndStopsWhenAsked) {
    // A row that fails an EXPECT does not hold up the rows after it, and the trace below names the
    // row in each failure message.
    for (const auto& row : Runs()) {
        SCOPED_TRACE(row.run);
        auto window = row.open(*this);
        // The one check here that ends the whole test, rows still to come included, since nothing
        // below can work without a window.
        ASSERT_TRUE(window);
        std::vector<RunReporter::Record> seen;
        bool asked = false;
        // Set only after `open`, so the reports made while the inputs are prepared are not
        // recorded. The observer refers to the locals of this pass of the loop and has to be
        // removed before they go out of scope.
        RunReporter::SetObserver([&](const RunReporter::Record& r) {
            seen.push_back(r);
            // Reports of other runs are recorded but not acted on. That lets one click pass
            // through a first run and be stopped in a second, as with Spoglio.CheckMergedRows and
            // InsCondizione.ListValues.
            if (!asked && !r.finished && r.yields > 0 && r.run == row.run) {
                // Set before the stop is asked, not after: the click is handled inside this call
                // and may bring further reports, which would enter the observer again and ask a
                // second time.
                asked = true;
                row.askStop(*window);
            }
        });
        row.start(*window);
        // Removed before the records are read and before `leftAsBefore` runs, so anything that
        // reports from here on cannot add to `seen`.
        RunReporter::SetObserver({});
        bool started = false, stopped = false;
        for (const auto& r : seen) {
            if (r.run != row.run) continue;
            started = true;
            // A run of this name may finish more than once in one start; a single finish marked as
            // stopped is enough.
            if (r.finished) stopped = stopped || r.stopped;
        }
        EXPECT_TRUE(started) << "the run never reported through the reporter";
        EXPECT_TRUE(asked) << "the run never yielded";
        EXPECT_TRUE(stopped) << "the run went on after its stop";
        // Checked even when an expectation above has failed, so a run that ignored its stop also
        // shows what it wrote. The Riduzione row depends on this call to take out its replaced
        // worker.
        if (row.leftAsBefore) row.leftAsBefore(*this, *window);
    }
}

}  // namespace
