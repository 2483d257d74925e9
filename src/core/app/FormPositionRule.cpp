/*
 * Stateless integer tests on a window's corner; the storing function goes through the screen test,
 * so one limit governs it.
 */
#include "core/app/FormPositionRule.h"

namespace core::MovimDeiForm {

bool PositionFitsScreen(int left, int top, int screenWidth, int screenHeight) {
    // With a screen width of 15360, left 13859 passes and 13860 fails.
    return screenWidth - kRightReserve > left && screenHeight - kBottomReserve > top;
}

bool PositionFitsOwnSize(int left, int top, int ownWidth, int ownHeight) {
    return ownWidth - kOwnSizeReserve > left && ownHeight - kOwnSizeReserve > top;
}

void StorePosition(int left, int top, int screenWidth, int screenHeight, int& storedLeft, int& storedTop) {
    // Leaving before either assignment keeps the pair together, never a new left beside an old
    // top.
    if (!PositionFitsScreen(left, top, screenWidth, screenHeight)) return;
    storedLeft = left;
    storedTop = top;
}

}  // namespace core::MovimDeiForm
