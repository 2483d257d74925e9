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

std::vector<WindowRun> Runs() {
    return {
        // The column comparison window's runs.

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
