// The participants register and sheets, and the prize-pool poster's texts and page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/app/Files.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/shop/Participants.h"
#include "core/shop/Poster.h"

namespace {
namespace fs = std::filesystem;
using namespace core::DatiClienti;
namespace poster = core::Montepremi;

// Each test works on its own folder tree under the system's temporary directory. The process id in
// the name keeps test programs running side by side apart. Tests inside one process share the
// path, so it is emptied before and after each of them.
class ShopFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vrel-shop-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "enal");
        fs::create_directories(root / "qmr");
        fs::create_directories(root / "andor");
    }
    void TearDown() override { fs::remove_all(root); }
    // A failed assertion leaves only this helper: the failure is recorded, but the calling test
    // goes on without the file.
    void Write(const std::string& rel, const std::string& text) { ASSERT_TRUE(core::files::WriteAtomic(root / rel, text)); }
    // A file that gives no text comes back as a marker, so the comparison fails and shows it.
    std::string Read(const fs::path& p) { return core::files::ReadText(p, core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
    fs::path root;
};

TEST_F(ShopFiles, RegisterKeepsAwkwardValuesAndDropsRowsWithoutName) {
    // Commas, quotes and leading blanks would be lost by a reader that splits or trims its lines.
    // Row "2" has every value but the name, which shows that the name alone decides whether a row
    // is kept.
    const std::vector<RegisterRow> rows = {
        {"1", {"Rossi, Mario", "\"06\" 123", "  Via Roma, 3", "paga, \"sempre\""}},
        {"2", {"", "333", "nessuno", "riga vuota"}},
        {"7", {" Bianchi", "", "", ""}},
    };
    const fs::path file = RegisterPath(root);
    ASSERT_TRUE(SaveRegister(file, rows));
    // Two named rows at five lines each (number, name, phone, address, notes) make 10.
    EXPECT_EQ(core::text::CountLines(Read(file)), 10u) << "five lines a participant, the nameless row not written";
    const auto back = LoadRegister(file);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Number, "1");
    EXPECT_EQ(back[0].Participant, rows[0].Participant);
    EXPECT_EQ(back[1].Number, "7") << "numbers keep their gaps";
    EXPECT_EQ(back[1].Participant.Name, " Bianchi");
}

TEST_F(ShopFiles, RegisterAndSheetReadersTakeWhatTheyFind) {
    EXPECT_TRUE(LoadRegister(root / "enal/nothing.txt").empty());
    // A register cut short in its last record keeps the values it has.
    Write("enal/Clienti.txt", "1\r\nVerdi\r\n555\r\nVia\r\n\r\n2\nNeri\n");
    // The first record ends its lines with CR LF and the second with LF alone, and both are read.
    // The empty notes line of "Verdi" counts as a line; skipped, it would shift the record that
    // follows.
    const auto rows = LoadRegister(RegisterPath(root));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Participant.Name, "Neri");
    EXPECT_EQ(rows[1].Participant.Phone, "");
    // A line break inside a value never splits a saved record.
    ASSERT_TRUE(SaveSheet(root / "qmr/a.par", {{"Uno\nDue", "", "", ""}}));
    // A sheet record has no number line, so it takes four lines. The break inside the name would
    // make a fifth and shift every value after it.
    EXPECT_EQ(core::text::CountLines(Read(root / "qmr/a.par")), 4u);
}

TEST_F(ShopFiles, SheetWritesEveryRowAndReadsBackOnlyNamedOnes) {
    const fs::path file = root / "qmr/prova.par";
    ASSERT_TRUE(SaveSheet(file, {{"", "", "", ""}}));
    // An empty row still takes its four lines in the file; only the reader leaves it out.
    EXPECT_EQ(Read(file), "\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(LoadSheet(file).empty());
    ASSERT_TRUE(SaveSheet(file, {{"Anna, B.", "1", "", "x"}, {"", "", "", ""}, {"Carlo", "", "via \"C\"", ""}}));
    const auto back = LoadSheet(file);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Name, "Anna, B.");
    EXPECT_EQ(back[1].Address, "via \"C\"");
}

TEST_F(ShopFiles, FailedWriteIsReported) {
    // A directory that isn't empty stands where the register should go, so no file can replace it,
    // even when the tests run with full permissions.
    fs::create_directories(root / "enal/Clienti.txt/blocked");
    std::string error;
    EXPECT_FALSE(SaveRegister(root / "enal/Clienti.txt", {{"1", {"A", "", "", ""}}}, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ShopFiles, SheetListOrdersSystemsThenSchemesAndSelectsTheCurrentSystem) {
    Write("qmr/Zeta.SSE", "");
    Write("qmr/alfa.sse", "");
    Write("qmr/alfa.par", "");
    Write("qmr/note.txt", "");
    Write("andor/Croce.sck", "");
    auto list = FillSheetList(root, "ZETA");
    // Names are listed in lower case and the .sse systems come before the .sck schemes; by name
    // alone "croce.sck" would stand second. The .par and .txt files are not listed.
    EXPECT_EQ(list.Entries, (std::vector<std::string>{"alfa.sse", "zeta.sse", "croce.sck"}));
    // The index counts from 0, and "ZETA" matches without its extension and whatever its case.
    EXPECT_EQ(list.Selected, 1);
    list = FillSheetList(root, "Nuovo");
    ASSERT_EQ(list.Entries.size(), 4u);
    EXPECT_EQ(list.Entries.back(), "Nuovo.sse") << "an unsaved system gets its entry unchanged";
    // The added entry goes after the schemes too, so it is the fourth, index 3.
    EXPECT_EQ(list.Selected, 3);
}

TEST_F(ShopFiles, SheetLocationsStayInTheirFolders) {
    Write("qmr/Alfa.par", "");
    auto at = SheetFor(root, "alfa.sse");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->SheetName, "alfa");
    EXPECT_EQ(at->File, root / "qmr/Alfa.par") << "found whatever the case of its letters";
    at = SheetFor(root, "croce.sck");
    ASSERT_TRUE(at);
    // No such sheet has been written: the location is given all the same, in the folder that
    // belongs to the extension.
    EXPECT_EQ(at->File, root / "andor/croce.par");
    EXPECT_FALSE(SheetFor(root, "alfa.txt"));
    // Both kinds of separator are refused, since a name with a path in it could lead out of the
    // two folders.
    EXPECT_FALSE(SheetFor(root, "../../etc/x.sse"));
    EXPECT_FALSE(SheetFor(root, "..\\x.sse"));
    // Without a dot there is no name before the extension.
    EXPECT_FALSE(SheetFor(root, "sse"));
}

TEST(Participants, SortComparesNumbersAsNumbersAndKeepsRowsWhole) {
    std::vector<std::array<std::string, 5>> rows = {
        {"1", "Zeno", "10", "", ""}, {"2", "anna", "9", "", ""}, {"3", "Bruno", "abc", "", ""}, {"4", "Carla", "9", "", ""}};
    // Column 2 in ascending order gives 9, 9, 10, "abc": the cell that is no number ends up after
    // the numbers. Compared as text, "10" would come before "9".
    SortRows(rows, 2, true);
    EXPECT_EQ(rows[0][0], "2");
    EXPECT_EQ(rows[1][0], "4") << "equal cells keep their order";
    EXPECT_EQ(rows[2][0], "1") << "10 after 9 as numbers";
    EXPECT_EQ(rows[3][0], "3");
    // Descending order tells capitals from small letters: "anna" comes first because 'a' has a
    // higher code than 'Z', then Zeno, Carla and Bruno.
    SortRows(rows, 1, false);
    EXPECT_EQ(rows[0][1], "anna");
    EXPECT_EQ(rows[3][1], "Bruno");
}

TEST(Participants, QuestionAndPrintedLines) {
    EXPECT_EQ(DeleteQuestionLine("7"), "Eliminare la Riga N° =  7");
    EXPECT_EQ(DeleteQuestionLine(""), "");
    EXPECT_EQ(DeleteQuestionLine("x"), "");
    const std::string line = PrintLine("Un nome molto lungo che non entra", "0612345678901234567890", "Via");
    EXPECT_EQ(core::text::CharCount(line), 81u);
    // Four blanks of margin and 29 characters of the name fill the first 33 columns; longer names
    // are cut.
    EXPECT_EQ(line.substr(0, 33), "    Un nome molto lungo che non e");
    // The phone keeps 19 of its 22 digits, which leaves 81 - 33 - 19 = 29 columns for the rest of
    // the line.
    EXPECT_EQ(line.substr(33, 19), "0612345678901234567");
    EXPECT_EQ(PrintLine("", "", ""), std::string(81, ' '));
    // The accented letter takes two bytes in UTF-8. Padding counted in bytes would leave this line
    // one character short, at 80.
    EXPECT_EQ(core::text::CharCount(PrintLine("Niccolò", "", "")), 81u);
}

TEST_F(ShopFiles, PosterTextsLoadOverDefaultsAndRoundTrip) {
    poster::PosterTexts texts;
    poster::LoadPoster(poster::PosterPath(root), texts);
    EXPECT_EQ(texts, poster::PosterTexts{}) << "no file keeps the defaults";

    texts.Text1[1] = "Vinto qui, e \"bene\"";
    texts.Text1[2] = "";
    texts.TextT[5] = "9.999";
    texts.TextQ[0] = "3";
    ASSERT_TRUE(poster::SavePoster(poster::PosterPath(root), texts));
    const auto lines = core::text::SplitLines(Read(root / "enal/montepremi.txt"));
    // Three texts, six amounts and six counts, one a line: TextT[5] is at index 3 + 5 = 8 and
    // TextQ[0] at 3 + 6 = 9.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "\"16-06-1960\"");
    // The empty field keeps its line as a bare pair of quotes, so the fields after it stay in
    // place.
    EXPECT_EQ(lines[2], "\"\"");
    EXPECT_EQ(lines[8], "\"9.999\"") << "amounts on lines 4 to 9";
    EXPECT_EQ(lines[9], "\"3\"") << "counts on lines 10 to 15";

    poster::PosterTexts back;
    poster::LoadPoster(poster::PosterPath(root), back);
    EXPECT_EQ(back.Text1[1], texts.Text1[1]);
    EXPECT_EQ(back.Text1[2], "Per Vincere bisogna Giocare!!!") << "an emptied field shows its default again";
    EXPECT_EQ(back.TextT[5], "9.999");
    EXPECT_EQ(back.TextQ[0], "3");
}

TEST(Poster, WideningRowsAndShopLines) {
    // Widening adds the same number of blanks on both sides, half the shortfall rounded up. 39 to
    // 40 lacks one, gets one a side and ends at 41; 45 is already past 40 and stays as it is.
    struct { std::size_t length, width, wide; } cases[] = {{39, 40, 41}, {40, 40, 40}, {45, 40, 45}, {38, 40, 40}, {0, 30, 30}, {29, 30, 31}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'a');
        const std::string wide = poster::Widen(text, c.width);
        EXPECT_EQ(wide.size(), c.wide) << c.length;
        // An empty text is found at position 0 of any string, so its place says nothing.
        if (c.length > 0) {
            EXPECT_EQ(wide.find(text), (c.wide - c.length) / 2) << c.length;
        }
    }
    EXPECT_EQ(poster::RowText(1, "0", "1.234.567"), "13  0    €.1.234.567");
    // A category of one digit is followed by four blanks where "13" has two.
    EXPECT_EQ(poster::RowText(3, "2", "5"), "9    2    €.5");
    EXPECT_EQ(poster::RowText(6, "", ""), "3        €.");
    const std::string hyphens = std::string(26, ' ') + std::string(20, '-');
    // Kind 5 shows the shop's own text. With that text empty, or with a kind outside 1 to 5, a
    // line of hyphens takes its place.
    EXPECT_EQ(poster::ShopKindLine(1, "x"), "Ricevitoria di:");
    EXPECT_EQ(poster::ShopKindLine(4, ""), "Edicola di:");
    EXPECT_EQ(poster::ShopKindLine(5, "Circolo di:"), "Circolo di:");
    EXPECT_EQ(poster::ShopKindLine(5, ""), hyphens);
    EXPECT_EQ(poster::ShopKindLine(0, "x"), hyphens);
    EXPECT_EQ(poster::ShopKindLine(6, "x"), hyphens);
}

TEST(Poster, PageLayout) {
    core::ProgramSettings shop;
    poster::PosterTexts texts;
    auto page = poster::Layout(texts, shop, "0.1.0");
    ASSERT_EQ(page.Rects.size(), 4u);
    EXPECT_EQ(page.Rects[2].x1, 1390);
    // No shop name: no shop lines at all.
    ASSERT_EQ(page.Texts.size(), 3u + 1 + 6 + 2);
    // Without a shop, indexes 0 to 2 are the head, 3 the date line, 4 to 9 the category rows and
    // 10 and 11 the closing lines.
    EXPECT_EQ(page.Texts[2].Text, "  Morvellina. 0.1.0");
    EXPECT_EQ(page.Texts[3].Text, "Vincite del    16-06-1960");
    for (int k = 1; k <= 6; ++k) {
        const auto& row = page.Texts[3 + k];
        EXPECT_EQ(row.x, 20);
        EXPECT_EQ(row.y, 500 + 300 * k);
        EXPECT_EQ(row.Size, 72);
        // Searching backwards from position 0 can match only there, so this tests how the row
        // begins.
        EXPECT_EQ(row.Text.rfind(std::string(poster::kCategoryLabels[k - 1]) + "  ", 0), 0u);
    }
    EXPECT_EQ(page.Texts[4].Text, "13  0    €.1.234.567");
    EXPECT_EQ(page.Texts[10].Back, poster::Rgb(255, 0, 0));
    // The shortfall of 5 rounds up to 3 blanks a side: 35 + 6 = 41.
    EXPECT_EQ(page.Texts[10].Text.size(), 41u) << "35 characters widened past 40";
    EXPECT_EQ(page.Texts[11].Font, "Courier New");
    EXPECT_EQ(page.Texts[11].Text.size(), 30u);

    shop.ShopName = "Da Gino";
    shop.ShopKind = 2;
    shop.ShopAddress = "Roma 1";
    shop.ShopPhone = "06 1";
    page = poster::Layout(texts, shop, "1.2.3");
    // The 12 texts from before and five shop lines, put in at index 3, which moves the date line
    // and all that follows by five.
    ASSERT_EQ(page.Texts.size(), 17u);
    EXPECT_EQ(page.Texts[3].Text, "Bar di:");
    EXPECT_EQ(page.Texts[5].Text, "Via: Roma 1");
    EXPECT_EQ(page.Texts[5].y, 150);
    EXPECT_EQ(page.Texts[7].Text, "Telefono: 06 1");
}

}  // namespace

namespace {
TEST(Participants, PrintoutOfAnEmptySheet) {
    const auto lines = core::DatiClienti::Printout(std::string(core::DatiClienti::kSheetTitle) + "prova.sse", "14/12/2026",
                                                   {"Nome e Cognome", "Telefono", "Indirizzo"}, {{"", "", ""}});
    // The sheet's only row is empty and is still printed, as a line of 81 blanks at index 6.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].Text, "           Scheda Partecipanti al Sistema = prova.sse");
    EXPECT_EQ(lines[1].Size, 14);
    EXPECT_EQ(lines[2].Text, "    14/12/2026");
    EXPECT_EQ(lines[4].Text.substr(0, 18), "    Nome e Cognome");
    EXPECT_TRUE(lines[4].Bold);
    EXPECT_EQ(lines[6].Text, std::string(81, ' '));
    EXPECT_FALSE(lines[6].Bold);
}
}  // namespace
