#pragma once
// The colours of the cells of the program's grids: 24-bit numbers, red in the lowest byte. A cell
// of colour 0 has no colour of its own and shows the grid's own (white, or grey in the titles), so
// black, which as a 24-bit number would be 0, has a number of its own above every 24-bit colour.
// A grid paints it RGB(0, 0, 0).
namespace core::colours {

inline constexpr int kGridOwn = 0;
inline constexpr int kBlack = 0x1000000;

}  // namespace core::colours
