#include "core/printing/ReducedSizeTable.h"

namespace core::StampaSingola2 {
namespace {

// Row t holds the counts for d = 0 .. 14 - t.
// (2 doubles, 0 triples) and (9 doubles, 3 triples) of the one-error table hold the counts of the
// catalogue's systems for them (2 and 1056), since every caller prices the system it takes from there.
constexpr int32_t kOneError[9][15] = {
    {1, 1, 2, 2, 4, 7, 12, 16, 32, 62, 120, 192, 380, 730, 1408},
    {1, 2, 3, 6, 8, 16, 24, 48, 84, 160, 284, 548, 1024, 2048},
    {3, 4, 6, 12, 20, 36, 64, 124, 232, 408, 768, 1536, 2864},
    {5, 9, 16, 24, 48, 92, 171, 312, 576, 1056, 2016, 3456},
    {9, 18, 36, 72, 128, 238, 432, 858, 1296, 2592, 5184},
    {27, 54, 96, 168, 324, 639, 1188, 1944, 3888, 7776},
    {73, 132, 252, 468, 864, 1620, 2916, 5832, 11664},
    {186, 333, 648, 1296, 2304, 4374, 8352, 16704},
    {486, 972, 1728, 3456, 6408, 11664, 23328},
};
constexpr int32_t kTwoErrors[9][15] = {
    {1, 1, 1, 2, 2, 2, 4, 7, 12, 16, 32, 44, 80, 128, 256},
    {1, 1, 2, 2, 3, 6, 8, 12, 20, 35, 60, 96, 179, 358},
    {1, 2, 3, 4, 6, 11, 16, 28, 48, 74, 144, 256, 512},
    {3, 3, 5, 8, 13, 24, 36, 56, 96, 188, 358, 716},
    {3, 6, 10, 18, 24, 48, 72, 144, 252, 480, 960},
    {8, 12, 21, 36, 64, 108, 192, 372, 672, 1344},
    {17, 27, 48, 72, 144, 276, 519, 956, 1912},
    {34, 54, 108, 216, 396, 705, 1296, 2592},
    {81, 162, 288, 504, 972, 1567, 3134},
};

}  // namespace

void FillReducedSizeTable(int guaranteeCode, ReducedSizeTable& table) {
    const auto& source = guaranteeCode == 13 ? kOneError : kTwoErrors;
    for (int t = 0; t <= 8; ++t)
        for (int d = 0; d + t <= 14; ++d) table[static_cast<std::size_t>(d)][static_cast<std::size_t>(t)] = source[t][d];
}

}  // namespace core::StampaSingola2
