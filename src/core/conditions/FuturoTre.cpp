#include "core/conditions/FuturoTre.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <numeric>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"

namespace core::FuturoTre {
namespace {
std::size_t I(int v) { return static_cast<std::size_t>(v); }
int Clamp(int n) { return std::clamp(n, 0, paths::kMaxMatchCount); }
constexpr int32_t kSignDigit[3] = {1, 2, 4};
constexpr int kStateLines = 1260;

std::filesystem::path DataFile(const Program& program, const std::string& name) {
    return program.PathOf(paths::DataFolderName(program.system.MatchCount) + "/" + name);
}
}  // namespace

Averaged AveragePicchetti(std::span<const std::string> fileTexts, int matchCount) {
    const int n = Clamp(matchCount);
    std::array<std::array<long long, 3>, 15> sums{};
    int count = 0;
    for (const std::string& textOfFile : fileTexts) {
        text::Reader r(textOfFile);
        std::array<std::array<long long, 3>, 15> one{};
        bool whole = true;
        for (int m = 1; m <= n && whole; ++m)
            for (int s = 0; s < 3 && whole; ++s) {
                const auto v = r.Real();
                if (!v || *v < 0 || *v > 100) whole = false;
                else one[I(m)][I(s)] = text::RoundHalfEven(*v);
            }
        if (!whole) continue;
        for (int m = 1; m <= n; ++m)
            for (int s = 0; s < 3; ++s) sums[I(m)][I(s)] += one[I(m)][I(s)];
        ++count;
    }
    Averaged out{};
    for (int m = 1; m <= n; ++m) {
        auto& p = out[I(m)];
        if (count == 0) {
            p = {34, 33, 33};
            continue;
        }
        p[0] = static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(sums[I(m)][0]) / count));
        p[1] = static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(sums[I(m)][1]) / count));
        p[2] = 100 - p[0] - p[1];
        if (p[0] + p[1] < 2 || p[0] + p[1] > 100) p = {34, 33, 33};
    }
    return out;
}

Averaged AveragePicchetti(const Program& program, std::span<const bool> ticked, std::string* problem) {
    std::vector<std::string> texts;
    for (int k = 1; k <= kPicchetti && I(k - 1) < ticked.size(); ++k) {
        if (!ticked[I(k - 1)]) continue;
        const auto path = DataFile(program, k == 1 ? "picchetto.qmg" : "PN" + std::to_string(k) + ".qm2");
        std::string why;
        if (auto t = files::ReadText(path, files::ReadBounds::Picchetto, &why)) texts.push_back(std::move(*t));
        else if (problem && problem->empty()) *problem = why;
    }
    return AveragePicchetti(texts, program.system.MatchCount);
}

bool SavedPicchettoInUse(const Program& program, int k) {
    const auto path = DataFile(program, "PN" + std::to_string(k) + ".qm2");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // The empty file only marks the box as seen; one not made reads as free all the same.
        (void)files::MakeFolders(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::app);
        return false;
    }
    return std::filesystem::file_size(path, ec) > 0 && !ec;
}

Ordering FavouriteOrdering(const Averaged& averaged, int matchCount) {
    const int n = Clamp(matchCount);
    struct Entry { int match, sign; int32_t value; };
    std::vector<Entry> entries;
    for (int m = 1; m <= n; ++m)
        for (int s = 0; s < 3; ++s) entries.push_back({m, s, averaged[I(m)][I(s)]});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.value != b.value) return a.value > b.value;
        return a.sign < b.sign;
    });
    Ordering out{};
    std::array<bool, 15> taken{};
    int p = 0;
    for (const Entry& e : entries) {
        if (taken[I(e.match)]) continue;
        taken[I(e.match)] = true;
        out[I(++p)] = e.match;
    }
    return out;
}

Ordering LeastFavouriteOrdering(const Averaged& averaged, int matchCount) {
    const int n = Clamp(matchCount);
    const Ordering f = FavouriteOrdering(averaged, n);
    Ordering out{};
    for (int p = 1; p <= n; ++p) out[I(p)] = f[I(n + 1 - p)];
    return out;
}

Ordering OrderingFor(int option, const Averaged& averaged, const Ordering& outside, int matchCount) {
    const int n = Clamp(matchCount);
    if (option == 1) return FavouriteOrdering(averaged, n);
    if (option == 2) return LeastFavouriteOrdering(averaged, n);
    Ordering out{};
    for (int p = 1; p <= n; ++p) out[I(p)] = option == 3 && outside[I(p)] >= 1 && outside[I(p)] <= n ? outside[I(p)] : p;
    return out;
}

std::string ListName(std::string_view name) {
    std::string t(name);
    const auto first = t.find_first_not_of(' ');
    t = first == std::string::npos ? "" : t.substr(first);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    for (std::size_t i = 0; i < t.size() && i <= 40; ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) t[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return t;
}

std::vector<int> PresetSizes(int index) {
    switch (index) {
        case 1: return {3, 3, 4, 4};
        case 2: return {3, 3, 3, 5};
        case 3: return {3, 3, 3, 3, 2};
        case 4: return {4, 5, 5};
        case 5: return {2, 3, 4, 5};
        case 6: return {5, 4, 3, 2};
        default: return {};
    }
}

void ApplyPreset(CurrentSystem& system, int index, bool clearFirst) {
    auto& limits = system.FuturoTreLimits;
    if (clearFirst)
        for (auto& row : limits) row.fill(0);
    int position = 1, s = 1;
    for (int size : PresetSizes(index)) {
        for (int k = 1; k <= kMembers; ++k) limits[I(s)][I(k)] = k <= size ? position + k - 1 : 0;
        limits[I(s)][0] = size;
        position += size;
        ++s;
    }
}

double CombinationPercent(std::span<const int32_t> percentages) {
    if (percentages.empty()) return 0.0;
    long long weight = 1, scale = 1;
    for (int32_t p : percentages) {
        weight *= std::clamp(p, 0, 100);
        scale *= 100;
    }
    // The fraction weight / scale to four decimals, halves to even, in exact integers.
    const long long scaled = weight * 10000;
    long long q = scaled / scale;
    const long long rest = scaled % scale;
    if (2 * rest > scale || (2 * rest == scale && q % 2 == 1)) ++q;
    return static_cast<double>(q) / 100.0;
}

std::string MemberLabel(int match, std::string_view home, std::string_view away) {
    std::string number = std::to_string(match);
    if (number.size() < 4) number.resize(4, ' ');
    auto trim = [](std::string_view t) {
        const auto a = t.find_first_not_of(' ');
        if (a == std::string_view::npos) return std::string();
        const auto b = t.find_last_not_of(' ');
        return std::string(t.substr(a, b - a + 1));
    };
    return number + trim(home) + " " + trim(away);
}

SectionGrid BuildSection(const CurrentSystem& system, int section, const Averaged& averaged) {
    SectionGrid g;
    if (section < 1 || section > kSections) return g;
    const int n = Clamp(system.MatchCount);
    for (int k = 1; k <= kMembers; ++k) {
        const int p = system.FuturoTreLimits[I(section)][I(k)];
        if (p < 1) continue;
        ++g.Members;
        const int m = p <= paths::kMaxMatchCount ? system.FuturoTreMatchFlags[I(p)] : 0;
        g.Matches[I(g.Members)] = m >= 1 && m <= n ? m : 0;
    }
    int total = 1;
    for (int k = 0; k < g.Members; ++k) total *= 3;
    if (g.Members == 0) total = 0;
    struct Combination { std::array<int8_t, kMembers> signs; long long weight; };
    std::vector<Combination> all;
    for (int e = 0; e < total; ++e) {
        Combination c{};
        int rest = e;
        for (int k = g.Members - 1; k >= 0; --k) {
            c.signs[I(k)] = static_cast<int8_t>(rest % 3);
            rest /= 3;
        }
        // Products reach 100^5: 64 bits.
        c.weight = 1;
        for (int k = 0; k < g.Members; ++k) c.weight *= averaged[I(g.Matches[I(k + 1)])][I(c.signs[I(k)])];
        all.push_back(c);
    }
    std::stable_sort(all.begin(), all.end(), [](const Combination& a, const Combination& b) { return a.weight > b.weight; });
    g.Signs.assign(1, {});
    g.Codes.assign(1, 0);
    g.InForecast.assign(1, 0);
    g.Percent.assign(1, 0.0);
    for (const Combination& c : all) {
        int32_t code = 0;
        bool inside = true;
        std::vector<int32_t> factors;
        for (int k = 0; k < g.Members; ++k) {
            const int sign = c.signs[I(k)];
            const int m = g.Matches[I(k + 1)];
            code = code * 10 + kSignDigit[sign];
            const int f = m >= 1 ? static_cast<int>(system.Forecast[I(m - 1)]) : -1;
            const bool allowed = sign == 0 ? (f == 0 || f == 1 || f == 4 || f == 5)
                               : sign == 1 ? (f == 0 || f == 2 || f == 4 || f == 6)
                                           : (f == 0 || f == 3 || f == 5 || f == 6);
            inside = inside && allowed;
            factors.push_back(averaged[I(m)][I(sign)]);
        }
        g.Signs.push_back(c.signs);
        g.Codes.push_back(code);
        g.InForecast.push_back(inside ? 1 : 0);
        g.Percent.push_back(CombinationPercent(factors));
    }
    return g;
}

double SelectedPercent(const CurrentSystem& system, int section, const SectionGrid& grid, bool onlyInForecast) {
    if (section < 1 || section > kSections) return 0.0;
    double sum = 0.0;
    for (int c = 1; c <= grid.Combinations(); ++c)
        if (system.FuturoTreCells[I(section)][I(c)] == 1 && (!onlyInForecast || grid.InForecast[I(c)] == 1)) sum += grid.Percent[I(c)];
    return sum;
}

void BuildSectionLists(CurrentSystem& system, const std::array<SectionGrid, kSections + 1>& grids, int presetIndex, int orderingOption) {
    bool any = false;
    for (int s = 1; s <= kSections; ++s) {
        auto& list = system.FuturoTreLists[I(s)];
        list.assign(1, {0, 0});
        const SectionGrid& g = grids[I(s)];
        for (int c = 1; c <= g.Combinations(); ++c)
            if (system.FuturoTreCells[I(s)][I(c)] == 1) list.push_back({c, g.Codes[I(c)]});
        list[0][0] = static_cast<int32_t>(list.size()) - 1;
        any = any || list[0][0] > 0;
    }
    if (!any) system.ConditionActive[kKind] = 0;
    system.FuturoTreLimits[0][2] = presetIndex;
    if (orderingOption >= 0 && orderingOption <= 3) system.FuturoTreLimits[0][1] = orderingOption;
}

bool WriteStateFile(const std::filesystem::path& file, const CurrentSystem& s) {
    text::FileWriter out;
    for (int i = 0; i <= kSections; ++i)
        for (int j = 1; j <= kMembers; ++j) out.Num(s.FuturoTreLimits[I(i)][I(j)]);
    for (int sec = 1; sec <= kSections; ++sec)
        for (int c = 1; c <= kColumns; ++c) out.Num(s.FuturoTreCells[I(sec)][I(c)]);
    out.Num(s.ConditionActive[kKind]);
    for (int p = 1; p <= paths::kMaxMatchCount; ++p) out.Num(s.FuturoTreMatchFlags[I(p)]);
    return files::WriteAtomicMakingFolder(file, out.Bytes());
}

bool ReadStateFile(const std::filesystem::path& file, CurrentSystem& s) {
    const auto bytes = files::ReadText(file, files::ReadBounds::SmallState);
    if (!bytes) return false;
    text::Reader r(*bytes);
    std::vector<long long> v;
    v.reserve(kStateLines);
    for (int i = 0; i < kStateLines; ++i) {
        const auto x = r.Int();
        if (!x) return false;
        v.push_back(*x);
    }
    // Every value must fit where it goes before anything is written back.
    std::size_t at = 0;
    for (int i = 0; i < 30; ++i)
        if (v[at + I(i)] < 0 || v[at + I(i)] > 99) return false;
    at += 30;
    for (int i = 0; i < kSections * kColumns + 1; ++i)
        if (v[at + I(i)] < 0 || v[at + I(i)] > 255) return false;
    at += I(kSections * kColumns + 1);
    for (int p = 0; p < paths::kMaxMatchCount; ++p)
        if (v[at + I(p)] < 0 || v[at + I(p)] > paths::kMaxMatchCount) return false;
    at = 0;
    for (int i = 0; i <= kSections; ++i)
        for (int j = 1; j <= kMembers; ++j) s.FuturoTreLimits[I(i)][I(j)] = static_cast<int32_t>(v[at++]);
    for (int sec = 1; sec <= kSections; ++sec)
        for (int c = 1; c <= kColumns; ++c) s.FuturoTreCells[I(sec)][I(c)] = static_cast<uint8_t>(v[at++]);
    s.ConditionActive[kKind] = static_cast<uint8_t>(v[at++]);
    for (int p = 1; p <= paths::kMaxMatchCount; ++p) s.FuturoTreMatchFlags[I(p)] = static_cast<uint8_t>(v[at++]);
    return true;
}

bool WriteDependentActivations(const std::filesystem::path& file, const CurrentSystem& s) {
    text::FileWriter out;
    text::LineWriter first, second;
    for (int k = 127; k <= 130; ++k) first.Num(s.ConditionActive[I(k)]);
    for (int k = 131; k <= 134; ++k) second.Num(s.ConditionActive[I(k)]);
    out.Line(first).Line(second);
    return files::WriteAtomic(file, out.Bytes());
}

bool ReadDependentActivations(const std::filesystem::path& file, CurrentSystem& s) {
    const auto bytes = files::ReadText(file, files::ReadBounds::SmallState);
    if (!bytes) return false;
    text::Reader r(*bytes);
    std::array<uint8_t, 8> v{};
    for (auto& x : v) {
        const auto n = r.Int();
        if (!n || *n < 0 || *n > 255) return false;
        x = static_cast<uint8_t>(*n);
    }
    for (int k = 0; k < 8; ++k) s.ConditionActive[I(127 + k)] = v[I(k)];
    return true;
}

std::filesystem::path StateFile(const Program& program) { return DataFile(program, "terpic.ter"); }
std::filesystem::path DependentFile(const Program& program) { return DataFile(program, "terpicf.ter"); }

}  // namespace core::FuturoTre

namespace core::FuturoTre {
namespace {
constexpr int kOutsideLines = 1000;
// The lines of the outside program's layout around a group of `size` matches.
int LinesBefore(int size) { return size == 4 ? 2 : 1; }
int LinesAfter(int size) { return size == 3 ? 1 : size == 4 ? 22 : 0; }

std::string Trim(std::string_view t) {
    const auto a = t.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const auto b = t.find_last_not_of(" \t");
    return std::string(t.substr(a, b - a + 1));
}

// The question and the reading must take the same line, or the user confirms one contest and the
// layout is read after another.
bool IsContestLine(std::string_view line) { return Trim(line.substr(0, 9)) == "Concorso"; }
}  // namespace

const OutsideCode* OutsideCodeOf(std::string_view code) {
    for (const auto& c : kOutsideCodes)
        if (code == c.Code) return &c;
    return nullptr;
}

std::optional<std::string> OutsideContest(std::string_view fileText) {
    const auto lines = text::FirstLines(fileText, kOutsideLines);
    for (const std::string_view line : lines) {
        if (!IsContestLine(line)) continue;
        return line.size() > 12 ? std::string(line.substr(12, 15)) : std::string();
    }
    return std::nullopt;
}

std::optional<OutsideLayout> ReadOutsideOrdering(std::string_view fileText, int preset, int matchCount, std::string* problem) {
    auto fail = [problem](std::string why) -> std::optional<OutsideLayout> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    // The contest line lies within the first kOutsideLines, the layout's groups follow it: nothing
    // further is split off, whatever the file's size.
    std::size_t span = 1;
    for (int size : PresetSizes(preset)) span += static_cast<std::size_t>(LinesBefore(size) + size + LinesAfter(size));
    const auto lines = text::FirstLines(fileText, kOutsideLines + span);
    std::size_t at = 0;
    while (at < lines.size() && at < kOutsideLines && !IsContestLine(lines[at])) ++at;
    if (at >= lines.size() || at >= kOutsideLines) return fail("Concorso");
    ++at;
    OutsideLayout out;
    out.Preset = preset;
    std::array<bool, 15> seen{};
    int position = 1;
    for (int size : PresetSizes(preset)) {
        const int before = LinesBefore(size);
        const int after = LinesAfter(size);
        at += static_cast<std::size_t>(before);
        for (int k = 0; k < size; ++k, ++position, ++at) {
            if (at >= lines.size()) return fail("short");
            const std::string t = Trim(lines[at]).substr(0, 2);
            if (!t.empty() && t[0] == '-') return fail("match " + t);
            int m = 0;
            for (char c : t) {
                if (!std::isdigit(static_cast<unsigned char>(c))) break;
                m = m * 10 + (c - '0');
            }
            if (m == 0) m = position;  // no number: the position's own match
            if (m < 1 || m > matchCount || seen[I(m)]) return fail("match " + std::to_string(m));
            seen[I(m)] = true;
            out.Matches[I(position)] = m;
        }
        if (at + static_cast<std::size_t>(after) > lines.size()) return fail("short");
        at += static_cast<std::size_t>(after);
    }
    return out;
}

}  // namespace core::FuturoTre
