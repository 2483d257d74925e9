/*
 * Paints and yields on demand for a run, pumping Qt's event queue, then rereading the stop
 * request, and tells one observer shared by all runs.
 */
#include "ui/common/RunReporter.h"

#include <QCoreApplication>
#include <utility>

namespace ui {

namespace {
RunReporter::Observer& TheObserver() {
    static RunReporter::Observer observer;
    return observer;
}
}  // namespace

void RunReporter::SetObserver(Observer observer) { TheObserver() = std::move(observer); }

void RunReporter::YieldAtEveryReport(bool on) { everyReport_ = on; }

RunReporter::RunReporter(QString run, std::function<bool()> stopAsked) : run_(std::move(run)), stopAsked_(std::move(stopAsked)) {
    start_ = CoarseNow();
    stopped_ = stopAsked_ && stopAsked_();
    if (TheObserver()) TheObserver()({run_, 0, 0, stopped_, false});
}

RunReporter::~RunReporter() {
    if (TheObserver()) TheObserver()({run_, reports_, yields_, stopped_, true});
}

void RunReporter::Paint(const std::function<void()>& paint) {
    if (paint) paint();
    lastPaint_ = Elapsed();
    Yield();
}

void RunReporter::Yield() {
    QCoreApplication::processEvents();
    ++yields_;
    // Read after the events are handled, so a slow handler does not use up the wait before the
    // next yield.
    lastYield_ = Elapsed();
    if (TheObserver()) TheObserver()({run_, reports_, yields_, stopped_, false});
    // Once true it stays true: the callback is not asked again, so a window clearing its flag
    // cannot revive the run.
    if (!stopped_ && stopAsked_) stopped_ = stopAsked_();
}

}  // namespace ui
