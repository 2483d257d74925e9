// Every long run a window leads goes through the one run reporter, and stops when its stop is asked:
// each row builds a window on an input that makes its core report more than once, starts the run as a
// user does and, at the run's first yield, asks the stop as a user does (its stop button, Escape, the
// title bar's close). The reporter yields at every report here, so the inputs stay small.
#include <QApplication>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "../app/ShellFixture.h"
#include "../../core/system/SystemFixture.h"
#include "CheckRunsSupport.h"
#include "core/app/PerTutti.h"
#include "ui/check/ColonneAVideo.h"
#include "ui/check/Spoglio.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/ImpostaStampa2.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace {

using ui::RunReporter;

class WindowRuns : public test::ShellFixture {
public:
    // What the rows' inputs and checks reach of the fixture.
    using ShellFixture::answers;
    using ShellFixture::Exists;
    using ShellFixture::PdfPrinter;
    using ShellFixture::program;

protected:
    void SetUp() override {
        ShellFixture::SetUp();
        RunReporter::YieldAtEveryReport(true);
    }
    void TearDown() override {
        RunReporter::SetObserver({});
        RunReporter::YieldAtEveryReport(false);
        ShellFixture::TearDown();
    }
};

// One window run. `open` builds the window and its input and returns it; `start` starts the run and
// returns when the run has returned; `askStop` asks the stop as the user would, from inside the run;
// `leftAsBefore` checks what a stopped run must leave (no result written, the old state kept).
struct WindowRun {
    const char* run;  // the reporter's name of the run
    std::function<std::shared_ptr<QWidget>(WindowRuns&)> open;
    std::function<void(QWidget&)> start;
    std::function<void(QWidget&)> askStop;
    std::function<void(WindowRuns&, QWidget&)> leftAsBefore;
};

// ---- the column comparison window ----------------------------------------------------------------
// An operator of the list (or "<-- Avvia Statistiche") on two saved systems of 3,000 columns, started
// by its button and stopped by "Annulla": no result is written and the window is ready again, the
// statistics grid as it was.
WindowRun ComparisonRun(const char* control) {
    const std::string name = control;
    const bool statistics = name == "<-- Avvia Statistiche";
    auto window = [](QWidget& w) -> ui::ConfrontaColonne& { return static_cast<ui::ConfrontaColonne&>(w); };
    static std::deque<std::string> runNames;  // the rows' names stay put
    return {
        runNames.emplace_back("ConfrontaColonne: " + name).c_str(),
        [name, statistics](WindowRuns& t) -> std::shared_ptr<QWidget> {
            systemtest::SaveColumnSystem(t.program.ProgramFolder, "primo", "a", 3000);
            systemtest::SaveColumnSystem(t.program.ProgramFolder, "secondo", "b", 3000);
            auto w = std::make_shared<ui::ConfrontaColonne>(t.program);
            w->show();
            if (!statistics) w->ComboS1[3]->setCurrentIndex(w->ComboS1[3]->findText(QString::fromUtf8(name)));
            w->ComboS1[0]->setCurrentIndex(w->ComboS1[0]->findText("primo", Qt::MatchStartsWith));
            w->ComboS1[1]->setCurrentIndex(w->ComboS1[1]->findText("secondo", Qt::MatchStartsWith));
            w->TextColUsc[0]->setText("100");  // the picks draw 100 columns
            w->Text2->setText("terzo");
            return w;
        },
        [statistics, window](QWidget& w) { window(w).CommElimina[statistics ? 0 : 2]->click(); },
        [window](QWidget& w) { window(w).CommElimina[5]->click(); },
        [window](WindowRuns& t, QWidget& w) {
            auto& c = window(w);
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
             check_runs::SetFullSystem(t.program, 8, 6);
             auto w = std::make_shared<ui::Spoglio>(t.program);
             w->checkConditions = {};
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
             EXPECT_EQ(window.LastResult.Done, 301);
             long long counted = 0;
             for (int k = 0; k <= 8; ++k) counted += window.MSFlQuanti->text(k, 1).split("N").front().trimmed().toLongLong();
             EXPECT_EQ(counted, 301) << "the counts of the columns scored before the stop";
         }},
        {"Spoglio.MergeColumnsIntoRows",
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 8, 6);
             t.answers = {ui::Avviso::Yes};  // "procedere all'accoppamento?"
             auto w = std::make_shared<ui::Spoglio>(t.program);
             w->checkConditions = {};
             return std::shared_ptr<QWidget>(w);
         },
         [](QWidget& w) {
             auto& window = static_cast<ui::Spoglio&>(w);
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
             EXPECT_EQ(window.MergedMode, 1) << "the merged rows stay in play";
             EXPECT_EQ(t.program.system.MergedRowCount, 1);
         }},
        {"ColonneAVideo.MergeColumnsIntoRows",
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 8, 6);
             t.program.settings.CouplingMode = 0;
             return std::shared_ptr<QWidget>(std::make_shared<ui::ColonneAVideo>(t.program));
         },
         [](QWidget& w) { static_cast<ui::ColonneAVideo&>(w).Esci[1]->click(); },
         [](QWidget& w) { static_cast<ui::ColonneAVideo&>(w).Esci[2]->click(); },  // "Sospendi"
         [](WindowRuns& t, QWidget& w) {
             auto& viewer = static_cast<ui::ColonneAVideo&>(w);
             EXPECT_EQ(viewer.MSFleColFiltro->columnCount(), 1) << "the grid keeps what it showed";
             EXPECT_EQ(viewer.Esci[2]->text(), "Chiudi");
             EXPECT_EQ(t.program.system.MergedRowCount, 0);
             EXPECT_EQ(t.program.system.StoredMergedRowCount, 0);
             EXPECT_FALSE(t.Exists("qmr/prova.ss2"));
         }},
        {"StampaTabulato.MergeForPrint",
         [](WindowRuns& t) {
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
             auto printer = t.PdfPrinter();
             auto w = std::make_unique<ui::StampaTabulato>(t.program, 0, printer.get());
             w->TextCopie->setText("3");
             return check_runs::Holding(std::move(w), std::shared_ptr<void>(std::move(printer)));
         },
         [](QWidget& w) {
             auto& window = static_cast<ui::StampaTabulato&>(w);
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
             w->ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerOk; };
             return check_runs::Holding(std::move(w), std::shared_ptr<void>(std::move(printer)));
         },
         [](QWidget& w) { EXPECT_FALSE(static_cast<ui::ImpostaStampa&>(w).Load()); },
         [](QWidget&) {
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* progress = qobject_cast<ui::ImpostaStampa2*>(top)) progress->Esci->click();  // "Annulla"
         },
         [](WindowRuns& t, QWidget&) {
             EXPECT_EQ(t.program.system.MergedRowCount, 0);
             EXPECT_FALSE(t.Exists("qmr/prova.ss2"));
             for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<ui::ImpostaStampa2*>(top) && top->isVisible());
         }},
        {"ImpostaStampa.PrintSlips",  // nine slips of one column
         [](WindowRuns& t) {
             check_runs::SetFullSystem(t.program, 14, 2);
             t.program.settings.CouplingMode = 1;
             t.program.settings.ColumnsPerSlip = 1;
             auto printer = t.PdfPrinter();
             auto pages = std::make_shared<int>(0);
             auto w = std::make_unique<ui::ImpostaStampa>(t.program, printer.get());
             w->ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerOk; };
             w->ShowPreview = [pages](ui::frm_PrinterPreview& p) { *pages = p.Preview().Pages(); };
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
    };
}

TEST_F(WindowRuns, EveryRunGoesThroughTheReporterAndStopsWhenAsked) {
    for (const auto& row : Runs()) {
        SCOPED_TRACE(row.run);
        auto window = row.open(*this);
        ASSERT_TRUE(window);
        std::vector<RunReporter::Record> seen;
        bool asked = false;
        RunReporter::SetObserver([&](const RunReporter::Record& r) {
            seen.push_back(r);
            if (!asked && !r.finished && r.yields > 0 && r.run == row.run) {
                asked = true;
                row.askStop(*window);
            }
        });
        row.start(*window);
        RunReporter::SetObserver({});
        bool started = false, stopped = false;
        for (const auto& r : seen) {
            if (r.run != row.run) continue;
            started = true;
            if (r.finished) stopped = stopped || r.stopped;
        }
        EXPECT_TRUE(started) << "the run never reported through the reporter";
        EXPECT_TRUE(asked) << "the run never yielded";
        EXPECT_TRUE(stopped) << "the run went on after its stop";
        if (row.leftAsBefore) row.leftAsBefore(*this, *window);
    }
}

}  // namespace
