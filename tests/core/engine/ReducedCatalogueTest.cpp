#include "core/engine/ReducedCatalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace core;
using namespace core::Multiuso;

namespace {

fs::path TempProgramFolder(const char* name) {
    auto p = fs::temp_directory_path() / (std::string("vrel_rid_") + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p / "Ridotti");
    return p;
}

void WriteFile(const fs::path& folder, const std::string& name, const std::string& bytes) {
    std::ofstream(folder / "Ridotti" / (name + ".cna"), std::ios::binary) << bytes;
}

// The shipped files live in data/, which the program copies into its folder: data/Ridotti/X is
// Ridotti\X, so data/ stands in for the program folder.
const fs::path kShipped = VREL_DATA;

// Files that do not reach the columns their names give: the smallest proven file found ships in
// their place, and every count the program shows comes from the file.
const std::map<std::string_view, int> kShortfalls = {
#include "ReducedShortfalls.inc"
};

int ShippedColumns(std::string_view name) {
    const auto shortfall = kShortfalls.find(name);
    return shortfall != kShortfalls.end() ? shortfall->second : ParseReducedSystemName(name)->columns;
}

}  // namespace

TEST(ReducedCatalogue, SlotsHoldTheirNames) {
    int filled = 0;
    std::set<std::string> keys;
    for (int s = 1; s <= kReducedCatalogueSlots; ++s) {
        const auto name = ReducedCatalogueSlot(s);
        if (name.empty()) continue;
        ++filled;
        EXPECT_TRUE(ParseReducedSystemName(name)) << name;
        EXPECT_TRUE(keys.insert(std::string(name.substr(0, 11))).second) << name;
    }
    EXPECT_EQ(filled, 983);
    const std::map<int, std::string_view> known = {
        {1, "AT00D03E00N2.cna"},        {2, ""},   {3, "AT00D04E00N4.cna"},    {44, "AT03D04E00N48.cna"},
        {54, ""},                        {443, ""}, {753, ""},                  {147, "BT02D12E00N512.cna"},
        {152, "BT03D04E00N13.cna"},      {226, "AT00D03E03N2.cna"},             {957, "BT02D12E05N149.cna"},
        {984, "BT09D04E05N385.cna"},     {985, "AT00D02E00N2.cna"},             {986, "AT10D04E00N52488.cna"},
        {987, "AT13D00E00N59049.cna"},   {0, ""},   {988, ""}};
    for (const auto& [slot, name] : known) EXPECT_EQ(ReducedCatalogueSlot(slot), name) << slot;

    // The fill writes only the filled slots of the caller's list.
    std::vector<std::string> list(kReducedCatalogueListSize, "keep");
    FillReducedSystemCatalogue(list);
    EXPECT_EQ(list[0], "keep");
    EXPECT_EQ(list[2], "keep");
    EXPECT_EQ(list[988], "keep");
    EXPECT_EQ(list[987], "AT13D00E00N59049.cna");
}

TEST(ReducedCatalogue, NamesSayClassCountsErrorsAndColumns) {
    const auto n = ParseReducedSystemName("BT00D13E35N299.cna");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->guaranteeClass, 'B');
    EXPECT_EQ(n->Radius(), 2);
    EXPECT_EQ(n->triples, 0);
    EXPECT_EQ(n->doubles, 13);
    EXPECT_EQ(n->errorsLow, 3);
    EXPECT_EQ(n->errorsHigh, 5);
    EXPECT_EQ(n->columns, 299);
    EXPECT_FALSE(n->Plain());
    for (const char* bad : {"", "CT00D03E00N2", "AT00D03E00N", "AT0xD03E00N2", "AT09D09E00N2", "AT00D03E31N2"})
        EXPECT_FALSE(ParseReducedSystemName(bad)) << bad;
}

TEST(ReducedCatalogue, FinderLoadsThePlainSystemOfTheClass) {
    // `file` is the system the finder must load (nullptr: none).
    struct Case { const char* what; int guarantee, triples, doubles; const char* file; int tripleRows, doubleRows; };
    const Case cases[] = {
        {"class A, slot 44", 13, 3, 4, "AT03D04E00N48", 3, 4},
        {"class B, slot 152", 12, 3, 4, "BT03D04E00N13", 3, 4},
        {"any guarantee but 13 is class B", 11, 3, 4, "BT03D04E00N13", 3, 4},
        {"slot 985 past the empty slot 2", 13, 0, 2, "AT00D02E00N2", 0, 2},
        {"slot 986", 13, 10, 4, "AT10D04E00N52488", 10, 4},
        {"slot 987", 13, 13, 0, "AT13D00E00N59049", 13, 0},
        {"plain BT02D12 is slot 147, never the conditioned 957", 12, 2, 12, "BT02D12E00N512", 2, 12},
        {"no plain AT12D01", 13, 12, 1, nullptr, 0, 0},
        {"no class A entry for one double", 13, 0, 1, nullptr, 0, 0},
        {"a count of 100 never matches", 13, 100, 0, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        ReadyReducedSystem rows;
        rows.ReadyReducedTriples[5] = "left over";
        EXPECT_EQ(FindAndLoadReducedSystem(kShipped, c.guarantee, c.triples, c.doubles, rows),
                  c.file ? ShippedColumns(c.file) : 0)
            << c.what;
        int t = 0, d = 0;
        for (const auto& r : rows.ReadyReducedTriples) t += !r.empty();
        for (const auto& r : rows.ReadyReducedDoubles) d += !r.empty();
        EXPECT_EQ(t, c.tripleRows) << c.what;
        EXPECT_EQ(d, c.doubleRows) << c.what;
    }
}

TEST(ReducedCatalogue, ReaderTakesLinesAsTheyStand) {
    const auto folder = TempProgramFolder("reader");
    struct Case { const char* what; const char* bytes; int triples, columns; std::vector<std::string> t, d; };
    const Case cases[] = {
        {"doubles only", "1x1\r\nx1x\r\n", 0, 3, {}, {"1x1", "x1x"}},
        {"surplus triple lines become double rows", "12x\n1x1\nxx1\n", 1, 3, {"12x"}, {"1x1", "xx1"}},
        {"empty file", "", 2, 0, {}, {}},
        {"several signs at once", "37\n13\n", 1, 2, {"37"}, {"13"}},
        {"the row, not the name, gives the columns", "1x2x1\n", 1, 5, {"1x2x1"}, {}},
    };
    for (const auto& c : cases) {
        WriteFile(folder, "AT01D01E00N9", c.bytes);
        ReadyReducedSystem rows;
        EXPECT_EQ(ReadReducedSystemFile(folder, "AT01D01E00N9", c.triples, rows), c.columns) << c.what;
        for (std::size_t k = 0; k < 14; ++k) {
            EXPECT_EQ(rows.ReadyReducedTriples[k + 1], k < c.t.size() ? c.t[k] : "") << c.what;
            EXPECT_EQ(rows.ReadyReducedDoubles[k + 1], k < c.d.size() ? c.d[k] : "") << c.what;
        }
    }

    // Only the first 14 lines count: a 16-line file keeps lines 15 and 16 out.
    std::string sixteen;
    for (int i = 1; i <= 16; ++i) sixteen += (i > 14 ? "xxxx" : "1x1x") + std::string("\r\n");
    WriteFile(folder, "AT00D14E00N4", sixteen);
    ReadyReducedSystem rows;
    EXPECT_EQ(ReadReducedSystemFile(folder, "AT00D14E00N4", 0, rows), 4);
    EXPECT_EQ(rows.ReadyReducedDoubles[14], "1x1x");
    EXPECT_EQ(rows.ReadyReducedDoubles[15], "");
    fs::remove_all(folder);
}

TEST(ReducedCatalogue, ReaderRefusesWhatCannotBeExpanded) {
    const auto folder = TempProgramFolder("refuse");
    struct Case { const char* what; const char* bytes; int triples; const char* named; };
    const Case cases[] = {
        {"upper-case X", "1X2\n1x1\n", 1, "\"X\""},
        {"a 0 cell", "102\n1x1\n", 1, "\"0\""},
        {"a third sign in a double row", "1x2\n1x2\n", 1, "riga doppia 1, colonna 3"},
        {"a blank inside a row", "1 2\n1x1\n", 1, "\" \""},
        {"rows of different lengths", "1x2\n1x\n", 1, "2 caratteri invece di 3"},
    };
    for (const auto& c : cases) {
        WriteFile(folder, "AT01D01E00N3", c.bytes);
        ReadyReducedSystem rows;
        std::string message;
        EXPECT_EQ(ReadReducedSystemFile(folder, "AT01D01E00N3", c.triples, rows, &message), 0) << c.what;
        EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("AT01D01E00N3.cna"), std::string::npos) << message;
        EXPECT_EQ(rows.ReadyReducedTriples[1], "") << c.what;
    }
    ReadyReducedSystem rows;
    EXPECT_EQ(ReadReducedSystemFile(folder, "missing", 1, rows), 0);
    EXPECT_EQ(ReadReducedSystemFile(folder, "../Ridotti/AT01D01E00N3", 1, rows), 0);
    fs::remove_all(folder);
}

TEST(ReducedCatalogue, SchemeLinesUnderBothRules) {
    using Rows = std::vector<std::string>;
    struct Case { const char* what; const char* text; int triples; Rows itemT, itemD, lineT, lineD; };
    const Case cases[] = {
        {"CRLF lines", "12x\r\n1\r\n", 1, {"12x"}, {"1"}, {"12x"}, {"1"}},
        {"blank line inside", "1\n\n2\n", 0, {}, {"1", "", "2"}, {}, {"1", "", "2"}},
        {"blanks around a row", " 1x \t\n", 0, {}, {"1x"}, {}, {" 1x"}},
        {"a comma ends an item", "1x,x1\n", 1, {"1x"}, {"x1"}, {"1x,x1"}, {}},
        {"quotes", "\"1x\"\n", 1, {"1x"}, {}, {"\"1x\""}, {}},
        {"blank lines at the end", "1x\n\n\n", 1, {"1x"}, {}, {"1x"}, {"", ""}},
        // In a text of LF ends a lone CR is a character of its line under both rules.
        {"a lone CR", "1x\r1x\n", 0, {}, {"1x\r1x"}, {}, {"1x\r1x"}},
        {"more triples than lines", "1\n", 3, {"1"}, {}, {"1"}, {}},
    };
    for (const auto& c : cases) {
        const auto items = SplitReducedSchemeLines(c.text, c.triples, ReducedLineRule::Items);
        EXPECT_EQ(items.triples, c.itemT) << c.what;
        EXPECT_EQ(items.doubles, c.itemD) << c.what;
        const auto lines = SplitReducedSchemeLines(c.text, c.triples, ReducedLineRule::Lines);
        EXPECT_EQ(lines.triples, c.lineT) << c.what;
        EXPECT_EQ(lines.doubles, c.lineD) << c.what;
    }
    std::string sixteen;
    for (int i = 1; i <= 16; ++i) sixteen += std::to_string(i) + "\n";
    for (const auto rule : {ReducedLineRule::Items, ReducedLineRule::Lines}) {
        const auto rows = SplitReducedSchemeLines(sixteen, 2, rule);
        EXPECT_EQ(rows.triples, (Rows{"1", "2"}));
        ASSERT_EQ(rows.doubles.size(), 12u);
        EXPECT_EQ(rows.doubles.back(), "14");
    }
}

TEST(ReducedCatalogue, SlotFinderGoesInSlotOrder) {
    struct Case { const char* key; int slot; };
    const Case cases[] = {
        {"AT03D04E00N", 44},  {"at03d04e00n", 44}, {"BT02D12E00N", 147},
        {"AT00D02E00N", 985}, {"AT12D01E00N", 0},  {"AT100D00E00N", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FindReducedCatalogueSlot(c.key), c.slot) << c.key;
}

TEST(ReducedCoverage, ProvesAndRefutesGuarantees) {
    // The perfect ternary code of length 4 (9 columns) covers all 81 outcomes within 1; the same
    // nine columns less one leave outcomes open; against radius 2 far fewer columns do.
    const std::vector<std::string> hamming = {"111xxx222", "1x21x21x2", "1x2x2121x", "12xx122x1"};
    auto check = [](const char* name, std::vector<std::string> triples, std::vector<std::string> doubles) {
        ReadyReducedSystem rows;
        for (std::size_t k = 0; k < triples.size(); ++k) rows.ReadyReducedTriples[k + 1] = triples[k];
        for (std::size_t k = 0; k < doubles.size(); ++k) rows.ReadyReducedDoubles[k + 1] = doubles[k];
        return CheckReducedSystem(*ParseReducedSystemName(name), rows);
    };
    EXPECT_TRUE(check("AT04D00E00N9", hamming, {}).proven);
    std::vector<std::string> eight = hamming;
    for (auto& r : eight) r.pop_back();
    const auto short8 = check("AT04D00E00N9", eight, {});
    EXPECT_FALSE(short8.proven);
    EXPECT_NE(short8.message.find("esiti scoperti"), std::string::npos);
    EXPECT_TRUE(check("BT04D00E00N3", {"12x", "12x", "12x", "12x"}, {}).proven);
    EXPECT_FALSE(check("AT04D00E00N3", {"12x", "12x", "12x", "12x"}, {}).proven);
    // A cell of several signs matches each of them: "3" in a double row covers both signs.
    EXPECT_TRUE(check("AT00D02E00N1", {}, {"3", "1"}).proven);
    EXPECT_TRUE(check("AT00D03E00N2", {}, {"1x", "1x", "1x"}).proven);
    // Row counts must follow the name.
    EXPECT_FALSE(check("AT00D03E00N2", {}, {"1x", "1x"}).proven);
}

TEST(ReducedCoverage, ErrorsRangeLimitsTheOutcomesToCover) {
    // Four doubles within radius 1: "1111" alone covers every outcome with at most 1 error, none
    // with 2 or more; a column "xxxx" takes care of errors 3 and 4.
    ReducedCoverage low(0, 4, 1, 0, 1);
    const std::uint8_t ones[] = {1, 1, 1, 1}, xs[] = {2, 2, 2, 2};
    low.AddColumn(ones);
    EXPECT_EQ(low.Uncovered(), 0u);
    ReducedCoverage high(0, 4, 1, 2, 4);
    high.AddColumn(ones);
    EXPECT_EQ(high.Uncovered(), 6u + 4u + 1u);
    high.AddColumn(xs);
    EXPECT_EQ(high.Uncovered(), 6u);
    // Errors of a triple are its second and third signs alike.
    ReducedCoverage triple(2, 0, 1, 2, 2);
    const std::uint8_t first[] = {1, 1};
    triple.AddColumn(first);
    EXPECT_EQ(triple.Uncovered(), 4u);
    EXPECT_EQ(triple.FirstUncovered(), (std::vector<int>{1, 1}));
}


TEST(ReducedCatalogue, EveryShippedFileProvesItsGuarantee) {
    // Each file is checked on its own, so the slots are shared out among the machine's cores and the
    // findings gathered in slot order.
    std::vector<std::string> faults(kReducedCatalogueSlots + 1);
    std::vector<int> atNamedSize(kReducedCatalogueSlots + 1, 0);
    std::atomic<int> next{1};
    auto work = [&] {
        for (int s = next++; s <= kReducedCatalogueSlots; s = next++) {
            std::string_view name = ReducedCatalogueSlot(s);
            if (name.empty()) continue;
            name.remove_suffix(4);
            const auto parsed = ParseReducedSystemName(name);
            ReadyReducedSystem rows;
            std::string message;
            const int columns = ReadReducedSystemFile(kShipped, name, parsed->triples, rows, &message);
            const auto check = CheckReducedSystem(*parsed, rows);
            if (columns == 0) faults[s] = message;
            else if (!check.proven) faults[s] = std::string(name) + ": " + check.message;
            else if (columns != ShippedColumns(name))
                faults[s] = std::string(name) + ": " + std::to_string(columns) + " columns";
            atNamedSize[s] = columns == parsed->columns;
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(2u, std::thread::hardware_concurrency()); ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    for (const auto& fault : faults) EXPECT_EQ(fault, "");
    EXPECT_EQ(std::accumulate(atNamedSize.begin(), atNamedSize.end(), 0) + static_cast<int>(kShortfalls.size()), 983);
}
