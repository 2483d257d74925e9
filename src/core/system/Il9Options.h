#pragma once
// Where the program plays "il 9", the side game of the 14-match slip, and what becomes of a system's
// options for it at other counts.
#include "core/app/Paths.h"
#include "core/system/CurrentSystem.h"

namespace core {

// Its counters show at 14 matches only, and a start or the user's switch below 14 leaves the system
// without its options.
inline bool PlaysIl9(int matchCount) { return matchCount == paths::kMaxMatchCount; }
// A system file brings its options down to 13 matches, which files saved so rely on; below that a
// loaded system has none, as after a switch there.
inline bool LoadKeepsIl9Options(int matchCount) { return matchCount >= 13; }
inline void ClearIl9Options(CurrentSystem& system) { system.Il9Participation = system.Il9OncePerEqualColumns = 0; }

}  // namespace core
