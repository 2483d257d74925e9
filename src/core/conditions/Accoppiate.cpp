/*
 * Turns a table of sign percentages into seven pairs of matches with ranked sign combinations,
 * scores those against a winning column, and keeps the limits and activation bytes of kinds 135
 * and 136. BuildPairGroups drives the first part: PickMatch chooses from a shrinking copy of the
 * percentages, RankCombinations orders each pair's nine combinations from the full ones. Its
 * PairBuild then feeds ScoreWinning and StoreTables, which copies the tables into the
 * CurrentSystem as sign codes. The rest lists and reads saved picchetti, finds a contest's signs
 * in the archive text and loads or saves the chosen name.
 */
#include "core/conditions/Accoppiate.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"
#include "core/forecast/Picchetto.h"

namespace core::Accoppiate {
namespace {

// Keeps every match loop inside the tables: 14 matches become 13, a negative count 0.
int InTables(int matches) { return std::clamp(matches, 0, kTableMatches); }

// Index 0 gives the empty text, which is also what a winning column that was not found holds;
// Agrees therefore tests the index before comparing.
const char* SignText(int index) { return index == 1 ? "1" : index == 2 ? "X" : index == 3 ? "2" : ""; }

// The codes are single bits, so index 3 (sign "2") becomes 4, not 3.
uint8_t CodeOf(int index) { return index == 1 ? 1 : index == 2 ? 2 : index == 3 ? 4 : 0; }

// A cell agrees with the winning column only when both hold a sign.
bool Agrees(int index, const std::string& winning) { return index != 0 && winning == SignText(index); }

}  // namespace

// Finds the top percentage of each sign, then settles ties at the overall top: "X" first,
// otherwise the better of one "1" and one "2" candidate.
int PickMatch(const Percentages& left, int matches) {
    const int n = InTables(matches);
    std::array<int32_t, 4> top{};
    std::array<int, 4> firstHolder{};
    // The strict comparison keeps the lowest match number among equal holders, and a sign with
    // nothing above 0 keeps holder 0.
    for (int s = 1; s <= 3; ++s)
        for (int m = 1; m <= n; ++m)
            if (left[static_cast<std::size_t>(s)][static_cast<std::size_t>(m)] > top[static_cast<std::size_t>(s)]) {
                top[static_cast<std::size_t>(s)] = left[static_cast<std::size_t>(s)][static_cast<std::size_t>(m)];
                firstHolder[static_cast<std::size_t>(s)] = m;
            }
    const int32_t t = std::max({top[1], top[2], top[3]});
    if (t <= 0) return 0;
    // An "X" that holds the top value wins, also on a tie.
    if (top[2] >= top[1] && top[2] >= top[3]) return firstHolder[2];
    // The candidates of one side, visited from the last match down: a higher score always takes
    // over, an equal one only from a holder that is not firm, and each takeover flips firmness.
    auto side = [&](int s, int& holder) {
        int32_t best = 0;
        bool firm = false;
        holder = 0;
        // Example with t = 60 for "1" at matches 2, 5 and 9 and "X" at 25, 25 and 20: match 9
        // takes 80 and is firm, match 5 takes over with 85 and is not firm, so match 2 with an
        // equal 85 takes over again and is returned.
        for (int m = n; m >= 1; --m) {
            if (left[static_cast<std::size_t>(s)][static_cast<std::size_t>(m)] != t) continue;
            const int32_t score = t + left[2][static_cast<std::size_t>(m)];
            if (holder == 0) {
                holder = m, best = score, firm = true;
            } else if (score > best || (score == best && !firm)) {
                holder = m, best = score, firm = !firm;
            }
        }
        // Stays 0 when this sign does not reach t anywhere, so the other side wins the final
        // comparison.
        return best;
    };
    int one = 0, two = 0;
    const int32_t scoreOne = side(1, one), scoreTwo = side(3, two);
    // Equal scores go to the "2" candidate.
    return scoreOne > scoreTwo ? one : two;
}

// Gives each combination its rank by counting those that stand before it. With 50/30/20 and
// 60/30/10 the weights for n = 1..9 are 3000, 1500, 500, 1800, 900, 300, 1200, 600 and 200, so the
// order is 1, 4, 2, 7, 5, 8, 3, 6, 9.
std::array<int, kRanks> RankCombinations(const Percentages& copy, int first, int second) {
    std::array<int64_t, kRanks + 1> weight{};
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
            weight[static_cast<std::size_t>(3 * (a - 1) + b)] =
                static_cast<int64_t>(copy[static_cast<std::size_t>(a)][static_cast<std::size_t>(first)]) *
                (second > 0 ? copy[static_cast<std::size_t>(b)][static_cast<std::size_t>(second)] : 1);
    std::array<int, kRanks> order{};
    for (int n = 1; n <= kRanks; ++n) {
        int rank = 0;
        // A combination counts itself through k <= n, so rank is at least 1; equal weights get
        // different ranks, and every place of `order` is filled exactly once.
        for (int k = 1; k <= kRanks; ++k)
            if (weight[static_cast<std::size_t>(k)] > weight[static_cast<std::size_t>(n)] ||
                (weight[static_cast<std::size_t>(k)] == weight[static_cast<std::size_t>(n)] && k <= n))
                ++rank;
        order[static_cast<std::size_t>(rank - 1)] = n;
    }
    return order;
}

// Picks the matches pair by pair and writes each pair's ranked signs into the groups and the
// Colonne Tra. The ranking must use `percent`, because `left` is already zero at the chosen
// matches.
std::optional<PairBuild> BuildPairGroups(const Percentages& percent, int matches) {
    const int n = InTables(matches);
    int withPercentages = 0;
    for (int m = 1; m <= n; ++m)
        if (percent[1][static_cast<std::size_t>(m)] > 0 || percent[2][static_cast<std::size_t>(m)] > 0 ||
            percent[3][static_cast<std::size_t>(m)] > 0)
            ++withPercentages;
    // With two usable matches the first pair always gets both of its picks, so `first` and
    // `second` are never 0 when they index the tables below.
    if (withPercentages < 2) return std::nullopt;
    PairBuild build;
    Percentages left = percent;
    auto take = [&left](int m) {
        for (int s = 1; s <= 3; ++s) left[static_cast<std::size_t>(s)][static_cast<std::size_t>(m)] = 0;
    };
    // A pick that finds nothing left keeps the match the same pick chose for the pair before, so
    // every pair has two matches: with 13 matches the seventh pair takes the last one and the sixth
    // pair's second again, and its signs then stand in the Colonne Tra at that match.
    int first = 0, second = 0;
    for (int g = 1; g <= kPairs; ++g) {
        // The first pick is zeroed in `left` before the second is made, or both would return the
        // same match.
        if (const int m = PickMatch(left, n); m != 0) take(first = m);
        if (const int m = PickMatch(left, n); m != 0) take(second = m);
        build.Pairs[static_cast<std::size_t>(g)] = {first, second};
        const auto order = RankCombinations(percent, first, second);
        for (int r = 1; r <= kRanks; ++r) {
            const int c = order[static_cast<std::size_t>(r - 1)];
            // Undoes n = 3(a - 1) + b: combination 6 gives a = 2 and b = 3, an "X" with a "2".
            const auto a = static_cast<uint8_t>((c - 1) / 3 + 1), b = static_cast<uint8_t>((c - 1) % 3 + 1);
            // Groups run through the seven pairs of one rank before the next rank: rank 2 of pair
            // 3 is group 10.
            auto& group = build.Groups[static_cast<std::size_t>(kPairs * (r - 1) + g)];
            auto& tra = build.Tra[static_cast<std::size_t>(r)];
            group[static_cast<std::size_t>(first)] = a;
            tra[static_cast<std::size_t>(first)] = a;
            group[static_cast<std::size_t>(second)] = b;
            tra[static_cast<std::size_t>(second)] = b;
        }
    }
    return build;
}

// Compares every group and every Colonna Tra with the winning signs; matches beyond `matches` or
// 13 take no part.
WinningScore ScoreWinning(const PairBuild& build, const WinningSigns& winning, int matches) {
    const int n = InTables(matches);
    WinningScore score;
    for (int q = 1; q <= kGroups; ++q) {
        int hits = 0;
        for (int m = 1; m <= n; ++m) hits += Agrees(build.Groups[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)], winning[static_cast<std::size_t>(m)]);
        score.GroupHits[static_cast<std::size_t>(q)] = hits;
        // Only a group with both signs right counts for its block; group 10 falls in block 2.
        if (hits == 2) ++score.BlockHits[static_cast<std::size_t>((q - 1) / kPairs + 1)];
    }
    for (int c = 1; c <= kRanks; ++c) {
        int points = 0;
        for (int m = 1; m <= n; ++m) points += Agrees(build.Tra[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)], winning[static_cast<std::size_t>(m)]);
        score.TraPoints[static_cast<std::size_t>(c)] = points;
        // Colonne Tra 1..3, 4..6 and 7..9 add up into sums 1, 2 and 3.
        score.TraSums[static_cast<std::size_t>((c - 1) / 3 + 1)] += points;
    }
    for (int m = 1; m <= n; ++m) {
        const std::string& w = winning[static_cast<std::size_t>(m)];
        for (int s = 1; s <= 3; ++s)
            if (w == SignText(s)) ++score.SignCounts[static_cast<std::size_t>(s)];
        // A match showing "0" or nothing adds to neither Base nor Surprise, which are the hits of
        // Colonna Tra 1 and Colonna Tra 9.
        if (w != "1" && w != "X" && w != "2") continue;
        if (Agrees(build.Tra[1][static_cast<std::size_t>(m)], w)) ++score.Base;
        if (Agrees(build.Tra[9][static_cast<std::size_t>(m)], w)) ++score.Surprise;
    }
    // A match without a winning sign counts as a variant.
    score.Variant = n - score.Base - score.Surprise;
    return score;
}

// Writes all 13 matches whatever the match count, so cells without a sign become 0 and nothing of
// an earlier build remains.
void StoreTables(const PairBuild& build, CurrentSystem& system) {
    for (int q = 1; q <= kGroups; ++q)
        for (int m = 1; m <= kTableMatches; ++m)
            system.PairingMembership[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)] =
                CodeOf(build.Groups[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)]);
    for (int c = 1; c <= kRanks; ++c)
        for (int m = 1; m <= kTableMatches; ++m)
            system.PairingSumTable[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)] =
                CodeOf(build.Tra[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)]);
}

namespace {
// Rows 1 and 2 are the lower and upper limits of the groups, rows 3 and 4 those of the Colonne
// Tra.
int Limit(const CurrentSystem& s, int row, int g) { return s.PairingLimits[static_cast<std::size_t>(row)][static_cast<std::size_t>(g)]; }
// One Colonna Tra can score 13 points; entries 10..12 are sums of three, hence 39.
int TraMost(int g) { return g <= 9 ? 13 : 39; }
}  // namespace

// The neutral range is 0..7, as many hits as a block has pairs; one differing limit among the
// twelve is enough.
bool GroupsRestrict(const CurrentSystem& s) {
    for (int g = 1; g <= 12; ++g)
        if (Limit(s, 1, g) > 0 || Limit(s, 2, g) < 7) return true;
    return false;
}

bool TraRestrict(const CurrentSystem& s) {
    for (int g = 1; g <= 12; ++g)
        if (Limit(s, 3, g) > 0 || Limit(s, 4, g) < TraMost(g)) return true;
    return false;
}

// Overwrites both bytes, so a kind back at its neutral limits is switched off.
void ActivationFromLimits(CurrentSystem& s) {
    s.ConditionActive[135] = GroupsRestrict(s) ? 1 : 0;
    s.ConditionActive[136] = TraRestrict(s) ? 1 : 0;
}

// Only ever sets a byte to 1 and leaves it as it was otherwise. Neutral limits 0 and 7 are not
// inside 1..6, so a system holding just those gets kind 135 set, the opposite of
// ActivationFromLimits.
void ActivationAtOpening(CurrentSystem& s) {
    bool inside = false;
    for (int g = 1; g <= 12; ++g)
        for (int row : {1, 2}) inside = inside || (Limit(s, row, g) >= 1 && Limit(s, row, g) <= 6);
    if (!inside) s.ConditionActive[135] = 1;
    inside = false;
    for (int g = 1; g <= 12; ++g)
        for (int row : {3, 4}) inside = inside || (Limit(s, row, g) >= 1 && Limit(s, row, g) <= TraMost(g) - 1);
    if (!inside) s.ConditionActive[136] = 1;
}

// Leaves the activation bytes alone; ActivationFromLimits brings them in line with the new limits.
void ResetLimits(CurrentSystem& s) {
    for (int g = 1; g <= 12; ++g) {
        s.PairingLimits[1][static_cast<std::size_t>(g)] = 0;
        s.PairingLimits[2][static_cast<std::size_t>(g)] = 7;
        s.PairingLimits[3][static_cast<std::size_t>(g)] = 0;
        s.PairingLimits[4][static_cast<std::size_t>(g)] = static_cast<int16_t>(TraMost(g));
    }
}

// Example: "P012-05-03-2005.QM2" has 19 characters, gives year 2005 and contest 12, and is listed
// as "012-05-03-2005", the form whose first 14 characters FindWinningColumn looks up.
std::vector<std::string> PicchettoList(const std::vector<std::string>& folderNames, bool personal) {
    const std::size_t wanted = personal ? 20 : 19;
    struct Entry {
        int year, contest;
        std::size_t order;
        std::string item;
    };
    std::vector<Entry> entries;
    std::array<int, 1001> perYear{};
    std::size_t taken = 0;
    for (const auto& name : folderNames) {
        const std::string lower = text::AsciiLower(name);
        if (lower.size() != wanted || lower.substr(lower.size() - 4) != ".qm2") continue;
        // Counts names of the right length and extension, including those refused just below.
        if (++taken > 30000) break;
        const double year = text::Val(lower.substr(11, 4)), contest = text::Val(lower.substr(1, 3));
        // Must come before the perYear lookup, whose 1001 places stand for the years 2000..3000.
        if (year < 2000 || year > 3000 || year != static_cast<int>(year)) continue;
        if (contest < 1 || contest > 400 || contest != static_cast<int>(contest)) continue;
        // The cap of 400 a year applies in folder order, before sorting, so later names are the
        // ones dropped.
        if (++perYear[static_cast<std::size_t>(year - 2000)] > 400) continue;
        entries.push_back({static_cast<int>(year), static_cast<int>(contest), entries.size(), lower.substr(1, lower.size() - 5)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.year != b.year ? a.year < b.year : a.contest < b.contest; });
    std::vector<std::string> list;
    list.reserve(entries.size());
    for (auto& e : entries) list.push_back(std::move(e.item));
    return list;
}

// A folder that cannot be opened gives an empty list; an error while advancing ends the walk with
// the names found so far.
std::vector<std::string> ListPicchetti(const std::filesystem::path& folder, bool personal) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    // The folder's own listing order is no order at all on this system: take the names sorted, so
    // equal contests keep one order from one opening to the next.
    std::sort(names.begin(), names.end());
    return PicchettoList(names, personal);
}

// Reads three blocks of `rows` lines: percentages, first names, second names. A short or
// unreadable file returns what was read up to that point, with `complete` still false.
std::optional<PicchettoRead> ReadPicchetto(const std::filesystem::path& file, int rows, int matches, std::string* problem) {
    // The percentages and the two names of each row: whatever follows them costs nothing.
    rows = std::clamp(rows, 0, kMaxPicchettoRows);
    const auto fileLines = files::ReadLines(file, {kPicchettoBytes, static_cast<std::size_t>(3 * rows), true}, problem);
    if (!fileLines || fileLines->empty()) return std::nullopt;
    const auto& lines = *fileLines;
    const int n = std::min(InTables(matches), std::max(rows, 0));
    PicchettoRead read;
    for (int m = 1; m <= n; ++m) {
        if (static_cast<std::size_t>(m - 1) >= lines.size()) return read;
        text::Reader r(lines[static_cast<std::size_t>(m - 1)]);
        for (int s = 1; s <= 3; ++s) {
            const auto v = r.Int();
            if (!v) return read;
            read.Percent[static_cast<std::size_t>(s)][static_cast<std::size_t>(m)] = static_cast<int32_t>(std::clamp<long long>(*v, 0, 100));
        }
    }
    for (int side = 1; side <= 2; ++side)
        for (int m = 1; m <= n; ++m) {
            // The blocks are spaced by the saved `rows`, not by n: with 14 rows the second names
            // start at index 28 even when 13 matches are read.
            const auto at = static_cast<std::size_t>(side * rows + m - 1);
            if (at >= lines.size()) return read;
            (side == 1 ? read.Home : read.Away)[static_cast<std::size_t>(m)] = PicchettoFile::FitName(lines[at]);
        }
    read.complete = true;
    return read;
}

// Signs start at index 15 of the archive line and are stored as codes, so '4' shows as "2" and '2'
// as "X"; any other character is kept as it stands.
WinningSigns FindWinningColumn(std::string_view archiveText, std::string_view chosen, int matches) {
    WinningSigns signs;
    if (chosen.size() < 14) return signs;
    const std::string key(chosen.substr(0, 14));
    const int n = InTables(matches);
    text::ForEachLine(archiveText, [&](std::string_view line) {
        // The character between number and date is replaced by "-", so any separator there
        // matches. Returning true moves on to the next line.
        if (line.size() < 14 || std::string(line.substr(0, 3)) + "-" + std::string(line.substr(4, 10)) != key) return true;
        for (int m = 1; m <= n; ++m) {
            const std::size_t at = 14 + static_cast<std::size_t>(m);
            // A line that ends early leaves the remaining matches empty.
            if (at >= line.size()) break;
            const char c = line[at];
            signs[static_cast<std::size_t>(m)] = c == '1' ? "1" : c == '2' ? "X" : c == '4' ? "2" : std::string(1, c);
        }
        return false;
    });
    return signs;
}

// Only the first line counts; a file that cannot be read and an empty one both give an empty name.
std::string LoadChosenName(const std::filesystem::path& programFolder, std::string* problem) {
    const auto bytes = files::ReadText(paths::Resolve(programFolder, kChosenNameFile), files::ReadBounds::SmallState, problem);
    if (!bytes) return {};
    const auto lines = text::SplitLines(text::DecodeFileText(*bytes));
    return lines.empty() ? std::string() : lines.front();
}

// False means the name was not written, and the caller must look at it.
bool SaveChosenName(const std::filesystem::path& programFolder, std::string_view name) {
    text::FileWriter out;
    out.Line(std::string(name));
    return files::WriteAtomic(paths::Resolve(programFolder, kChosenNameFile), out.Bytes());
}

}  // namespace core::Accoppiate
