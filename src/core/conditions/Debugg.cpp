/*
 * Measures one typed column with the whole-column evaluators and lays the results out as numbered
 * rows for the window and its printed sheet. LoadContext comes first: it refreshes the program's
 * shared tables and reads the sign order. SharedTablesOf then copies those tables, and
 * MeasureColumn works on that copy, the context and the column through registers local to the
 * call. TablesChangedSince compares an earlier copy with the program as it stands now. PrintLines
 * depends on the row numbers, which come only from the order in which MeasureColumn writes its
 * results.
 */
#include "core/conditions/Debugg.h"

#include <algorithm>
#include <cmath>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/archive/SelectionTables.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/Evaluators.h"
#include "core/engine/WholeColumn.h"
#include "core/forecast/Picchetto.h"

namespace core::Debugg {
namespace {
std::size_t U(int i) { return static_cast<std::size_t>(i); }
namespace cs = CondizioniSvil;

// The picchetto and its ranks from the picchetto file, held as the rest of the program holds what
// it reads from that file: the ranks of the percentages as written, the percentages normalised.
// Only a file with a row for every match replaces them: the rows of a short file mixed with what
// the program held would rank neither picchetto, and a second opening would rank the mix again.
void LoadPicchettoRanks(Program& program, int matchCount) {
    const auto content = files::ReadText(program.PathOf(paths::DataFolderName(matchCount) + "/picchetto.qmg"), files::ReadBounds::Picchetto);
    // Only the number of lines is checked here. A line that is present but cannot be parsed passes
    // and is dealt with by the values seeded below.
    if (!content || static_cast<int>(text::SplitLines(*content).size()) < matchCount) return;
    // The record starts from the percentages the program already holds, so a line that Parse
    // leaves alone falls back to them. A held value that WholeNumber gives no result for starts as
    // 0.
    PicchettoFile::Record record(matchCount);
    for (int m = 1; m <= matchCount; ++m)
        for (int k = 0; k < 3; ++k)
            record.Values[U(m - 1)][U(k)] = text::WholeNumber<int>(program.picchetto.PicchettoValues[U(m - 1)][U(k)]).value_or(0);
    // Lines it cannot take keep the values in memory.
    (void)PicchettoFile::Parse(*content, record);
    // The ranks need the percentages as written, so each row is copied here before NormaliseRow
    // changes it. Pushing after the normalisation would rank different numbers from those in the
    // file.
    std::vector<MovimDeiForm::MatchPercentages> percentages;
    for (int m = 1; m <= matchCount; ++m) {
        auto row = record.Values[U(m - 1)];
        percentages.push_back({row[0], row[1], row[2]});
        PicchettoFile::NormaliseRow(row);
        for (int k = 0; k < 3; ++k) program.picchetto.PicchettoValues[U(m - 1)][U(k)] = row[U(k)];
    }
    program.tables.PicchettoRanks = MovimDeiForm::ComputePicchettoRanks(percentages);
}
}  // namespace

// The grid stores "2" as 3, while the evaluators work on the bits 1, 2 and 4, so an entry code
// must pass through here before it reaches a register.
uint8_t SignBitsOf(EntryCode code) {
    switch (code) {
        case EntryCode::One: return 1;
        case EntryCode::Draw: return 2;
        case EntryCode::Two: return 4;
        default: return 0;
    }
}

// Both an empty cell and "2" go to "1", so clicking never brings a cell back to empty.
EntryCode NextOnClick(EntryCode code) {
    switch (code) {
        case EntryCode::One: return EntryCode::Draw;
        case EntryCode::Draw: return EntryCode::Two;
        default: return EntryCode::One;
    }
}

const char* CellText(EntryCode code) {
    switch (code) {
        case EntryCode::One: return "1";
        case EntryCode::Draw: return "x";
        case EntryCode::Two: return "2";
        default: return "";
    }
}

// The result is a copy, so it can be kept beside the measured rows and compared later. The program
// numbers matches from 0 and the copy from 1, leaving row 0 at zero. Halves round to the even
// number: 32.5 becomes 32 and 33.5 becomes 34.
SharedTables SharedTablesOf(const Program& program) {
    SharedTables t;
    t.SignDelays = program.tables.SignDelays;
    t.PicchettoRanks = program.tables.PicchettoRanks;
    for (int m = 1; m <= paths::kMaxMatchCount; ++m)
        for (int k = 0; k < 3; ++k)
            t.PicchettoValues[U(m)][U(k)] = static_cast<int32_t>(text::RoundHalfEven(program.picchetto.PicchettoValues[U(m - 1)][U(k)]));
    return t;
}

// The file is read again only when the tables in memory are equal, because the first difference
// settles the answer. A ter.ter that can no longer be read gives zeros, which differ from any
// order that held a sign.
bool TablesChangedSince(const Program& program, const Context& context, const SharedTables& measuredOn) {
    return !(SharedTablesOf(program) == measuredOn) || ReadSignOrder(program, context.MatchCount) != context.PicchettoSignOrder;
}

// The clamp keeps the count usable both for the data folder's name and as an index into the tables
// per match.
int MatchCountOf(const Program& program) {
    return std::clamp(static_cast<int>(program.system.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
}

SignOrder ReadSignOrder(const Program& program, int matchCount, std::string* problem) {
    SignOrder order{};
    const auto text = files::ReadText(program.PathOf(paths::DataFolderName(matchCount) + "/ter.ter"), files::ReadBounds::Ter, problem);
    if (!text) return order;
    // Number by number as the run and the distance read this file, so the window measures on the
    // order they use; a damaged number ends the reading as the end of the file does.
    text::Reader reader(*text);
    // Thirteen matches are read whatever the match count is. An early return keeps what was
    // already stored: if the fifth number is damaged, match 1 has its three signs, match 2 only
    // its first, and the rest stay 0.
    for (int m = 1; m <= 13; ++m)
        for (int k = 0; k < 3; ++k) {
            long long v = 0;
            if (ReadRankNumber(reader, 255, v) != RankNumberRead::Read) return order;
            order[U(m)][U(k)] = static_cast<uint8_t>(v);
        }
    return order;
}

// The match count has to be settled first, since it names the folder that both the picchetto file
// and ter.ter are read from.
Context LoadContext(Program& program, std::string* problem) {
    Context c;
    c.MatchCount = MatchCountOf(program);
    // The shared tables are rebuilt for every window, unless a run is reading them right now.
    if (program.flags.ExpansionRunning == 0 && program.flags.CalculationInProgress == 0) {
        PerTutti::ComputeArchiveSignDelays(program, program.tables.SignDelays);
        LoadPicchettoRanks(program, c.MatchCount);
    }

    // This stays outside the check for a run because it fills only the window's own context and
    // changes nothing a run could be reading.
    c.PicchettoSignOrder = ReadSignOrder(program, c.MatchCount, problem);
    return c;
}

// Only the first matchCount cells are looked at, so a longer column is accepted and its extra
// cells do not matter.
bool Complete(std::span<const EntryCode> column, int matchCount) {
    if (static_cast<int>(column.size()) < matchCount) return false;
    for (int m = 0; m < matchCount; ++m)
        if (column[U(m)] == EntryCode::None) return false;
    return true;
}

// Expects a column that Complete accepts. An empty cell has no sign bit, and the sums at the end
// treat whatever is neither "1" nor "x" as "2".
Results MeasureColumn(const Context& ctx, const SharedTables& tables, std::span<const EntryCode> column) {
    Results out;
    const int n = ctx.MatchCount;
    EvaluatorRegisters r;
    r.MatchCount = n;
    // The registers keep a pointer into the caller's tables, which is sound because they do not
    // outlive this call.
    r.SignDelays = &tables.SignDelays;
    for (int m = 1; m <= n && m <= static_cast<int>(column.size()); ++m) r.ColumnSingles[U(m)] = SignBitsOf(column[U(m - 1)]);
    // The groups are derived from the single signs, so this must follow the loop that fills them
    // and precede the first evaluator.
    Multiuso::BuildSignGroups(r);

    int row = 1;
    // Rows are numbered by the order of the calls, starting at 1. Adding, removing or moving one
    // call shifts each later row and its place on the printed sheet.
    auto put = [&](const char* label, const std::string& value) {
        out[U(row)] = {label, value};
        ++row;
    };
    auto num = [](long long v) { return std::to_string(v); };
    // Evaluators leave their result in the same registers, so a value must be stored before the
    // next evaluator runs.
    auto measure = [&](const char* label) { put(label, num(r.ConditionMeasure)); };
    auto both = [&](const char* a, const char* b) {
        put(a, num(r.ConditionMeasure));
        put(b, num(r.ConditionLongestRun));
    };
    auto withSign = [&](int sign, void (*f)(EvaluatorRegisters&)) {
        r.ConditionSign = sign;
        f(r);
    };
    // The pattern is cleared first because lists differ in length; otherwise a two-code list would
    // still carry codes from a longer one before it.
    auto withPattern = [&](std::initializer_list<int32_t> codes, void (*f)(EvaluatorRegisters&)) {
        r.ConditionPattern.fill(0);
        int i = 1;
        for (int32_t code : codes) {
            if (i <= 13) r.ConditionPattern[U(i)] = code;
            else r.ConditionVerdict = code;  // the quadruples' fourteenth code
            ++i;
        }
        f(r);
    };

    cs::SumLongestRunsOverColumn(r);
    measure("Consec Totale");
    // For this evaluator the sign register is a selector and not a sign bit: 2 gives the even
    // figure and 3 the odd one.
    withSign(2, cs::CountEvenOddRunsOverColumn);
    measure("Segni Pari");
    withSign(3, cs::CountEvenOddRunsOverColumn);
    measure("Segni Dispari");
    cs::CountDipolesOverColumn(r);
    measure("Dipoli");
    cs::CountParallelsOverColumn(r);
    measure("Paralleli");
    withSign(1, cs::CountSignOverColumn);
    both("Segni 1", "Segni 1 Consecutivi");
    withSign(2, cs::CountSignOverColumn);
    both("Segni x", "Segni x Consecutivi");
    withSign(4, cs::CountSignOverColumn);
    both("Segni 2", "Segni 2 Consecutivi");
    cs::CountInterruptionsOverColumn(r);
    both("Interruzioni Totali", "Interruzioni Consec.");
    // The vortices without a sign in their label take it from the column: the direct one from the
    // first match, the inverse one from the last. A column that starts with "1" and ends with "2"
    // passes 1 and 4.
    const int first = r.ColumnSingles[1], last = r.ColumnSingles[U(n)];
    const struct { const char* a; const char* b; int sign; } direct[] = {
        {"Vortice Diretto", "Vor. Diretto Bracci", first}, {"Vor. Diretto 1", "Vor. Diretto Bracci 1", 1},
        {"Vortice Diretto x", "Vor. Diretto Bracci x", 2}, {"Vortice Diretto 2", "Vor. Diretto Bracci 2", 4}};
    for (const auto& d : direct) {
        withSign(d.sign, cs::MeasureDirectVortexOverColumn);
        both(d.a, d.b);
    }
    const struct { const char* a; const char* b; int sign; } inverse[] = {
        {"Vortice Inverso", "Vor. Inverso Bracci", last}, {"Vortice Inverso 1", "Vor. Inverso Bracci 1", 1},
        {"Vortice Inverso x", "Vor. Inverso Bracci x", 2}, {"Vortice Inverso 2", "Vor.Inverso Bracci 2", 4}};
    for (const auto& d : inverse) {
        withSign(d.sign, cs::MeasureInverseVortexOverColumn);
        both(d.a, d.b);
    }
    // Each digit of a code is a sign bit, so 122 is "1", "x", "x" and 144 is "1", "2", "2". The
    // six codes cover the six ordered choices of two different signs.
    withPattern({122, 144, 211, 244, 411, 422}, cs::CountTriplePatternsOverColumn);
    both("SDD", "SDD Consecutivi");
    withPattern({121, 141, 212, 242, 414, 424}, cs::CountTriplePatternsOverColumn);
    both("SDS", "SDS Consecutivi");
    withPattern({112, 114, 221, 224, 441, 442}, cs::CountTriplePatternsOverColumn);
    both("SSD", "SSD Consecutivi");
    withPattern({12, 21}, cs::CountPairPatternsOverColumn);
    measure("Coppie 1x x1");
    withPattern({14, 41}, cs::CountPairPatternsOverColumn);
    measure("Coppie 12 21");
    withPattern({24, 42}, cs::CountPairPatternsOverColumn);
    measure("Coppie x2 2x");
    withPattern({122, 212, 221, 211, 121, 112}, cs::CountTriplePatternsOverColumn);
    both("Terzine 1 x", "Terzine 1 x Consec.");
    withPattern({144, 414, 441, 411, 141, 114}, cs::CountTriplePatternsOverColumn);
    both("Terzine 1 2", "Terzine 1 2 Consec.");
    withPattern({422, 242, 224, 244, 424, 442}, cs::CountTriplePatternsOverColumn);
    both("Terzine x 2", "Terzine x 2 Consec.");
    // Four places filled with two signs give 16 groups; without 1111 and 2222 there remain these
    // 14. The first 13 go into the pattern and 2211 into the verdict register.
    withPattern({1112, 1121, 1211, 2111, 2221, 2212, 2122, 1222, 1122, 1212, 1221, 2112, 2121, 2211}, cs::CountQuadPatternsOverColumn);
    both("Quartine 1 x", "Quartine 1 x Consec.");
    withPattern({1114, 1141, 1411, 4111, 4441, 4414, 4144, 1444, 1144, 1414, 1441, 4114, 4141, 4411}, cs::CountQuadPatternsOverColumn);
    both("Quartine 1 2", "Quartine 1 2 Consec.");
    withPattern({2224, 2242, 2422, 4222, 4442, 4424, 4244, 2444, 2244, 2424, 2442, 4224, 4242, 4422}, cs::CountQuadPatternsOverColumn);
    both("Quartine x 2", "Quartine x 2 Consec.");
    cs::CountFourEqualOverColumn(r);
    both("Consecutivi 4", "Consecutivi 4 Consec.");
    // Only three codes are wanted, and 555 fills the other places. It matches nothing, as each
    // cell of a complete column is 1, 2 or 4.
    withPattern({111, 222, 444, 555, 555, 555}, cs::CountTriplePatternsOverColumn);
    both("Consecutivi 3", "Consecutivi 3 Consec.");
    cs::CountTwoEqualOverColumn(r);
    both("Consecutivi 2", "Consecutivi 2 Consec.");
    cs::CountThreeSignFivesOverColumn(r);
    both("Tritermini 5", "Tritermini 5 Consec.");
    cs::CountThreeSignFoursOverColumn(r);
    both("Tritermini 4", "Tritermini 4 Consec.");
    withPattern({124, 142, 214, 241, 412, 421}, cs::CountTriplePatternsOverColumn);
    both("Tritermini 3", "Tritermini 3 Consec.");
    cs::CountTwoSignFivesOverColumn(r);
    both("Bitermini 5", "Bitermini 5 Consecutivi");
    cs::CountTwoSignFoursOverColumn(r);
    both("Bitermini 4", "Bitermini 4 Consecutivi");
    cs::CountTwoSignThreesOverColumn(r);
    both("Bitermini 3", "Bitermini 3 Consecutivi");
    cs::CountDistinctPairsOverColumn(r);
    measure("Coppie Diverse");
    cs::CountDistinctTriplesOverColumn(r);
    measure("Terzine Diverse");
    cs::CountDistinctQuadsOverColumn(r);
    measure("Quartine Diverse");
    const struct { const char* label; int32_t p; } symmetries[] = {{"Simmetrie Dirette", 1}, {"Simmetrie Inverse", 0}, {"Simmetrie Totali", 2}};
    for (const auto& s : symmetries) {
        withPattern({s.p}, cs::CountSymmetriesOverColumn);
        measure(s.label);
    }
    const char* distances[] = {"Distanza Massima 1", "Distanza Massima x", "Distanza Massima 2"};
    const char* starts[] = {"Interruzione 1", "Interruzione x", "Interruzione 2"};
    const int32_t signs[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        withPattern({signs[i]}, cs::MaxDistanceOfSignOverColumn);
        measure(distances[i]);
    }
    for (int i = 0; i < 3; ++i) {
        withPattern({signs[i]}, cs::CountSignRunStartsOverColumn);
        measure(starts[i]);
    }
    const char* repeated[] = {"JJ", "JJJ", "JJJJ"};
    for (int i = 0; i < 3; ++i) {
        withPattern({i + 2, i + 1}, cs::CountRepeatedGroupsOverColumn);
        measure(repeated[i]);
    }
    const char* singles[] = {"Figura Singola 1", "Figura Singola x", "Figura Singola 2"};
    for (int i = 0; i < 3; ++i) {
        withSign(signs[i], cs::CountSingleFiguresOverColumn);
        measure(singles[i]);
    }
    cs::CountAllSingleFiguresOverColumn(r);
    measure("Figura Singoli Totale");
    const char* doubles[] = {"Figura Doppie 11", "Figura Doppie xx", "Figura Doppie 22"};
    for (int i = 0; i < 3; ++i) {
        // Multiplying by 11 repeats the digit, turning the bits 1, 2 and 4 into the codes 11, 22
        // and 44. The triple figures do the same with 111.
        withSign(signs[i] * 11, cs::CountDoubleFiguresOverColumn);
        measure(doubles[i]);
    }
    cs::CountAllDoubleFiguresOverColumn(r);
    measure("Figura Doppie Totale");
    const char* triples[] = {"Figura Triple 111", "Figura Triple xxx", "Figura Triple 222"};
    for (int i = 0; i < 3; ++i) {
        withSign(signs[i] * 111, cs::CountTripleFiguresOverColumn);
        measure(triples[i]);
    }
    cs::CountAllTripleFiguresOverColumn(r);
    measure("Figura Triple Totale");
    const char* delays[] = {"Ritardo Totale", "Ritardo Segno 1", "Ritardo Segno x", "Ritardo Segno 2"};
    for (int i = 0; i < 4; ++i) {
        // The delay evaluator is steered by the slot number and not by a sign: 120 is the total,
        // and 121 to 123 are "1", "x" and "2".
        r.CurrentConditionSlot = 120 + i;
        cs::SumSignDelays(r);
        measure(delays[i]);
    }

    // The window's own sums; k 0 "1", 1 "X", 2 "2".
    std::array<long long, 3> count{}, run{}, longest{}, matchSum{};
    long long base = 0, variant = 0, surprise = 0, rankSum = 0;
    for (int m = 1; m <= n; ++m) {
        const int s = r.ColumnSingles[U(m)];
        const int k = s == 1 ? 0 : s == 2 ? 1 : 2;
        // The current sign's run grows and the other two fall back to 0. For 1, 1, x, 1 the run of
        // "1" goes 1, 2, 0, 1, so its longest is 2.
        for (int j = 0; j < 3; ++j) run[U(j)] = j == k ? run[U(j)] + 1 : 0;
        ++count[U(k)];
        matchSum[U(k)] += m;
        longest[U(k)] = std::max(longest[U(k)], run[U(k)]);
        // The ranks lie three to a match, counted from 1: "x" in match 2 is at 3 * 1 + 1 + 1 = 5.
        rankSum += tables.PicchettoRanks[U(3 * (m - 1) + k + 1)];
        const auto& values = tables.PicchettoValues[U(m)];
        const long long value = values[U(k)];
        std::array<int, 3> order{ctx.PicchettoSignOrder[U(m)][0], ctx.PicchettoSignOrder[U(m)][1], ctx.PicchettoSignOrder[U(m)][2]};
        if (m > 13) order = MovimDeiForm::SignOrder({values[0], values[1], values[2]});
        // Where ter.ter gave no order the entries are 0 and equal no sign, so the value goes to
        // the surprise sum. The total of the three sums is the same however the values are split.
        if (s == order[0]) base += value;
        else if (s == order[1]) variant += value;
        else surprise += value;
    }
    // These add up match numbers, not signs. At 14 matches the three rows together make 1 + 2 +
    // ... + 14 = 105.
    put("Somma105 Segno 1", num(matchSum[0]));
    put("Somma105 Segno x", num(matchSum[1]));
    put("Somma105 Segno 2", num(matchSum[2]));
    // A "1" gives two points and an "x" one, so 6-4-4 makes 16.
    put("Punti Squadra", num(2 * count[0] + count[1]));
    put("Formula Uscita", num(count[0]) + "-" + num(count[1]) + "-" + num(count[2]));
    put("Somma Picchetto", num(base + variant + surprise));
    put("Somma Pic. Base", num(base));
    put("Somma Pic. Variante", num(variant));
    put("Somma Pic. Sorpresa", num(surprise));
    put("Ordinamento Picchetto", num(rankSum));
    put("Cons.Differenziata 1", num(count[0]) + "\\" + num(longest[0]));
    put("Cons.Differenziata x", num(count[1]) + "\\" + num(longest[1]));
    put("Cons.Differenziata 2", num(count[2]) + "\\" + num(longest[2]));
    return out;
}

std::vector<std::string> PrintLines(std::span<const std::string> signCells, const Results& rows) {
    // Pads short text and cuts long text, so the blocks stay aligned whatever a label or value
    // holds.
    auto fit = [](std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    };
    std::vector<std::string> lines;
    lines.emplace_back();
    lines.push_back(std::string(35, ' ') + "DEBUG");
    lines.emplace_back();
    std::string column(24, ' ');
    // Fourteen cells are printed even when fewer are given, the missing ones as blanks.
    for (std::size_t i = 0; i < 14; ++i) column += fit(i < signCells.size() ? signCells[i] : std::string(), 2);
    lines.push_back(column);
    lines.emplace_back();
    for (int k = 0; k < 38; ++k) {
        std::string line;
        for (int block = 0; block < 3; ++block) {
            // The 114 rows run down the blocks, not across: the first line shows rows 0, 38 and
            // 76, the last one 37, 75 and 113.
            const auto& row = rows[U(k + 38 * block)];
            line += fit(row.label, 25) + fit(row.value, 6);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace core::Debugg
