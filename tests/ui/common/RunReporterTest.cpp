#include "ui/common/RunReporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

using ui::RunReporter;

// A core that reports at every unit of its work, far more often than a window could repaint.
TEST(RunReporter, RepaintsAndYieldsByTimeNotAtEveryReport) {
    std::vector<RunReporter::Record> records;
    RunReporter::SetObserver([&](const RunReporter::Record& r) { records.push_back(r); });
    long long paints = 0;
    QElapsedTimer clock;
    clock.start();
    {
        RunReporter reporter(QStringLiteral("busy"), [] { return false; });
        // Long enough for several yields and repaints, at millions of reports.
        while (clock.elapsed() < 400)
            for (int i = 0; i < 10000; ++i) ASSERT_TRUE(reporter.Report([&] { ++paints; }));
    }
    RunReporter::SetObserver({});
    const qint64 elapsed = clock.elapsed();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front().run, "busy");
    EXPECT_FALSE(records.front().finished);
    const auto& end = records.back();
    EXPECT_TRUE(end.finished);
    EXPECT_FALSE(end.stopped);
    EXPECT_GT(end.reports, 100000);
    // The queue came in, but only by time: never more often than its period allows.
    EXPECT_GE(end.yields, 2);
    EXPECT_LE(end.yields, elapsed / RunReporter::kYieldMilliseconds + 1);
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, elapsed / RunReporter::kPaintMilliseconds + 1);
}

// The stop a button asks for while the run goes on reaches the core at the next yield, and a stop
// asked before the run begins is seen at once.
TEST(RunReporter, HandsTheStopAskedDuringTheRunBackToTheCore) {
    bool stop = false;
    QTimer::singleShot(0, [&] { stop = true; });
    RunReporter reporter(QStringLiteral("stopped"), [&] { return stop; });
    QElapsedTimer clock;
    clock.start();
    long long reports = 0;
    while (reporter.Report()) {
        ++reports;
        ASSERT_LT(clock.elapsed(), 5000) << "the stop never reached the run";
    }
    EXPECT_TRUE(reporter.Stopped());
    EXPECT_FALSE(reporter.Report()) << "a stopped run stays stopped";

    bool before = true;
    RunReporter already(QStringLiteral("stopped before"), [&] { return before; });
    EXPECT_TRUE(already.Stopped());
    EXPECT_FALSE(already.Report());
}

}  // namespace
