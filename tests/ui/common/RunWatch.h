#pragma once
// A test watches a window's run at its yields: while the watch stands every report of every run
// yields, and `atYield` sees each yield of the run it names.
#include <QString>
#include <functional>
#include <utility>

#include "ui/common/RunReporter.h"

namespace test {

// While it stands every report of every run yields and repaints: a fixture whose small inputs must
// show a run's steps, or be stopped from a timer, holds one.
class EveryReportYields {
public:
    EveryReportYields() { ui::RunReporter::YieldAtEveryReport(true); }
    ~EveryReportYields() { ui::RunReporter::YieldAtEveryReport(false); }
    EveryReportYields(const EveryReportYields&) = delete;
    EveryReportYields& operator=(const EveryReportYields&) = delete;
};

class RunWatch {
public:
    // `atYield(yields)`: the run's yields so far, this one included.
    RunWatch(QString run, std::function<void(long long yields)> atYield) {
        ui::RunReporter::YieldAtEveryReport(true);
        ui::RunReporter::SetObserver([run = std::move(run), atYield = std::move(atYield)](const ui::RunReporter::Record& r) {
            if (r.run == run && !r.finished && r.yields > 0) atYield(r.yields);
        });
    }
    ~RunWatch() {
        ui::RunReporter::SetObserver({});
        ui::RunReporter::YieldAtEveryReport(false);
    }
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;
};

}  // namespace test
