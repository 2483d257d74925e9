#pragma once
// Typed reads of one field from a sequential text, as the settings and rank files need them: a
// value that does not fit its type is a read error, never a silent wrap.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "core/app/Text.h"

namespace core::fields {

enum class FieldRead : uint8_t { Ok, End, Overflow };

// Reads the next number field into `target` when it fits T (rounded half to even); `target` keeps its
// value at the end of the text and on an overflow.
template <class T>
FieldRead ReadNumber(text::Reader& in, T& target) {
    const auto v = in.Real();
    if (!v) return FieldRead::End;
    // Whole-number types take the value rounded as the program rounds; the range test is done on
    // the rounded value so 255.4 still fits a byte.
    if constexpr (std::is_integral_v<T>) {
        const auto whole = text::WholeNumber<T>(*v);
        if (!whole) return FieldRead::Overflow;
        target = *whole;
    } else {
        if (!std::isfinite(*v)) return FieldRead::Overflow;
        const double rounded = static_cast<double>(text::RoundHalfEven(*v));
        if (rounded < static_cast<double>(std::numeric_limits<T>::lowest()) ||
            rounded > static_cast<double>(std::numeric_limits<T>::max()))
            return FieldRead::Overflow;
        target = static_cast<T>(rounded);
    }
    return FieldRead::Ok;
}

inline FieldRead ReadText(text::Reader& in, std::string& target) {
    auto v = in.Item();
    if (!v) return FieldRead::End;
    target = std::move(*v);
    return FieldRead::Ok;
}

}  // namespace core::fields
