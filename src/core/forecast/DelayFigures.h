#pragma once
// The walk of the per-value delay figures (outings, last outing, running and longest delay) over one
// measured contest. The forecast window's sign statistics and the archive statistics share it.
#include <array>
#include <cstdint>

namespace core::Multiuso {

// The figures of the values 0..14, index = value.
using ValueFigureArray = std::array<int32_t, 15>;
// Counts one contest measured as `measure` into figures the caller keeps in its own arrays, with the
// delays of the values 0..`lastRunning` running while another value comes out; a reading of fourteen
// matches needs 14. A measure outside 0..14 is refused (false) and changes nothing.
[[nodiscard]] bool UpdateDelayStats(ValueFigureArray& outings, ValueFigureArray& lastPosition, ValueFigureArray& runningDelay,
                      ValueFigureArray& longestDelay, int32_t& position, int32_t measure, int32_t lastRunning);

}  // namespace core::Multiuso
