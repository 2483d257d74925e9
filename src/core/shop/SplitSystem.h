#pragma once
// A split system: one forecast split into small systems (the sistemini) that a betting shop sells,
// each with a guarantee of its own, and the options of the window that builds them. Stored as
// piramide\<name>.ssr.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::SpemiRid2 {

inline constexpr int kMaxSistemini = 2000;
inline constexpr int kMaxDoublesBar = 10;
inline constexpr int kMaxTriplesBar = 8;
inline constexpr int kMaxShares = 1000;

// A match's cell as SignBits: 1 "1", 2 "x", 4 "2", 3 "1x", 5 "12", 6 "x2", 7 "1x2"; 0 an empty cell.
using Cells = std::array<uint8_t, 14>;

// The window's sign texts (a lower-case "x") and their codes; an unknown text is 0.
std::string_view SignText(uint8_t code);
uint8_t CodeOfText(std::string_view text);
// The code character of a file line ('1'..'7'), a blank for an empty cell; and back (0 for anything else).
char CodeChar(uint8_t code);
uint8_t CodeOfChar(char c);
inline bool IsSignCode(int code) { return code >= 1 && code <= 7; }
inline int SignCount(uint8_t code) { return (code & 1) + ((code >> 1) & 1) + ((code >> 2) & 1); }

struct Sistemino {
    Cells cells{};
    // The guarantee cell (row 15) as the window shows it; empty for a column inserted into an empty grid.
    std::string guarantee;
};

struct SplitSystem {
    int SingleGuarantee = 0;    // MatchCount, MatchCount - 1 or MatchCount - 2
    int ForecastGuarantee = 0;  // a column counts as covered with more matches inside than this
    int MinDoubles = 3, MinTriples = 1, MaxDoubles = 3, MaxTriples = 1;
    int QuoteCount = 1;
    int Il9OncePerEqualColumns = 1;
    int Il9Participation = 1;
    int CreationMode = 0;  // 0 from the picchetto, 1 from random forecasts; read back, -1 for any other value
    Cells forecast{};
    std::vector<Sistemino> sistemini;
};

// ---- the file -----------------------------------------------------------------------------------
// The text of piramide\<name>.ssr, lines ended by CR LF.
std::string SplitSystemText(const SplitSystem& split);
// piramide\<name>.ssr below the program folder; empty when the name could leave the folder.
std::filesystem::path SplitSystemFile(const std::filesystem::path& programFolder, std::string_view name);
// Creates piramide\ when missing and replaces the file whole; false with `error` when it could not.
[[nodiscard]] bool SaveSplitSystem(const std::filesystem::path& programFolder, std::string_view name, const SplitSystem& split,
                     std::string* error = nullptr);

struct [[nodiscard]] LoadOutcome {
    std::optional<SplitSystem> split;  // nullopt: nothing usable, `message` says why
    std::string message;
};
// Reads a file as it stands: every value checked before anything is taken, so a damaged file is
// refused whole. Only the first `matchCount` positions of each line are read; a sistemino line that
// is missing leaves its column empty with the guarantee `matchCount`.
LoadOutcome ParseSplitSystem(std::string_view text, int matchCount);
LoadOutcome LoadSplitSystem(const std::filesystem::path& programFolder, std::string_view name, int matchCount);

// The count of sistemini a file announces (the first value of its first line), 0 when unreadable.
int ListedSisteminoCount(const std::filesystem::path& file);

// "qmr" + the first k from 0 with no piramide\qmr<k>.ssr.
std::string NewSplitSystemName(const std::filesystem::path& programFolder);
// "Scomponi Sistema:  ...Nome Sistema   = " + name + ".ssr".
std::string WindowTitle(std::string_view name);

}  // namespace core::SpemiRid2
