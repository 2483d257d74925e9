#include "core/app/PerTutti.h"
#include "core/app/LineScrambler.h"

#include <gtest/gtest.h>

#include <random>

#include "TempProgram.h"

namespace fs = std::filesystem;
namespace PerTutti = core::PerTutti;
using vrel_test::TempProgram;

namespace {
void Touch(const fs::path& file, int secondsAgo) {
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(core::files::WriteAtomic(file, "x"));
    const auto stamp = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
                       std::chrono::seconds(secondsAgo);
    fs::last_write_time(file, stamp);
}
}  // namespace

TEST(FindNewestSavedFile, PrefixSuffixAndTime) {
    TempProgram t("newest");
    const auto dir = t.Root() / "export";
    Touch(dir / "c25_stt_a.qmr", 100);
    Touch(dir / "C25_STT_B.QMR", 100);
    Touch(dir / "c25_stt_x.txt", 0);        // wrong ending
    Touch(dir / ".c25_stt_hidden.qmr", 0);  // hidden
    Touch(dir / "c25_sttqmr.qmr", 500);
    Touch(dir / "altro_file.qmr", 0);       // other prefix
    fs::create_directories(dir / "c25_stt_dir.qmr");
    const std::string folder = dir.string() + "/";
    // Same second: the last in name order wins, named in lower case.
    EXPECT_EQ(PerTutti::FindNewestSavedFile(t.Root(), folder, "C25_STT_"), (dir / "c25_stt_b.qmr").string());
    // Only the last three characters are tested: "xqmr" is accepted.
    Touch(dir / "c25_stt_xqmr", 10);
    Touch(dir / "C25_STT_B.QMR", 200);
    EXPECT_EQ(PerTutti::FindNewestSavedFile(t.Root(), folder, "c25_stt_"), (dir / "c25_stt_xqmr").string());
    // A relative folder lies below the program folder, written with either separator.
    EXPECT_EQ(PerTutti::FindNewestSavedFile(t.Root(), "export\\", "c25_stt_"), (dir / "c25_stt_xqmr").string());
    // A prefix shorter than eight characters matches only a name no longer than itself.
    Touch(dir / "abcqmr", 0);
    EXPECT_EQ(PerTutti::FindNewestSavedFile(t.Root(), folder, "ABCqmr"), (dir / "abcqmr").string());
    EXPECT_EQ(PerTutti::FindNewestSavedFile(t.Root(), folder, "zzz_stt_"), "");
    EXPECT_EQ(PerTutti::FindNewestSavedFile(t.Root(), (t.Root() / "missing").string(), "c25_stt_"), "");
    EXPECT_EQ(PerTutti::FindNewestSavedFile(t.Root(), "C:\\vrelcamp\\VC_Utente\\", "c25_stt_"), "");
}

TEST(MergedRowStore, RowsComeBackAsWritten) {
    PerTutti::StoreRow row{1, 7, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1};
    EXPECT_EQ(PerTutti::PlainLine(row, true), "172222222222201");
    EXPECT_EQ(PerTutti::PlainLine(row, false), "172222222222200");

    TempProgram t("store");
    const auto file = PerTutti::StoreFile(t.Root(), "qmr3");
    std::vector<PerTutti::StoreRow> rows(6, row);
    rows[5] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0};
    ASSERT_TRUE(PerTutti::SaveSystemColumns15(file, rows, true));
    for (const auto& line : t.Lines("qmr/qmr3.ss2")) {
        EXPECT_EQ(line.size(), 15u);
        EXPECT_EQ(line.find_first_of(",\" "), std::string::npos) << line;
        EXPECT_NE(line, "172222222222201");
    }
    // Merged rows: a file shorter than the count leaves the missing rows zero.
    auto back = PerTutti::LoadSystemColumns(file, 10, true);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 10u);
    EXPECT_EQ((*back)[0], row);  // the print flag survives
    EXPECT_EQ((*back)[5], rows[5]);
    EXPECT_EQ((*back)[9], PerTutti::StoreRow{});
    // Plain columns: a missing line is a failure.
    EXPECT_FALSE(PerTutti::LoadSystemColumns(file, 10, false));

    ASSERT_TRUE(PerTutti::SaveSystemColumns(file, rows));
    back = PerTutti::LoadSystemColumns(file, 6, false);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0][14], 0);  // written with flag "0"

    EXPECT_FALSE(PerTutti::LoadSystemColumns(file, -1, true));
    EXPECT_FALSE(PerTutti::LoadSystemColumns(file, PerTutti::kMaxStoreRows + 1, true));
    EXPECT_FALSE(PerTutti::LoadSystemColumns(PerTutti::StoreFile(t.Root(), "nessuno"), 1, true));
    EXPECT_TRUE(PerTutti::StoreFile(t.Root(), "../fuori").empty());
    EXPECT_FALSE(PerTutti::SaveSystemColumns(PerTutti::StoreFile(t.Root(), "../fuori"), rows));
    // A cell that is no digit fails the write and leaves an empty store.
    rows[2][3] = 12;
    EXPECT_FALSE(PerTutti::SaveSystemColumns(file, rows));
    EXPECT_EQ(t.Read("qmr/qmr3.ss2"), "");
}

TEST(MergedRowStore, ScramblerIsExactlyReversibleAndFileSafe) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> printable(0x20, 0x7E), length(0, 40);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string plain;
        for (int i = length(random); i > 0; --i) plain += static_cast<char>(printable(random));
        if (trial % 2 == 0) plain = std::to_string(random()).substr(0, 15);  // the store's own lines
        std::string line = plain;
        core::zCriptaStringha::ScrambleText(line);
        ASSERT_EQ(line.size(), plain.size());
        // No separator appears that was not there already.
        for (std::size_t i = 0; i < line.size(); ++i) {
            const bool separator = line[i] == ',' || line[i] == '"' || line[i] == ' ';
            ASSERT_TRUE(!separator || line[i] == plain[i]) << plain;
        }
        core::zCriptaStringha::UnscrambleText(line);
        ASSERT_EQ(line, plain);
    }
    std::string digits = "000000000000000";
    core::zCriptaStringha::ScrambleText(digits);
    EXPECT_NE(digits.find_first_not_of(digits[0]), std::string::npos);  // equal digits do not repeat
}
