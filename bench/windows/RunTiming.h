#pragma once
// How every window benchmark times a run and what it gives. A window's operation (the user's click,
// or the window's opening) is timed whole, with the run its reporter names inside it; the counters are
// the same for every run:
//
//     window_s  the operation, from the click to its return
//     core_s    the same work with no window
//     ratio     window_s over core_s
//     still_s   the longest stretch the window went without letting its event queue in: from the click
//               to the run's first yield, between its yields, from its last yield to the return
//     stop_s    from a stop asked at a yield (kStopAfter in, unless said) to the operation's return (-1
//               when the run ended first); only where the benchmark asks one
#include <QString>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "ui/common/RunReporter.h"

namespace bench {

// Every column of 14 triples: the largest system a player makes.
inline constexpr int kFull14 = 4'782'969;
// A stop is asked at the first yield this many seconds into the operation: the shortest run stopped
// takes a tenth of a second.
inline constexpr double kStopAfter = 0.05;

using Clock = std::chrono::steady_clock;
inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The time `work` takes.
inline double SecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return Seconds(Clock::now() - start);
}

struct Figures {
    double window = 0;
    double core = 0;
    double still = 0;
    double stop = -2;  // no stop asked: no counter
};

inline void Report(benchmark::State& state, const Figures& f) {
    state.counters["window_s"] = f.window;
    state.counters["core_s"] = f.core;
    state.counters["ratio"] = f.core > 0 ? f.window / f.core : 0;
    state.counters["still_s"] = f.still;
    if (f.stop > -2) state.counters["stop_s"] = f.stop;
}

class RunTiming {
public:
    // `askStop` is called once, at the first yield of the run `stopAfter` seconds or more after the
    // operation began (never when negative).
    explicit RunTiming(QString run, double stopAfter = -1, std::function<void()> askStop = {})
        : run_(std::move(run)), stopAfter_(stopAfter), askStop_(std::move(askStop)) {
        ui::RunReporter::SetObserver([this](const ui::RunReporter::Record& r) {
            if (r.run != run_) return;
            const auto now = Clock::now();
            stamps_.push_back(now);
            if (!r.finished && askStop_ && stopAfter_ >= 0 && !asked_ && Seconds(now - start_) >= stopAfter_) {
                asked_ = true;
                askedAt_ = now;
                askStop_();
            }
        });
    }
    ~RunTiming() { ui::RunReporter::SetObserver({}); }
    RunTiming(const RunTiming&) = delete;
    RunTiming& operator=(const RunTiming&) = delete;

    // Runs the operation that starts the run and times it whole.
    void Run(const std::function<void()>& operation) {
        start_ = Clock::now();
        stamps_.push_back(start_);
        operation();
        end_ = Clock::now();
        stamps_.push_back(end_);
    }
    double Window() const { return Seconds(end_ - start_); }
    double Still() const {
        std::vector<Clock::time_point> s = stamps_;
        std::sort(s.begin(), s.end());
        double most = 0;
        for (std::size_t i = 1; i < s.size(); ++i) most = std::max(most, Seconds(s[i] - s[i - 1]));
        return most;
    }
    double Stop() const { return asked_ ? Seconds(end_ - askedAt_) : -1; }
    // The window's figures beside the core's time.
    Figures Beside(double core) const { return {Window(), core, Still(), -2}; }

private:
    QString run_;
    double stopAfter_;
    std::function<void()> askStop_;
    Clock::time_point start_, end_, askedAt_;
    std::vector<Clock::time_point> stamps_;
    bool asked_ = false;
};

}  // namespace bench
