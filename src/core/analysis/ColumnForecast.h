#pragma once
// The column-count estimate of immediate calculation: instead of expanding, a fixed sample of
// columns drawn inside the forecast goes through every test of the expansion, and the share that
// passes is scaled to the full size of the system. The sample comes from one fixed seed, so the
// same forecast and conditions always give the same estimate and the same kept sample.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/Expansion.h"

namespace core {
struct Program;
}

namespace core::CalcoloPrevisione {

inline constexpr int kForecastSampleSize = 3000;
// The kept sample is sized once for the run, larger than any sample.
inline constexpr int kForecastSampleRows = 5003;

// Match m at index m: 1 "1", 2 "X", 4 "2"; 0 past the match count.
using SampleColumn = std::array<uint8_t, 15>;

// The sample: for every column, match by match, a draw of 1, X or 2 (each allowed sign of the match
// with the same chance), the generator restarted from its fixed seed first.
std::vector<SampleColumn> DrawSample(const ExpansionInputs& in);

struct [[nodiscard]] SampleTest {
    std::vector<uint8_t> Passed;  // one flag per sample column, in sample order
    bool Stopped = false;         // a stop arrived during a yield: no estimate may be made
};
// The yield of the run: serve the event queue once.
using YieldFn = std::function<void()>;
// One thread, column after column: the order the yields and the stop are defined in. The filter
// columns scored are counted over the whole run and every 401st evaluation yields; a raised stop
// flag then ends the run. A failing test throws.
SampleTest TestSampleLiteral(const ExpansionInputs& in, const std::vector<SampleColumn>& sample, const YieldFn& yield,
                             const int32_t* stop);
// The same verdicts on every core (`threads` 0 = every core): blocks of the sample are tested in
// parallel and the yields fall between blocks, as many as the literal run would make. The first
// failure of any thread is thrown on the calling thread.
SampleTest TestSample(const ExpansionInputs& in, const std::vector<SampleColumn>& sample, const YieldFn& yield, const int32_t* stop,
                      int threads = 0);

// The share scaled to the full size: full / 3000 rounded to single precision, times the passes,
// halves to even, never above the full size.
int32_t ScaleEstimate(int64_t fullSize, int32_t passCount);
// Panel 1 of the main window: "= 0" when nothing passed, else the estimate with its leading blank.
std::string StatusText(int32_t estimate, int32_t passCount);

struct ForecastHooks {
    std::function<void(Program&, const std::string&)> ShowStatus;  // panel 1 of the main window
    std::function<void(Program&)> Yield;
    std::function<void(Program&, const ExpansionErrorBox&)> ShowError;
    // The display of the estimate (the condition window that started the run, the forecast window).
    std::function<void(Program&)> ShowProgress;
};
struct [[nodiscard]] ForecastOutcome {
    bool Sampled = false;  // the guards let the sample be drawn
    bool Stopped = false;
    bool Failed = false;  // reported through ShowError; no estimate
    int32_t PassCount = 0;
    int32_t Estimate = 0;
};
// The whole estimate on the current system, leaving ForecastColumnCount and ForecastSampleColumns in
// program.engine. Reads the system and never writes it.
ForecastOutcome EstimateColumns(Program& program, const ForecastHooks& hooks, int threads = 0);

}  // namespace core::CalcoloPrevisione
