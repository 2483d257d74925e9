#pragma once
// What every window's long run reports through. The core calls `Report` as often as its own rhythm
// says (every few columns, rows or contests); the reporter puts the run's figures on screen and lets
// the event queue in by time, not at every call: a window that repainted its labels and processed its
// events at every call of a run over millions of columns spent a hundred times the run's own work
// there. The stop the run's button asks for is read after each yield and handed back to the core.
//
//     RunReporter reporter(QStringLiteral("Spoglio"), [this] { return stopCheck_; });
//     core::Check(..., [&](const Partial& p) { return reporter.Report([&] { ShowCounts(p); }); });
//     reporter.Paint([&] { ShowCounts(final); });
#include <QString>
#include <QtGlobal>
#include <ctime>
#include <functional>

namespace ui {

class RunReporter {
public:
    // The event queue comes in at least this often, so a stop button is heard at once and the window
    // never stands still; the figures are repainted a few times a second.
    static constexpr qint64 kYieldMilliseconds = 40;
    static constexpr qint64 kPaintMilliseconds = 150;

    // `run` names the run for the tests' log; `stopAsked` reads the window's own stop state (its stop
    // button's flag, a field its rule names), after every yield.
    RunReporter(QString run, std::function<bool()> stopAsked);
    ~RunReporter();
    RunReporter(const RunReporter&) = delete;
    RunReporter& operator=(const RunReporter&) = delete;

    // At the core's rhythm: `paint` (the latest figures to the screen) runs only when a repaint is due,
    // the queue comes in only when a yield is due. False once a stop has been asked: the core stops.
    template <class PaintFn>
    bool Report(PaintFn&& paint) {
        ++reports_;
        const qint64 now = Elapsed();
        if (now - lastYield_ < kYieldMilliseconds + coarseTick_ && !everyReport_) return !stopped_;
        if (now - lastPaint_ >= kPaintMilliseconds + coarseTick_ || everyReport_) {
            paint();
            lastPaint_ = now;
        }
        Yield();
        return !stopped_;
    }
    bool Report() {
        return Report([] {});
    }

    // Puts figures on screen and lets the queue in now, whatever the time: before a run's first phase,
    // when a phase changes its captions, at the end.
    void Paint(const std::function<void()>& paint);

    // Whether the run was asked to stop at one of its yields (or before it began).
    bool Stopped() const { return stopped_; }

    // What the tests see of every run: its name when it starts, at each yield (after the queue came in,
    // before the stop is read, so a click made there is heard at that yield) and at its end, with how
    // often the core reported, how often the queue came in and whether it stopped.
    struct Record {
        QString run;
        long long reports = 0;
        long long yields = 0;
        bool stopped = false;
        bool finished = false;
    };
    using Observer = std::function<void(const Record&)>;
    static void SetObserver(Observer observer);
    // Tests run small inputs: every report yields (and repaints), whatever the time.
    static void YieldAtEveryReport(bool on);

private:
    void Yield();
    // Milliseconds since the run began on the system's coarse clock: a read costs a few nanoseconds
    // where the precise clock costs tens, and a core may report millions of times a second. Its
    // tick is added to each period, so that the queue never comes in more often than the period says.
    static qint64 CoarseNow() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
    qint64 Elapsed() const { return CoarseNow() - start_; }
    static qint64 CoarseTick() {
        timespec t{};
        clock_getres(CLOCK_MONOTONIC_COARSE, &t);
        return static_cast<qint64>(t.tv_sec) * 1000 + (t.tv_nsec + 999999) / 1000000;
    }
    static inline const qint64 coarseTick_ = CoarseTick();

    QString run_;
    std::function<bool()> stopAsked_;
    qint64 start_ = 0;
    qint64 lastYield_ = 0;
    qint64 lastPaint_ = 0;
    long long reports_ = 0;
    long long yields_ = 0;
    bool stopped_ = false;
    static inline bool everyReport_ = false;
};

}  // namespace ui
