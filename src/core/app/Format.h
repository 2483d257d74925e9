#pragma once
// Numbers shown to the user follow Italian conventions whatever the machine's locale:
// '.' groups thousands, ',' separates decimals.
#include <string>

namespace core::text {

// 4782969 -> "4.782.969", -1234 -> "-1.234".
std::string GroupThousands(long long value);
// Fixed decimals, rounded half to even at the last decimal: (797161.5, 2) -> "797.161,50".
std::string FormatItalian(double value, int decimals);

}  // namespace core::text
