// Every reader of the program's text files cuts its lines by one rule: a file saved by another
// editor, copied between systems or written by a text-mode copy ends its lines in CR LF, LF, CR,
// CR CR LF or LF CR, may lack the last line end, and may begin with a UTF-8 byte-order mark; each
// reader takes from every such file what it takes from the file as the program writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>

#include "TempProgram.h"
#include "core/app/PerTutti.h"
#include "core/app/PicchettoRanks.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/CopiaArchivio.h"
#include "core/archive/SelectionTables.h"
#include "core/columns/ColumnFiles.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/forecast/PicchettoLoader.h"
#include "core/printing/SlipPrint.h"
#include "core/shop/GestRidottiP.h"
#include "core/shop/SpemiRiduci.h"
#include "core/shop/SplitExpansion.h"
#include "core/system/ColumnFile.h"
#include "core/system/SystemColumnStore.h"
#include "core/system/SystemFile.h"

namespace line_readers {
using namespace core;
using Lines = std::vector<std::string>;

// A file's text in one form: `crlf` is the text as the program writes it, every line ended by CR LF.
struct Form {
    // The entries of kForms fill these members by position, so a member added before mark would
    // shift what their values mean; an entry of two values keeps lastEnded true and mark false.
    const char* name;
    const char* end;
    // When false, the text's final line end is left out and the last line runs to the end of the
    // file; the ends between lines stay.
    bool lastEnded = true;
    bool mark = false;
};
const Form kForms[] = {
    {"CR LF", "\r\n"},
    {"LF", "\n"},
    {"CR", "\r"},
    {"CR CR LF", "\r\r\n"},
    {"LF CR", "\n\r"},
    {"CR LF, none at the end", "\r\n", false},
    {"LF CR, none at the end", "\n\r", false},
    {"CR, none at the end", "\r", false},
    {"a leading mark, CR LF", "\r\n", true, true},
    {"a leading mark, LF CR", "\n\r", true, true},
};
// Walks the text from one CR LF to the next, copies what lies before it and puts the form's end in
// its place. "uno\r\n\r\ndue tre\r\n" in the form "CR, none at the end" becomes "uno\r\rdue tre":
// the empty line survives as two CRs in a row, and the final CR LF leaves nothing.
std::string InForm(std::string_view crlf, const Form& form) {
    std::string out = form.mark ? std::string("\xEF\xBB\xBF") : std::string();
    for (std::size_t at = 0; at < crlf.size();) {
        const std::size_t end = crlf.find("\r\n", at);
        out.append(crlf.substr(at, end - at));
        // With no further CR LF, the append above has already copied the rest of the text, because
        // substr cuts its length at the end; going on would compute at from npos.
        if (end == std::string_view::npos) break;
        // A CR LF that closes the text has end + 2 equal to the size, so it is the one that
        // lastEnded = false drops.
        if (form.lastEnded || end + 2 < crlf.size()) out += form.end;
        at = end + 2;
    }
    return out;
}
// The brackets make empty items and blanks at an item's edges visible in the comparison:
// "[uno][][due tre]" differs from "[uno][due tre]".
std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items) out += "[" + i + "]";
    return out;
}

// The two blanks after the thirteen signs belong to the record: the readers that return whole
// lines must hand them back, so the expected texts carry them too.
const std::string kArchive =
    "000105-01-2025 1241241241241  \r\n"
    "000212-01-2025 2222444411112  \r\n";

// One reader of the program: it writes `crlf` in a form to its file below the program folder and
// says what it read, as text to compare.
struct Member {
    const char* name;
    std::string crlf;
    // The same TempProgram is passed for all forms of a member, so a reader must write its file
    // afresh from bytes and set again the program state it relies on.
    std::function<std::string(vrel_test::TempProgram&, const std::string& bytes)> read;
    std::string expected;  // what it reads of every form
    // The form's own rule for the TXT column files: a line ends at a CR, so a file of LF ends is
    // one long line.
    bool lfIsData = false;
};

// Builds the table of readers with the text given to each and the one result expected in all
// forms. Where the program has a writer for the format, the text comes from that writer, so the
// test follows changes in the layout; the other texts are spelled out here.
std::vector<Member> Members() {
    const std::string sse = [] {
        CurrentSystem s;
        s.MatchCount = 13;
        s.SystemDescription = "Prova delle righe";
        s.CoveragePercent = 12.5f;
        // Two cells far apart in the table: a reader that gained or lost a line on the way would
        // not find both 2 and 9 in their places.
        s.ConditionTable[1][15] = 2;
        s.ConditionTable[40][17] = 9;
        return SystemFile::Write(s, false);
    }();
    const std::string generated = [] {
        SpemiRid2::GeneratedRecord r;
        r.forecastDigits = "12121212121210";
        r.kind = "Ridotto";
        r.cost = "2,00";
        r.date = "01-02-2025";
        r.time = "10:00";
        r.numbers = {1, 1, 4, 0, 12, 1, 1, 0, 2};
        r.rows = {"121212121212100", "421212121212100"};
        text::FileWriter out;
        // The record is appended twice, because the second one is found in its place only if the
        // reader ended the first at the right line.
        SpemiRid2::AppendGeneratedRecord(out, r);
        SpemiRid2::AppendGeneratedRecord(out, r);
        return out.Bytes();
    }();
    // The columns are saved through the program and the file's bytes read back; the temporary
    // program lives only inside this lambda, and the bytes outlive it as the returned string.
    const std::string store = [] {
        vrel_test::TempProgram t("store");
        const std::vector<PerTutti::StoreRow> rows = {{1, 2, 4, 7, 1, 2, 4, 1, 2, 4, 1, 2, 4, 0, 0}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0},
                                                      {4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 0, 0}};
        EXPECT_TRUE(PerTutti::SaveSystemColumns(t.program.PathOf("qmr/s.ss2"), rows));
        return t.Read("qmr/s.ss2");
    }();
    std::string picchetto;
    // The three figures of a match add up to 100 and the first differs from match to match, 31 for
    // the first and 43 for the thirteenth, so a line skipped or read twice shows in the result.
    for (int m = 1; m <= 13; ++m) picchetto += " " + std::to_string(30 + m) + "  30  " + std::to_string(40 - m) + " \r\n";
    // Names 1 to 13 are the home teams and 14 to 26 the away teams, each filled to 20 characters.
    // The reader's result therefore has SQUADRA 1 as the first home team and SQUADRA 26 as the
    // last away team.
    for (int m = 1; m <= 26; ++m) picchetto += text::FitChars("SQUADRA " + std::to_string(m), 20) + "\r\n";
    picchetto += " 7 \r\n12-03-2005\r\n";
    // The LoadPicchetto entry captures this by copy, since its function is called after Members
    // has returned and its locals are gone.
    const std::string data = paths::DataFolderName(13) + "/";

    return {
        {"text::ForEachLine", "uno\r\n\r\ndue tre\r\n",
         [](vrel_test::TempProgram&, const std::string& bytes) { return Joined(text::SplitLines(bytes)) + " " + std::to_string(text::CountLines(bytes)); },
         "[uno][][due tre] 3"},
        {"archive::ReadArchive", kArchive,
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("enal/prova.cna", bytes);
             return Joined(archive::ReadArchive(t.program.PathOf("enal/prova.cna")).value_or(Lines{"<none>"}));
         },
         "[000105-01-2025 1241241241241  ][000212-01-2025 2222444411112  ]"},
        {"archive::ReadArchiveHead", kArchive,
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("enal/prova.cna", bytes);
             return Joined(archive::ReadArchiveHead(t.program.PathOf("enal/prova.cna"), 10).value_or(Lines{"<none>"}));
         },
         "[000105-01-2025 1241241241241  ][000212-01-2025 2222444411112  ]"},
        {"Multiuso::ArchiveFile (the statistics)", kArchive,
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("enal/archivio2.cn2", bytes);
             auto file = Multiuso::OpenArchiveFile(t.program);
             if (!file) return std::string("<none>");
             Lines read;
             for (std::string line; file->Next(line);) read.push_back(line);
             return Joined(read);
         },
         "[000105-01-2025 1241241241241  ][000212-01-2025 2222444411112  ]"},
        {"MovimDeiForm::CountArchiveContests (the selection)", kArchive,
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("enal/archivio2.cn2", bytes);
             // Starts at a value no count can have, so a call that leaves it untouched gives "-1"
             // and not a plausible number.
             int32_t count = -1;
             MovimDeiForm::CountArchiveContests(t.program, count);
             return std::to_string(count);
         },
         "2"},
        {"CopiaArchivio::Restore", kArchive,
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("copia/prova.cna", bytes);
             t.program.settings.ArchiveName = "prova";
             // The outcome is compared as its number, so reordering the enumerators of the outcome
             // changes what the expected "0" stands for.
             return std::to_string(static_cast<int>(CopiaArchivio::Restore(t.program, t.program.settings, t.program.PathOf("copia")).outcome));
         },
         "0"},
        {"ColumnFile::Read", "1241241241241\r\n2222444411112\r\n,\r\n",
         [](vrel_test::TempProgram&, const std::string& bytes) {
             SystemColumnStore store;
             if (!ColumnFile::Read(bytes, 3, 13, store)) return std::string("<refused>");
             // A packed column holds two bits for each match, the first match lowest, with the
             // signs 1, 2 and 4 stored as 1, 2 and 3. For 1241241241241 that is 1 + 2*4 + 3*16 +
             // 1*64 and so on, 31956601 in all; the line "," has no signs and packs to 0.
             return std::to_string(store.Packed(1)) + " " + std::to_string(store.Packed(2)) + " " + std::to_string(store.Packed(3));
         },
         "31956601 39190442 0"},
        {"SystemFile::Read (text::Reader)", sse,
         [](vrel_test::TempProgram&, const std::string& bytes) {
             CurrentSystem s;
             const bool refused = SystemFile::Read(text::DecodeFileText(bytes), s, 0).refused;
             std::ostringstream out;
             // The stream prints the bool as 0 or 1, so the leading 0 of the expected text means
             // the file was not refused.
             out << refused << "|" << s.SystemDescription << "|" << s.MatchCount << "|" << s.CoveragePercent << "|" << s.ConditionTable[1][15] << "|"
                 << s.ConditionTable[40][17];
             return out.str();
         },
         "0|Prova delle righe|13|12.5|2|9"},
        {"SpemiRid2::ForEachGeneratedRecord", generated,
         [](vrel_test::TempProgram&, const std::string& bytes) {
             std::string out;
             SpemiRid2::ForEachGeneratedRecord(bytes, [&](int k, SpemiRid2::GeneratedRecord&& r) {
                 out += std::to_string(k) + ":" + r.forecastDigits + "|" + r.kind + "|" + r.cost + "|" + r.date + "|" + r.time + "|" +
                        std::to_string(r.numbers[8]) + Joined(r.rows) + " ";
                 // After this true the reader goes on to the second record; k counts the records
                 // from 1.
                 return true;
             });
             return out;
         },
         "1:12121212121210|Ridotto|2,00|01-02-2025|10:00|2[121212121212100][421212121212100] "
         "2:12121212121210|Ridotto|2,00|01-02-2025|10:00|2[121212121212100][421212121212100] "},
        {"RankFileValues (ter.ter)", " 5 \r\n 7,\r\n\r\n 9 \r\n",
         [](vrel_test::TempProgram&, const std::string& bytes) {
             // The blanks around a value and the comma after it are dropped, so " 7," gives "7".
             // The empty line counts as a value of its own, an empty text, which the loop below
             // tells from the end because the optional still holds something.
             RankFileValues values(text::DecodeFileText(bytes));
             Lines read;
             while (auto v = values.Text()) read.push_back(*v);
             return Joined(read);
         },
         "[5][7][][9]"},
        {"CaricaSistema::LoadPicchetto", picchetto,
         [data](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write(data + "picchetto.qmg", bytes);
             // Must agree with the 13 used for the data folder's name, since the picchetto is
             // looked for in the folder of the system's match count.
             t.program.system.MatchCount = 13;
             core::Picchetto p;
             const std::string label = CaricaSistema::LoadPicchetto(t.program, t.program.system, p);
             std::string out = label + "|" + p.HomeTeams[0] + "|" + p.AwayTeams[12] + "|";
             for (int m = 0; m < 13; ++m) out += std::to_string(static_cast<int>(p.PicchettoValues[m][0])) + " ";
             return out;
         },
         "Schedina del: 12-03-2005  N\xC2\xB0 7|SQUADRA 1           |SQUADRA 26          |31 32 33 34 35 36 37 38 39 40 41 42 43 "},
        {"files::ReadLines", "uno\r\n\r\ndue\r\n",
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("prova.txt", bytes);
             return Joined(files::ReadLines(t.program.PathOf("prova.txt"), {1024, 10}).value_or(Lines{"<none>"}));
         },
         "[uno][][due]"},
        {"PerTutti::LoadSystemColumns", store,
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("qmr/s.ss2", bytes);
             const auto rows = PerTutti::LoadSystemColumns(t.program.PathOf("qmr/s.ss2"), 3, false);
             if (!rows) return std::string("<none>");
             std::string out;
             for (const auto& row : *rows)
                 for (auto v : row) out += std::to_string(v);
             return out;
         },
         "124712412412400222222222222200414141414141400"},
        {"ImpostaStampa::SlipRowReader", store,
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("qmr/s.ss2", bytes);
             ImpostaStampa::SlipRowReader reader;
             if (!reader.Open(t.program.PathOf("qmr/s.ss2"), 2)) return std::string("<refused>");
             std::string out = std::to_string(reader.Rows()) + " rows:";
             for (int64_t slip = 1; slip <= reader.Slips(); ++slip) {
                 StampaSingola2::SlipRowMatrix rows{};
                 const int n = reader.ReadSlip(slip, rows);
                 // Rows and cells are counted from 1. ReadSlip returns how many rows it filled,
                 // and stopping there keeps the zeroed rows of a slip that is not full out of the
                 // text.
                 for (int r = 1; r <= n; ++r) {
                     out += " ";
                     for (int c = 1; c <= 15; ++c) out += std::to_string(rows[r][c]);
                 }
             }
             return out;
         },
         "3 rows: 124712412412400 222222222222200 414141414141400"},
        {"GestRidottiP::ListReducedSystems", " 3 \r\n 2 \r\n 4 \r\n 16 \r\n1x\r\n",
         [](vrel_test::TempProgram& t, const std::string& bytes) {
             t.Write("Ridotti/mio.cnp", bytes);
             std::string out;
             // The file gives fixed 3, doubles 2, triples 4 and columns 16 in that order, while
             // the text here puts the triples first; hence "4 2 3 16".
             for (const auto& s : GestRidottiP::ListReducedSystems(t.program.ProgramFolder)) out += s.Name + s.Triples + s.Doubles + s.Fixed + s.Columns;
             return out;
         },
         "mio.cnp 4 2 3 16"},
        {"ComDialog::ParseColumnFile (TXT)", "1X21X21X21X21\r\n2222XXXX1111X\r\n",
         [](vrel_test::TempProgram&, const std::string& bytes) {
             const auto parsed = ComDialog::ParseColumnFile(bytes, 13, ColumnFileFormat::Txt, 0);
             std::string out = parsed.refused ? "refused" : "read";
             for (auto c : parsed.columns) out += " " + std::to_string(c);
             return out;
         },
         "read 105432621841 147258419492", true},
    };
}

}  // namespace line_readers

using namespace line_readers;

// Runs each reader on its text in each form and compares with the same expected text. The traces
// name the reader and the form, which a failure message would otherwise not tell.
TEST(LineReaders, EveryReaderTakesEveryFormOfLineEndAsOne) {
    for (const Member& member : Members()) {
        SCOPED_TRACE(member.name);
        vrel_test::TempProgram t("lines");
        const std::string& expected = member.expected;
        for (const Form& form : kForms) {
            SCOPED_TRACE(form.name);
            const std::string got = member.read(t, InForm(member.crlf, form));
            // The TXT form's lines end at a CR: a file whose lines end in an LF alone is one long line.
            if (member.lfIsData && std::string_view(form.end) == "\n") {
                // Only the form with a bare LF comes here: LF CR also contains a CR, so the TXT
                // reader still finds its lines there and must give the normal result.
                EXPECT_EQ(got, "refused");
                continue;
            }
            EXPECT_EQ(got, expected);
        }
    }
}

// A two-contest selection in any form holds two contests for every one of its readers: the
// statistics read what the selection counts.
TEST(LineReaders, ATwoContestArchiveIsTwoContestsToEveryReader) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        vrel_test::TempProgram t("twocontests");
        t.Write("enal/archivio2.cn2", InForm(kArchive, form));
        const auto lines = archive::ReadArchive(t.program.PathOf("enal/archivio2.cn2"));
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, (Lines{"000105-01-2025 1241241241241  ", "000212-01-2025 2222444411112  "}));
        int32_t counted = 0;
        MovimDeiForm::CountArchiveContests(t.program, counted);
        EXPECT_EQ(counted, 2);
        auto file = Multiuso::OpenArchiveFile(t.program);
        ASSERT_TRUE(file);
        Lines read;
        // Next returns false at the end of the file, so an extra empty line made from a
        // two-character line end would appear in read as a third item.
        for (std::string line; file->Next(line);) read.push_back(line);
        EXPECT_EQ(read, *lines);
    }
}

// In a file whose lines end at LFs a CR elsewhere is a character of its line: a team name of 20
// characters that holds one keeps it, a value of ter.ter that ends in one stays one value, and every
// field after it keeps its place.
TEST(LineReaders, ACrInsideAFieldStaysData) {
    for (const char* end : {"\r\n", "\n", "\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        // The CR after the 6 is followed by a blank, so it is not part of a line end. Taken as
        // one, it would leave a blank line as the third value and push the 7 to fourth place.
        RankFileValues values(std::string(" 5 ") + end + " 6\r " + end + " 7 " + end);
        long long v = 0;
        for (const long long want : {5, 6, 7}) {
            EXPECT_EQ(values.Number(99, v), RankNumberRead::Read);
            EXPECT_EQ(v, want);
        }
        EXPECT_EQ(values.Number(99, v), RankNumberRead::End);
    }
    std::string file;
    for (int m = 1; m <= 13; ++m) file += " 40  30  30 \r\n";
    // FitChars counts the CR among the 20 characters. A reader that cut the name there would see
    // one line more, and the names after it would move down a place: SQUADRA 2 would no longer be
    // the second home team.
    for (int m = 1; m <= 26; ++m) file += (m == 1 ? text::FitChars("CASA\rNOVA", 20) : text::FitChars("SQUADRA " + std::to_string(m), 20)) + "\r\n";
    file += " 7 \r\n12-03-2005\r\n";
    for (const char* end : {"\r\n", "\n", "\r\r\n", "\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        std::string text = file;
        // Moving on by the length of the new end is what lets the loop finish: "\r\r\n" itself
        // contains a CR LF, which a search from the same place would find and replace again
        // without end.
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += std::strlen(end)) text.replace(at, 2, end);
        vrel_test::TempProgram t("crdata");
        t.Write(paths::DataFolderName(13) + "/picchetto.qmg", text);
        t.program.system.MatchCount = 13;
        core::Picchetto p;
        EXPECT_EQ(CaricaSistema::LoadPicchetto(t.program, t.program.system, p), "Schedina del: 12-03-2005  N° 7");
        EXPECT_EQ(p.HomeTeams[0], text::FitChars("CASA\rNOVA", 20));
        EXPECT_EQ(p.HomeTeams[1], text::FitChars("SQUADRA 2", 20));
        EXPECT_EQ(p.AwayTeams[12], text::FitChars("SQUADRA 26", 20));
        // 13 lines of figures, 26 names, the contest number and the date make 41; the CR inside
        // the first name adds none.
        EXPECT_EQ(text::SplitLines(text).size(), 41u);
    }
}

// A block appended to the played register starts a line of its own after a last line of any form,
// ended or not, and leaves no empty line between.
TEST(LineReaders, AnAppendedBlockStartsTheLineAfterTheLastLine) {
    // The system and its single column are both thirteen signs 1, so the appended block ends in a
    // line that cannot be confused with the "x" lines already in the register.
    SpemiRiduci::PlayedSystem played;
    played.Digits = std::string(13, '1');
    SystemColumnStore one;
    one.AppendColumn(std::vector<uint8_t>(13, 1));
    // The register's own line ends: CR LF, or a lone CR as another system's editor leaves them.
    const std::pair<const char*, const char*> registers[] = {{"***\r\n", "x"},    {"***\r\n", "x\r\n"}, {"***\r\n", "x\n"},
                                                             {"***\r\n", "x\r\r\n"}, {"***\r\n", "x\n\r"}, {"***\r\n", "x\r\nx\r"},
                                                             {"***\r", "x\r"},    {"***\r", "x"}};
    for (const auto& [first, last] : registers) {
        SCOPED_TRACE(testing::PrintToString(std::string(first) + last));
        vrel_test::TempProgram t("append");
        t.Write("giocate/c5.cna", std::string(first) + last);
        ASSERT_TRUE(SpemiRiduci::AppendToPlayedRegister(t.Root(), 5, played, one, 13));
        const Lines lines = text::SplitLines(t.Read("giocate/c5.cna"));
        // The search starts at the second line because the register's own first line is also
        // "***"; the next one found is the head of the appended block.
        const auto mark = std::find(lines.begin() + 1, lines.end(), "***");
        const Lines before = std::string_view(last).starts_with("x\r\nx") ? Lines{"***", "x", "x"} : Lines{"***", "x"};
        // If the block were glued to an unended last line, no separate "***" would be found and
        // the whole file would be compared; an empty line in between would show up as an extra
        // item. Both fail here.
        EXPECT_EQ(Lines(lines.begin(), mark), before);
        EXPECT_EQ(lines.back(), std::string(13, '1'));  // the block's column, a line of its own
    }
}
