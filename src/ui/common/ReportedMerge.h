#pragma once
// A merge of columns into rows led by a window (the result check, the column viewer, the listing, the
// slip print): the merge reports at its own rhythm (each pass start, every 26 rows, and between the
// chunks of an all-pairs pass's index), the window shows the latest pass and row by time through its
// run reporter, and the stop the reporter hears there is handed to the merge.
//
//     RunReporter reporter(QStringLiteral("ColonneAVideo.MergeColumnsIntoRows"), [this] { return suspend_; });
//     ReportedMerge shown(reporter, [this](const core::merge::MergeProgress& p) { ShowPass(p); });
//     core::merge::MergeRows(rows, n, rule, shown.Control());
#include <atomic>
#include <functional>

#include "core/check/MergeRows.h"
#include "ui/common/RunReporter.h"

namespace ui {

class ReportedMerge {
public:
    using Show = std::function<void(const core::merge::MergeProgress&)>;
    ReportedMerge(RunReporter& reporter, Show show);
    ReportedMerge(const ReportedMerge&) = delete;
    ReportedMerge& operator=(const ReportedMerge&) = delete;

    // Refers to this object: it lives as long as the merge it is given to.
    const core::merge::MergeControl& Control() const { return control_; }

private:
    void Report();

    RunReporter& reporter_;
    Show show_;
    core::merge::MergeProgress latest_;
    std::atomic<bool> stop_{false};
    bool painted_ = false;
    core::merge::MergeControl control_;
};

}  // namespace ui
