#include "core/app/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace core::text {

namespace {
// A run of digits with a dot before every group of three from the right.
std::string GroupDigits(const std::string& digits) {
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return out;
}
}  // namespace

std::string GroupThousands(long long value) {
    const unsigned long long magnitude =
        value < 0 ? static_cast<unsigned long long>(-(value + 1)) + 1ULL : static_cast<unsigned long long>(value);
    const std::string out = GroupDigits(std::to_string(magnitude));
    return value < 0 ? "-" + out : out;
}

std::string FormatItalian(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    decimals = std::clamp(decimals, 0, 30);
    // printf rounds the exact binary value to nearest; good enough for money shown with 2 decimals.
    // The text is sized to what printf writes: a large figure has hundreds of digits.
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, std::fabs(value));
    std::string s(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", decimals, std::fabs(value));
    s.pop_back();
    const auto dot = s.find('.');
    const std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
    // The printed digits are grouped as they stand: a figure past what a long long holds is shown
    // whole rather than cut to the largest one.
    std::string out = GroupDigits(intPart);
    if (dot != std::string::npos) out += "," + s.substr(dot + 1);
    const bool zero = out.find_first_not_of("0.,") == std::string::npos;
    return (value < 0 && !zero) ? "-" + out : out;
}

}  // namespace core::text
