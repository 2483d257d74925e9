// The scheme file andor\<name>.sck: one value a line, each written as " n ".
#include <algorithm>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"
#include "core/crossword/Cruciverba.h"

namespace core::Cruciverba {

namespace {
// The reader needs 1 line of minimums, 169 cells, 13 forecasts and 8 settings, which makes 191.
// The writer goes on to 201 lines by repeating the last setting.
constexpr int kWrittenLines = 201;
constexpr int kNeededLines = 191;

// A whole number alone on its line, blanks around it allowed.
std::optional<long long> WholeNumber(std::string_view line) { return text::WholeNumberAlone<long long>(line); }

// The two numbers of line 1.
[[nodiscard]] std::optional<std::pair<long long, long long>> TwoNumbers(std::string_view line) {
    // Splits at blanks, tabs and carriage returns and accepts exactly two whole numbers. One
    // number, three numbers or a word all give nullopt.
    std::vector<std::string_view> items;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Blanks at the end of the line leave an empty piece, which must not count as a third
        // item.
        if (i > start) items.push_back(line.substr(start, i - start));
    }
    if (items.size() != 2) return std::nullopt;
    auto a = WholeNumber(items[0]), b = WholeNumber(items[1]);
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}
}  // namespace

// The order of the values is the file format: ReadSchemeText finds each one by its position, so
// both functions have to change together.
std::string SchemeText(const Scheme& s) {
    text::FileWriter out;
    out.Line(text::LineWriter().Num(s.MinDoubles).Num(s.MinTriples));
    for (const auto& row : s.Cells)
        for (uint8_t c : row) out.Num(c);
    for (uint8_t f : s.Forecast) out.Num(f);
    out.Num(s.SchemeReservedValue).Num(s.CrosswordShares).Num(s.Lines.VerticalsInPlay).Num(s.Lines.HorizontalsInPlay);
    out.Num(s.Lines.DiagonalsInPlay).Num(s.GuaranteeOption).Num(s.Il9Participation);
    while (static_cast<int>(out.LineCount()) < kWrittenLines) out.Num(s.Il9OncePerEqualColumns);
    return out.Bytes();
}

SchemeRead ReadSchemeText(std::string_view text) {
    SchemeRead result;
    const auto lines = text::SplitLines(text::DecodeFileText(text));
    // Only a shorter file is refused; lines after the 191st are never looked at.
    if (lines.size() < static_cast<std::size_t>(kNeededLines)) {
        result.problem = "il file e incompleto";
        return result;
    }
    Scheme s;
    const auto first = TwoNumbers(lines[0]);
    if (!first) {
        result.problem = "la riga 1 non contiene due numeri";
        return result;
    }
    // The scroll bars would clamp such values silently: the file is damaged, not to be guessed at.
    if (first->first < 0 || first->first > 14 || first->second < 0 || first->second > 9) {
        result.problem = "minimo di doppie o triple fuori misura";
        return result;
    }
    s.MinDoubles = static_cast<int32_t>(first->first);
    s.MinTriples = static_cast<int32_t>(first->second);
    std::array<long long, kNeededLines> v{};
    for (std::size_t i = 1; i < static_cast<std::size_t>(kNeededLines); ++i) {
        auto n = WholeNumber(lines[i]);
        if (!n) {
            result.problem = "la riga " + std::to_string(i + 1) + " non e un numero";
            return result;
        }
        v[i] = *n;
    }
    for (std::size_t k = 0; k < 169; ++k) {
        const long long code = v[1 + k];
        s.Cells[k / 13][k % 13] = code >= 1 && code <= 7 ? static_cast<uint8_t>(code) : 0;
    }
    uint8_t previous = 0;
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
        const long long code = v[170 + m];
        // An invalid forecast repeats the one before it: 1, 0, 4 is read as 1, 1, 4. Before the
        // first valid code the value stays 0.
        if (code >= 1 && code <= 7) previous = static_cast<uint8_t>(code);
        s.Forecast[m] = previous;
    }
    const auto inRange = [](long long x, long long lo, long long hi) { return x >= lo && x <= hi; };
    // Limited before the cast, so that a number too wide for 32 bits ends at the nearest bound and
    // does not wrap.
    s.SchemeReservedValue = static_cast<int32_t>(std::clamp<long long>(v[183], INT32_MIN, INT32_MAX));
    // From here to the diagonals, a value out of range falls back to 1: one share, or the family
    // in play. The guarantee below is treated differently and refuses the whole file.
    s.CrosswordShares = inRange(v[184], 1, 999) ? static_cast<int32_t>(v[184]) : 1;
    s.Lines.VerticalsInPlay = inRange(v[185], 0, 1) ? static_cast<int32_t>(v[185]) : 1;
    s.Lines.HorizontalsInPlay = inRange(v[186], 0, 1) ? static_cast<int32_t>(v[186]) : 1;
    s.Lines.DiagonalsInPlay = inRange(v[187], 0, 1) ? static_cast<int32_t>(v[187]) : 1;
    if (!inRange(v[188], 0, 2)) {
        result.problem = "garanzia fuori misura";
        return result;
    }
    s.GuaranteeOption = static_cast<int32_t>(v[188]);
    // Any value is a setting (2 = on, anything else off); only its width is bounded.
    s.Il9Participation = static_cast<int32_t>(std::clamp<long long>(v[189], INT32_MIN, INT32_MAX));
    s.Il9OncePerEqualColumns = static_cast<int32_t>(std::clamp<long long>(v[190], INT32_MIN, INT32_MAX));
    // Both families off reads as the check boxes leave it: horizontals back in play.
    if (s.Lines.VerticalsInPlay == 0 && s.Lines.HorizontalsInPlay == 0) s.Lines.HorizontalsInPlay = 1;
    // The scheme is handed over only after all checks have passed; the earlier returns carry just
    // the problem text.
    result.scheme = s;
    return result;
}

// Takes the name without its extension and returns an empty path for a refused name. Callers must
// test for that before touching the disk.
std::filesystem::path SchemeFile(const std::filesystem::path& programFolder, std::string_view name) {
    if (!paths::IsSafeFileName(std::string(name) + ".sck")) return {};
    return paths::Resolve(programFolder, std::string(paths::kAndor) + "/" + std::string(name) + ".sck");
}

// The error pointer may be null, so it is tested before the message is written.
bool SaveScheme(const std::filesystem::path& programFolder, std::string_view name, const Scheme& scheme, std::string* error) {
    const auto file = SchemeFile(programFolder, name);
    if (file.empty()) {
        if (error) *error = "nome non valido";
        return false;
    }
    return files::WriteAtomicMakingFolder(file, SchemeText(scheme), error);
}

std::filesystem::path SchemeGroupRecord(const std::filesystem::path& programFolder) { return programFolder / "cruciverba.commit"; }

// Saves the scheme under a new name and, if the old name has a store file, moves that store in the
// same group write. Both new paths are checked before the folder is created.
bool SaveSchemeAs(const std::filesystem::path& programFolder, std::string_view from, std::string_view name, const Scheme& scheme,
                  std::string* error, const files::GroupFault& fault) {
    const auto file = SchemeFile(programFolder, name);
    const auto store = PerTutti::StoreFile(programFolder, name), oldStore = PerTutti::StoreFile(programFolder, from);
    if (file.empty() || store.empty()) {
        if (error) *error = "nome non valido";
        return false;
    }
    if (!files::EnsureFolder(file.parent_path(), error)) return false;
    std::error_code ec;
    const std::string bytes = SchemeText(scheme);
    std::vector<files::GroupFile> group{{file, bytes}};
    // Nothing moves when both names lead to the same store, since the entries below would then
    // remove the file they had just placed. The error_code overload makes a failed lookup count as
    // no store.
    const bool moves = !oldStore.empty() && oldStore != store && std::filesystem::is_regular_file(oldStore, ec);
    // The rows move: the old name goes with the same commit, so no kill leaves them under both.
    if (moves) {
        group.push_back({store, {}, oldStore});
        group.push_back({oldStore, {}, {}, true});
    }
    // Every result except Failed is reported as success.
    return files::WriteGroupAtomic(group, SchemeGroupRecord(programFolder), error, fault) != files::GroupResult::Failed;
}

// Expects a file name with its extension. The last four characters are cut whatever they are and
// SchemeFile adds ".sck" again, so a bare name such as "prova" would be looked up as "p.sck".
SchemeRead LoadScheme(const std::filesystem::path& programFolder, std::string_view fileName) {
    SchemeRead result;
    std::string_view name = fileName;
    if (name.size() >= 4) name.remove_suffix(4);
    else name = {};
    const auto file = SchemeFile(programFolder, name);
    std::string refused;
    const auto bytes = file.empty() ? std::nullopt : files::ReadBytes(file, files::ReadBounds::Scheme, &refused);
    if (!bytes) {
        // A file that is there but refused says why.
        result.problem = refused.empty() ? "il file non si puo leggere" : refused;
        return result;
    }
    return ReadSchemeText(*bytes);
}

// A refused name and a failed lookup both read as not existing; neither throws.
bool SchemeExists(const std::filesystem::path& programFolder, std::string_view name) {
    const auto file = SchemeFile(programFolder, name);
    std::error_code ec;
    return !file.empty() && std::filesystem::exists(file, ec);
}

bool SystemNameTaken(const std::filesystem::path& programFolder, std::string_view name) {
    std::error_code ec;
    // A saved system always has its .sse (and maybe its .cna); a store alone is a crossword's own.
    for (const char* ext : {".sse", ".cna"}) {
        const std::string file = std::string(name) + ext;
        // A refused name is reported as not taken, so the answer alone does not say that the name
        // can be used.
        if (!paths::IsSafeFileName(file)) return false;
        if (std::filesystem::exists(paths::Resolve(programFolder, std::string(paths::kQmr) + "/" + file), ec)) return true;
    }
    return false;
}

// Takes the first free number, so a gap is filled: with qmr0 and qmr2 in use the result is qmr1.
// The name is not reserved, and nothing is created on disk.
std::string ChooseDefaultSchemeName(const std::filesystem::path& programFolder) {
    for (int n = 0;; ++n) {
        const std::string name = "qmr" + std::to_string(n);
        if (!SchemeExists(programFolder, name) && !SystemNameTaken(programFolder, name)) return name;
    }
}

// A missing folder gives an empty list, because the first error ends the loop without an
// exception.
std::vector<SchemeListEntry> ListSchemes(const std::filesystem::path& programFolder) {
    std::vector<SchemeListEntry> out;
    const auto folder = paths::Resolve(programFolder, paths::kAndor);
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string lower = text::AsciiLower(it->path().filename().string());
        // The extension is compared in lower case, so "A.SCK" is listed too. At least four
        // characters are required because four are cut from the name further down.
        if (lower.size() >= 4 && lower.ends_with("sck")) names.push_back(it->path().filename().string());
    }
    // Directory order is not defined, so the names are sorted here without regard to case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return text::AsciiLower(a) < text::AsciiLower(b); });
    for (const auto& fileName : names) {
        const auto bytes = files::ReadBytes(folder / fileName, files::ReadBounds::Scheme);
        // A file that cannot be read is left out, while an empty one stays in the list with a
        // blank shape.
        if (!bytes) continue;
        SchemeListEntry e;
        const std::string lower = text::AsciiLower(fileName);
        e.name = lower.substr(0, lower.size() - 4);
        if (!bytes->empty()) {
            const auto lines = text::SplitLines(text::DecodeFileText(*bytes));
            if (const auto two = lines.empty() ? std::nullopt : TwoNumbers(lines[0]))
                e.shape = text::Str(two->first) + "   x  " + text::Str(two->second);
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace core::Cruciverba
