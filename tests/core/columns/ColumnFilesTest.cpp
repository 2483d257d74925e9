// Column files: the bytes each layout writes, what the readers accept and refuse, the split of
// multi-sign cells, and the import into the current system.
#include <gtest/gtest.h>

#include <random>

#include "../system/SystemFixture.h"
#include "core/columns/ColumnFiles.h"

namespace {

using core::ColumnFileFormat;
using namespace core::ComDialog;

// Builds a store of 14 matches from text columns, one sign a character. Anything other than '1' or
// 'X' becomes 4, so a typing slip in a test's text reads as a 2.
core::SystemColumnStore Store(const std::vector<std::string>& columns) {
    core::SystemColumnStore store;
    store.Redim(14, 0);
    for (const auto& c : columns) {
        std::vector<uint8_t> signs;
        for (char ch : c) signs.push_back(ch == '1' ? 1 : ch == 'X' ? 2 : 4);
        store.AppendColumn(signs);
    }
    return store;
}

// Shows the first n cells as sign-bit digits, so 1X2 comes out as "124" and a triple as "7".
// Matches count from 1.
std::string Signs(WideColumn c, int n) {
    std::string s;
    for (int m = 1; m <= n; ++m) s += std::to_string(WideCell(c, m));
    return s;
}

TEST(ColumnFileLayouts, WritersGiveTheDocumentedBytes) {
    const auto store = Store({"1X21X21X21X21", "2221111XXX111", "1111111111111"});
    // The store holds three columns but two are asked for: the count given, not the store's size,
    // decides how many lines are written.
    EXPECT_EQ(WriteColumns(store, 2, 13, ColumnFileFormat::Txt), "1X21X21X21X21\r\n2221111XXX111\r\n");
    EXPECT_EQ(WriteColumns(store, 2, 13, ColumnFileFormat::Asc), WriteColumns(store, 2, 13, ColumnFileFormat::Txt));
    const std::string ntp = WriteColumns(store, 3, 13, ColumnFileFormat::Ntp);
    ASSERT_EQ(ntp.size(), 71u);  // 3 x 14 + 14 + 15
    // A record is the mark byte and 13 sign-bit digits, with 2 written as 4. The literals are
    // split after \x0e because a hex escape would otherwise take the digits that follow as part of
    // itself.
    EXPECT_EQ(ntp.substr(0, 14), "\x0e" "1241241241241");
    // Byte 42 is where the three column records of 14 bytes end. The count is padded on the left
    // to the 13 characters of a column.
    EXPECT_EQ(ntp.substr(42), "\x0e" "            3" "\x0e" "0             ");
    // A count of n digits or more is written whole, without padding.
    const auto small = Store({"1X2", "221", "111"});
    // At 3 matches a record takes 4 bytes, so the count starts at byte 12 and is padded to 3
    // characters. The closing record keeps its 15 bytes whatever the match count.
    EXPECT_EQ(WriteColumns(small, 3, 3, ColumnFileFormat::Ntp).substr(12), "\x0e" "  3" "\x0e" "0             ");
    EXPECT_EQ(WriteColumns(small, 0, 3, ColumnFileFormat::Txt), "");
    // The bookmaker text differs from TXT in its commas and its small x.
    EXPECT_EQ(BookmakerText(small, 2, 3), "1,x,2\r\n2,2,1\r\n");
}

TEST(ColumnFileLayouts, WrittenFilesReadBackIdenticalAtEveryMatchCount) {
    std::mt19937 rng(5);
    // Counts of one and two digits are tried against match counts 3 to 14, so the width of the NTP
    // count record varies along with that of the columns.
    for (int n = 3; n <= 14; ++n)
        for (int count : {1, 2, 3, 17}) {
            core::SystemColumnStore store;
            store.Redim(14, 0);
            for (int c = 0; c < count; ++c) {
                std::vector<uint8_t> signs(n);
                for (auto& s : signs) s = uint8_t(1u << (rng() % 3));
                store.AppendColumn(signs);
            }
            for (auto format : {ColumnFileFormat::Txt, ColumnFileFormat::Asc, ColumnFileFormat::Ntp}) {
                const auto parsed = ParseColumnFile(WriteColumns(store, count, n, format), n, format, 0);
                ASSERT_FALSE(parsed.refused) << n << " " << count << " " << int(format);
                ASSERT_EQ(parsed.columns.size(), std::size_t(count)) << n << " " << count << " " << int(format);
                // The store counts matches and columns from 1, while the parsed vector starts at
                // 0, hence the c - 1.
                for (int c = 1; c <= count; ++c)
                    for (int m = 1; m <= n; ++m) ASSERT_EQ(WideCell(parsed.columns[c - 1], m), store.at(m, c));
            }
        }
}

// One file and what its reading must give. The test takes a case with no expected columns as
// refused, so a case that is accepted but yields no column cannot be written here.
struct ReadCase {
    const char* name;
    ColumnFileFormat format;
    int matches;
    std::string bytes;
    std::vector<std::string> columns;  // SignBits digits; empty when refused
    std::vector<std::string> captions;
};

// Messages and refusal are separate: the short third line gives a caption yet keeps the two
// columns before it, while a wrong sign drops the good line above it too. Multi-sign digits such
// as 731 come back unsplit; splitting is a later step. Lines of 3 signs take 4 bytes with LF and 5
// with CR LF, which is what shifts the TXT 2 case.
const ReadCase kReadCases[] = {
    {"TXT lines with small x", ColumnFileFormat::Txt, 13, "1x21X21X21X21\r\n1111111111112\r\n", {"1241241241241", "1111111111114"}, {}},
    {"blanks around a line are trimmed", ColumnFileFormat::Txt, 13, " 1111111111111 \r\n", {"1111111111111"}, {}},
    {"a lone CR ends a line", ColumnFileFormat::Txt, 3, "111\r222\r", {"111", "444"}, {}},
    {"a short third line stops the reading", ColumnFileFormat::Txt, 3, "111\r\n222\r\n22\r\n111\r\n", {"111", "444"}, {"Sistema non Idoneo:"}},
    {"an empty first line yields nothing", ColumnFileFormat::Txt, 3, "\r\n111\r\n", {}, {"Sistema non Idoneo:", "Avviso:"}},
    {"a lone LF ends nothing", ColumnFileFormat::Txt, 3, "111\n222\n", {}, {"Sistema non Idoneo:", "Avviso:"}},
    {"a tab is no blank", ColumnFileFormat::Txt, 3, "\t111\r\n", {}, {"Sistema non Idoneo:", "Avviso:"}},
    {"a wrong sign refuses the whole file", ColumnFileFormat::Asc, 3, "111\r\n1A1\r\n", {}, {"Sistema non Idoneo:"}},
    {"LF-only file read as TXT 2", ColumnFileFormat::Txt2, 3, "111\nX22\n21x", {"111", "244", "412"}, {}},
    {"TXT 2 with CR LF shifts and is refused", ColumnFileFormat::Txt2, 3, "111\r\n222\r\n", {}, {"Sistema non Idoneo:"}},
    {"NTP multi-sign digits", ColumnFileFormat::Ntp, 3, "\x0e" "731" "\x0e" "  1" "\x0e" "0             ", {"731"}, {}},
    {"NTP at 9 matches with 3 columns", ColumnFileFormat::Ntp, 9,
     "\x0e" "111111111" "\x0e" "222222222" "\x0e" "444444444" "\x0e" "        3" "\x0e" "0             ",
     {"111111111", "222222222", "444444444"}, {}},
    {"NTP digit 8 refuses", ColumnFileFormat::Ntp, 3, "\x0e" "181" "\x0e" "  1" "\x0e" "0             ", {}, {"Sistema non Idoneo:"}},
    {"NTP of 14 matches read at 13", ColumnFileFormat::Ntp, 13,
     "\x0e" "11111111111111" "\x0e" "             1" "\x0e" "0             ", {}, {"Sistema non Idoneo:"}},
    {"NTP with only the closing records", ColumnFileFormat::Ntp, 3, "\x0e" "  0" "\x0e" "0             ", {}, {"Avviso:"}},
    {"empty file", ColumnFileFormat::Ntp, 3, "", {}, {"Avviso:"}},
    {"text before the first mark", ColumnFileFormat::Ntp, 3, "x\x0e" "111" "\x0e" "  1" "\x0e" "0", {}, {"Sistema non Idoneo:"}},
};

TEST(ColumnFileLayouts, ReadersAcceptAndRefuseAsDocumented) {
    for (const auto& c : kReadCases) {
        const auto parsed = ParseColumnFile(c.bytes, c.matches, c.format, 0);
        std::vector<std::string> got, captions;
        for (auto col : parsed.columns) got.push_back(Signs(col, c.matches));
        for (const auto& m : parsed.messages) captions.push_back(m.caption);
        EXPECT_EQ(got, c.columns) << c.name;
        // Captions are compared in order, so a file that is both unfit and without columns must
        // give "Sistema non Idoneo:" before "Avviso:".
        EXPECT_EQ(captions, c.captions) << c.name;
        EXPECT_EQ(parsed.refused, c.columns.empty()) << c.name;
    }
}

TEST(ColumnFileLayouts, TheColumnLimitHoldsAgainstTheColumnsAlreadyHeld) {
    const std::string two = "111\r\n222\r\n";
    // The total must stay below the limit: 2 new columns on limit - 3 make limit - 1 and pass,
    // while on limit - 2 they reach the limit itself and the file is refused.
    EXPECT_FALSE(ParseColumnFile(two, 3, ColumnFileFormat::Txt, kColumnLimit - 3).refused);
    const auto over = ParseColumnFile(two, 3, ColumnFileFormat::Txt, kColumnLimit - 2);
    ASSERT_TRUE(over.refused);
    EXPECT_EQ(over.messages.at(0).lines.at(0), "Max Colonne = 4782970");
}

TEST(SplitMultiSign, KeepsTheDocumentedOrderAndStopsAtTheLimit) {
    // A triple, a double and a single make 3 x 2 = 6 columns. Match 1 is split first and the
    // copies for match 2 follow the columns already there, so match 1 changes fastest in the
    // result.
    std::vector<WideColumn> cols{WithCell(WithCell(WithCell(0, 1, 7), 2, 3), 3, 1)};
    ASSERT_TRUE(SplitMultiSignColumns(cols, 3, kColumnLimit));
    std::vector<std::string> got;
    for (auto c : cols) got.push_back(Signs(c, 3));
    EXPECT_EQ(got, (std::vector<std::string>{"111", "211", "411", "121", "221", "421"}));
    // 5 (12) and 6 (X2) give their first sign in place, the other in the copy.
    cols = {WithCell(WithCell(WithCell(0, 1, 5), 2, 6), 3, 1)};
    // Match 1 splits 5 into 1 and 4, giving two columns. Match 2 then keeps 2 in both and adds a
    // copy of each with 4, hence 121, 421, 141, 441.
    ASSERT_TRUE(SplitMultiSignColumns(cols, 3, kColumnLimit));
    got.clear();
    for (auto c : cols) got.push_back(Signs(c, 3));
    EXPECT_EQ(got, (std::vector<std::string>{"121", "421", "141", "441"}));
    cols = {WithCell(WithCell(WithCell(0, 1, 7), 2, 7), 3, 7)};
    // After a false return the vector may hold columns split in part, so a caller has to discard
    // it rather than use it.
    EXPECT_FALSE(SplitMultiSignColumns(cols, 3, 20));  // 27 columns do not fit below 20
    EXPECT_LT(cols.size(), 20u);
}

class ColumnImport : public ::testing::Test {
protected:
    // The files below hold three signs a line, so the system must be at 3 matches before an import
    // reads them.
    void SetUp() override { tp.program.system.MatchCount = 3; }
    std::filesystem::path Put(const std::string& name, const std::string& bytes) {
        const auto p = tp.Qmr(name);
        EXPECT_TRUE(core::files::WriteAtomic(p, bytes));
        return p;
    }
    // Reads the system itself, not the import's result, so the tests see what was really stored.
    // It goes by SystemColumnCount and MatchCount.
    std::vector<std::string> Columns() const {
        std::vector<std::string> out;
        const auto& s = tp.program.system;
        for (int c = 1; c <= s.SystemColumnCount; ++c) {
            std::string t;
            for (int m = 1; m <= s.MatchCount; ++m) t += std::to_string(s.SystemColumns.at(m, c));
            out.push_back(t);
        }
        return out;
    }
    // Keeps the caption and first line of each message in told. The hook holds this, so it must
    // not outlive the fixture. The progress hook stays unset, and such imports run to their end.
    ImportHooks Hooks() {
        ImportHooks h;
        h.tell = [this](const Message& m) { told.push_back(m.caption + "|" + (m.lines.empty() ? "" : m.lines[0])); };
        return h;
    }
    systemtest::TempProgram tp;
    // Grows over the whole test and is never cleared, so the expected list covers all imports made
    // with these hooks, in order.
    std::vector<std::string> told;
};

TEST_F(ColumnImport, DropsRepeatsSplitsAndDerivesTheForecast) {
    auto& s = tp.program.system;
    const auto file = Put("a.txt", "1X2\r\n1X2\r\n112\r\n");
    const auto r = ImportColumnsFromText(tp.program, file, ColumnFileFormat::Txt, false, Hooks());
    // The count is that of the columns read, repeats included: 3 read less 1 dropped leaves the 2
    // held.
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.equalDropped, 1);
    EXPECT_EQ(Columns(), (std::vector<std::string>{"124", "114"}));
    // The forecast gathers the signs a match takes over all columns. In 124 and 114, match 1 has
    // just 1, match 2 has X and 1, and match 3 has just 2.
    EXPECT_EQ(s.Forecast[0], core::ForecastCode::One);
    EXPECT_EQ(s.Forecast[1], core::ForecastCode::OneDraw);
    EXPECT_EQ(s.Forecast[2], core::ForecastCode::Two);
    EXPECT_EQ(s.SystemDescription, "Sistema Caricato");
    EXPECT_EQ(tp.program.systemRun.ExpandFromColumnFile, 1);
    EXPECT_EQ(s.GuaranteePoints, 3);
    EXPECT_EQ(tp.program.systemRun.ColumnFileRowCount, 2);
    EXPECT_TRUE(s.ColumnsPresent);
    EXPECT_TRUE(s.ColumnsUnsaved);
    EXPECT_TRUE(told.empty());

    // Added to the system: an NTP column "1X" at match 1 is split before it is compared, so only
    // the copy that the system really holds is dropped.
    const auto ntp = Put("b.col", "\x0e" "314" "\x0e" "  1" "\x0e" "0             ");
    const auto r2 = ImportColumnsFromText(tp.program, ntp, ColumnFileFormat::Ntp, true, Hooks());
    // One column was read although it split into two. 114 is already held and is dropped; 214 is
    // added.
    EXPECT_EQ(r2.count, 1);
    EXPECT_EQ(r2.equalDropped, 1);
    EXPECT_EQ(Columns(), (std::vector<std::string>{"124", "114", "214"}));
    // The added 214 brings an X to match 1, so its forecast widens from One to OneDraw.
    EXPECT_EQ(s.Forecast[0], core::ForecastCode::OneDraw);
}

TEST_F(ColumnImport, RefusalsAndCancelsLeaveTheSystemAsItWas) {
    auto& s = tp.program.system;
    const auto file = Put("a.txt", "111\r\n222\r\n");
    ASSERT_EQ(ImportColumnsFromText(tp.program, file, ColumnFileFormat::Txt, false, Hooks()).count, 2);
    // Both marks are cleared after the good import, so any failed import that set them again would
    // show in the checks at the end.
    tp.program.systemRun.ExpandFromColumnFile = 0;
    s.ColumnsPresent = false;
    const auto before = Columns();

    s.SystemName = "prova";
    // The file's name ends in the system's name, "prova", so it is taken for the same system and
    // refused although its column is new.
    EXPECT_EQ(ImportColumnsFromText(tp.program, Put("xprova.txt", "444\r\n"), ColumnFileFormat::Txt, true, Hooks()).count, 0);
    EXPECT_EQ(ImportColumnsFromText(tp.program, Put("bad.txt", "1A1\r\n"), ColumnFileFormat::Txt, true, Hooks()).count, 0);
    EXPECT_EQ(ImportColumnsFromText(tp.program, tp.Qmr("missing.txt"), ColumnFileFormat::Txt, true, Hooks()).count, 0);
    ImportHooks cancel = Hooks();
    // A progress hook that returns false cancels the import. The file has to be long enough for
    // the hook to be called at least once, hence the 60 lines.
    cancel.progress = [](int64_t, int64_t, int64_t, int64_t) { return false; };
    std::string many;
    for (int i = 0; i < 60; ++i) many += (i % 2 ? "X1X\r\n" : "21X\r\n");
    const auto r = ImportColumnsFromText(tp.program, Put("many.txt", many), ColumnFileFormat::Txt, true, cancel);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(Columns(), before);
    EXPECT_FALSE(s.ColumnsPresent);
    EXPECT_EQ(tp.program.systemRun.ExpandFromColumnFile, 0);
    // Five imports failed but three messages are expected, one each for the same system, the wrong
    // sign and the file that is not there. The cancel adds none, as the user asked for it.
    EXPECT_EQ(told, (std::vector<std::string>{"Avviso:|Non si puo unire lo stesso sistema!",
                                              "Sistema non Idoneo:|Le colonne memorizzate non sono valide:",
                                              "Avviso:|Il sistema che si vuole caricare"}));
}

TEST(ColumnImportNames, SameSystemFileComparesTheEndOfTheName) {
    EXPECT_TRUE(IsSameSystemFile("/home/u/qmr5.txt", "qmr5"));
    // A longer name that merely ends in the system's name counts as the same system. Case matters,
    // and the extension and folder play no part.
    EXPECT_TRUE(IsSameSystemFile("/home/u/oldqmr5.col", "qmr5"));
    EXPECT_FALSE(IsSameSystemFile("/home/u/QMR5.txt", "qmr5"));
    EXPECT_FALSE(IsSameSystemFile("/home/u/other.txt", "qmr5"));
    // A file name shorter than the system's name must simply compare as different.
    EXPECT_FALSE(IsSameSystemFile("5.txt", "qmr5"));
    // Letters of both cases, digits and the four signs % ' - _ are accepted. Blanks, dots, colons
    // and both slashes are not, so a name cannot carry a path or an extension.
    for (char c : std::string("aZ09%'-_")) EXPECT_TRUE(IsBookmakerNameChar(c)) << c;
    for (char c : std::string(" ./\\:")) EXPECT_FALSE(IsBookmakerNameChar(c)) << c;
}

}  // namespace
