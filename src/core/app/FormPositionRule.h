#pragma once
// The rule by which a window returns to its remembered place: it moves to its stored Left/Top pair
// only while the point lies inside the screen less 1500 by 2000 twips, and it stores its place under
// the same test when it closes, so a window never comes back off the screen.
namespace core::MovimDeiForm {

inline constexpr int kRightReserve = 1500;
inline constexpr int kBottomReserve = 2000;

// Both comparisons strict, all measures in twips.
bool PositionFitsScreen(int left, int top, int screenWidth, int screenHeight);

// The slip calibration windows return to their place by their own size instead of the screen's:
// the point must lie inside the window's own width and height less 100 twips. Both comparisons strict.
inline constexpr int kOwnSizeReserve = 100;
bool PositionFitsOwnSize(int left, int top, int ownWidth, int ownHeight);

// Stores (left, top) into the pair when the point passes the test; otherwise the pair keeps its values.
void StorePosition(int left, int top, int screenWidth, int screenHeight, int& storedLeft, int& storedTop);

}  // namespace core::MovimDeiForm
