// The files the shop writes and reads back: each writer's largest file, computed from the catalogue
// and the program's own limits, lies within the bound its readers read under; where a writer could
// pass it, the writer refuses first and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../app/TempProgram.h"
#include "core/app/CostText.h"
#include "core/engine/ReducedCatalogue.h"
#include "core/printing/ReceiptLayout.h"
#include "core/shop/CounterGeneration.h"
#include "core/shop/Participants.h"
#include "core/shop/Poster.h"
#include "core/shop/SpemiRiduci.h"
#include "core/shop/SplitExpansion.h"
#include "core/shop/SplitSystem.h"

namespace {

namespace fs = std::filesystem;
namespace files = core::files;
namespace split = core::SpemiRid2;

// The most rows a catalogue system gives a reduced sistemino or a counter system: the plain
// systems of either guarantee that the expansion looks up (at most 8 triples and 14 doubles),
// counted from the files as they are written, not from their names.
long long LargestCatalogueRows() {
    long long largest = 0;
    for (int slot = 1; slot <= core::Multiuso::kReducedCatalogueSlots; ++slot) {
        const std::string_view listed = core::Multiuso::ReducedCatalogueSlot(slot);
        const auto name = core::Multiuso::ParseReducedSystemName(listed);
        if (!name || !name->Plain() || name->triples > 8 || name->doubles > 14) continue;
        core::ReadyReducedSystem rows;
        largest = std::max<long long>(largest, core::Multiuso::ReadReducedSystemFile(VREL_DATA, listed.substr(0, listed.size() - 4), name->triples, rows));
    }
    return largest;
}

// The longest head a record can have: 14 forecast digits, the longest kind, the cost of more
// columns than any system has, and every count at its widest.
std::uintmax_t LargestRecordHead() {
    split::GeneratedRecord r;
    r.forecastDigits = std::string(14, '7');
    r.kind = "Ridotto Garanzia  12";
    r.cost = core::Midi::FormatCost(4'782'969, 1000.0);
    r.date = "31/12/2026";
    r.time = "23:59:59";
    r.numbers.fill(-2'147'483'647);
    return split::GeneratedRecordHeadBytes(r);
}

split::Cells AllTriples() {
    split::Cells c{};
    c.fill(7);
    return c;
}

TEST(ShopFileBounds, EveryWriterStaysWithinItsReadersBound) {
    const long long rows = LargestCatalogueRows();
    ASSERT_GE(rows, 23'328) << "the catalogue's 8 triples and 6 doubles";
    const std::uintmax_t head = LargestRecordHead();
    const std::uintmax_t sistemini = split::kMaxSistemini, counterSystems = core::StampaSingola::kMaxSystems;
    const std::uintmax_t reducedRecord = head + static_cast<std::uintmax_t>(rows) * split::kRowLineBytes;
    const std::uintmax_t splitLimit = split::ExpansionInput{}.maxFileBytes;
    // A sistemino's marker line holds its grid column, 2003 at most.
    const std::uintmax_t checkBlock = 8 + static_cast<std::uintmax_t>(rows) * split::kRowLineBytes;
    const std::uintmax_t forecastLine = 14 + 2;

    // The longest split-system file: every sistemino a triple everywhere, under a guarantee of 14.
    split::SplitSystem largestSplit;
    largestSplit.forecast = AllTriples();
    largestSplit.QuoteCount = split::kMaxShares;
    largestSplit.sistemini.assign(split::kMaxSistemini, {AllTriples(), "14"});
    // The longest register block: the widest head, and the most columns a fitted system may expand
    // to, a line of 14 digits each; measured on a block of one column as the register takes it.
    vrel_test::TempProgram t("bounds_table");
    core::SpemiRiduci::PlayedSystem played;
    played.Digits = std::string(14, '7');
    played.Description = "Ridotto Garanzia 13";
    played.CostText = core::Midi::FormatCost(core::SpemiRiduci::kMaxExpandedColumns, 1000.0);
    played.Date = "31/12/2026", played.Time = "23:59:59";
    played.Doubles = played.Triples = played.Columns = -2'147'483'647;
    played.GuaranteeNumber = played.NameNumber = played.Shares = played.Il9ColumnCount = -2'147'483'647;
    core::SystemColumnStore one;
    one.AppendColumn(std::vector<uint8_t>(14, 7));
    ASSERT_TRUE(core::SpemiRiduci::AppendToPlayedRegister(t.Root(), 1, played, one, 14));
    const std::uintmax_t columnLine = 14 + 2;
    const std::uintmax_t registerBlock =
        fs::file_size(t.program.PathOf("giocate/c1.cna")) + (core::SpemiRiduci::kMaxExpandedColumns - 1) * columnLine;

    // The poster's texts as the window's fields take them: a line edit holds 32,767 characters, one
    // byte each in the file (a quote kept as it is).
    namespace mp = core::Montepremi;
    mp::PosterTexts widest;
    const auto widen = [](auto& fields) {
        for (auto& f : fields) f.assign(32'767, '"');
    };
    widen(widest.Text1), widen(widest.TextT), widen(widest.TextQ);
    ASSERT_TRUE(mp::SavePoster(mp::PosterPath(t.Root()), widest));

    // The receipt's settings at their longest: every colour the widest and each advertising line as
    // long as its edit takes, one byte a character in the file.
    namespace rc = core::InposCedolina;
    rc::ReceiptSettings receipt;
    receipt.Colours.fill(0xFFFFFF);
    for (auto& line : receipt.Adverts) line.assign(rc::kAdvertChars, 'a');
    ASSERT_TRUE(rc::SaveReceiptSettings(t.program, receipt));
    std::string refused;
    const rc::ReceiptSettings readBack = rc::LoadReceiptSettings(t.program, &refused);
    EXPECT_EQ(refused, "");
    EXPECT_TRUE(readBack.Adverts == receipt.Adverts) << "the advertising lines read back whole";
    EXPECT_EQ(readBack.Colours[13], 0xFFFFFFu);

    struct Kind {
        const char* file;
        std::uintmax_t writersLargest;
        std::uintmax_t readersBound;
    };
    const Kind kinds[] = {
        // The expansion refuses a split whose files would pass its limit.
        {"giocate/cprova.txt of a split system", std::min(sistemini * reducedRecord, splitLimit), files::ReadBounds::GeneratedPlay.Bytes()},
        {"giocate/spoglio.txt of a split system", std::min(sistemini * checkBlock, splitLimit), files::ReadBounds::GeneratedPlay.Bytes()},
        {"giocate/prono.txt of a split system", sistemini * forecastLine, files::ReadBounds::GeneratedPlay.Bytes()},
        // A counter system is a catalogue system, an integral one (one row) or a slip of a few columns.
        {"giocate/cprova.txt of the counter systems", counterSystems * reducedRecord, files::ReadBounds::GeneratedPlay.Bytes()},
        {"giocate/prono.txt of the counter systems", counterSystems * forecastLine, files::ReadBounds::GeneratedPlay.Bytes()},
        // The register grows a block a play and refuses the block that would pass its bound; an
        // empty register always takes the largest block.
        {"one block of giocate/c<contest>.cna", registerBlock, files::ReadBounds::PlayedRegister.Bytes()},
        {"piramide/<name>.ssr", split::SplitSystemText(largestSplit).size(), files::ReadBounds::SplitSystem.Bytes()},
        {"enal/montepremi.txt", fs::file_size(mp::PosterPath(t.Root())), mp::kPosterBytes},
        {"piramide/cedolag.txt", fs::file_size(t.program.PathOf("piramide/cedolag.txt")), files::ReadBounds::Settings.Bytes()},
    };
    for (const Kind& k : kinds) EXPECT_LE(k.writersLargest, k.readersBound) << k.file;
    // Unrefused, the largest split would write files its readers refuse: the limit is what keeps it.
    EXPECT_GT(sistemini * reducedRecord, files::ReadBounds::GeneratedPlay.Bytes());
}

// 400 sistemini of 8 triples and 6 doubles would write 158 MB: refused before a row is built,
// pointing at the first sistemino past the limit. The limit counts the bytes exactly.
TEST(ShopFileBounds, ASplitWhoseFilesWouldPassTheBoundIsRefused) {
    const split::Cells shape = {7, 7, 7, 7, 7, 7, 7, 7, 3, 5, 6, 3, 5, 6};
    const std::vector<split::Sistemino> large(400, {shape, "13"});
    split::ExpansionInput in;
    in.matchCount = 14;
    in.sistemini = large;
    const split::ExpansionOutcome refused = split::ExpandSistemini(VREL_DATA, in);
    EXPECT_NE(refused.error.find("128 MB dal sistemino N°"), std::string::npos) << refused.error;
    EXPECT_FALSE(refused.advice.empty());
    EXPECT_EQ(refused.failedRow, 18);
    const long long perSistemino = 23'328 * static_cast<long long>(split::kRowLineBytes);
    EXPECT_EQ(refused.failedColumn - 3, static_cast<int>(files::ReadBounds::GeneratedPlay.Bytes() / perSistemino) + 1);
    EXPECT_TRUE(refused.cprova.empty() && refused.spoglio.empty() && refused.sistemini.empty());

    const std::vector<split::Sistemino> small = {{{3, 1, 7, 4, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "13"}, {{7, 1, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "14"}};
    in.sistemini = small;
    const split::ExpansionOutcome whole = split::ExpandSistemini(VREL_DATA, in);
    ASSERT_TRUE(whole.error.empty()) << whole.error;
    in.maxFileBytes = std::max(whole.cprova.size(), whole.spoglio.size());
    EXPECT_TRUE(split::ExpandSistemini(VREL_DATA, in).error.empty()) << "a file of exactly the limit";
    --in.maxFileBytes;
    EXPECT_EQ(split::ExpandSistemini(VREL_DATA, in).failedColumn, 5);
}

// The register of a contest takes blocks up to its bound, without being read, and refuses the
// block that would pass it: the register stays whole and the caller hears why.
TEST(ShopFileBounds, TheRegisterRefusesTheBlockThatWouldPassItsBound) {
    vrel_test::TempProgram t("register_bound");
    core::SpemiRiduci::PlayedSystem played;
    played.Digits = "1374";
    played.Date = "14/12/2026";
    played.Time = "18:00:00";
    core::SystemColumnStore columns;
    columns.AppendColumn(std::vector<uint8_t>(14, 1));
    const fs::path reg = t.program.PathOf("giocate/c21.cna");
    ASSERT_TRUE(core::SpemiRiduci::AppendToPlayedRegister(t.Root(), 21, played, columns, 14));
    const std::uintmax_t block = fs::file_size(reg);
    // A register of the user's whose last line has no end, one block short of the bound (sparse).
    const std::uintmax_t bound = files::ReadBounds::PlayedRegister.Bytes();
    fs::resize_file(reg, bound - block - 2);
    {
        std::fstream f(reg, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(bound - block - 3));
        f.put('x');
    }
    std::string error;
    ASSERT_TRUE(core::SpemiRiduci::AppendToPlayedRegister(t.Root(), 21, played, columns, 14, &error)) << error;
    EXPECT_EQ(fs::file_size(reg), bound);
    std::ifstream in(reg, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(bound - block - 3));
    std::string joint(8, '\0');
    in.read(joint.data(), 8);
    EXPECT_EQ(joint, "x\r\n***\r\n") << "the block starts a line of its own";
    EXPECT_FALSE(core::SpemiRiduci::AppendToPlayedRegister(t.Root(), 21, played, columns, 14, &error));
    EXPECT_NE(error.find("256 MB: c21.cna"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(reg), bound);
}

// The participants' register and a sheet: the most participants the readers take are saved and
// read back whole; one more, or more bytes than they read, is refused and the old file stays. The
// poster's texts likewise.
TEST(ShopFileBounds, ParticipantsAndPosterFilesAreNeverSavedPastWhatIsRead) {
    namespace dc = core::DatiClienti;
    vrel_test::TempProgram t("participants_bound");
    const fs::path reg = dc::RegisterPath(t.Root());
    const fs::path sheet = t.program.PathOf("qmr/prova.par");
    std::vector<dc::RegisterRow> rows;
    for (int i = 1; i <= dc::kMaxParticipants; ++i) rows.push_back({std::to_string(i), {"Nome " + std::to_string(i), "0", "Via", ""}});
    std::vector<dc::ParticipantRecord> sheetRows;
    for (const auto& r : rows) sheetRows.push_back(r.Participant);
    std::string error;
    ASSERT_TRUE(dc::SaveRegister(reg, rows, &error)) << error;
    ASSERT_TRUE(dc::SaveSheet(sheet, sheetRows, &error)) << error;
    EXPECT_EQ(dc::LoadRegister(reg).size(), rows.size());
    EXPECT_EQ(dc::LoadSheet(sheet).size(), sheetRows.size());
    const auto kept = t.Read("enal/Clienti.txt");

    struct Case {
        const char* name;
        std::function<bool(std::string*)> save;
        std::string_view says;
    };
    auto more = rows;
    more.push_back({"20001", {"Ultimo", "", "", ""}});
    auto moreSheet = sheetRows;
    moreSheet.push_back({});  // an empty row is written too
    auto heavy = rows;
    heavy.resize(10);
    heavy[0].Participant.Notes.assign(dc::kMaxParticipantsBytes, 'n');
    const Case cases[] = {
        {"one participant more", [&](std::string* e) { return dc::SaveRegister(reg, more, e); }, "20000 partecipanti"},
        {"one sheet row more", [&](std::string* e) { return dc::SaveSheet(sheet, moreSheet, e); }, "20000 partecipanti"},
        {"notes longer than the file may be", [&](std::string* e) { return dc::SaveRegister(reg, heavy, e); }, "8 MB"},
        {"a poster text longer than the file may be", [&](std::string* e) {
             core::Montepremi::PosterTexts texts;
             texts.Text1[1].assign(core::Montepremi::kPosterBytes, 'p');
             return core::Montepremi::SavePoster(core::Montepremi::PosterPath(t.Root()), texts, e);
         }, "1 MB: montepremi.txt"},
        {"advertising lines longer than the receipt's settings may be", [&](std::string* e) {
             core::InposCedolina::ReceiptSettings receipt;
             receipt.Adverts[2].assign(files::ReadBounds::Settings.Bytes(), 'p');
             return core::InposCedolina::SaveReceiptSettings(t.program, receipt, e);
         }, "1 MB: cedolag.txt"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(c.save(&error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_EQ(t.Read("enal/Clienti.txt"), kept);
    EXPECT_EQ(dc::LoadSheet(sheet).size(), sheetRows.size());
}

}  // namespace
