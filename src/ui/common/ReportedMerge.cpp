#include "ui/common/ReportedMerge.h"

#include <utility>

namespace ui {

ReportedMerge::ReportedMerge(RunReporter& reporter, Show show) : reporter_(reporter), show_(std::move(show)) {
    control_.yield = [this](const core::merge::MergeProgress& p) {
        latest_ = p;
        Report();
    };
    // The index of an all-pairs pass has no progress point: the bar stays at the pass start.
    control_.between = [this] { Report(); };
    control_.stop = &stop_;
}

void ReportedMerge::Report() {
    const auto paint = [this] {
        if (show_) show_(latest_);
    };
    // The first pass shows at once; the rest by time.
    if (!painted_) {
        painted_ = true;
        reporter_.Paint(paint);
        if (reporter_.Stopped()) stop_ = true;
    } else if (!reporter_.Report(paint)) {
        stop_ = true;
    }
}

}  // namespace ui
