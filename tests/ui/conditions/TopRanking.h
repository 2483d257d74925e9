#pragma once
// A Top Picchetti ranking in place (top5\top5cond.txt), as "Top 5+5" needs one to open at all:
// every slot ranks 3 first, 4 second, 2 third.
#include <filesystem>
#include <fstream>

#include "core/conditions/TopPicchetti.h"

namespace test {

inline void WriteTopRanking(const std::filesystem::path& programFolder) {
    core::conditions::TopCounts counts;
    for (int slot = 1; slot <= 97; ++slot) {
        auto& c = counts.Conditions[static_cast<std::size_t>(slot)];
        c[3] = 50;
        c[4] = 30;
        c[2] = 20;
    }
    std::filesystem::create_directories(programFolder / "top5");
    std::ofstream(programFolder / "top5/top5cond.txt", std::ios::binary)
        << core::conditions::RankingFileText(counts, 1, core::conditions::kTopLastSlot);
}

}  // namespace test
