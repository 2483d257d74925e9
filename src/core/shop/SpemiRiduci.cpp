/*
 * Turns the player's picks and a ready-made reduced system into playable columns. The picks give a
 * catalogue key, the key selects the systems to list, and the chosen system's lines are fitted to
 * the picks and expanded into single-sign columns in the store. The result can then go to the slip
 * order, to the contest's register, or into the program as its current system. Signs travel as
 * bits throughout: 1 for "1", 2 for "x", 4 for "2", added together where a match has several. The
 * picks themselves are kept between runs in enal/Rid.txt.
 */
#include "core/shop/SpemiRiduci.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>

#include "core/app/CostText.h"
#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/printing/SlipOrder.h"
#include "core/app/Text.h"

namespace core::SpemiRiduci {
namespace {

// The position is the pick code that Rid.txt stores, so entries must not be moved. Codes 1 to 3
// are singles, 4 to 9 doubles, 10 to 15 triples. The order of signs within a text matters, because
// a ready system refers to the pick's first, second and third sign.
constexpr std::string_view kPickTexts[16] = {"",    "1",   "x",   "2",   "1x",  "x1",  "12",  "21",
                                             "2x",  "x2",  "1x2", "12x", "x12", "x21", "21x", "2x1"};

uint8_t SignOfChar(char c) { return c == '1' ? 1 : c == 'x' || c == 'X' ? 2 : c == '2' ? 4 : 0; }

// The signs of a pick in its order, SignBits each.
std::array<uint8_t, 3> OrderedSigns(int code) {
    // Unlike the full sign set this keeps the order: code 7, "21", gives {4, 1, 0}, with 0 in
    // unused places.
    std::array<uint8_t, 3> out{};
    const auto text = PickText(code);
    for (std::size_t i = 0; i < text.size() && i < 3; ++i) out[i] = SignOfChar(text[i]);
    return out;
}

bool IsDouble(int code) { return code >= 4 && code <= 9; }
bool IsTriple(int code) { return code >= 10 && code <= 15; }

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// One for each of the three sign bits that is set, so 5, which is "1" and "2", counts 2.
int SignCount(uint8_t cell) { return (cell & 1) + ((cell >> 1) & 1) + ((cell >> 2) & 1); }

}  // namespace

// Wants the exact lower-case text: "X" or an unknown text gives 0, the code for no pick.
int PickCodeOf(std::string_view text) {
    for (int c = 1; c <= 15; ++c)
        if (kPickTexts[c] == text) return c;
    return 0;
}

std::string_view PickText(int code) { return code >= 1 && code <= 15 ? kPickTexts[code] : std::string_view(); }

// Order no longer matters here, so "1x" and "x1" both give 3. No pick at all gives 7, all three
// signs.
uint8_t FullSignsOfPick(int code) {
    switch (code) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 4;
        case 4: case 5: return 3;
        case 6: case 7: return 5;
        case 8: case 9: return 6;
        default: return 7;
    }
}

// Groups the codes as FullSignsOfPick does, so no pick becomes a triple here too; a caller that
// wants to keep an existing forecast has to test for 0 first.
ForecastCode ForecastOfPick(int code) {
    switch (code) {
        case 1: return ForecastCode::One;
        case 2: return ForecastCode::Draw;
        case 3: return ForecastCode::Two;
        case 4: case 5: return ForecastCode::OneDraw;
        case 6: case 7: return ForecastCode::OneTwo;
        case 8: case 9: return ForecastCode::DrawTwo;
        default: return ForecastCode::Triple;
    }
}

// Matches without a pick are counted nowhere and leave fullColumns alone. Three doubles and two
// triples multiply it by 8 * 9 = 72.
PickCounts CountForecastSigns(const Picks& picks, int n) {
    PickCounts c;
    for (int m = 0; m < n && m < kPickRows; ++m) {
        const int code = picks.Codes[static_cast<std::size_t>(m)];
        if (code >= 1 && code <= 3) ++c.singles;
        else if (IsDouble(code)) ++c.doubles, c.fullColumns *= 2;
        else if (IsTriple(code)) ++c.triples, c.fullColumns *= 3;
    }
    return c;
}

// Fixed matches are left out, because a ready system reduces only the others. Four triples and
// three doubles to reduce give "T04D03".
std::string CatalogueKey(const Picks& picks, int n) {
    int d = 0, t = 0;
    for (int m = 0; m < n && m < kPickRows; ++m) {
        if (picks.Fixed[static_cast<std::size_t>(m)] != 0) continue;
        const int code = picks.Codes[static_cast<std::size_t>(m)];
        d += IsDouble(code);
        t += IsTriple(code);
    }
    return "T" + TwoDigits(t) + "D" + TwoDigits(d);
}

// Reads each row out of the catalogue file name: a guarantee letter, the six characters of the
// key, two digits from position 8, and the column count between position 11 and the four-character
// ending.
std::vector<ListRow> FillSystemList(const std::filesystem::path& programFolder, std::string_view key, int n, double columnPrice) {
    std::vector<ListRow> rows;
    for (int slot = 1; slot <= 985; ++slot) {
        const std::string_view name = Multiuso::ReducedCatalogueSlot(slot);
        // Sixteen characters are the least that leave one digit for the column count, 11 + 1 + 4;
        // a shorter name would make the lengths cut out below wrap around.
        if (name.size() < 16 || name.substr(1, 6) != key) continue;
        ListRow r;
        // The guarantee as points for this number of matches: with 13 matches, 'A' shows 12 and
        // any other letter 11.
        r[0] = std::to_string(name[0] == 'A' ? n - 1 : n - 2);
        r[1] = std::string(name.substr(5, 2));
        r[2] = std::string(name.substr(2, 2));
        // "12" is shown as "1-2", while "00" leaves the cell empty.
        if (name.substr(8, 2) != "00") r[3] = std::string(1, name[8]) + "-" + name[9];
        r[4] = std::string(name.substr(11, name.size() - 11 - 4));
        ReadyReducedSystem ready;
        const int written = Multiuso::ReadReducedSystemFile(programFolder, name.substr(0, name.size() - 4),
                                                            text::WholeNumberOf<int>(r[2]).value_or(0), ready);
        // A count read from the system's own file takes precedence over the one in its name. This
        // has to precede the cost, which is worked out from this cell.
        if (written > 0) r[4] = std::to_string(written);
        r[5] = Midi::FormatCost(text::WholeNumberOf<long long>(r[4]).value_or(0), columnPrice);
        r[6] = std::string(name);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Undoes the dependence on n: n - 1 points become 12 and n - 2 become 11, for 13 matches as for
// 14. These are the codes that AdoptAsCurrentSystem and DescriptionOf compare with.
int GuaranteeCodeOf(const ListRow& row, int n) { return text::WholeNumberOf<int>(row[0]).value_or(0) + 13 - n; }

// Builds one row for each column of the ready system. The system has a line for each reduced
// double and each reduced triple, and character j of a line says which signs of that pick column j
// plays.
std::vector<FittedRow> FitToForecast(const ReadyReducedSystem& ready, int readyColumns, const Picks& picks, int n) {
    std::vector<FittedRow> rows;
    if (readyColumns <= 0) return rows;
    rows.reserve(static_cast<std::size_t>(readyColumns));
    n = std::clamp(n, 1, kPickRows);
    // Counts from 1, like the columns. A line that is too short gives '\0', which no case below
    // matches, so the whole pick is played.
    auto charAt = [](const std::string& line, int j) { return j <= static_cast<int>(line.size()) ? line[static_cast<std::size_t>(j - 1)] : '\0'; };
    for (int j = 1; j <= readyColumns; ++j) {
        FittedRow row{};
        // These start again for each column and advance only on reduced matches, so the third
        // reduced double always reads the third line of doubles, however many fixed matches lie
        // between.
        int doubles = 0, triples = 0;
        for (int m = 1; m <= n; ++m) {
            const int code = picks.Codes[static_cast<std::size_t>(m - 1)];
            uint8_t& cell = row[static_cast<std::size_t>(m - 1)];
            const auto signs = OrderedSigns(code);
            if (picks.Fixed[static_cast<std::size_t>(m - 1)] != 0 || code == 0) {
                // A fixed match, or one without a pick, is played in full; the ready system's lines
                // belong to the reduced matches only.
                cell = FullSignsOfPick(code);
            } else if (code >= 1 && code <= 3) {
                cell = signs[0];
            } else if (IsDouble(code)) {
                ++doubles;
                // The characters mean places in the pick, not signs. For the pick "x1", '1' plays
                // x and 'x' plays 1. The limit keeps the index within the lines a ready system can
                // hold.
                const char c = doubles <= 20 ? charAt(ready.ReadyReducedDoubles[static_cast<std::size_t>(doubles)], j) : '\0';
                // "1" and "x" the pick's first and second sign, "3" both; anything else the whole pick.
                cell = c == '1' ? signs[0] : (c == 'x' || c == 'X') ? signs[1] : FullSignsOfPick(code);
            } else {
                ++triples;
                const char c = triples <= 14 ? charAt(ready.ReadyReducedTriples[static_cast<std::size_t>(triples)], j) : '\0';
                if (c == '1') cell = signs[0];
                else if (c == 'x' || c == 'X') cell = signs[1];
                else if (c == '2') cell = signs[2];
                else if (c == '3' || c == '5' || c == '6') {
                    // A sign set over the pick's first (bit 1), second (bit 2) and third (bit 4) sign.
                    const int set = c - '0';
                    // For the pick "21x", '3' takes its first and second sign, "2" and "1", giving
                    // 4 + 1 = 5; '6' takes the second and third, giving 1 + 2 = 3.
                    cell = static_cast<uint8_t>(((set & 1) ? signs[0] : 0) | ((set & 2) ? signs[1] : 0) | ((set & 4) ? signs[2] : 0));
                } else {
                    cell = 7;
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Multiplies the signs of each match within a row and adds up the rows; cells with 2 and 3 signs
// make 6 columns. An empty cell counts as 1. Past ten times the limit the sum stops early, so a
// result that large only tells that it is too many.
long long ExpandedCount(std::span<const FittedRow> rows, int n) {
    long long total = 0;
    for (const auto& row : rows) {
        long long product = 1;
        for (int m = 0; m < n && m < kPickRows; ++m) product *= std::max(1, SignCount(row[static_cast<std::size_t>(m)]));
        total += product;
        if (total > kMaxExpandedColumns * 10) break;  // already far beyond the store
    }
    return total;
}

// Checks the count before allocating anything, and a refusal leaves the store untouched. Columns
// that two rows have in common are stored twice, once for each row.
bool ExpandFittedRows(std::span<const FittedRow> rows, int n, SystemColumnStore& store) {
    n = std::clamp(n, 1, kPickRows);
    if (ExpandedCount(rows, n) > kMaxExpandedColumns) return false;
    std::vector<FittedRow> work(rows.begin(), rows.end());
    // Each column in turn has its multi-sign cells split, match by match: the column keeps the
    // first sign, copies holding the other signs go to the end and are split when their turn comes.
    for (std::size_t a = 0; a < work.size(); ++a) {
        for (int m = 0; m < n; ++m) {
            const uint8_t cell = work[a][static_cast<std::size_t>(m)];
            if (SignCount(cell) < 2) continue;
            std::array<uint8_t, 3> signs{};
            int k = 0;
            for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}})
                if (cell & bit) signs[static_cast<std::size_t>(k++)] = bit;
            for (int i = 1; i < k; ++i) {
                // Copied with the earlier matches already single, so no combination is produced
                // twice from one row.
                FittedRow copy = work[a];
                copy[static_cast<std::size_t>(m)] = signs[static_cast<std::size_t>(i)];
                work.push_back(copy);
            }
            work[a][static_cast<std::size_t>(m)] = signs[0];
        }
    }
    store.Redim(15, 0);
    for (const auto& row : work) store.AppendColumn(std::span<const uint8_t>(row.data(), static_cast<std::size_t>(n)));
    return true;
}

// ---- enal\Rid.txt ----------------------------------------------------------------------------

StoredPicks LoadForecastSettings(const std::filesystem::path& programFolder, std::string* problem) {
    StoredPicks out;
    const auto text = files::ReadText(paths::Resolve(programFolder, "enal/Rid.txt"), files::ReadBounds::SmallState, problem);
    if (!text) return out;
    text::Reader in(*text);
    // Running out of numbers is accepted and leaves the rest at 0. A number outside the range
    // clears the block and reports failure.
    auto readBlock = [&in](auto& target, int count, int low, int high) {
        for (int i = 0; i < count; ++i) {
            const auto v = in.Int();
            if (!v) return true;
            if (*v < low || *v > high) {
                target = {};
                return false;
            }
            target[static_cast<std::size_t>(i)] = static_cast<std::remove_reference_t<decltype(target[0])>>(*v);
        }
        return true;
    };
    // Read into scratch arrays first: a bad value in either block returns no picks at all, instead
    // of codes paired with the wrong flags.
    std::array<int, 13> codes{};
    std::array<uint8_t, 13> flags{};
    if (!readBlock(codes, 13, 0, 15)) return out;
    if (!readBlock(flags, 13, 0, 1)) return out;
    std::copy(codes.begin(), codes.end(), out.Codes.begin());
    std::copy(flags.begin(), flags.end(), out.Fixed.begin());
    // The fourteenth match comes after the thirteen of each kind, so older files still read.
    if (const auto code = in.Int(); code && *code >= 0 && *code <= 15) {
        out.Codes[13] = static_cast<int>(*code);
        // The flag is looked for only behind a valid code, as the two are written as a pair.
        if (const auto flag = in.Int(); flag && (*flag == 0 || *flag == 1)) out.Fixed[13] = static_cast<uint8_t>(*flag);
    }
    return out;
}

// Writes thirteen codes, thirteen flags, then the code and flag of match 14, the very order
// LoadForecastSettings reads. Putting the fourteenth code among the others would shift all the
// flags.
bool SaveForecastSettings(const std::filesystem::path& programFolder, const StoredPicks& picks) {
    text::FileWriter out;
    for (int i = 0; i < 13; ++i) out.Num(picks.Codes[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 13; ++i) out.Num(picks.Fixed[static_cast<std::size_t>(i)]);
    out.Num(picks.Codes[13]).Num(picks.Fixed[13]);
    return files::WriteAtomic(paths::Resolve(programFolder, "enal/Rid.txt"), out.Bytes());
}

// ---- hand-over files ------------------------------------------------------------------------------

std::string SlipDigitsOfPicks(std::span<const std::string> pickTexts) {
    // One digit a pick, the sum of its sign bits: "1x" gives 3, "2x" gives 6, "1x2" gives 7. Texts
    // that are no pick are skipped, so the result can be shorter than the list.
    std::string digits;
    for (const auto& t : pickTexts) {
        const int code = PickCodeOf(t);
        if (code != 0) digits += static_cast<char>('0' + FullSignsOfPick(code));
    }
    return digits;
}

std::string_view DescriptionOf(int guaranteeCode) { return guaranteeCode == 12 ? "Ridotto Garanzia 13" : "Ridotto Garanzia 12"; }

namespace {
// The block that opens both the slip order and a register entry. They differ only in the eighth
// number of the last line, which the register gets as 0. An empty date or time is filled with the
// present one.
text::FileWriter Head(const PlayedSystem& p, bool receipt) {
    text::FileWriter out;
    out.Line("***")
        .Line(p.Digits)
        .Line(p.Description)
        .Line(p.CostText)
        .Line(p.Date.empty() ? SlipHandOver::TodayText() : p.Date)
        .Line(p.Time.empty() ? SlipHandOver::NowText() : p.Time)
        .Line(text::LineWriter()
                  .Num(p.Doubles)
                  .Num(p.Triples)
                  .Num(p.Columns)
                  .Num(0)
                  .Num(p.GuaranteeNumber)
                  .Num(p.NameNumber)
                  .Num(p.Shares)
                  .Num(receipt ? p.Il9ColumnCount : 0)
                  .Num(0));
    return out;
}
}  // namespace

// Holds the head alone, without columns.
bool WriteSlipOrderFile(const std::filesystem::path& programFolder, const PlayedSystem& played) {
    const auto path = paths::Resolve(programFolder, "giocate/cedolina.txt");
    return files::WriteAtomicMakingFolder(path, Head(played, true).Bytes());
}

// Adds the head and one line of digits for each column to the contest's register. The whole block
// is built in memory first, and each failure returns before the register is changed.
bool AppendToPlayedRegister(const std::filesystem::path& programFolder, long long contest, const PlayedSystem& played,
                            const SystemColumnStore& columns, int n, std::string* error) {
    const auto path = paths::Resolve(programFolder, "giocate/c" + std::to_string(contest) + ".cna");
    const std::string name = path.filename().string();
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    text::FileWriter block = Head(played, false);
    // Lines have at least 13 digits, so with 12 matches the last place is '0', which is no sign.
    // The one buffer serves all columns, as every place is rewritten each time.
    const int digits = std::max(13, n);
    std::string line(static_cast<std::size_t>(digits), '0');
    columns.ForEach([&](std::size_t, uint32_t packed) {
        for (int m = 1; m <= digits; ++m)
            line[static_cast<std::size_t>(m - 1)] = m <= n ? static_cast<char>('0' + SystemColumnStore::UnpackSign(packed, m)) : '0';
        block.Line(line);
    });
    std::string bytes = block.Bytes();
    // The folder has to exist before the register is opened, or a new register could not be
    // created in it.
    if (std::string why; !files::EnsureFolder(path.parent_path(), &why)) return fail(why);
    // The register is never read whole, whatever its size: only its size and its last bytes matter here.
    std::uintmax_t size = 0;
    bool ended = true;  // an empty register, or one whose end cannot be read, is taken as ended
    bool crEnds = false;  // a register whose lines end at a lone CR: an LF in its head would make them one line
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        // A folder or device under this name has no usable size or end; it is refused below, after
        // the descriptor is closed.
        const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (plain) size = static_cast<std::uintmax_t>(st.st_size);
        std::string head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, text::kByteOrderMark.size() + text::kLineEndProbe)), '\0');
        // A short read is not judged: the line ends then count as the usual ones.
        if (plain && !head.empty() && ::pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size())) {
            const std::string_view lines = text::WithoutByteOrderMark(head);
            crEnds = lines.find('\r') != std::string_view::npos && text::LineEndsOf(lines) == text::LineEnds::Cr;
        }
        std::array<char, 3> tail{};
        const auto tailBytes = static_cast<std::size_t>(std::min<std::uintmax_t>(size, tail.size()));
        if (plain && tailBytes > 0 && ::pread(fd, tail.data(), tailBytes, static_cast<off_t>(size - tailBytes)) == static_cast<ssize_t>(tailBytes)) {
            const std::string_view end(tail.data(), tailBytes);
            ended = crEnds ? end.ends_with('\r') : text::EndsItsLastLine(end);
        }
        ::close(fd);
        // Refused only after the close, so this return leaves no descriptor open.
        if (!plain) return fail("il registro delle giocate non si puo leggere: " + name);
    } else if (errno != ENOENT) {
        // Only a missing file means a new register. Any other error must not pass for an empty
        // one, since the size and the last line would be unknown.
        return fail("il registro delle giocate non si puo aprire (" + files::WriteFailureText(errno) + "): " + name);
    }
    // The block ends its lines as the register does.
    if (crEnds) std::erase(bytes, '\n');
    // A last line left without its end gets one, so that the block's "***" starts a line.
    if (!ended) bytes.insert(0, crEnds ? "\r" : "\r\n");
    const std::uintmax_t bound = files::ReadBounds::PlayedRegister.Bytes();
    // Tested after the line end was added in front, so those bytes count towards the limit too.
    if (size + bytes.size() > bound)
        return fail("il registro delle giocate supererebbe " + std::to_string(bound >> 20) + " MB: " + name);
    // Through a copy renamed over the register: a kill during the append leaves it as it was.
    std::string why;
    if (!files::AppendAtomic(path, bytes, &why)) return fail(why);
    return true;
}

// Makes the expanded ready system the program's current one and returns the status text. The
// columns must already be in the store and SystemColumnCount set, because both the reduced count
// and the cost are taken from it.
std::string AdoptAsCurrentSystem(Program& program, const Picks& picks, int guaranteeCode, int shares) {
    CurrentSystem& s = program.system;
    const int n = std::clamp(static_cast<int>(s.MatchCount), 1, kPickRows);
    s.SystemModified = true;
    // With 13 matches, code 12 sets mode 2 and 12 points, code 11 sets mode 3 and 11 points. Any
    // other code leaves both as they were.
    if (guaranteeCode == 12) s.ExpansionMode = 2, s.GuaranteePoints = n - 1;
    else if (guaranteeCode == 11) s.ExpansionMode = 3, s.GuaranteePoints = n - 2;
    long long full = 1;
    for (int m = 0; m < n; ++m) {
        const int code = picks.Codes[static_cast<std::size_t>(m)];
        // A match without a pick keeps the forecast it had, and that forecast still counts in the
        // full number of columns below.
        if (code != 0) s.Forecast[static_cast<std::size_t>(m)] = ForecastOfPick(code);
        const auto f = s.Forecast[static_cast<std::size_t>(m)];
        if (f == ForecastCode::Triple) full *= 3;
        else if (f == ForecastCode::OneDraw || f == ForecastCode::OneTwo || f == ForecastCode::DrawTwo) full *= 2;
    }
    // Fits in 32 bits even for fourteen triples, which make 4,782,969.
    s.FullColumnCount = static_cast<int32_t>(full);
    s.ReducedColumnCount = s.SystemColumnCount;
    // The ready-made system stands for the whole forecast: the reduction factor and the represented
    // columns the forecast window shows are its own, not those of the system before it.
    s.RepresentedColumnCount = s.FullColumnCount;
    s.ColumnsUnsaved = true;
    s.ColumnsPresent = true;
    s.SystemDescription = "Sistema Cond. + Rid.";
    s.ShareCount = shares;
    program.systemRun.ExpandFromColumnFile = 0;
    s.SystemCostText = Midi::FormatCost(s.ReducedColumnCount > 0 ? s.ReducedColumnCount : s.SystemColumnCount, program.settings.ColumnPrice);
    return "Colonne finali = " + text::Str(static_cast<long long>(s.ReducedColumnCount)) + " +" + text::Str(static_cast<long long>(s.Il9ColumnCount));
}

// Either of the two files is enough to occupy the number. The error code keeps exists() from
// throwing, so a path that cannot be examined counts as free.
bool NameNumberTaken(const std::filesystem::path& programFolder, int number) {
    std::error_code ec;
    const std::string base = std::string(paths::kQmr) + "/N" + std::to_string(number);
    return std::filesystem::exists(paths::Resolve(programFolder, base + ".sse"), ec) ||
           std::filesystem::exists(paths::Resolve(programFolder, base + ".ss2"), ec);
}

// Starts one above the contest's stored counter and steps over occupied numbers: with a counter of
// 41 and N42 present the answer is 43. Nothing is reserved or stored here, so the same call can
// give the same number again. After 1000 occupied numbers it returns the next one without testing
// it.
int ViewNameNumber(const std::filesystem::path& programFolder, long long contest) {
    int k = core::MovimDeiForm::LoadSlipCounter(programFolder, contest) + 1;
    for (int tries = 0; tries < 1000 && NameNumberTaken(programFolder, k); ++tries) ++k;
    return k;
}

}  // namespace core::SpemiRiduci
