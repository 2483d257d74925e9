/*
 * Turns the per-match percentages of a saved picchetto into a grid of forecast formulas, scores
 * each against the winning signs and hands a chosen one to a filter target. LoadPicchetto and
 * LoadWinningColumn supply the data, InputsOf joins them by match, and Compute runs a one-use
 * Builder over the result. The grid's cell texts are the shared state: later formula steps read
 * what earlier ones wrote, and Transfer decodes the same texts into cell codes. Prono has to run
 * before Bumba, which copies its first column and adds its partial score.
 */
#include "core/conditions/Formula13.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "core/conditions/FilterImports.h"

namespace core::Formula13 {

namespace {

constexpr const char* kSign[3] = {"1", "X", "2"};
// The double without the picked sign.
constexpr const char* kDoubleWithout[3] = {"X2", "12", "1X"};

using Weights = std::vector<std::array<int, 3>>;

// A match of -1 means that no weight qualified. Both indexes are then unusable, so callers test
// found() before they touch the grid or the weights.
struct Pick {
    int match = -1;  // index 0..n-1
    int sign = -1;   // 0 "1", 1 "X", 2 "2"
    bool found() const { return match >= 0; }
};

// The pair with the largest positive weight among the allowed matches; the first in scan order
// (match by match, "1", "X", "2") wins a tie.
template <class Allowed>
Pick Highest(const Weights& w, Allowed allowed) {
    Pick best;
    int value = 0;
    for (int m = 0; m < static_cast<int>(w.size()); ++m) {
        if (!allowed(m)) continue;
        for (int k = 0; k < 3; ++k) {
            const int v = w[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)];
            // Zero never qualifies, which is how pairs and matches already used drop out of later
            // searches. The strict comparison keeps the earlier pair on a tie.
            if (v > 0 && (!best.found() || v > value)) {
                best = {m, k};
                value = v;
            }
        }
    }
    return best;
}

// The pair with the smallest positive weight below the ceiling, first in scan order on a tie.
template <class Allowed>
Pick Lowest(const Weights& w, int ceiling, Allowed allowed) {
    Pick best;
    // Starting from the ceiling with a strict test leaves the ceiling itself out: a ceiling of 100
    // refuses a weight of 100, while 101 lets it in.
    int value = ceiling;
    for (int m = 0; m < static_cast<int>(w.size()); ++m) {
        if (!allowed(m)) continue;
        for (int k = 0; k < 3; ++k) {
            const int v = w[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)];
            if (v > 0 && v < value) {
                best = {m, k};
                value = v;
            }
        }
    }
    return best;
}

const auto kAny = [](int) { return true; };

// Retires a whole match, for formulas that give each match one cell; ZeroPair retires a single
// sign and leaves the match's other signs available.
void ZeroMatch(Weights& w, int m) { w[static_cast<std::size_t>(m)] = {0, 0, 0}; }
void ZeroPair(Weights& w, const Pick& p) { w[static_cast<std::size_t>(p.match)][static_cast<std::size_t>(p.sign)] = 0; }

// A double or triple is hit when it contains the winning sign, so "X2" is hit by "X" and by "2".
// An empty winning sign or "0" hits nothing, so a contest without results scores zero hits.
bool IsHit(const std::string& cell, const std::string& winning) {
    if (winning != "1" && winning != "X" && winning != "2") return false;
    return cell.find(winning[0]) != std::string::npos;
}

std::string Num(long long v) { return std::to_string(v); }

// Holds the inputs and the grid while the formulas are filled in. Each formula starts from its own
// copy of the percentages (Fresh) and zeroes entries as it uses them, so the picks of one formula
// do not disturb another.
class Builder {
public:
    explicit Builder(Inputs in) : in_(std::move(in)), n_(in_.Matches()), grid_(in_.Matches()) {
        // Short team or sign lists are padded with empty strings, so any match index below n_ is
        // valid in all of them.
        for (auto* v : {&in_.home, &in_.away, &in_.winning}) v->resize(in_.percent.size());
    }

    FormulaGrid Build() {
        MatchRows();
        Bvs();
        Sist();
        Master();
        Fasce();
        int pronoFirst = Prono();
        Bumba(pronoFirst);
        // The grid is moved out, so Build can be called only once per Builder.
        return std::move(grid_);
    }

private:
    // Takes a match index from 0; the added 1 skips the title row.
    std::string& text(int m, int c) { return grid_.at(m + 1, c).text; }
    const std::string& winning(int m) const { return in_.winning[static_cast<std::size_t>(m)]; }
    Weights Fresh() const { return in_.percent; }

    // Whitens the hit cells of a formula column and writes its hit count and band.
    int Score(int column, const char* band) {
        // Counts on the column's signs being final: a sign written afterwards would be neither
        // whitened nor counted.
        int hits = 0;
        for (int m = 0; m < n_; ++m)
            if (IsHit(text(m, column), winning(m))) {
                grid_.at(m + 1, column).white = true;
                ++hits;
            }
        grid_.at(grid_.HitRow(), column).text = Num(hits);
        grid_.at(grid_.BandRow(), column).text = band;
        return hits;
    }
    void WriteScore(int column, int score) {
        Cell& c = grid_.at(grid_.ScoreRow(), column);
        c.text = Num(score);
        c.red = score == 13;
    }

    void MatchRows() {
        for (int m = 0; m < n_; ++m) {
            const auto i = static_cast<std::size_t>(m);
            text(m, 0) = Num(m + 1);
            text(m, 1) = PicchettoFile::TrimBlanks(in_.home[i]);
            text(m, 2) = PicchettoFile::TrimBlanks(in_.away[i]);
            text(m, 3) = in_.winning[i];
            for (int k = 0; k < 3; ++k) text(m, 4 + k) = Num(in_.percent[i][static_cast<std::size_t>(k)]);
        }
    }

    // Places the three signs of each match by rank, the highest percentage in column 7 and the
    // lowest in column 9, then scores how often each rank won. The hit row under columns 4 to 6
    // gets the number of "1", "X" and "2" results instead.
    void Bvs() {
        const auto ranks = RankMatchSigns(in_.percent);
        std::array<int, 3> hits{}, outcomes{};
        for (int m = 0; m < n_; ++m) {
            for (int r = 0; r < 3; ++r) {
                const int bits = ranks[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)];
                const std::string sign = bits == 1 ? "1" : bits == 2 ? "X" : "2";
                text(m, 7 + r) = sign;
                if (sign == winning(m)) {
                    grid_.at(m + 1, 7 + r).white = true;
                    grid_.at(m + 1, 4 + r).white = true;
                    ++hits[static_cast<std::size_t>(r)];
                }
            }
            for (int k = 0; k < 3; ++k) outcomes[static_cast<std::size_t>(k)] += winning(m) == kSign[k] ? 1 : 0;
        }
        const char* bands[3] = {"5-7", "1-6", "2-6"};
        for (int r = 0; r < 3; ++r) {
            grid_.at(grid_.HitRow(), 7 + r).text = Num(hits[static_cast<std::size_t>(r)]);
            grid_.at(grid_.HitRow(), 4 + r).text = Num(outcomes[static_cast<std::size_t>(r)]);
            grid_.at(grid_.BandRow(), 7 + r).text = bands[r];
        }
        // Each part peaks inside its range of hits and falls off outside it: 7 for 5 to 7
        // first-ranked hits, 7 for 1 to 7 second-ranked, 6 for 2 to 6 third-ranked. Hits of 6, 4
        // and 3 give 7 + 7 + 6 - 7 = 13, the maximum; 8, 4 and 1 give 6 + 7 + 5 - 7 = 11.
        const int b = hits[0], v = hits[1], s = hits[2];
        const int base = b <= 5 ? b + 2 : b <= 7 ? 7 : 14 - b;
        const int variant = v == 0 ? 6 : v <= 7 ? 7 : 14 - v;
        const int surprise = s == 0 ? 4 : s == 1 ? 5 : s <= 6 ? 6 : 12 - s;
        WriteScore(8, base + variant + surprise - 7);
    }

    // Every sign of at least 25 percent goes into the match's cell, so 50/30/20 gives "1X" and
    // 25/35/40 gives "1X2". A match can carry one, two or three signs, or none when no weight
    // reaches 25.
    void Sist() {
        for (int m = 0; m < n_; ++m)
            for (int k = 0; k < 3; ++k)
                if (in_.percent[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)] > 24) text(m, 22) += kSign[k];
        const int hits = Score(22, "12-13");
        Cell& c = grid_.at(grid_.ScoreRow(), 22);
        // Twelve hits are shown as 13 as well, so the red mark follows the text and not the hit
        // count; WriteScore would show 12.
        c.text = hits == 12 || hits == 13 ? "13" : Num(hits);
        c.red = c.text == "13";
    }

    // Picks the strongest sign of one match after another. The first eight picks alternate between
    // columns 13 and 14, four each, and the last five go to column 15. With fewer matches the
    // remaining rounds find nothing and pass.
    void Master() {
        Weights w = Fresh();
        for (int i = 0; i < 13; ++i) {
            const Pick p = Highest(w, kAny);
            if (!p.found()) continue;
            const int column = i >= 8 ? 15 : i % 2 == 0 ? 13 : 14;
            text(p.match, column) = kSign[p.sign];
            ZeroMatch(w, p.match);
        }
        const int c1 = Score(13, "1234"), c2 = Score(14, "1234"), c3 = Score(15, "0123");
        // The parts reach at most 4 + 4 + 5 = 13. Hits of 2, 1 and 4 give 4 + 4 + 4 = 12.
        WriteScore(14, (c1 == 0 ? 3 : 4) + (c2 == 0 ? 3 : 4) + (c3 <= 3 ? 5 : c3 == 4 ? 4 : 3));
    }

    // Splits the signs into three bands over one set of weights, so a sign placed in one column
    // cannot reappear in another. The order of the loops decides the split: strongest signs first,
    // then the weakest, then what is left.
    void Fasce() {
        Weights w = Fresh();
        for (int i = 0; i < 19; ++i) {
            // The length of the text already written is the limit: a match with two signs in
            // column 10 is passed over, and its third sign stays for the later loops.
            const Pick p = Highest(w, [&](int m) { return text(m, 10).size() < 2; });
            if (!p.found()) continue;
            text(p.match, 10) += kSign[p.sign];
            ZeroPair(w, p);
        }
        for (int i = 0; i < 5; ++i) {
            // Weights of 100 or more are left out, and a match gets at most one sign in this
            // column.
            const Pick p = Lowest(w, 100, [&](int m) { return text(m, 12).empty(); });
            if (!p.found()) continue;
            text(p.match, 12) = kSign[p.sign];
            ZeroPair(w, p);
        }
        // Takes what remains. At 13 matches with 39 positive weights, 19 and 5 picks leave 15,
        // which 20 rounds exhaust. Signs are appended by falling weight, so a cell may read "2X"
        // or "X21"; CodeOfFormulaCell accepts either order for this reason.
        for (int i = 0; i < 20; ++i) {
            const Pick p = Highest(w, kAny);
            if (!p.found()) continue;
            text(p.match, 11) += kSign[p.sign];
            ZeroPair(w, p);
        }
        const int h1 = Score(10, "7-10"), h2 = Score(11, "1-5"), h3 = Score(12, "0-2");
        // The parts peak at 7, 8 and 3, and their sum of 18 gives 13. Hits of 8, 3 and 2 reach it;
        // hits of 11, 2 and 0 give 6 + 8 + 3 = 17 and a score of 12.
        const int s1 = std::max(0, std::min({7, h1, 17 - h1}));
        const int s2 = h2 == 0 ? 7 : h2 <= 5 ? 8 : std::max(0, 13 - h2);
        const int s3 = std::max(0, std::min(3, 5 - h3));
        const int sum = s1 + s2 + s3;
        WriteScore(11, sum == 18 ? 13 : sum - 5);
    }

    // Returns the score of C_1, which Bumba_QMR adds to its own.
    int Prono() {
        Weights w = Fresh();
        for (int i = 0; i < 3; ++i) {
            const Pick p = Highest(w, kAny);
            if (!p.found()) continue;
            text(p.match, 16) = kSign[p.sign];
            ZeroMatch(w, p.match);
        }
        // Finds the weakest positive sign left and writes the double that drops it: 50/30/20 loses
        // "2" and becomes "1X". The match is then retired, so it appears in one column only.
        auto doubles = [&](int column, int picks) {
            for (int i = 0; i < picks; ++i) {
                const Pick p = Lowest(w, 110, kAny);
                if (!p.found()) continue;
                text(p.match, column) = kDoubleWithout[p.sign];
                ZeroMatch(w, p.match);
            }
        };
        // Column 18 must be filled before column 17, because it takes the six weakest signs and
        // leaves the next four. With the three singles this covers 3 + 6 + 4 = 13 matches.
        doubles(18, 6);
        doubles(17, 4);
        const int h1 = Score(16, "23");
        // The same rows of Bumba_QMR's first column are its copy of this one.
        for (int m = 0; m < n_; ++m)
            if (grid_.at(m + 1, 16).white) grid_.at(m + 1, 19).white = true;
        const int h3 = Score(18, "56"), h2 = Score(17, "34");
        // The first column adds 1 to 3, column 18 at most 6 and column 17 at most 4. Hits of 2, 4
        // and 3 in columns 16, 18 and 17 give 3 + 5 + 4 = 12.
        const int s1 = h1 == 0 ? 1 : h1 == 1 ? 2 : 3;
        WriteScore(17, s1 + std::min(6, h3 + 1) + std::min(4, h2 + 1));
        return s1;
    }

    // Takes over the singles of column 16 and retires their matches, then gives the others a
    // double without their weakest sign, alternating between columns 20 and 21. At 13 matches with
    // three singles, ten matches remain, five per column, and the last three rounds find nothing.
    void Bumba(int pronoFirst) {
        Weights w = Fresh();
        for (int m = 0; m < n_; ++m) {
            text(m, 19).clear();
            if (!text(m, 16).empty()) {
                text(m, 19) = text(m, 16);
                ZeroMatch(w, m);
            }
        }
        for (int i = 0; i < 13; ++i) {
            const Pick p = Lowest(w, 101, kAny);
            if (!p.found()) continue;
            text(p.match, i % 2 == 0 ? 20 : 21) = kDoubleWithout[p.sign];
            ZeroMatch(w, p.match);
        }
        // The returned count is not needed: this column repeats column 16, whose share of the
        // score arrives as pronoFirst.
        Score(19, "23");
        const int h2 = Score(20, "2345"), h3 = Score(21, "2345");
        // Two hits already earn a column its full 5, so the score peaks at 5 + 5 + 3 = 13.
        auto part = [](int h) { return h == 0 ? 3 : h == 1 ? 4 : 5; };
        WriteScore(20, part(h2) + part(h3) + pronoFirst);
    }

    // Must stay declared before n_ and grid_: members are initialised in declaration order, and
    // both take their size from in_.
    Inputs in_;
    int n_;
    FormulaGrid grid_;
};

// A folder that is missing or cannot be read gives an empty list, and an error on the way ends the
// listing with the names found so far.
std::vector<std::string> SortedNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        names.push_back(it->path().filename().string());
    }
    // Order ignores case; names that differ only in case fall back to the exact comparison, so the
    // result does not depend on the order the folder is read in.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = text::AsciiLower(a), lb = text::AsciiLower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

// Expects a name already in lower case and does not test for the dot before the extension.
bool EndsWithQm2(const std::string& lower) { return lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "qm2") == 0; }

}  // namespace

// Besides the matches there are five rows: titles, bands, hits, an empty one and scores. They
// exist even for a negative or zero count, so the row helpers stay in range.
FormulaGrid::FormulaGrid(int n) : matches(std::max(n, 0)), rows(static_cast<std::size_t>(std::max(n, 0)) + 5) {}

std::vector<std::array<int, 3>> RankMatchSigns(const std::vector<std::array<int, 3>>& percent) {
    static constexpr int kBits[3] = {1, 2, 4};
    std::vector<std::array<int, 3>> out(percent.size(), {0, 0, 0});
    for (std::size_t m = 0; m < percent.size(); ++m) {
        const auto& p = percent[m];
        for (int l = 0; l < 3; ++l) {
            int rank = 0;
            for (int j = 0; j < 3; ++j) {
                // A sign's rank is the number of signs above it plus the equal ones up to and
                // including itself, which gives three distinct ranks from 1 to 3. For 40/20/40 the
                // ranks are 1, 3 and 2, so the match yields the codes 1, 4, 2.
                if (p[static_cast<std::size_t>(j)] > p[static_cast<std::size_t>(l)]) ++rank;
                else if (j <= l && p[static_cast<std::size_t>(j)] == p[static_cast<std::size_t>(l)]) ++rank;
            }
            out[m][static_cast<std::size_t>(rank - 1)] = kBits[l];
        }
    }
    return out;
}

FormulaGrid Compute(const Inputs& inputs) { return Builder(inputs).Build(); }

std::filesystem::path PicchettoFolder(const Program& program) {
    // A match count outside the supported range falls back to the nearest limit, so a folder name
    // always results.
    const int n = std::clamp(static_cast<int>(program.system.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
    return program.PathOf(paths::DataFolderName(n));
}

std::vector<int> ListSeasons(const std::filesystem::path& folder) {
    std::vector<int> years;
    for (const std::string& name : SortedNames(folder)) {
        const std::string lower = text::AsciiLower(name);
        // The length test keeps the subtraction of the four characters of dot and extension from
        // wrapping around.
        if (!EndsWithQm2(lower) || lower.size() < 4) continue;
        const std::string base = lower.substr(0, lower.size() - 4);
        const std::string last = base.size() < 4 ? base : base.substr(base.size() - 4);
        const double v = text::Val(last);
        if (v > 1900 && v < 3000 && std::find(years.begin(), years.end(), static_cast<int>(v)) == years.end())
            years.push_back(static_cast<int>(v));
    }
    std::sort(years.begin(), years.end());
    return years;
}

std::vector<std::string> ListSeasonPicchetti(const std::filesystem::path& folder, std::string_view season) {
    std::vector<std::string> out;
    for (const std::string& name : SortedNames(folder)) {
        const std::string lower = text::AsciiLower(name);
        // Five characters leave at least one before the extension, which the substr(1) below
        // relies on.
        if (!EndsWithQm2(lower) || lower.size() < 5) continue;
        const std::size_t length = lower.size() - 4;
        const std::string base = lower.substr(0, length);
        if (base.compare(0, 2, "pn") == 0) continue;
        if (length < 4) continue;
        // The usual form, "p005-13-08-2023", has 15 characters and ends in the year. A longer name
        // is taken to have one character after the year, so for "p005-13-08-2023a" the four
        // characters before that last one are read.
        const std::string year = length <= 15 ? base.substr(length - 4) : base.substr(length - 5, 4);
        // The listed name comes from the lower-case copy, whatever the case on disk.
        if (year == season) out.push_back(base.substr(1));
    }
    return out;
}

// ContestDate is both input and output: it selects the file and, after a complete read, holds the
// date found in it. A file that opens but is incomplete still counts as Loaded, with contest, date
// and prefix left from before.
PicchettoLoad LoadPicchetto(const std::filesystem::path& folder, LoadedPicchetto& state, std::string* problem) {
    const std::string name = PicchettoFile::TrimBlanks(state.ContestDate);
    std::string file = "picchetto.qmg";
    if (!name.empty()) {
        const auto saved = PicchettoFile::SavedNameFromText(state.ContestDate);
        if (!saved) return PicchettoLoad::Missing;
        file = *saved;
    }
    const auto path = paths::Resolve(folder, file);
    const auto read = PicchettoFile::Read(path, state.record);
    if (!read.opened) {
        // An empty reason from the reader is taken as a missing file, any other as a refusal; the
        // same test selects the return value below.
        if (problem) *problem = read.problem.empty() ? "File mancante: " + path.string() : read.problem;
        return read.problem.empty() ? PicchettoLoad::Missing : PicchettoLoad::Refused;
    }
    if (read.complete) {
        state.contest = state.record.Contest;
        state.ContestDate = state.record.Date;
        state.ContestNumberPrefix = PicchettoFile::ContestPrefix(state.contest);
    }
    return PicchettoLoad::Loaded;
}

std::vector<std::string> LoadWinningColumn(const std::filesystem::path& archive, std::string_view date, int matches) {
    std::vector<std::string> signs(static_cast<std::size_t>(std::max(matches, 0)));
    const auto lines = archive::ReadArchive(archive);
    if (!lines) return signs;
    for (const std::string& line : *lines) {
        // The length test comes first because substr throws when its start lies beyond the end of
        // the line.
        if (line.size() < 5 || line.substr(4, 10) != date) continue;
        for (int m = 1; m <= matches; ++m) {
            // The date fills indexes 4 to 13 and index 14 is skipped, so match 1 is read at index
            // 15. A line that ends early leaves the remaining signs empty.
            const std::size_t at = static_cast<std::size_t>(14 + m);
            if (at >= line.size()) break;
            // Straight from the archive's digits to the grid's signs: 2 is "X", 4 is "2".
            const char c = line[at];
            signs[static_cast<std::size_t>(m - 1)] = c == '2' ? "X" : c == '4' ? "2" : std::string(1, c);
        }
        break;
    }
    return signs;
}

std::string ContestTitle(std::string_view chosen) {
    // For "005-13-08-2023" the number is the first three characters and the date starts after the
    // dash at index 4. A text of four characters or fewer gives a title without a date.
    const std::string_view number = chosen.substr(0, std::min<std::size_t>(3, chosen.size()));
    const std::string_view date = chosen.size() > 4 ? chosen.substr(4, 10) : std::string_view{};
    return "Concorso  " + std::string(number) + "  " + std::string(date);
}

Inputs InputsOf(const LoadedPicchetto& picchetto, const std::vector<std::string>& winning) {
    Inputs in;
    const int n = picchetto.record.Rows();
    for (int m = 0; m < n; ++m) {
        const auto i = static_cast<std::size_t>(m);
        const auto& row = picchetto.record.Values[i];
        in.percent.push_back({row[0], row[1], row[2]});
        in.home.push_back(picchetto.record.Home[i]);
        in.away.push_back(picchetto.record.Away[i]);
        // A winning list shorter than the picchetto leaves the other matches with an empty sign,
        // which counts as no hit.
        in.winning.push_back(i < winning.size() ? winning[i] : std::string());
    }
    return in;
}

const std::array<TransferButton, 6>& Buttons() {
    // The position in this table is the button number Transfer takes, and firstColumn must match
    // the columns Builder writes. The bands are written character by character, "789A" where the
    // grid shows "7-10", since ReadBand reads only single characters at the ends.
    static const std::array<TransferButton, 6> kButtons = {{
        {"BVS", 7, 3, {"567", "123456", "23456"}},
        {"Fasce", 10, 3, {"789A", "12345", "012"}},
        {"Master_QMR", 13, 3, {"1234", "1234", "0123"}},
        {"Prono_QMR", 16, 3, {"23", "34", "56"}},
        {"Bumba_QMR", 19, 3, {"23", "2345", "2345"}},
        {"Sist.", 22, 1, {"", "", ""}},
    }};
    return kButtons;
}

Band ReadBand(std::string_view band) {
    // Only the two ends count: "23456" gives 2..6 and "789A" gives 7..10. An end that is not a
    // digit reads as 0, apart from a final "A".
    if (band.empty()) return {12, 13};
    const auto value = [](char c) { return text::WholeNumberOf<int>(std::string_view(&c, 1)).value_or(0); };
    return {value(band.front()), band.back() == 'A' ? 10 : value(band.back())};
}

std::optional<uint8_t> CodeOfFormulaCell(std::string_view cell) {
    const std::string t = PicchettoFile::TrimBlanks(cell);
    if (t == "1") return 1;
    if (t == "X") return 2;
    if (t == "2") return 3;
    if (t == "1X" || t == "X1") return 4;
    if (t == "12" || t == "21") return 5;
    if (t == "X2" || t == "2X") return 6;
    if (t.size() == 3) {
        std::string sorted = t;
        // Sorting brings the six orders of a triple to one form, digits before the letter. A
        // repeated sign such as "11X" does not match and has no code.
        std::sort(sorted.begin(), sorted.end());
        if (sorted == "12X") return 7;
    }
    return std::nullopt;
}

// Works in two passes: it first collects the formula columns that carry signs, then appends them
// one by one. When the target fills up midway, the columns already written stay and the outcome
// reports both counts.
TransferOutcome Transfer(const FormulaGrid& grid, int button, FilterImports::FilterTarget& target) {
    TransferOutcome out;
    if (button < 0 || button >= 6) return out;
    const TransferButton& b = Buttons()[static_cast<std::size_t>(button)];
    // Matches beyond the shorter side are ignored; the further limit of 14 in the loop keeps the
    // index inside the 15 cells.
    const int matches = std::min(grid.matches, target.matchCount());
    // The columns that carry signs, with their cells.
    struct Column {
        std::array<uint8_t, 15> cells{};
        Band band;
    };
    std::vector<Column> columns;
    for (int i = 0; i < b.columns; ++i) {
        Column col;
        bool any = false;
        for (int m = 1; m <= matches && m <= 14; ++m)
            if (const auto code = CodeOfFormulaCell(grid.at(m, b.firstColumn + i).text)) {
                col.cells[static_cast<std::size_t>(m)] = *code;
                any = true;
            }
        if (!any) continue;
        col.band = ReadBand(b.bands[static_cast<std::size_t>(i)]);
        columns.push_back(col);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Counted afresh for every column: the new one always follows the last one in the grid.
        const int used = target.columnCount();
        if (used >= target.capacity()) {
            out.limitReached = true;
            // Adds the columns still waiting to those in use. With 499 of 500 used and three to
            // write, one goes in, then 500 + 2 gives 502.
            out.wanted = used + static_cast<int>(columns.size() - i);
            break;
        }
        FilterImports::Choices choices;
        // A band reaching past the match count keeps what the count allows, so the column
        // still accepts something.
        const int high = std::clamp(columns[i].band.high, 0, std::min(target.matchCount(), 14));
        const int low = std::clamp(columns[i].band.low, 0, high);
        for (int v = low; v <= high; ++v) choices.points[static_cast<std::size_t>(v)] = 1;
        target.setColumn(used + 1, columns[i].cells, choices);
        // Raised after each column, because the next pass reads the count again to find its place.
        target.setColumnCount(used + 1);
        ++out.written;
    }
    return out;
}

void MarkTransferred(Program& program, const TransferOutcome& outcome, bool intoFilterColumns) {
    // A transfer that wrote nothing leaves every flag as it was, so the system does not count as
    // modified.
    if (outcome.written == 0) return;
    auto& s = program.system;
    if (intoFilterColumns) s.ConditionActive[100] = 1;
    s.SystemModified = true;
    if (s.ColumnsPresent) s.ConditionsModified = 1;
}

}  // namespace core::Formula13
