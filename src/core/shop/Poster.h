#pragma once
// The prize-pool poster "Prospetto Montepremio": the texts kept in enal\montepremi.txt and the
// layout of the one A4 page (2100 units across, 2970 down) that the window draws and previews.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core {
struct ProgramSettings;
}

namespace core::Montepremi {

// `Text1`(0) date, `Text1`(1) slogan of the red band, `Text1`(2) slogan at the foot; `TextT`(k) the
// amount and `TextQ`(k) the count of row k (index k - 1). Free texts, printed as typed.
struct PosterTexts {
    std::array<std::string, 3> Text1{"16-06-1960", "Realizzate in questa Ricevitoria!!!", "Per Vincere bisogna Giocare!!!"};
    std::array<std::string, 6> TextT{"1.234.567", "1.234.567", "1.234.567", "1.234.567", "1.234.567", "1.234.567"};
    std::array<std::string, 6> TextQ{"0", "0", "0", "0", "0", "0"};
    bool operator==(const PosterTexts&) const = default;
};

inline constexpr int kPosterLines = 15;
inline constexpr std::array<std::string_view, 6> kCategoryLabels{"13", "11", "9", "7", "5", "3"};
inline constexpr std::string_view kDateCaption = "Vincite del";
inline constexpr std::string_view kHeading = "Morvellina";

std::filesystem::path PosterPath(const std::filesystem::path& programFolder);
// Reads the 15 quoted texts over `texts`: an empty one, or one the file lacks, keeps what `texts`
// holds. Each line is one whole text, so commas (and quotes inside the outer pair) read back whole.
// A file larger than kPosterBytes (far above 15 texts) is not read, and `problem` (when given) says so.
inline constexpr std::uintmax_t kPosterBytes = 1u << 20;
void LoadPoster(const std::filesystem::path& file, PosterTexts& texts, std::string* problem = nullptr);
// Writes the 15 texts, one quoted text a line; false (with `error`) when the file could not be
// written, or would be larger than kPosterBytes.
[[nodiscard]] bool SavePoster(const std::filesystem::path& file, const PosterTexts& texts, std::string* error = nullptr);

// One blank before and one after while the text is shorter than `width` characters.
std::string Widen(std::string_view text, std::size_t width);
// Row k (1 to 6): its label, the count, "    €." and the amount ("13  0    €.1.234.567").
std::string RowText(int k, std::string_view count, std::string_view amount);
// The line above the shop's name; the hyphen line when the kind gives no text.
std::string ShopKindLine(int kind, std::string_view kindText);

// Colours as 24-bit numbers with red in the lowest byte.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

struct PosterRect {
    int x1, y1, x2, y2;
    std::uint32_t Fill;
};
struct PosterText {
    int x, y;
    std::string Font;
    int Size;
    bool Bold;
    std::uint32_t Fore, Back;
    std::string Text;
};
struct PosterPage {
    std::vector<PosterRect> Rects;  // each with the dark blue outline
    std::vector<PosterText> Texts;  // in drawing order
};
inline constexpr std::uint32_t kOutline = Rgb(0, 0, 192);

// The page as drawn: the two framed boxes, then the texts in order. `version` is "major.minor.revision".
PosterPage Layout(const PosterTexts& texts, const ProgramSettings& shop, std::string_view version);

}  // namespace core::Montepremi
