// Every long run a window leads goes through the one run reporter, and stops when its stop is asked:
// each row builds a window on an input that makes its core report more than once, starts the run as a
// user does and, at the run's first yield, asks the stop as a user does (its stop button, Escape, the
// title bar's close). The reporter yields at every report here, so the inputs stay small.
#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "ui/analysis/Comfronto.h"
#include "ui/analysis/Comfronto2.h"
#include "ui/analysis/Confrontiamo.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"

namespace {

using ui::RunReporter;

class WindowRuns : public test::ShellFixture {
public:
    // The rows build their inputs in the fixture's program.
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

// ---- the analysis, condition, shop, system and crossword windows' inputs ----------------------------

// Every column of `n` triples as the current system.
void FullSystem(core::Program& program, int n) {
    auto& sys = program.system;
    sys.MatchCount = n;
    sys.SystemName = "prova";
    sys.SystemColumns.Clear();
    std::vector<uint8_t> signs(static_cast<std::size_t>(n), 1);
    for (;;) {
        sys.SystemColumns.AppendColumn(signs);
        int m = n - 1;
        while (m >= 0 && signs[static_cast<std::size_t>(m)] == 4) signs[static_cast<std::size_t>(m--)] = 1;
        if (m < 0) break;
        signs[static_cast<std::size_t>(m)] <<= 1;
    }
    sys.SystemColumnCount = static_cast<int32_t>(sys.SystemColumns.Count());
    for (int m = 0; m < n; ++m) sys.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::Triple;
}

// The archive selection of `count` contests of `n` signs.
void Selection(WindowRuns& f, int count, int n) {
    std::string archive;
    for (int k = 1; k <= count; ++k) {
        archive += QString("%1 05-01-2025 ").arg(k, 3).toStdString();
        for (int m = 0; m < n; ++m) archive += "124"[(k * 7 + m * k) % 3];
        archive += "\r\n";
    }
    ASSERT_TRUE(core::files::WriteAtomic(f.program.ProgramFolder / "enal" / "archivio2.cn2", archive));
    f.program.tables.ArchiveContestCount = count;
}

template <class W> W& As(QWidget& w) { return static_cast<W&>(w); }

std::vector<WindowRun> Runs() {
    return {
        // The column comparison window's runs.

        // The result check, the column viewer, the merges and the listing and slip prints.

        // The analysis, condition, shop, system and crossword windows' runs.
        {"Confrontiamo",
         [](WindowRuns& f) {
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
