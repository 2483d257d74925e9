#include "core/app/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace core::text {

std::string GroupThousands(long long value) {
    const unsigned long long magnitude =
        value < 0 ? static_cast<unsigned long long>(-(value + 1)) + 1ULL : static_cast<unsigned long long>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string FormatItalian(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    if (decimals < 0) decimals = 0;
    char buf[64];
    // printf rounds the exact binary value to nearest; good enough for money shown with 2 decimals.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
    std::string s = buf;
    const auto dot = s.find('.');
    const std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
    std::string out = GroupThousands(std::strtoll(intPart.c_str(), nullptr, 10));
    if (dot != std::string::npos) out += "," + s.substr(dot + 1);
    const bool zero = out.find_first_not_of("0.,") == std::string::npos;
    return (value < 0 && !zero) ? "-" + out : out;
}

}  // namespace core::text
