#pragma once
// The short display names of the conditions that the links window and the points-frames window
// show, by condition number. Fixed text, letter for letter: trailing blanks, missing dots and the
// mixed "x"/"X" are part of the names.
#include <array>
#include <string>

namespace core {

namespace Links {
// Names 0..160; numbers without a name (0, 6, 98..100, 124..147, 149, 160) hold the empty text.
// 151..159 are filled but never shown: the links window names entries above 150 itself.
using KindNameTable = std::array<std::string, 161>;
void FillConditionKindNames(KindNameTable& names);
const KindNameTable& KindNames();
}  // namespace Links

namespace LinksPunti {
// The points-frames window's shorter table, 0..100, filled for 1..97: slot 7 is one blank (so an
// active condition 7 is offered there) and the sign figures 86..97 have names of their own.
using KindNameTable = std::array<std::string, 101>;
void FillConditionKindNames(KindNameTable& names);
const KindNameTable& KindNames();
}  // namespace LinksPunti

}  // namespace core
