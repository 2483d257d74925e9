#pragma once
// Where the program plays "il 9", the side game of the 14-match slip, and what becomes of a system's
// options for it at other counts.
#include "core/app/Paths.h"
#include "core/system/CurrentSystem.h"

namespace core {

// One rule for every way a count comes (start, switch, load): at 13 and 14 matches the system keeps
// its options, the runs and the listing count its "il 9" columns and the counters show them; below
// that it has no options and no counters.
inline bool PlaysIl9(int matchCount) { return matchCount >= 13; }
inline void ClearIl9Options(CurrentSystem& system) { system.Il9Participation = system.Il9OncePerEqualColumns = system.Il9ColumnCount = 0; }

}  // namespace core
