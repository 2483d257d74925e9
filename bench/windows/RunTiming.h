#pragma once
// What the run reporter shows of a window's run in a benchmark: the longest stretch it went without
// letting the event queue in (from its start to its first yield, between yields, from its last yield
// to its end), and the time from a stop asked at one of its yields to the run's return.
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>

#include "ui/common/RunReporter.h"

namespace bench {

// Every column of 14 triples: the largest system a player makes.
inline constexpr int kFull14 = 4'782'969;

class RunTiming {
public:
    using Clock = std::chrono::steady_clock;
    static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

    // `askStop` is called once, at the first yield `stopAfter` seconds or more into the run (never
    // when negative).
    RunTiming(QString run, double stopAfter, std::function<void()> askStop) {
        ui::RunReporter::SetObserver([=, this](const ui::RunReporter::Record& r) {
            if (r.run != run) return;
            const auto now = Clock::now();
            if (r.yields == 0 && !r.finished) start_ = last_ = now;
            longest_ = std::max(longest_, Seconds(now - last_));
            last_ = now;
            if (!r.finished && stopAfter >= 0 && !asked_ && Seconds(now - start_) >= stopAfter) {
                asked_ = true;
                askedAt_ = now;
                askStop();
            }
            if (r.finished) end_ = now;
        });
    }
    ~RunTiming() { ui::RunReporter::SetObserver({}); }
    RunTiming(const RunTiming&) = delete;
    RunTiming& operator=(const RunTiming&) = delete;

    // From the run's start to its end.
    double Length() const { return Seconds(end_ - start_); }
    double Longest() const { return longest_; }
    // -1 when no stop was asked.
    double Stop() const { return asked_ ? Seconds(end_ - askedAt_) : -1; }

private:
    Clock::time_point start_, last_, askedAt_, end_;
    double longest_ = 0;
    bool asked_ = false;
};

}  // namespace bench
