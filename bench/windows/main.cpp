// The windows' runs need a widget application; offscreen, on one screen of 1280 x 800, as the tests
// run them. Every window's box is answered at once: a benchmark never waits on a click.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <clocale>

#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ui::Avviso::SetAnswerProvider([](ui::Avviso& box) { box.press(box.focusButton() > 0 ? box.focusButton() : 1); });
    platform::printing::SetStandardBoxProvider([](const platform::printing::MessageRequest& request, auto&) {
        return request.yesNo ? platform::printing::kAnswerNo : platform::printing::kAnswerOk;
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
