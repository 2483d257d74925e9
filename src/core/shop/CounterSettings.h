#pragma once
// giocate\Finesta.txt: what the counter-systems window's settings face held when it closed (92 lines:
// the twelve slip columns, the slip count and "Si" boxes, the reduced and integral ranges, the five
// filter columns and their accepted presences).
#include <array>
#include <filesystem>
#include <string>

#include "core/shop/CounterGeneration.h"

namespace core::StampaSingola {

struct WindowSettings {
    std::array<std::pair<int, int>, kSlipColumnFrames> SlipColumns{};  // doubles, triples of slip columns 1 to 12
    int SlipCount = 1;
    std::array<int, kSlipColumnFrames> SlipColumnOn{};  // index k - 1 for slip column k; column 1 always played
    Box Reduced, Integral;
    // "" for a cell never set. No "{}" here: the strings start empty anyway, and clang 14, which builds
    // the sanitizer pass, crashes on that initializer for an array of arrays of strings.
    std::array<std::array<std::string, 14>, kFilterColumns> FilterTexts;
    std::array<std::array<uint8_t, kFilterColumns>, 15> Accepted{};
};

inline constexpr int kSettingsLines = 92;

std::filesystem::path SettingsPath(const std::filesystem::path& programFolder);
// Values outside the bars' ranges fall back to 0 (1 for the slip count); a slip column whose sum
// passes the match count or 9 gives way until it fits. Cells of matches past `matchCount` are not
// loaded. A missing file gives the empty settings, and so does a refused one, with `problem` (when
// given) saying why.
WindowSettings LoadWindowSettings(const std::filesystem::path& file, int matchCount, std::string* problem = nullptr);
// Cells of matches past `matchCount` are written "-".
[[nodiscard]] bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& s, int matchCount, std::string* error = nullptr);

}  // namespace core::StampaSingola
