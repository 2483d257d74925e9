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
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"

namespace {

using ui::RunReporter;

class WindowRuns : public test::ShellFixture {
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

public:
    // What the rows build their windows on and check afterwards.
    using ShellFixture::Exists;
    using ShellFixture::program;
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
