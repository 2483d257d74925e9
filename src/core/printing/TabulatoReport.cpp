/*
 * Prints the whole system report: a first page with a summary box, then a sequence of sections,
 * each drawn line by line through PrintLine on the shared ReportState. PrintSystemReport prepares
 * what the sections read (active box list, rank codes, condition names, match labels), then walks
 * the table returned by ReportSections and prints the entries whose test passes. The preparation
 * has to come first, because sections index the names, labels and codes without filling them. Font
 * size, line style and the lines to keep together are shared state, so a section that changes one
 * sets it back. A failed page stops the walk between sections.
 */
#include "core/printing/TabulatoReport.h"

#include <algorithm>
#include <cmath>

#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/PicchettoRanks.h"
#include "core/app/Text.h"
#include "core/engine/WholeColumn.h"

namespace core::StampaTabulato {

namespace {

// The text brings its own leading blank for values from 0 up, which is why captions can end
// directly before it: "Max" + S(7) gives "Max 7", while -7 gives "Max-7".
std::string S(long long v) { return SignedText(v); }
// Removes one leading blank at most and leaves a '-' in place, so a negative number keeps its
// sign.
std::string WithoutLead(std::string t) {
    if (!t.empty() && t.front() == ' ') t.erase(0, 1);
    return t;
}

// Names for consecutive condition slots: names[i] belongs to slot first + i. Inserting a name in
// the middle of a run shifts all the names after it to other slots.
struct NamedRun {
    int first;
    std::vector<const char*> names;
};

}  // namespace

// The index into the result is the same slot number that ConditionActive, ConditionTable and
// ConditionLevels use, so a name must sit exactly at its slot. The run starting at 111, for
// instance, puts "Ordinamento Picchetto" at 116, the slot PrintPicchettoOrder prints under, and
// "Ritardo Totale" at 120.
std::vector<std::string> ConditionNamesForReport() {
    static const NamedRun kRuns[] = {
        {1, {"Consec. totali", "Segni pari ", "Segni dispari", "Dipoli", "Paralleli"}},
        {8, {"Segni 1", "Segni 1 Consec.", "Segni x", "Segni x Consec.", "Segni 2", "Segni 2 Consec.", "Interruzioni", "Interruz. Consec."}},
        {16, {"Vortice dir.", "Vortice dir. Bracci", "Vortice dir. Par.1", "Vor.dir.brac. Par.1", "Vortice. dir. Par.x",
              "Vor.dir.brac Par.x", "Vortice dir. Par.2", "Vor.dir.brac. Par.2"}},
        {24, {"Vortice inv.", "Vortice inv. Bracci", "Vortice inv. Par.1", "Vor.inv.brac. Par.1", "Vortice inv. Par.x",
              "Vor.inv.brac. Par.x", "Vortice inv. Par.2", "Vor.inv.brac. Par.2"}},
        {32, {"SDD", "SDD Consec.", "SDS ", "SDS Consec.", "SSD", "SSD Consec."}},
        {38, {"Coppie 1x x1", "Coppie 12 21", "Coppie x2 2x"}},
        {41, {"Terzine 1 x", "Terzine 1 x Consec.", "Terzine 1 2", "Terzine 1 2 Consec.", "Terzine x 2", "Terzine x 2 Consec."}},
        {47, {"Quartine 1 x", "Quartine 1 x Consec.", "Quartine 1 2", "Quartine 1 2 Consec.", "Quartine x 2",
              "Quartine x 2 Consec."}},
        {53, {"Consecutivi 4", "Consec 4 Consec.", "Consecutivi 3", "Consec 3 Consec.", "Consecutivi 2", "Consec 2 Consec."}},
        {59, {"Tritermini 5", "Tritermini 5 Consec.", "Tritermini 4", "Tritermini 4 Consec.", "Tritermini 3",
              "Tritermini 3 Consec."}},
        {65, {"Bitermini 5", "Bitermini 5 Consec.", "Bitermini 4", "Bitermini 4 Consec.", "Bitermini 3", "Bitermini 3 Consec."}},
        {71, {"Coppie diverse", "Terzine diverse", "Quartine diverse", "Simmetrie dirette", "Simmetrie inversa",
              "Simmetrie totale"}},
        {77, {"Distanza max 1", "Distanza max x", "Distanza max 2", "Interruzioni del 1", "Interruzioni del x",
              "Interruzioni del 2"}},
        {83, {"jj", "jjj", "jjjj"}},
        {86, {"Figura Singola 1", "Figura Singola X", "Figura Singola 2", "Figura Singola Tot."}},
        {90, {"Figura Doppia 11", "Figura Doppia XX", "Figura Doppia 22", "Figura Doppia Tot."}},
        {94, {"Figura Tripla 111", "Figura Tripla xxx", "Figura Tripla 222", "Figura Tripla Tot."}},
        {102, {"Formule Escluse", "Consecut. Differ.", "Consecut. Differ.", "Consecut. Differ."}},
        {107, {"Picchetto Base", "Somma Picchetto Var.", "Somma Picchetto Sor.", "Somma Picchetto Tot."}},
        {111, {"Futuro Terzina 1°", "Futuro Terzina 2°", "Futuro Terzina 3°", "Futuro Cinquina  ", "Futuro Totale    ",
               "Ordinamento Picchetto", "Somma91  1", "Somma91  X", "Somma91  2", "Ritardo Totale", "Ritardo  1",
               "Ritardo  x", "Ritardo  2"}},
        {142, {"Futuro Tre"}},
        {148, {"Distanza Picchetto"}},
    };
    // 181 entries make slots 0 to 180 valid indexes. Slots between the runs, such as 6 and 7, keep
    // 20 blanks, so a lookup there still yields text of the usual width.
    std::vector<std::string> names(181, std::string(20, ' '));
    for (const auto& run : kRuns)
        for (std::size_t i = 0; i < run.names.size(); ++i) names[static_cast<std::size_t>(run.first) + i] = Field(run.names[i], 20);
    return names;
}

// Turns the factor into seven characters with a decimal comma, cutting the decimals to two instead
// of rounding them: 3.4567 becomes "3,45" and 12.5 becomes "12,5", both padded with blanks.
std::string FactorText(float factor) {
    const std::string full = Field(TrimmedText(factor), 7);
    // From 10000 on, five digits, a comma and two decimals would need eight characters, one more
    // than the field holds, so the number stays in its plain form.
    if (factor >= 10000) return full;
    // The number of digits before the decimal point, taken from the size of the value; 123.4 gives
    // 3.
    const std::size_t lead = factor < 10 ? 1 : factor < 100 ? 2 : factor < 1000 ? 3 : 4;
    // A whole number has no point in its text, so its decimals stay two blanks: 4 prints as "4,
    // ".
    std::string decimals = "  ";
    if (const auto point = full.find('.'); point != std::string::npos) decimals = Field(full.substr(point + 1), 2);
    return Field(full.substr(0, lead) + "," + decimals, 7);
}

// Multiplies the number of signs each match may take: code 0 allows three, codes above 3 allow
// two, and 1 to 3 fix a single sign. Two triples and three doubles give 9 * 8 = 72 columns. Even
// 14 triples, 4782969, fit in 32 bits. With no matches the result is 1.
int32_t FullColumnCount(const Program& program) {
    int32_t full = 1;
    const auto& sys = program.system;
    // The clamp keeps the index inside the 14 forecast entries whatever match count the system
    // carries.
    for (int m = 0; m < std::clamp(sys.MatchCount, 0, 14); ++m) {
        const auto code = static_cast<int>(sys.Forecast[static_cast<std::size_t>(m)]);
        if (code == 0) full *= 3;
        else if (code > 3) full *= 2;
    }
    return full;
}

// Sorts matches by the same code ranges as FullColumnCount, so the two figures in the summary box
// agree: the product is 3 to the power of Triples times 2 to the power of Doubles. The three
// counts add up to the clamped match count.
ForecastCounts CountForecast(const Program& program) {
    ForecastCounts counts;
    const auto& sys = program.system;
    for (int m = 0; m < std::clamp(sys.MatchCount, 0, 14); ++m) {
        const auto code = static_cast<int>(sys.Forecast[static_cast<std::size_t>(m)]);
        if (code == 0) ++counts.Triples;
        else if (code > 3) ++counts.Doubles;
        else ++counts.Fixed;
    }
    return counts;
}

// Loads the codes that PrintFuturo turns into signs: three blocks of 27 and a last block whose
// length depends on the match count. A false result makes PrintSystemReport give up before it
// draws anything. The blocks may then be partly filled, so they are usable only after true.
bool ReadRankCodes(const Program& program, ReportContext& context) {
    // Blocks are appended to below, so codes left from an earlier report with the same context
    // have to go first, or the new ones would land behind them.
    for (auto& block : context.RankCodes) block.clear();
    const int matches = program.system.MatchCount;
    // With 11 matches or fewer no file is needed. The blocks stay empty and RankSign answers with
    // blanks.
    if (matches <= 11) return true;
    std::string folder = program.forecast.DataFolder;
    // The file name is appended straight to the folder text, so the folder has to end in a
    // separator already. Turning backslashes into slashes lets that separator be of either kind.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const auto bytes = files::ReadText(program.PathOf(folder + "ter.ter"), files::ReadBounds::Ter, &context.RankFileProblem);
    if (!bytes) return false;
    // One value a line, each kept as the text it is in its field: a value that is no number prints as
    // it stands and a blank line as a blank field, so every code after it keeps its place. Only a file
    // that ends before the last value refuses the report.
    RankFileValues values(*bytes);
    // The first 39 values are read and dropped. They still have to be there, since the codes
    // wanted start at the fortieth.
    for (int i = 0; i < 39; ++i)
        if (!values.Text()) return false;
    // The last block holds 27, 81 or 243 codes, which is 3 to the power of 3, 4 or 5: one code for
    // each sign combination of three, four or five positions.
    const int tail = matches == 12 ? 27 : matches == 13 ? 81 : 243;
    for (std::size_t b = 0; b < 4; ++b)
        for (int i = 0; i < (b < 3 ? 27 : tail); ++i) {
            // The empty result means the file has ended, which differs from a blank line; a blank
            // line comes back as an empty text and is stored as a blank field.
            const auto item = values.Text();
            if (!item) return false;
            context.RankCodes[b].push_back(Field(*item, b < 3 ? 3 : 5));
        }
    return true;
}

// Collects the numbers of the formula rows in use and packs them without gaps: if only rows 3 and
// 5 are set, label 1 reads " 3 " and label 2 reads " 5 ". The forecast section prints these
// labels, so this must run before the section loop.
void FillMatchRowLabels(ReportState& s, const Program& program) {
    // Blanks every label, index 0 included, so that none survives from a previous system with more
    // rows in use.
    s.MatchRowLabels.fill(std::string(3, ' '));
    std::size_t next = 1;
    // Twenty rows may be in use but there are only fifteen label places; the test on `next` stops
    // the filling when they are taken.
    for (int row = 1; row <= 20 && next < s.MatchRowLabels.size(); ++row)
        if (program.system.FormulaRows[static_cast<std::size_t>(row)] > 0) s.MatchRowLabels[next++] = Field(S(row), 3);
}

namespace {

// ---- forecast and picchetto ------------------------------------------------------------------

struct SystemPicchetto {
    // Percentages by match number, 1 to 14; index 0 is not used.
    std::array<int32_t, 15> One{}, X{}, Two{};
    // 1 when the percentages are filled in, 9 when no x and no 2 was counted on any match, 0 when
    // the system has no columns. PrintForecast shows percentages for 1 alone.
    int32_t Status = 0;
};

// `CountCoveredMatches`: the share of the system's columns with 1, x and 2 on each match. The
// quotient is taken first and the product rounded half to even, so the percentages are those the
// window shows; a 1 share under 2 is shown as 0.
SystemPicchetto CountCoveredMatches(const Program& program) {
    SystemPicchetto p;
    const auto& sys = program.system;
    const int matches = std::clamp(sys.MatchCount, 0, 14);
    bool any = false;
    // The sign counts are taken as present as soon as one match has an x or a 2. A system of
    // nothing but 1 signs therefore counts as having none.
    for (int i = 1; i <= matches; ++i) any = any || sys.XSignCounts[static_cast<std::size_t>(i)] > 0 || sys.TwoSignCounts[static_cast<std::size_t>(i)] > 0;
    if (!any) {
        p.Status = 9;
        return p;
    }
    // Leaves before the division below, with Status still 0 and all percentages at 0.
    if (sys.SystemColumnCount == 0) return p;
    const double unit = 100.0 / static_cast<double>(sys.SystemColumnCount);
    for (int i = 1; i <= matches; ++i) {
        const auto at = static_cast<std::size_t>(i);
        p.X[at] = static_cast<int32_t>(std::nearbyint(sys.XSignCounts[at] * unit));
        p.Two[at] = static_cast<int32_t>(std::nearbyint(sys.TwoSignCounts[at] * unit));
        // The 1 share is what the two rounded shares leave of 100, so the three add up: a third
        // each gives x 33, 2 33 and 1 34. Rounding it separately could give 99. The sum falls
        // short of 100 only where a remainder of 1 is shown as 0.
        const int32_t one = 100 - p.X[at] - p.Two[at];
        p.One[at] = one < 2 ? 0 : one;
    }
    p.Status = 1;
    return p;
}

// Pads to a column counted in characters, not bytes, so a "°" or an accented letter does not shift
// what follows. It never cuts: a line already at or past `width` comes back unchanged and the next
// text simply follows it.
std::string PadTo(std::string line, std::size_t width) {
    const std::size_t n = text::CharCount(line);
    if (n < width) line.append(width - n, ' ');
    return line;
}

// Prints one line per match with label, both teams and the forecast signs, and adds the
// percentages when CountCoveredMatches could work them out. The last parameter is unused here; it
// is present because the section table calls every Print with the same arguments.
void PrintForecast(ReportState& s, const Program& program, const ReportContext&) {
    const auto p = CountCoveredMatches(program);
    PrintSeparator(s);
    s.ReportLineStyle = 0;
    PrintLine(s, p.Status == 1 ? " | <<--  Pronostico  +  Picchetto sul sistema -->   1       x     2" : " |  <<--  Pronostico  -->>");
    // Indexed by the forecast code, in the same order FullColumnCount relies on: 0 is the triple,
    // 1 to 3 the single signs, 4 to 6 the doubles.
    static constexpr const char* kForecast[] = {"1x2", "1", "x", "2", "1x", "12", "x2"};
    for (int i = 1; i <= std::clamp(program.system.MatchCount, 0, 14); ++i) {
        // Separators before matches 4, 7 and 10 split the list into groups 1-3, 4-6, 7-9 and 10
        // onwards.
        if (i == 4 || i == 7 || i == 10) PrintSeparator(s);
        // Labels and percentages count matches from 1, while the forecast and team arrays count
        // from 0, hence the `at - 1` beside plain `at` below.
        const auto at = static_cast<std::size_t>(i);
        const auto code = static_cast<std::size_t>(program.system.Forecast[at - 1]);
        std::string line = " | " + Field(s.MatchRowLabels[at], 3) + " " + Field(program.picchetto.HomeTeams[at - 1], 15) +
                           Field(program.picchetto.AwayTeams[at - 1], 15) + " " + (code <= 6 ? kForecast[code] : "");
        if (p.Status == 1) {
            // The text so far takes at most 41 characters (3 + 3 + 1 + 15 + 15 + 1 + 3), so the
            // padding to 51 always succeeds and the three shares stay in fixed columns.
            line = PadTo(line, 51) + S(p.One[at]);
            line = PadTo(line, 59) + S(p.X[at]);
            line = PadTo(line, 65) + S(p.Two[at]);
        }
        PrintLine(s, line);
    }
}

// ---- condition table ---------------------------------------------------------------------------

char ValueMark(int v) { return v < 10 ? static_cast<char>('0' + v) : static_cast<char>('A' + v - 10); }

// Runs of the values in `state`: "(a-b)" for a run, "[a]" for one value; a line ends once it holds
// more than 14 units (a run counts 2).
// `first` starts the first line, `limit` is the weight a line may reach.
void PrintRanges(ReportState& s, int from, int last, int state, const std::function<int(int)>& cell, std::string first = "  ",
                 int limit = 14) {
    // `first` leads the opening line only; continuation lines start with two blanks whatever was
    // passed.
    std::string line = std::move(first);
    int units = 0;
    for (int v = from; v <= last; ++v) {
        // Only cells equal to the wanted state are listed. Accepted values, 0, 1, 2 and 5 say,
        // come out as "(0-2)[5]" and weigh 3 units.
        if (cell(v) != state) continue;
        // Looks ahead to the end of the run; `w < last` is tested first, so `cell` is not asked
        // for a value beyond the range.
        int w = v;
        while (w < last && cell(w + 1) == state) ++w;
        if (w > v) {
            line += "(" + TrimmedText(static_cast<long long>(v)) + "-" + TrimmedText(static_cast<long long>(w)) + ")";
            units += 2;
        } else {
            line += "[" + TrimmedText(static_cast<long long>(v)) + "]";
            units += 1;
        }
        // The test comes after the entry is added, so a line can pass the limit by one or two
        // units: with limit 14 it ends at 15 or 16, which eight runs reach.
        if (units > limit) {
            PrintLine(s, line);
            line = "  ";
            units = 0;
        }
        // Jumps to the end of the run just written; without this the values inside it would be
        // listed again as shorter runs.
        v = w;
    }
    // Prints the unfinished last line. When no value has the wanted state, nothing is printed, not
    // even the text in `first`.
    if (units > 0) PrintLine(s, line);
}

// Prints slots 1 to 99 as rows of one-character marks, accepted values on the left and recovery
// values on the right. The conditions of slots 117 to 123 have too many values for that and follow
// as ranges through PrintRanges. In the cells 1 stands for accepted and 2 for recovery.
void PrintConditionTable(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    const auto& labels = program.tables.LevelLabels;
    // A level outside the table's 0 to 50 becomes two blanks, which keeps the labels after it
    // under their own values.
    auto label = [&labels](int level) { return level >= 0 && level <= 50 ? Field(labels[static_cast<std::size_t>(level)], 2) : std::string("  "); };
    const int matches = std::clamp(sys.MatchCount, 0, 14);
    PrintSeparator(s);
    s.ReportLineStyle = 1;
    PrintLine(s, std::string(19, ' ') + "<<- Condizioni ->><<- Recupero condizioni-->>");
    // The style stays in the shared state until it is changed, so it has to be put back or every
    // table row would print like the title.
    s.ReportLineStyle = 0;
    for (int slot = 1; slot <= 99; ++slot) {
        const auto& row = sys.ConditionTable[static_cast<std::size_t>(slot)];
        if (sys.ConditionActive[static_cast<std::size_t>(slot)] != 1) continue;
        bool accepted = false, recovery = false;
        for (int v = 0; v <= matches; ++v) {
            accepted = accepted || row[static_cast<std::size_t>(v)] == 1;
            recovery = recovery || row[static_cast<std::size_t>(v)] == 2;
        }
        // A condition that is switched on but has no marked value among 0 to the match count gets
        // no line.
        if (!accepted && !recovery) continue;
        const std::string name = "  " + s.ReportConditionNames[static_cast<std::size_t>(slot)];
        std::string line;
        if (accepted) {
            line = name;
            // Each value has its own character position. With 14 matches and 3, 4 and 10 accepted,
            // the text is "---34-----A----".
            for (int v = 0; v <= matches; ++v) line += row[static_cast<std::size_t>(v)] == 1 ? ValueMark(v) : '-';
        }
        if (recovery) {
            if (line.empty()) line = name;
            // Name and accepted marks take at most 37 characters (2 + 20 + 15), so the recovery
            // marks start at column 38 on every line, including lines without accepted values.
            line = PadTo(line, 38);
            // Recovery marks are two characters wide because the level labels printed beneath them
            // are too.
            for (int v = 0; v <= matches; ++v)
                line += row[static_cast<std::size_t>(v)] == 2 ? std::string{ValueMark(v), ' '} : std::string("--");
        }
        PrintLine(s, line);
        if (recovery) {
            // The 38 blanks match the padding of the line above, so each label stands below the
            // recovery mark of its value. Labels are written for all values, not just those marked
            // for recovery.
            std::string levels(38, ' ');
            for (int v = 0; v <= matches; ++v) levels += label(sys.LinkTable[static_cast<std::size_t>(slot)][static_cast<std::size_t>(v)]);
            PrintLine(s, levels);
        }
    }
    // Prints one wide condition: its name, the accepted ranges, then the recovery ranges under a
    // single level from ConditionLevels, unlike the rows above with a level for each value.
    // Nothing is printed when the slot is off.
    auto block = [&](int slot, int last, const std::function<int(int)>& cell) {
        if (sys.ConditionActive[static_cast<std::size_t>(slot)] != 1) return;
        const std::string name = "  " + s.ReportConditionNames[static_cast<std::size_t>(slot)];
        PrintSeparator(s);
        PrintLine(s, name);
        PrintRanges(s, 0, last, 1, cell);
        PrintLine(s, name + ", recupero" + " livello =" + label(sys.ConditionLevels[static_cast<std::size_t>(slot)]));
        PrintRanges(s, 0, last, 2, cell);
    };
    // Slots 117, 118 and 119 for k = 1, 2 and 3. The highest value depends on the match count, so
    // the range listed shrinks with fewer matches.
    for (int k = 1; k <= 3; ++k)
        block(116 + k, CondizioniSvil::LastSignPositionSum(sys.MatchCount), [&sys, k](int v) { return sys.Sum91Cells[static_cast<std::size_t>(v)][static_cast<std::size_t>(k)]; });
    // Slots 120 to 123, with values 0 to 139. Here the condition is the first index and the value
    // the second, the reverse of Sum91Cells above.
    for (int k = 1; k <= 4; ++k)
        block(119 + k, 139, [&sys, k](int v) { return sys.DelayConditionCells[static_cast<std::size_t>(k)][static_cast<std::size_t>(v)]; });
}

// ---- differentiated runs, matrices, personal formulas ----------------------------------------------

std::string LevelLabel(const Program& program, int level) {
    // Needs the same 0 to 50 bound as the label table; any other level gives two blanks, so
    // callers can pass a stored level unchecked.
    return level >= 0 && level <= 50 ? Field(program.tables.LevelLabels[static_cast<std::size_t>(level)], 2) : std::string("  ");
}

// Always leaves style 0 behind, so the lines after a heading print as body text without the caller
// resetting anything.
void PrintHeading(ReportState& s, std::string text) {
    s.ReportLineStyle = 2;
    PrintLine(s, std::move(text));
    s.ReportLineStyle = 0;
}

void PrintDifferentiatedRuns(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    static constexpr const char* kHeadings[] = {"CONSECUTIVITA DIFFERENZIATA DEL SEGNO 1", "CONSECUTIVITA DIFFERENZIATA DEL SEGNO X",
                                                "CONSECUTIVITA DIFFERENZIATA DEL SEGNO 2"};
    // The section is entered whenever the conditions are chosen, whether or not slots 103 to 105
    // are on. Leaving here, before the separator, avoids a rule with nothing beneath it.
    if (sys.ConditionActive[103] != 1 && sys.ConditionActive[104] != 1 && sys.ConditionActive[105] != 1) return;
    PrintSeparator(s);
    for (int k = 103; k <= 105; ++k) {
        if (sys.ConditionActive[static_cast<std::size_t>(k)] != 1) continue;
        PrintHeading(s, kHeadings[k - 103]);
        const auto& cells = sys.DifferentiatedRunCells[static_cast<std::size_t>(k - 103)];
        const std::string& name = s.ReportConditionNames[static_cast<std::size_t>(k)];
        // Row r is the first index and column c the second; rows start at 2 and columns at 1.
        for (int r = 2; r <= 10; ++r) {
            std::string accepted, recovery;
            for (int c = 1; c <= 10; ++c) {
                const auto cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                // The numbers are joined without separators. That stays readable because they rise
                // and only the last can have two digits: 1, 2 and 10 give "1210".
                if (cell == 1) accepted += TrimmedText(static_cast<long long>(c));
                if (cell == 2) recovery += TrimmedText(static_cast<long long>(c));
            }
            std::string line;
            if (!accepted.empty()) line = name + "  " + TrimmedText(static_cast<long long>(r)) + "  " + accepted;
            if (!recovery.empty()) {
                if (accepted.empty()) line = name + "  ";
                // Recovery starts at column 40 and the level at 55, unless a longer text pushes
                // them to the right.
                line = PadTo(PadTo(line, 40) + recovery, 55) + "Livello= " + LevelLabel(program, sys.ConditionLevels[static_cast<std::size_t>(k)]);
            }
            // A row with neither accepted nor recovery cells is left out.
            if (!line.empty()) PrintLine(s, line);
        }
    }
}

// Signs are stored as 1, 2 and 4 for 1, x and 2, and 0 shows as a dash. Any other code gives the
// zero character, which AppendSign takes as nothing to add.
char SignCharacter(uint8_t code) { return code == 1 ? '1' : code == 2 ? 'x' : code == 4 ? '2' : code == 0 ? '-' : '\0'; }
// An unknown code adds no character at all, so the signs after it move one place to the left.
void AppendSign(std::string& line, uint8_t code) {
    if (const char c = SignCharacter(code)) line += c;
}

// The value cells 0..14 of a condition row: the accepted text and the recovery text.
struct ValueTexts {
    // `accepted` holds one character per value and `recovery` two, dashes included, so neither
    // text is ever empty once ValuesOf has run.
    std::string accepted, recovery;
    // These tell whether a text holds a real mark; testing the texts for emptiness would not, as
    // they contain dashes in any case.
    bool anyAccepted = false, anyRecovery = false;
};
// Reads cells 0 to 14 whatever the match count. Cells 15 to 17 of the same row are not values:
// RecoveryAndLevels prints them after the step text, "Da=" and "A=".
ValueTexts ValuesOf(const std::array<int32_t, 18>& row) {
    ValueTexts t;
    for (int v = 0; v <= 14; ++v) {
        const auto cell = row[static_cast<std::size_t>(v)];
        t.accepted += cell == 1 ? ValueMark(v) : '-';
        t.recovery += cell == 2 ? std::string{ValueMark(v), ' '} : std::string("--");
        t.anyAccepted = t.anyAccepted || cell == 1;
        t.anyRecovery = t.anyRecovery || cell == 2;
    }
    return t;
}

// The recovery part of a value line with its window, printed, and the level line that follows it.
std::string RecoveryAndLevels(ReportState& s, const Program& program, std::string line, const ValueTexts& t,
                              const std::array<int32_t, 18>& row, const char* step, const std::function<int(int)>& level) {
    // `line` may arrive empty or with the accepted marks in it; padding to 35 puts the recovery
    // marks in the same column either way.
    line = PadTo(std::move(line), 35) + t.recovery + step + TrimmedText(static_cast<long long>(row[15])) + " Da=" +
           TrimmedText(static_cast<long long>(row[16])) + " A=" + TrimmedText(static_cast<long long>(row[17]));
    PrintLine(s, line);
    // Starts with the same 35 blanks as the padding above, so the labels line up with the marks.
    // This line is returned, not printed: the caller prints it as its own last line, and dropping
    // the result would lose the levels.
    std::string levels(35, ' ');
    for (int v = 0; v <= std::clamp(program.system.MatchCount, 0, 14); ++v) levels += LevelLabel(program, level(v));
    return levels;
}

void PrintMatrices(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    PrintHeading(s, std::string(14, ' ') + "MATRICI");
    // Five blanks equal the width of the matrix prefix " " + S(k) + ") ", so digit i of the ruler
    // stands over sign i. Only the last digit of each position is shown.
    std::string ruler(5, ' ');
    for (int i = 1; i <= 40; ++i) ruler += static_cast<char>('0' + i % 10);
    PrintLine(s, ruler);
    // Each matrix is one column of SignMatrices and is written out sideways as a line. A row whose
    // first matrix cell is 0 is skipped in all six lines, so the lines stay aligned with one
    // another.
    for (int k = 1; k <= 6; ++k) {
        std::string line = " " + S(k) + ") ";
        for (int e = 1; e <= 14; ++e)
            if (sys.SignMatrices[static_cast<std::size_t>(e)][1] != 0) AppendSign(line, sys.SignMatrices[static_cast<std::size_t>(e)][static_cast<std::size_t>(k)]);
        PrintLine(s, line);
    }
    PrintLine(s, "");
    // The matrices keep their accepted and recovery values in row 150 of ConditionTable, but their
    // levels in row 98 of LinkTable. CountLevelUses makes the same pairing.
    const auto& row = sys.ConditionTable[150];
    const ValueTexts t = ValuesOf(row);
    std::string line;
    if (t.anyAccepted) line = std::string(9, ' ') + t.accepted;
    if (t.anyRecovery)
        line = RecoveryAndLevels(s, program, line, t, row, "P=", [&sys](int v) { return sys.LinkTable[98][static_cast<std::size_t>(v)]; });
    // What is printed depends on the marks: the level line when there is recovery, as the value
    // line has then been printed already; otherwise the accepted marks, or an empty line when
    // there are none.
    PrintLine(s, line);
}

// Goes through 40 formulas and prints at least one line for each, so the list keeps its length
// however few are in use.
void PrintPersonalFormulas(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    PrintHeading(s, std::string(20, ' ') + "FORMULE PERSONALI");
    for (int f = 1; f <= 40; ++f) {
        const auto fi = static_cast<std::size_t>(f);
        std::string line;
        // The first pattern cell decides whether a formula is in use. When it is 0, `line` stays
        // empty and a blank line holds the formula's place.
        if (sys.PersonalFormulaPatterns[fi][1] != 0) {
            // The extra blank up to 9 makes "  1) " as wide as " 10) ", so the patterns begin in
            // one column.
            line = (f <= 9 ? " " : "") + S(f) + ") ";
            for (int k = 1; k <= 6; ++k) AppendSign(line, sys.PersonalFormulaPatterns[fi][static_cast<std::size_t>(k)]);
            // Formula f keeps its values in ConditionTable row 100 + f, that is rows 101 to 140,
            // and its levels in a table of their own.
            const auto& row = sys.ConditionTable[100 + fi];
            const ValueTexts t = ValuesOf(row);
            if (t.anyAccepted) line += std::string(5, ' ') + t.accepted;
            if (t.anyRecovery)
                line = RecoveryAndLevels(s, program, line, t, row, " P=",
                                         [&sys, fi](int v) { return sys.PersonalFormulaLevels[fi][static_cast<std::size_t>(v)]; });
        }
        PrintLine(s, line);
    }
}

// ---- pairs, Colonne Tra, team points -------------------------------------------------------------

void PrintPairs(ReportState& s, const Program& program, const ReportContext&) {
    const auto& limits = program.system.PairingLimits;
    PrintSeparator(s);
    PrintHeading(s, std::string(16, ' ') + "Accoppiate Vrelcampionato");
    // Column numbers in PairingLimits. Each printed table shows three groups followed by one of
    // the columns 10 to 12, the "SLink" figure for those three.
    static constexpr int kGroups[3][4] = {{1, 2, 3, 10}, {4, 5, 6, 11}, {7, 8, 9, 12}};
    static constexpr const char* kHeads[3] = {"  Link gruppi    n.1         n.2         n.3         SLink A",
                                              "  Link gruppi    n.4         n.5         n.6         SLink B",
                                              "  Link gruppi    n.7         n.8         n.9         SLink C"};
    for (int b = 0; b < 3; ++b) {
        PrintLine(s, kHeads[b]);
        for (std::size_t row = 1; row <= 2; ++row) {
            std::string line = "  Ammesse da      ";
            // S supplies one blank of its own, so consecutive figures are eleven blanks apart.
            for (int g = 0; g < 4; ++g) line += (g > 0 ? std::string(10, ' ') : std::string()) + S(limits[row][static_cast<std::size_t>(kGroups[b][g])]);
            PrintLine(s, line);
        }
        // A blank line stands between the tables but not after the third.
        if (b < 2) PrintLine(s, "");
    }
}

void PrintColonneTra(ReportState& s, const Program& program, const ReportContext&) {
    const auto& limits = program.system.PairingLimits;
    // These limits share PairingLimits with PrintPairs but sit two rows lower: i = 1 reads row 3,
    // the "Da" values, and i = 2 reads row 4, the "a" values. Each cell is six characters wide,
    // the spacing of the "n.1   n.2" heading.
    auto cell = [&limits](std::size_t i, int g) { return Field(TrimmedText(static_cast<long long>(limits[i + 2][static_cast<std::size_t>(g)])), 6); };
    PrintSeparator(s);
    PrintHeading(s, std::string(16, ' ') + "(Accoppiate) Colonne Tra Vrelcampionato");
    PrintLine(s, "  Punti n.1   n.2   n.3   n.4   n.5   n.6   n.7   n.8   n.9");
    for (std::size_t i = 1; i <= 2; ++i) {
        std::string line = i == 1 ? "  Da      " : "   a      ";
        for (int g = 1; g <= 9; ++g) line += cell(i, g);
        PrintLine(s, line);
    }
    PrintLine(s, "");
    PrintLine(s, "     Punti TRA      Tra-A 123      Tra-B 456      Tra-C 789");
    const std::string nine(9, ' ');
    // Columns 10, 11 and 12 are the three "Tra" totals, taken from the same two rows as the nine
    // points above.
    PrintLine(s, "  Da                     " + cell(1, 10) + nine + cell(1, 11) + nine + cell(1, 12));
    PrintLine(s, "  a                      " + cell(2, 10) + nine + cell(2, 11) + nine + cell(2, 12));
}

void PrintTeamPoints(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    // The heading line numbers fifteen columns, so no more than that are printed even if the
    // stored count is higher.
    const int columns = std::min<int>(sys.TeamPointsColumnCount, 15);
    // The separator opens a new sheet unless the whole grid of marks fits below it.
    s.ReportKeepLines = 19;
    PrintSeparator(s);
    // Back to 0 at once; left at 19, the next lines would each ask for that much free space and
    // break the page again near its foot.
    s.ReportKeepLines = 0;
    PrintHeading(s, std::string(14, ' ') + "PUNTI SQUADRA");
    PrintLine(s, "        1  2  3  4  5  6  7  8  9  10 11 12 13 14 15");
    static constexpr const char* kMarks[] = {"-  ", "C  ", "F  ", "CF "};
    for (int m = 1; m <= 14; ++m) {
        // Both forms of the row prefix are eight characters wide, which puts the first mark under
        // the "1" of the heading.
        std::string line = "  " + S(m) + (m <= 9 ? "  ) " : " ) ");
        for (int c = 1; c <= columns; ++c) {
            const auto mark = sys.TeamPointsMarks[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)];
            if (mark <= 3) line += kMarks[mark];
        }
        PrintLine(s, line);
    }
    PrintLine(s, "");
    for (int c = 1; c <= columns; ++c) {
        std::string accepted, recovery;
        for (int t = 0; t <= 28; ++t) {
            // One symbol per total, so that 29 totals fit on a line: 0 to 9 as digits, then
            // letters from A for 10 to S for 28. Unlike the condition rows there are no dashes,
            // only the chosen totals are written.
            const char symbol = t < 10 ? static_cast<char>('0' + t) : static_cast<char>('A' + t - 10);
            const auto cell = sys.TeamPointsAccepted[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)];
            if (cell == 1) accepted += symbol;
            if (cell == 2) recovery += symbol;
        }
        std::string line = "  " + S(c) + " > " + accepted;
        // Recovery totals and the level appear only if some total is marked 2; otherwise the line
        // ends after the accepted ones.
        if (!recovery.empty())
            line = PadTo(PadTo(line, 37) + recovery, 65) + " Liv.=" + LevelLabel(program, sys.TeamPointsLevels[static_cast<std::size_t>(c)]);
        PrintLine(s, line);
    }
}

// ---- equal points, excluded formulas, picchetto conditions ------------------------------------------

// The equal-points limits belong to the filter columns, so they follow that condition's switch.
void PrintEqualPoints(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    for (int i = 0; i <= 14; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::string value = TrimmedText(static_cast<long long>(i)) + " | Min:";
        // A maximum at or above kNoEqualPointsMaximum means that no limit is set and the line is
        // left out. This table also needs a maximum above 0, while the test for the consecutive
        // ones below accepts 0.
        if (sys.EqualPointsTable2[at] > 0 && sys.EqualPointsTable2[at] < limits::kNoEqualPointsMaximum)
            PrintLine(s, "Somma Punti Uguali       " + value + S(sys.EqualPointsTable1[at]) + " Max " + S(sys.EqualPointsTable2[at]) + " Colonne Filtro");
        if (sys.EqualPointsTable4[at] < limits::kNoEqualPointsMaximum)
            PrintLine(s, "Somma Consecutivi Uguali " + value + S(sys.EqualPointsTable3[at]) + " Max " + S(sys.EqualPointsTable4[at]) + " Colonne Filtro");
    }
}

void PrintExcludedFormulas(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    PrintHeading(s, "          FORMULE ESCLUSE");
    // Formulas are stored from index 1, so the last usable index is size - 1. With an empty list
    // this is -1 and the loops below do not run.
    const int rows = std::min<int>(sys.ExcludedFormulaCount, static_cast<int>(sys.ExcludedFormulas.size()) - 1);
    // Prints the formulas of one state, nine to a line, and tells whether it found any. The last
    // line goes out even when empty, so a state without formulas leaves a blank line under its
    // heading.
    auto list = [&](int state) {
        std::string line;
        int count = 0;
        bool any = false;
        for (int r = 1; r <= rows; ++r) {
            const auto& f = sys.ExcludedFormulas[static_cast<std::size_t>(r)];
            if (f[0] != state) continue;
            any = true;
            // Two counts are stored and the third is what remains of the match count: 7 and 4 at
            // 14 matches print as " 7 4 3".
            line += S(f[1]) + S(f[2]) + S(sys.MatchCount - f[1] - f[2]) + "  ";
            if (++count == 9) {
                PrintLine(s, line);
                line.clear();
                count = 0;
            }
        }
        PrintLine(s, line);
        return any;
    };
    list(1);
    PrintHeading(s, "          FORMULE ESCLUSE RECUPERO");
    const bool recovery = list(2);
    // The level is shown only if some formula is in recovery; otherwise a blank line takes its
    // place.
    PrintLine(s, recovery ? "  Livello = " + LevelLabel(program, sys.ConditionLevels[102]) : std::string());
}

// Common layout for conditions with hundreds of values: heading, accepted ranges, the recovery
// caption in style 1, recovery ranges. The heading and caption are printed even when no value is
// marked. `from` and `last` must stay inside the table that `cell` reads, as they are passed on
// unchecked.
void PrintValueConditions(ReportState& s, const Program& program, int slot, int from, int last, const std::function<int(int)>& cell) {
    PrintSeparator(s);
    PrintHeading(s, "  " + s.ReportConditionNames[static_cast<std::size_t>(slot)]);
    // The limit of 10 instead of the usual 14 shortens the lines, since entries here can have
    // three digits: "(100-200)" takes nine characters.
    PrintRanges(s, from, last, 1, cell, "", 10);
    s.ReportLineStyle = 1;
    PrintLine(s, "  Recupero livello =" + LevelLabel(program, program.system.ConditionLevels[static_cast<std::size_t>(slot)]));
    s.ReportLineStyle = 0;
    PrintRanges(s, from, last, 2, cell, "  ", 10);
}

void PrintPicchettoSums(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    // Slots 107 to 110, each with its own switch. The section itself is opened by the choice of
    // conditions alone, so with all four off it prints nothing.
    for (int k = 1; k <= 4; ++k)
        if (sys.ConditionActive[static_cast<std::size_t>(106 + k)] == 1)
            PrintValueConditions(s, program, 106 + k, 0, 780,
                                 [&sys, k](int v) { return sys.PicchettoSumTable[static_cast<std::size_t>(k)][static_cast<std::size_t>(v)]; });
}

void PrintPicchettoDistance(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintValueConditions(s, program, 148, 1, 500, [&sys](int v) { return sys.PicchettoDistanceAccepted[static_cast<std::size_t>(v)]; });
}

// The ordering's values start at the least rank sum of the matches in play (105 at 14 matches), so
// every value the editor can set at fewer matches is listed too.
void PrintPicchettoOrder(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    const int n = std::clamp(sys.MatchCount, 1, 14);
    // n * (n + 1) / 2 is the sum 1 + 2 + ... + n: 105 for 14 matches, 55 for 10. Lower sums cannot
    // occur, so the listing starts there.
    PrintValueConditions(s, program, 116, n * (n + 1) / 2, 500, [&sys](int v) { return sys.PicchettoOrderCells[static_cast<std::size_t>(v)]; });
}

// ---- Futuro ------------------------------------------------------------------------------------------

// The sign of the n-th digit of a ranked combination; a combination the rank file did not hold
// shows blanks. Digits are counted in characters: a code with a letter such as "è" in it keeps
// every sign after it in its column.
std::string RankSign(const std::vector<std::string>& codes, int c, std::size_t n) {
    // `c` counts combinations from 1, as the cell tables do, while the codes are stored from 0.
    const auto at = static_cast<std::size_t>(c - 1);
    if (at >= codes.size()) return " ";
    // Takes the first n characters and then the first n + 1; what the second has beyond the first
    // is the whole n-th character, however many bytes it needs. For code "124", n = 1 gives "2",
    // shown as "x", and n = 2 gives "4", shown as "2".
    const std::string_view before = text::LeftChars(codes[at], n);
    const std::string_view digit = text::LeftChars(codes[at], n + 1).substr(before.size());
    return digit.empty() ? " " : DigitToSign(digit);
}

// Draws every chosen combination as a narrow column, its signs one below the other, so each
// printed line belongs to one match position. The position numbers follow on a line of their own.
void PrintFuturo(ReportState& s, const Program& program, const ReportContext& context) {
    const auto& sys = program.system;
    PrintSeparator(s);
    PrintHeading(s, "<<--  FUTURO  -->>");
    // Entry t goes with title t, slot 111 + t and rank block t. The order of these pointers must
    // therefore match the other three.
    const std::array<const std::array<int32_t, 28>*, 3> cells{&sys.FuturoCells1, &sys.FuturoCells2, &sys.FuturoCells3};
    static constexpr const char* kTitles[] = {"  Terzine in gioco:  (Caselle 1 2 3 )", "  Terzine in gioco:  (Caselle 4 5 6 )",
                                              "  Terzine in gioco:  (Caselle 7 8 9 )"};
    for (std::size_t t = 0; t < 3; ++t) {
        const int slot = 111 + static_cast<int>(t);
        if (sys.ConditionActive[static_cast<std::size_t>(slot)] != 1) continue;
        PrintLine(s, kTitles[t]);
        std::array<std::string, 3> accepted, recovery;
        std::string positions;
        bool any = false;
        // Accepted cells are gathered before recovery cells, so one positions text can hold both,
        // split by " Rec.".
        for (int state = 1; state <= 2; ++state) {
            if (state == 2) positions += " Rec.";
            for (int c = 1; c <= 27; ++c) {
                if ((*cells[t])[static_cast<std::size_t>(c)] != state) continue;
                any = true;
                positions += S(c);
                for (std::size_t n = 0; n < 3; ++n) (state == 1 ? accepted : recovery)[n] += RankSign(context.RankCodes[t], c, n);
            }
        }
        // With nothing marked, only the title of the group is printed.
        if (!any) continue;
        // At most 27 accepted signs follow three blanks, so padding to 41 keeps the recovery signs
        // in one column. The level goes on the middle of the three lines.
        for (std::size_t n = 0; n < 3; ++n)
            PrintLine(s, PadTo("   " + accepted[n], 41) + recovery[n] +
                             (n == 1 ? " Liv=" + LevelLabel(program, sys.ConditionLevels[static_cast<std::size_t>(slot)]) : std::string()));
        PrintLine(s, "  Posizione=" + positions);
        PrintLine(s, "");
    }
    if (sys.ConditionActive[114] == 1) {
        PrintLine(s, "  Cinquina in gioco:  (Caselle 10 11 12 13 14)");
        // With up to 243 combinations the accepted and recovery signs cannot share a line, so each
        // state gets its own five lines; a state without marks is skipped entirely.
        for (int state = 1; state <= 2; ++state) {
            std::array<std::string, 5> rows;
            std::string positions;
            bool any = false;
            for (int c = 1; c <= 243; ++c) {
                if (sys.FuturoCells4[static_cast<std::size_t>(c)] != state) continue;
                any = true;
                positions += S(c);
                for (std::size_t n = 0; n < 5; ++n) rows[n] += RankSign(context.RankCodes[3], c, n);
            }
            if (!any) continue;
            if (state == 2) {
                PrintLine(s, "");
                PrintLine(s, "  Cinquina in gioco Recupero:");
            }
            for (std::size_t n = 0; n < 5; ++n)
                PrintLine(s, "  " + rows[n] + (state == 2 && n == 1 ? " Liv=" + LevelLabel(program, sys.ConditionLevels[114]) : std::string()));
            PrintLine(s, "  Posizione =" + positions);
        }
    }
    if (sys.ConditionActive[115] == 1) {
        PrintLine(s, "");
        PrintLine(s, "  Futuro Totale:  Minimo= " + S(sys.FuturoChoice1) + "    Massimo= " + S(sys.FuturoChoice2));
    }
}

// ---- Futuro 2 --------------------------------------------------------------------------------------

std::string Plain(double v) { return WithoutLead(text::Str(v)); }
// Together with the overload for double this makes a bare int argument ambiguous, which is why
// callers cast integers to long long first.
std::string Plain(long long v) { return TrimmedText(v); }

void PrintFuturo2(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    PrintHeading(s, "<<--  Futuro 2  -->>");
    // Entries per block by font size: each takes three characters, so the larger the print, the
    // fewer fit across the sheet.
    const std::size_t perBlock = s.ReportFontSize == 14 ? 15 : s.ReportFontSize == 9 ? 27 : 20;
    for (std::size_t sec = 1; sec <= 5; ++sec) {
        const auto& list = sys.FuturoTreLists[sec];
        // Element 0 of the list carries the entry count and the entries follow from 1. The count
        // is capped at what the vector really holds, so a stored count that is too high cannot
        // lead past its end.
        const int entries = list.empty() ? 0 : std::min<int>(list[0][0], static_cast<int>(list.size()) - 1);
        if (entries <= 0) continue;
        // Element 0 of the section's limits is its number of matches, at most 5; elements 1 to 5
        // name the positions.
        const int matches = std::clamp(sys.FuturoTreLimits[sec][0], 0, 5);
        std::string header;
        std::array<std::string, 6> rows;
        std::size_t inBlock = 0;
        // Prints the gathered block and empties the header, the sign rows and the counter. Both
        // the full block and the rest at the end go through here, so the reset cannot be missed.
        auto printBlock = [&] {
            PrintLine(s, "      Sezione " + std::to_string(sec) + "°         " + header);
            for (int k = 1; k <= matches; ++k) {
                // The match is found in two steps: the section stores a position, and
                // FuturoTreMatchFlags turns that position into a match number. A position or match
                // out of range leaves the team names blank.
                const int position = sys.FuturoTreLimits[sec][static_cast<std::size_t>(k)];
                const int match = position >= 0 && position <= 14 ? sys.FuturoTreMatchFlags[static_cast<std::size_t>(position)] : 0;
                // Both names take their twelve places, empty or short, so the signs stand under the entry numbers.
                std::string teams(24, ' ');
                if (match >= 1 && match <= 14)
                    teams = Field(program.picchetto.HomeTeams[static_cast<std::size_t>(match - 1)], 12) +
                            Field(program.picchetto.AwayTeams[static_cast<std::size_t>(match - 1)], 12);
                PrintLine(s, teams + " " + rows[static_cast<std::size_t>(k)]);
            }
            header.clear();
            rows.fill(std::string());
            PrintLine(s, "");
            inBlock = 0;
        };
        for (int i = 1; i <= entries; ++i) {
            ++inBlock;
            // The digits of the code are the signs of the section's matches in order, still as 1,
            // 2 and 4. Code 124 puts 1, x and 2 on the first three rows; a code with too few
            // digits leaves blanks in the remaining rows.
            const std::string code = std::to_string(list[static_cast<std::size_t>(i)][1]);
            for (int k = 1; k <= matches; ++k)
                rows[static_cast<std::size_t>(k)] += DigitToSign(k - 1 < static_cast<int>(code.size()) ? code.substr(static_cast<std::size_t>(k - 1), 1) : " ") + "  ";
            // Three characters, the same width as a sign with its two blanks, so each entry number
            // stands over its own signs.
            header += Field(std::to_string(list[static_cast<std::size_t>(i)][0]), 3);
            if (inBlock == perBlock) printBlock();
        }
        // Prints the entries that did not fill a block. After an exactly full last block the
        // counter is 0 and no empty block follows.
        if (inBlock > 0) printBlock();
    }
    PrintHeading(s, "<<--  Quadri Condizionamento Futuro 2 -->>");
    const auto& active = sys.ConditionActive;
    if (active[127] == 1 || active[128] == 1 || active[129] == 1 || active[130] == 1) {
        PrintHeading(s, "<<--  Selezione Gruppi -->>");
        PrintLine(s, "            Livello 1°    Livello 2°    Livello 3°    Livello 4°");
        for (int r = 1; r <= 5; ++r) {
            std::string line = "Sezione" + std::to_string(r) + "°     ";
            for (int v = 1; v <= 4; ++v) {
                // The limits lie in one flat array, five sections for each level: section 2 at
                // level 3 is index 2 + 5 * 2 = 12.
                const auto at = static_cast<std::size_t>(r + 5 * (v - 1));
                line += PadTo(Plain(static_cast<long long>(sys.SectionMinima[at])) + "-" + Plain(static_cast<long long>(sys.SectionMaxima[at])), 7) + std::string(7, ' ');
            }
            PrintLine(s, line);
        }
        PrintLine(s, "");
        std::string presence, recovery;
        for (int v = 1; v <= 4; ++v) {
            if (active[static_cast<std::size_t>(126 + v)] != 1) {
                // As wide as a level in use, whose six marks and eight blanks also take 14
                // characters, so later levels stay in their columns.
                presence += std::string(14, ' ');
                recovery += std::string(v == 1 ? 11 : 14, ' ');
                continue;
            }
            std::string present, recovered;
            for (int j = 0; j <= 5; ++j) {
                const auto cell = sys.SectionTable[static_cast<std::size_t>(v)][static_cast<std::size_t>(j)];
                present += cell == 1 ? std::to_string(j) : "-";
                recovered += cell == 2 ? std::to_string(j) : "-";
            }
            presence += present + std::string(8, ' ');
            recovery += (v > 1 ? "   " : "") + recovered + "Liv." + LevelLabel(program, sys.ConditionLevels[static_cast<std::size_t>(126 + v)]);
        }
        PrintLine(s, "Presenze     " + presence);
        PrintLine(s, "Recupero     " + recovery);
    }
    if (active[131] == 1 || active[132] == 1 || active[133] == 1 || active[134] == 1) {
        PrintLine(s, "");
        PrintHeading(s, "<<--  Somma Posizione Futuro 2 -->>");
        PrintLine(s, "                  <<--     Somma Ammessa       Recupero     -->>");
        for (int g = 1; g <= 4; ++g) {
            if (active[static_cast<std::size_t>(130 + g)] != 1) continue;
            std::string list;
            // Positions taking part are joined with "+", such as "1+3+5". The five positions of
            // group g start at index 5 * (g - 1) + 1.
            for (int p = 1; p <= 5; ++p)
                if (sys.PositionSumValues[static_cast<std::size_t>(5 * (g - 1) + p)] > 0) list += (list.empty() ? "" : "+") + std::to_string(p);
            std::string built = list;
            // Each group has two neighbouring entries in the sum limits, the admitted range first
            // and the recovery range next: group 3 uses 5 and 6.
            const auto admitted = static_cast<std::size_t>(2 * g - 1), rec = static_cast<std::size_t>(2 * g);
            if (sys.PositionSumMaxima[admitted] > 0) {
                built = PadTo(PadTo(list, 10) + Plain(static_cast<long long>(sys.PositionSumMinima[admitted])) + "-" +
                                  Plain(static_cast<long long>(sys.PositionSumMaxima[admitted])),
                              26);
                // The recovery range is printed only beside an admitted one, since this test
                // stands inside the one for the admitted maximum.
                if (sys.PositionSumMaxima[rec] > 0)
                    built += Plain(static_cast<long long>(sys.PositionSumMinima[rec])) + "-" + Plain(static_cast<long long>(sys.PositionSumMaxima[rec])) +
                             "  Liv." + LevelLabel(program, sys.ConditionLevels[static_cast<std::size_t>(130 + g)]);
                PrintLine(s, "Somma Posizione N°" + std::to_string(g) + "= " + built);
            }
            // The product line repeats the positions by taking the first ten characters of
            // `built`. That is the positions text alone, because even all five, "1+2+3+4+5", need
            // only nine and the sum starts after the tenth.
            if (sys.PositionSumHigh[static_cast<std::size_t>(g)] > 0)
                PrintLine(s, "Prodotto Posiz. N°" + std::to_string(g) + "= " + PadTo(std::string(text::LeftChars(built, 10)), 10) +
                                 Plain(sys.PositionSumLow[static_cast<std::size_t>(g)]) + "-" + Plain(sys.PositionSumHigh[static_cast<std::size_t>(g)]));
        }
    }
}

// ---- Futuro Tre and Top 5+5 -------------------------------------------------------------------------

// The positions of a group of `size` consecutive matches from i, going round after match 14.
std::string GroupLabel(int i, int size, std::size_t width) {
    // The remainder wraps the numbers back to 1 after 14: three matches from 13 read "13 14 1".
    std::string label;
    for (int k = 0; k < size; ++k) label += (k > 0 ? " " : "") + std::to_string((i - 1 + k) % 14 + 1);
    return Field(label, width) + "= ";
}

void PrintFuturoTre(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    PrintHeading(s, "Futuro Tre:                       ");
    PrintLine(s, "        Terzine in gioco:            Quartine in gioco:");
    PrintLine(s, "           Min    Max                    Min     Max");
    for (int i = 1; i <= 14; ++i) {
        const auto at = static_cast<std::size_t>(i);
        std::string line = GroupLabel(i, 3, 9);
        // A triplet without a maximum leaves 11 blanks, the width of two four-character figures
        // and the gap between them, so the quadruplet column does not move.
        line += sys.TripletRankMax[at] > 0 ? Field(S(sys.TripletRankMin[at]), 4) + "   " + Field(S(sys.TripletRankMax[at]), 4) : std::string(11, ' ');
        line += "  --  " + GroupLabel(i, 4, 11);
        if (sys.QuadrupletRankMax[at] > 0) line += Field(S(sys.QuadrupletRankMin[at]), 5) + "   " + Field(S(sys.QuadrupletRankMax[at]), 5);
        PrintLine(s, line);
    }
    // Entries 1 to 14 of the rank limits belong to the groups; 0, 15 and 16 of the same arrays
    // hold the limits for errors, average and sum.
    static constexpr std::pair<std::size_t, const char*> kSummaries[] = {
        {0, "         Errori ammessi nelle 14 Terzine e Quartine"},
        {15, "         Media di tutte le 14 Terzine e Quartine"},
        {16, "         Somma di tutte le 14 Terzine e Quartine"}};
    for (const auto& [k, title] : kSummaries) {
        PrintLine(s, title);
        PrintLine(s, std::string(11, ' ') + Field(S(sys.TripletRankMin[k]), 4) + "   " + Field(S(sys.TripletRankMax[k]), 4) + std::string(19, ' ') +
                         Field(S(sys.QuadrupletRankMin[k]), 5) + "   " + Field(S(sys.QuadrupletRankMax[k]), 5));
    }
}

void PrintTopFive(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    PrintHeading(s, "          Top 5+5 Condizioni in Gioco:");
    std::string line;
    int count = 0;
    for (int slot = 1; slot <= 97; ++slot) {
        // A selected condition stores its own slot number in its cell, so the test compares with
        // `slot` and not with 1. Slots 6 and 7 have no name and are passed over.
        if (slot == 6 || slot == 7 || sys.TopFivePlusFiveSelected[static_cast<std::size_t>(slot)] != slot) continue;
        const std::string& name = s.ReportConditionNames[static_cast<std::size_t>(slot)];
        // The fourth name completes the line and starts a new one.
        if (++count == 4) {
            PrintLine(s, line + name);
            line.clear();
            count = 0;
        } else {
            line += "  " + name;
        }
    }
    PrintLine(s, line);
    bool first = true;
    for (int r = 1; r <= 10; ++r) {
        const auto at = static_cast<std::size_t>(r);
        // A maximum of 1000 or more means that the rank has no limit, so it is not listed.
        if (sys.TopFivePlusFiveRankMax[at] >= 1000) continue;
        // The table heading waits for the first limited rank, so it does not appear when there are
        // none.
        if (first) {
            PrintLine(s, "");
            PrintLine(s, "  Top 5+5    Min.      Max.");
            first = false;
        }
        PrintLine(s, " " + S(r) + "=        Min:" + S(sys.TopFivePlusFiveRankMin[at]) + "    Max:" + S(sys.TopFivePlusFiveRankMax[at]));
    }
    if (sys.TopFivePlusFiveTotalMin > 0 && sys.TopFivePlusFiveTotalMax < 1000) {
        PrintLine(s, "");
        PrintLine(s, "  Top 5+5  Totale   Min. Max.");
        PrintLine(s, "  Min: " + S(sys.TopFivePlusFiveTotalMin) + " Max:" + S(sys.TopFivePlusFiveTotalMax));
    }
}

// ---- links and points frames ----------------------------------------------------------------------

// Condition names two to a line.
class NamePairs {
public:
    // Prints as it goes, and the last odd name only when the object is destroyed. Callers
    // therefore keep it in a block of its own, so that name comes out before the lines that
    // follow.
    explicit NamePairs(ReportState& s) : s_(s) {}
    void Add(const std::string& name) {
        // An empty `line_` means that this name is the first of a pair and has to wait for the
        // second.
        if (line_.empty()) {
            line_ = "  " + name;
            return;
        }
        PrintLine(s_, line_ + "    " + name);
        line_.clear();
    }
    ~NamePairs() {
        if (!line_.empty()) PrintLine(s_, line_);
    }

private:
    // Only a reference is kept, so the report state must outlive this object; the destructor still
    // prints through it.
    ReportState& s_;
    std::string line_;
};

const char* const kFrameBar = "    |-------------------------------------|";

// Index 0 is left out because links and frames are numbered from 1. Only the value 1 counts as in
// use.
template <std::size_t N> bool AnyInUse(const std::array<uint8_t, N>& active) {
    return std::any_of(active.begin() + 1, active.end(), [](uint8_t a) { return a == 1; });
}

// Prints a framed block for each link in use. Its member table holds three kinds side by side: 1
// to 115 are condition slots, 151 to 165 team point columns and 261 to 300 personal formulas.
void PrintLinkConditions(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    s.ReportLineStyle = 1;
    PrintLine(s, "           <<-- Link Condizioni -->>");
    s.ReportLineStyle = 0;
    for (int l = 1; l <= 15; ++l) {
        const auto li = static_cast<std::size_t>(l);
        if (sys.LinkActive[li] != 1) continue;
        const auto& members = sys.LinkConditions[li];
        PrintLine(s, " ");
        PrintLine(s, "   ERRORI AMMESSI NELLA Link --> N° =" + S(l));
        {
            NamePairs pairs(s);
            // Slots 101 and 106 are the switches of team points and personal formulas, whose
            // members are listed one by one further down, and 100 is the switch of the filter
            // columns.
            for (int j = 1; j <= 115; ++j)
                if (j != 100 && j != 101 && j != 106 && members[static_cast<std::size_t>(j)] > 0) pairs.Add(s.ReportConditionNames[static_cast<std::size_t>(j)]);
        }
        std::string line;
        int count = 0;
        for (int t = 1; t <= std::min<int>(sys.TeamPointsColumnCount, 15); ++t) {
            if (members[static_cast<std::size_t>(150 + t)] <= 0) continue;
            if (count == 0) line = "  Punti Squadra N°  = ";
            line += TrimmedText(static_cast<long long>(t)) + ", ";
            if (++count > 14) {
                PrintLine(s, line);
                line.clear();
                count = 0;
            }
        }
        // The caption alone is 22 characters long, so this test is true for a started line and
        // false for one just cleared. It keeps an empty line from being printed.
        if (text::CharCount(line) > 20) PrintLine(s, line);
        line.clear();
        count = 0;
        // Element 0 of PersonalFormulaKinds is used as the formula count, held to the 40 that the
        // pattern table is read for.
        for (int f = 1; f <= std::min<int>(sys.PersonalFormulaKinds[0], 40); ++f) {
            const auto fi = static_cast<std::size_t>(f);
            if (members[static_cast<std::size_t>(260 + f)] <= 0) continue;
            if (count == 0) line = "  Formule Personali = ";
            // A member formula counts towards the eight per line even if its pattern is empty and
            // nothing is written for it.
            ++count;
            if (sys.PersonalFormulaPatterns[fi][1] != 0) {
                line += "  ";
                for (std::size_t k = 1; k <= 6; ++k) AppendSign(line, sys.PersonalFormulaPatterns[fi][k]);
                line += ",";
            }
            if (count > 7) {
                PrintLine(s, line);
                line.clear();
                count = 0;
            }
        }
        if (text::CharCount(line) > 20) PrintLine(s, line);
        PrintLine(s, "             Min.=" + S(sys.LinkErrorLimits[0][li]) + "   Max." + S(sys.LinkErrorLimits[1][li]));
        PrintLine(s, kFrameBar);
    }
    // The limits over all links are printed once after the loop, whichever links were in use.
    PrintLine(s, "  ERRORI AMMESSI TRA TUTTE LE Link --> Da=" + S(sys.LinkTotalErrorsMin) + " A=" + S(sys.LinkTotalErrorsMax));
    PrintLine(s, "  Link SBAGLIATI --> Da=" + S(sys.WrongLinksMin) + " A=" + S(sys.WrongLinksMax));
}

void PrintPointsBetweenConditions(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    s.ReportLineStyle = 1;
    PrintLine(s, "         <<-- Punti tra Condizioni -->>");
    s.ReportLineStyle = 0;
    for (int p = 1; p <= 15; ++p) {
        const auto pi = static_cast<std::size_t>(p);
        if (sys.PointFrameActive[pi] != 1) continue;
        PrintLine(s, " ");
        PrintLine(s, "              Quadro --> N° =" + S(p));
        {
            // Every slot the frame editor offers (1 to 97) is listed.
            NamePairs pairs(s);
            for (int slot = 1; slot <= 97; ++slot)
                if (sys.PointFramePoints[pi][static_cast<std::size_t>(slot)] > 0) pairs.Add(s.ReportConditionNames[static_cast<std::size_t>(slot)]);
        }
        PrintLine(s, "             Min.=" + S(sys.PointFrameLimits[0][pi]) + "   Max." + S(sys.PointFrameLimits[1][pi]));
        PrintLine(s, kFrameBar);
    }
    PrintLine(s, "  Link SBAGLIATI --> Da=" + S(sys.WrongPointFramesMin) + " A=" + S(sys.WrongPointFramesMax));
}

// ---- filter columns ---------------------------------------------------------------------------------

void PrintFilterColumns(ReportState& s, const Program& program, const ReportContext&) {
    // Builds 17 text rows side by side, adding a few characters to each row per filter column, and
    // prints them together when the block is as wide as the font allows.
    const auto& sys = program.system;
    // Asks for `keep` free lines for this separator alone. Resetting the number afterwards
    // matters, or each following line would ask for the same space.
    auto separator = [&s](int keep) {
        s.ReportKeepLines = keep;
        PrintSeparator(s);
        s.ReportKeepLines = 0;
    };
    separator(18);
    PrintHeading(s, "<<--  COLONNE FILTRO AND  -->>");
    PrintLine(s, " (N°Col =" + S(sys.FilterColumnCount) + ")");
    PrintLine(s, "");
    // Each filter column is nine characters wide, so fewer fit side by side in the larger fonts.
    const int perBlock = s.ReportFontSize == 14 ? 7 : s.ReportFontSize == 9 ? 12 : 9;
    // Rows 0..14 hold the values (and the signs of matches 1..14), 15 the column numbers, 16 the levels.
    std::array<std::string, 17> rows;
    auto clear = [&rows] {
        rows.fill(std::string());
        rows[15] = rows[16] = "  ";
    };
    // Prints levels, column numbers and then the value rows, and clears them for the next block.
    // The separator at the end moves to a new sheet if the next block would not fit below it.
    auto printBlock = [&] {
        PrintLine(s, rows[16]);
        PrintLine(s, rows[15]);
        PrintLine(s, "   " + rows[0]);
        for (int v = 1; v <= 14; ++v) PrintLine(s, (v <= 9 ? TrimmedText(static_cast<long long>(v)) + " |" : TrimmedText(static_cast<long long>(v)) + "|") + rows[static_cast<std::size_t>(v)]);
        clear();
        separator(16);
    };
    clear();
    // Signs, points and runs are three separate lists read with one index, so the shortest decides
    // how many columns can be read.
    const std::size_t held = std::min({sys.FilterColumns.size(), sys.FilterColumnPointsAccepted.size(), sys.FilterColumnRunsAccepted.size()});
    const int columns = std::min<int>(sys.FilterColumnCount, static_cast<int>(held) - 1);
    int count = 0;
    // Two characters per cell, the first for accepted and the second for recovery, so the position
    // tells the state: value 10 shows as "A." when accepted and ".A" in recovery.
    auto marks = [](uint8_t cell, int v) {
        return std::string{cell == 1 ? ValueMark(v) : '.', cell == 2 ? ValueMark(v) : '.'};
    };
    for (int c = 1; c <= columns; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        ++count;
        rows[15] += Field(TrimmedText(static_cast<long long>(c)), 4) + "prcr|";
        rows[16] += "Liv.";
        for (int v = 0; v <= 14; ++v) {
            const auto vi = static_cast<std::size_t>(v);
            // Row v shows the sign of match v and also the marks for value v. Value 0 has no
            // match, so three blanks stand in for its sign. Sign, marks and edge add up to the
            // nine characters of the heading.
            rows[vi] += (v == 0 ? std::string(3, ' ') : SignCodeToText(static_cast<long long>(sys.FilterColumns[ci][vi]))) +
                        marks(sys.FilterColumnPointsAccepted[ci][vi], v) + marks(sys.FilterColumnRunsAccepted[ci][vi], v) + "| ";
        }
        if (count == perBlock) {
            printBlock();
            count = 0;
        }
    }
    if (count > 0) printBlock();
}

// ---- AND/OR boxes -----------------------------------------------------------------------------------

void PrintFilterColumnBoxes(ReportState& s, const Program& program, const ReportContext& context) {
    // Prints each active box with its limits and then its columns as tables of 14 match rows. It
    // reads the boxes from the list that PrintSystemReport builds, not from the box switches
    // alone.
    const auto& sys = program.system;
    PrintSeparator(s);
    s.ReportKeepLines = 0;
    PrintHeading(s, "<<--  Colonne Filtro OR  AND -->>");
    const int perTable = s.ReportFontSize == 14 ? 13 : s.ReportFontSize == 9 ? 21 : 16;
    std::array<std::string, 15> rows;
    // Prints the gathered columns and clears the rows. The separator that follows asks for 15 free
    // lines, so the next table is not started at the foot of a sheet.
    auto printTable = [&] {
        PrintLine(s, "  |" + rows[0]);
        for (int m = 1; m <= 14; ++m)
            PrintLine(s, (m <= 9 ? TrimmedText(static_cast<long long>(m)) + " |" : TrimmedText(static_cast<long long>(m)) + "|") + rows[static_cast<std::size_t>(m)]);
        rows.fill(std::string());
        s.ReportKeepLines = 15;
        PrintSeparator(s);
        s.ReportKeepLines = 0;
    };
    // Element 0 of the list is the number of boxes in it; the box numbers follow from 1.
    const int listed = std::clamp(context.ActiveQuadroList[0], 0, 20);
    for (int n = 1; n <= listed; ++n) {
        const int q = context.ActiveQuadroList[static_cast<std::size_t>(n)];
        // Keeps the box number usable as an index and its letter between A for 1 and T for 20.
        if (q < 1 || q > 20) continue;
        const auto qi = static_cast<std::size_t>(q);
        if (sys.QuadroActive[qi] != 1) continue;
        const std::string logic = sys.QuadroLogic[qi] == 1 ? "AND" : "OR";
        const std::string limits = " (Col Indov. Min=" + S(sys.QuadroGuessedMin[qi]) + " Max=" + S(sys.QuadroGuessedMax[qi]) + ") (Punti Tra Min=" +
                                   S(sys.QuadroPointsMin[qi]) + " Max=" + S(sys.QuadroPointsMax[qi]) + ")";
        PrintSeparator(s);
        rows.fill(std::string());
        s.ReportKeepLines = 15;
        PrintLine(s, std::string(" (Quadro ") + static_cast<char>('A' + q - 1) + ") (N°Col =" + S(sys.QuadroColumnCount[qi]) + ") (Logica Quadro=" + logic + ")");
        PrintLine(s, limits);
        s.ReportKeepLines = 0;
        const auto& columns = sys.QuadroColumns[qi];
        // A box may have columns but no entry in the points table; its marks are then all dots.
        const bool havePoints = qi < sys.QuadroPointsAccepted.size();
        const int count = std::min<int>(sys.QuadroColumnCount[qi], std::min<int>(static_cast<int>(columns.size()) - 1, limits::kMaxQuadroColumns));
        int inTable = 0;
        for (int c = 1; c <= count; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            ++inTable;
            // Five characters, the width of a sign text with its mark and edge.
            rows[0] += Field(TrimmedText(static_cast<long long>(c)), 5);
            for (int m = 1; m <= 14; ++m) {
                const auto mi = static_cast<std::size_t>(m);
                const bool accepted = havePoints && sys.QuadroPointsAccepted[qi][ci][mi] == 1;
                rows[mi] += SignCodeToText(static_cast<long long>(columns[ci][mi])) + (accepted ? ValueMark(m) : '.') + "|";
            }
            if (inTable == perTable) {
                printTable();
                inTable = 0;
            }
        }
        if (inTable > 0) printTable();
    }
    // The totals count all active boxes from the switches, whether or not their columns were
    // printed above.
    int andBoxes = 0, orBoxes = 0;
    for (std::size_t q = 1; q <= 20; ++q) {
        if (sys.QuadroActive[q] != 1) continue;
        (sys.QuadroLogic[q] == 1 ? andBoxes : orBoxes) += 1;
    }
    PrintLine(s, "  Quadri In And Inseriti: =" + S(andBoxes));
    if (orBoxes > 0) {
        PrintLine(s, "  Quadri In OR Inseriti: =" + S(orBoxes));
        std::string guess = "  Quadri In OR da Indovinare: =";
        // Lists each number from 0 to 20 accepted as the count of OR boxes to guess; the line
        // appears only if there are OR boxes.
        for (int k = 0; k <= 20; ++k)
            if (sys.QuadriToGuessAccepted[static_cast<std::size_t>(k)] == 1) guess += S(k);
        PrintLine(s, guess);
    }
}

// ---- levels --------------------------------------------------------------------------------------

std::array<int32_t, 41> CountLevelUses(const Program& program) {
    // Counts how many settings refer to each level. The result goes into the "Ins." column of
    // PrintLevels, and a result of all zeros ends that section early.
    const auto& sys = program.system;
    std::array<int32_t, 41> uses{};
    auto use = [&uses](int level) {
        // Levels outside 1 to 40 are ignored, so a setting without a level, stored as 0, does not
        // count and the array is never left.
        if (level >= 1 && level <= 40) ++uses[static_cast<std::size_t>(level)];
    };
    const int matches = std::clamp(sys.MatchCount, 0, 14);
    for (int i = 1; i <= 99; ++i) {
        // Row 98 holds the matrices' value levels: they count while the matrices are in play.
        const int owner = i == 98 ? 150 : i;
        if (sys.ConditionActive[static_cast<std::size_t>(owner)] != 1) continue;
        for (int j = 0; j <= matches; ++j) use(sys.LinkTable[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    }
    // From slot 102 on, a condition has one level for all its recovery values, so each active one
    // counts once and not once per value.
    for (int k = 102; k <= 150; ++k)
        if (sys.ConditionActive[static_cast<std::size_t>(k)] == 1) use(sys.ConditionLevels[static_cast<std::size_t>(k)]);
    // Index 0 is not a column, so the list is read up to size - 1 even if the stored count is
    // higher. Each column has two sets of value levels.
    const int filters = std::min<int>(sys.FilterColumnCount, static_cast<int>(sys.FilterColumnValueLevels.size()) - 1);
    for (int c = 1; c <= filters; ++c)
        for (int j = 0; j <= matches; ++j)
            for (std::size_t measure = 0; measure < 2; ++measure)
                use(sys.FilterColumnValueLevels[static_cast<std::size_t>(c)][measure][static_cast<std::size_t>(j)]);
    for (int t = 1; t <= std::min<int>(sys.TeamPointsColumnCount, 15); ++t) use(sys.TeamPointsLevels[static_cast<std::size_t>(t)]);
    for (int f = 1; f <= std::min<int>(sys.PersonalFormulaKinds[0], 40); ++f)
        for (int j = 0; j <= matches; ++j) use(sys.PersonalFormulaLevels[static_cast<std::size_t>(f)][static_cast<std::size_t>(j)]);
    return uses;
}

void PrintLevels(ReportState& s, const Program& program, const ReportContext&) {
    const auto& sys = program.system;
    PrintSeparator(s);
    const auto uses = CountLevelUses(program);
    // With no level in use both tables are left out, and only the separator above has been
    // printed.
    if (std::all_of(uses.begin() + 1, uses.end(), [](int32_t n) { return n == 0; })) return;
    s.ReportKeepLines = 12;
    PrintHeading(s, "<<--  IMPOSTAZIONE LIVELLI  -->>");
    s.ReportKeepLines = 0;
    PrintLine(s, std::string(20, ' ') + "Min.  Max.   Ins.");
    for (int l = 1; l <= 40; ++l) {
        const auto at = static_cast<std::size_t>(l);
        // A level is listed if it has a limit or a use. One that is used but has no limits still
        // shows, with its number of uses.
        if (sys.LevelMinima[at] <= 0 && sys.LevelMaxima[at] <= 0 && uses[at] <= 0) continue;
        PrintLine(s, std::string(12, ' ') + "Liv. " + Field(program.tables.LevelLabels[at], 3) + S(sys.LevelMinima[at]) + "    " +
                         S(sys.LevelMaxima[at]) + "     " + S(uses[at]));
    }
    PrintSeparator(s);
    PrintLine(s, std::string(10, ' ') + "<<--    Livelli Mescolati   -->>");
    PrintLine(s, "     Livelli        Min.  Max");
    for (int i = 1; i <= 40; ++i) {
        std::string line = "(" + (i == 40 ? TrimmedText(40LL) : S(i)) + ") ";
        // Remembers the length of the bare number, so a mix to which no level was added can be
        // recognised below and skipped.
        const std::size_t start = line.size();
        // The level is the first index of the matrix and the mix the second, so this loop walks
        // down one column.
        for (int j = 1; j <= 40; ++j)
            if (sys.LevelSumMatrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] == 1) line += Field(program.tables.LevelLabels[static_cast<std::size_t>(j)], 2);
        if (line.size() == start) continue;
        PrintLine(s, PadTo(line, 40) + S(sys.LevelSumMinima[static_cast<std::size_t>(i)]) + "    " + S(sys.LevelSumMaxima[static_cast<std::size_t>(i)]));
    }
    PrintSeparator(s);
}

// ---- column listing at the end -------------------------------------------------------------------

void PrintListingSection(ReportState& s, const Program&, const ReportContext& context) {
    s.ReportLineStyle = 0;
    PrintColumnListing(s, context.Listing);
}

// The choices by index, as the section table uses them: 0 forecast, 1 conditions, 2 filter
// columns, 3 AND/OR boxes, 4 column listing, 5 links and points frames.
bool Chosen(const ReportState& s, int k) { return s.SectionChosen[static_cast<std::size_t>(k)] == 1; }
// Builds the test for a section tied to one condition: the conditions must be chosen and the slot
// switched on. The slot is captured by value, because the returned function is stored and called
// long after this one has ended.
auto Active(int slot) {
    return [slot](const Program& p, const ReportState& s) {
        return Chosen(s, 1) && p.system.ConditionActive[static_cast<std::size_t>(slot)] == 1;
    };
}

// The order of the entries is the order on paper. Several sections leave out their own check
// because the test here has already made it, so a section moved under a looser test would print
// with its condition off.
std::vector<ReportSection> BuildSections() {
    auto conditions = [](const Program&, const ReportState& s) { return Chosen(s, 1); };
    return {
        {"Pronostico + Picchetto", [](const Program&, const ReportState& s) { return Chosen(s, 0); }, PrintForecast},
        {"Condizioni", conditions, PrintConditionTable},
        {"Consecutività differenziata", conditions, PrintDifferentiatedRuns},
        {"Matrici", Active(150), PrintMatrices},
        {"Accoppiate", Active(135), PrintPairs},
        {"Colonne Tra", Active(136), PrintColonneTra},
        {"Formule personali", Active(106), PrintPersonalFormulas},
        {"Punti squadra", Active(101), PrintTeamPoints},
        {"Somma punti uguali", Active(100), PrintEqualPoints},
        {"Formule escluse", Active(102), PrintExcludedFormulas},
        {"Somme picchetto", conditions, PrintPicchettoSums},
        {"Distanza Picchetto", Active(148), PrintPicchettoDistance},
        {"Ordinamento Picchetto", Active(116), PrintPicchettoOrder},
        {"Futuro",
         [](const Program& p, const ReportState& s) {
             // The section opens if any of its five conditions is on; PrintFuturo then tests each
             // one again for its own part.
             const auto& a = p.system.ConditionActive;
             return Chosen(s, 1) && (a[111] == 1 || a[112] == 1 || a[113] == 1 || a[114] == 1 || a[115] == 1);
         },
         PrintFuturo},
        {"Futuro 2", Active(125), PrintFuturo2},
        {"Futuro Tre", Active(142), PrintFuturoTre},
        {"Top 5+5", [](const Program& p, const ReportState& s) { return Chosen(s, 1) && p.system.TopFivePlusFiveActive == 1; },
         PrintTopFive},
        // Any link or frame in use opens its section, not only the first.
        {"Link Condizioni", [](const Program& p, const ReportState& s) { return Chosen(s, 5) && AnyInUse(p.system.LinkActive); },
         PrintLinkConditions},
        {"Punti tra Condizioni",
         [](const Program& p, const ReportState& s) { return Chosen(s, 5) && AnyInUse(p.system.PointFrameActive); },
         PrintPointsBetweenConditions},
        {"Colonne filtro AND",
         [](const Program& p, const ReportState& s) { return Chosen(s, 2) && p.system.ConditionActive[100] == 1; }, PrintFilterColumns},
        {"Colonne filtro AND OR",
         [](const Program& p, const ReportState& s) { return Chosen(s, 3) && p.system.ConditionActive[126] == 1; },
         PrintFilterColumnBoxes},
        {"Livelli", [](const Program&, const ReportState& s) { return Chosen(s, 1) || Chosen(s, 2) || Chosen(s, 3); }, PrintLevels},
        {"Stampa Colonne", [](const Program&, const ReportState& s) { return Chosen(s, 4); }, PrintListingSection},
    };
}

}  // namespace

// The table is built on the first call and lives until the program ends. Callers receive the table
// itself, so a section they add or replace stays in effect for later reports.
std::vector<ReportSection>& ReportSections() {
    static std::vector<ReportSection> sections = BuildSections();
    return sections;
}

// Prepares the shared data, prints the first page and runs the sections in order. It returns
// kErrRankFileMissing when the rank codes cannot be read, and otherwise 0, also after a cancel or
// a failed page; a caller who needs to tell these apart has to look at context.Cancelled and
// s.PageFailed.
int PrintSystemReport(ReportState& s, Program& program, ReportContext& context) {
    const auto& sys = program.system;
    // The list starts with its own count, which the loop raises before storing each number: with
    // boxes 2 and 5 active it reads 2, 2, 5 and then zeros.
    context.ActiveQuadroList.fill(0);
    for (int q = 1; q <= 20; ++q)
        if (sys.QuadroActive[static_cast<std::size_t>(q)] == 1) context.ActiveQuadroList[static_cast<std::size_t>(++context.ActiveQuadroList[0])] = q;
    // Done before the first line is drawn, so a report without its rank file leaves no
    // half-printed page.
    if (!ReadRankCodes(program, context)) return kErrRankFileMissing;
    const int matches = std::clamp(sys.MatchCount, 3, 14);
    const bool difference = sys.SystemDescription.rfind("Differenza tra", 0) == 0;
    // 14 matches with ExpansionMode 3 give 14 + 1 - 3 = 12. The upper bound matters for mode 0,
    // which would otherwise give 15.
    int guarantee = std::min(matches + 1 - sys.ExpansionMode, matches);
    // The last point at which a cancel leaves the paper untouched; the flag is not looked at again
    // in this function.
    if (context.Cancelled) return 0;
    s.ReportConditionNames = ConditionNamesForReport();
    s.ReportFullColumnCount = FullColumnCount(program);
    const ForecastCounts counts = CountForecast(program);
    s.ReportVersionText = context.VersionText;

    HeaderInput top;
    // The reduced columns are paid for if there are any, otherwise the accepted ones, and the
    // "Il9" columns are added in both cases: 0 reduced, 500 accepted and 20 for "Il9" make 520.
    // The cast comes first so that the sum is done in 64 bits.
    const int64_t paid = static_cast<int64_t>(sys.ReducedColumnCount > 0 ? sys.ReducedColumnCount : sys.AcceptedColumnCount) + sys.Il9ColumnCount;
    top.PaidColumns = paid;
    top.UseShares = sys.ShareCount >= 2;
    top.Shares = sys.ShareCount;
    top.ColumnPrice = program.settings.ColumnPrice;
    top.CurrencyName = program.settings.CurrencyName;
    top.ShopName = program.settings.ShopName;
    top.ShopKind = program.settings.ShopKind;
    top.ShopKindText = program.settings.ShopKindText;
    top.ShopAddress = program.settings.ShopAddress;
    top.ShopTown = program.settings.ShopTown;
    top.ShopPhone = program.settings.ShopPhone;
    top.VersionText = context.VersionText;
    const std::string cost = PrintPageTop(s, top);
    // Keeps the printed cost in the program as well; this is the write that needs a non-const
    // Program here.
    program.system.SystemCostText = cost;

    // Without guarantee points the match count stands in, which fails the "less than matches" test
    // further down, so no coverage row is printed. Values above matches + 6 and the "Sistema
    // Colonnare" type are set to 0 and drop out too.
    int coverageTest = sys.GuaranteePoints == 0 ? matches : sys.GuaranteePoints;
    if (coverageTest > matches + 6 || sys.SystemDescription == "Sistema Colonnare") coverageTest = 0;
    // A system described as a difference shows 0 as its guarantee, whatever its expansion mode
    // says.
    if (difference) guarantee = 0;
    auto row = [&s](const std::string& text) { PrintLine(s, BoxRow(text)); };
    const std::string border = " " + std::string(50, '-');
    s.ReportLineStyle = 0;
    PrintLine(s, border);
    // The contest number is held as text. If it is not a whole number, 0 is printed.
    row(" | Concorso N.-----------" + S(text::WholeNumberOf<long long>(program.picchetto.PicchettoContestNumber).value_or(0)));
    row(" | Tipo di sistema:------ " + sys.SystemDescription);
    row(" | Nome sistema:--------- " + sys.SystemName);
    row(" | Sistema in gioco:----- Fi.=" + S(counts.Fixed) + " Dop.=" + S(counts.Doubles) + " Tr.=" + S(counts.Triples));
    row(" | Colonne integrali:----" + S(s.ReportFullColumnCount));
    row(" | Colonne condizionate:-" + S(sys.AcceptedColumnCount));
    row(" | Colonne ridotte:------" + S(sys.ReducedColumnCount));
    if (sys.Il9ColumnCount > 0) row(" | Colonne per il 'Il9':-" + S(sys.Il9ColumnCount));
    row(" | Garanzia di vincite:--" + S(guarantee));
    row(" | Costo sistema:-------- " + program.settings.CurrencyName + "   " + cost);
    // Both counts must be above 0: the reduced one is the divisor, and without represented columns
    // the factor would say nothing.
    if (sys.RepresentedColumnCount > 0 && sys.ReducedColumnCount > 0) {
        row(" | Colonne Rappresentate:" + S(sys.RepresentedColumnCount) + "  Su " + S(sys.AcceptedColumnCount));
        const float factor = static_cast<float>(sys.RepresentedColumnCount) / static_cast<float>(sys.ReducedColumnCount);
        row(" | Fattore di riduzione:- " + FactorText(factor));
    }
    // Has to come before the section loop, because the forecast prints these labels beside the
    // matches.
    FillMatchRowLabels(s, program);
    if (coverageTest > 0 && coverageTest < matches) row(" | Copertura Sistema:----" + SignedText(sys.CoveragePercent) + "%");
    PrintLine(s, border);

    for (const auto& section : ReportSections()) {
        // Tested before each section, since a page can fail in the middle of one and the canvas
        // has then been let go.
        if (s.PageFailed) break;
        // An entry without a Print function is skipped, and one without a test is always printed.
        if (!section.Print || (section.When && !section.When(program, s))) continue;
        // Each section starts in the body style, whatever the one before it left set.
        s.ReportLineStyle = 0;
        section.Print(s, program, context);
    }
    s.ReportLineStyle = 0;
    return 0;
}

}  // namespace core::StampaTabulato
