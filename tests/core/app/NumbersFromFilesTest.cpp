// Integer fields read from files: a number that fits no field ("9e9", "1e300") is refused, never
// converted out of range; the readers it reaches keep to their documented defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "TempProgram.h"
#include "core/app/Fields.h"
#include "core/archive/Ricerca.h"
#include "core/check/WinningColumn.h"
#include "core/conditions/Accoppiate.h"
#include "core/conditions/Debugg.h"
#include "core/conditions/ExportPresets.h"
#include "core/conditions/Ritardi.h"
#include "core/conditions/TopFivePlusFive.h"
#include "core/conditions/TopPicchetti.h"
#include "core/forecast/Picchetto.h"
#include "core/forecast/PicchettoEntry.h"
#include "core/forecast/PicchettoForecasts.h"
#include "core/printing/ReceiptLayout.h"
#include "core/system/SystemFile.h"

using namespace core;

TEST(NumbersFromFiles, WholeNumbersFitTheirFieldOrAreRefused) {
    const struct { const char* text; std::optional<long long> asInt; std::optional<long long> asByte; } cases[] = {
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {" 2.5", 2, 2},  // half to even
        {"3.5", 4, 4},
        {"255", 255, 255},
        {"256", 256, std::nullopt},
        {"-1", -1, std::nullopt},
        {"2147483647", 2147483647, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483648", -2147483648ll, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {" 9e9", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
        {"-9e99", std::nullopt, std::nullopt},
        {"1e-300", 0, 0},
    };
    for (const auto& c : cases) {
        const auto i = text::WholeNumberOf<int32_t>(c.text);
        const auto b = text::WholeNumberOf<uint8_t>(c.text);
        EXPECT_EQ(i ? std::optional<long long>(*i) : std::nullopt, c.asInt) << c.text;
        EXPECT_EQ(b ? std::optional<long long>(*b) : std::nullopt, c.asByte) << c.text;
    }
    EXPECT_EQ(text::WholeNumberOf<long long>("9.2e18"), 9'200'000'000'000'000'000ll);
    EXPECT_EQ(text::WholeNumberOf<long long>("9.3e18"), std::nullopt);
    // The item reader refuses such an item as it refuses the end, and reads on after it.
    text::Reader r("1 9e99 3\r\n");
    int32_t v = 7;
    EXPECT_TRUE(r.Read(v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(r.Read(v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(r.Read(v));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(text::Reader("1e300").Int(), std::nullopt);
}

// Val keeps its reading of ordinary text (leading number, the rest ignored); a number past what a
// double holds reads as an infinity that every checked conversion refuses, and an exponent is read
// with all its digits.
TEST(NumbersFromFiles, ValEdgesAndTheConversionsThatRefuseThem) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct { const char* text; double val; std::optional<int32_t> asInt; } cases[] = {
        {"12abc", 12, 12},          {"  -3.5x", -3.5, -4},       {"abc", 0, 0},           {"", 0, 0},
        {".5", 0.5, 0},             {"1e", 1, 1},                {"1e+", 1, 1},           {"2E3", 2000, 2000},
        {"1e000005", 1e5, 100000},  {"1e-000002", 0.01, 0},      {"+7", 7, 7},            {"1e-400", 0, 0},
        {"1e400", inf, std::nullopt}, {"-1e400", -inf, std::nullopt}, {"1e99999", inf, std::nullopt},
        {"1e0000000000000000000400", inf, std::nullopt}, {"0e99999", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::Val(c.text), c.val) << c.text;
        EXPECT_EQ(text::WholeNumberOf<int32_t>(c.text), c.asInt) << c.text;
        EXPECT_EQ(text::FiniteNumberOf(c.text).has_value(), std::isfinite(c.val)) << c.text;
    }
    EXPECT_EQ(text::WholeNumberOf<long long>("1e400"), std::nullopt);
    EXPECT_EQ(text::RoundHalfEven(text::Val("-1e400")), -9'200'000'000'000'000'000ll) << "saturates like -1e300, never 0";

    // Whole numbers that must stand alone on their line or item.
    const struct { const char* text; std::optional<int32_t> value; } alone[] = {
        {" 42 \r", 42}, {"+5", 5}, {"-5", -5}, {"12abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
        {"1e3", std::nullopt}, {"2.0", std::nullopt}, {"2147483648", std::nullopt}, {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : alone) EXPECT_EQ(text::WholeNumberAlone<int32_t>(c.text), c.value) << c.text;

    // The item readers refuse such numbers and keep their targets.
    text::Reader r("1e400 -1e99999 2.5 1e000003\r\n");
    double d = 7;
    EXPECT_FALSE(r.Read(d));
    EXPECT_FALSE(r.Read(d));
    EXPECT_EQ(d, 7);
    EXPECT_TRUE(r.Read(d));
    EXPECT_EQ(d, 2.5);
    int32_t i = 0;
    EXPECT_TRUE(r.Read(i));
    EXPECT_EQ(i, 1000);
    for (const char* item : {"1e400", "-1e400", "9.3e18"}) {
        text::Reader in(item);
        long long wide = 5;
        EXPECT_EQ(fields::ReadNumber(in, wide), fields::FieldRead::Overflow) << item;
        EXPECT_EQ(wide, 5) << item;
    }
}

// Texts typed into the picchetto entry's boxes reach its rules whole: a figure past any field is
// capped or refused there, never converted out of range (the sanitizer build checks).
TEST(NumbersFromFiles, TypedFiguresReachThePicchettoEntryRulesSafely) {
    for (const char* typed : {"99999999999", "9e9", "-1e400", "1e400", "1e000005"}) {
        // A figure too large is capped; one past any number counts as no number, as an empty box.
        const bool number = std::isfinite(text::Val(typed));
        const auto one = Pronostico3::FixPercentBoxes({typed, "30", ""}, false);
        EXPECT_EQ(one.one, number ? "99" : typed) << typed;
        EXPECT_EQ(one.draw, number ? "1" : "30") << typed;
        EXPECT_EQ(one.two, number ? "0" : "70") << typed;
        const auto draw = Pronostico3::FixPercentBoxes({"30", typed, ""}, true);
        EXPECT_EQ(draw.draw, number ? "100" : typed) << typed;
        EXPECT_EQ(draw.one, number ? "0" : "30") << typed;
        const auto saved = Pronostico3::NormaliseSaveFields({typed, typed, typed, typed});
        EXPECT_EQ(saved.day, "00") << typed;
        EXPECT_EQ(saved.month, "00") << typed;
        EXPECT_EQ(saved.contest, number ? typed : "000") << typed;
        EXPECT_EQ(Statist26::CoverageTarget(text::Val(typed)), text::Val(typed) > 0 ? 100 : 1) << typed;
    }
}

TEST(NumbersFromFiles, AnOutsideExportWithAnExponentLimitIsRefused) {
    const auto* preset = ExportPresets::Find("22");
    ASSERT_NE(preset, nullptr);
    for (const char* limit : {" 9e9", "9e99", "-9e9"}) {
        std::string text = "intestazione\r\nConcorso    N. 21\r\n  Prospetto\r\n";
        text += "01 1234567123456   " + std::string(limit) + std::string(7 - std::string(limit).size(), ' ') + "5    \r\n";
        EXPECT_FALSE(ExportPresets::Read(text, *preset, 1, 13).ok) << limit;
    }
}

TEST(NumbersFromFiles, ArchiveLinesAndRankFilesWithExponents) {
    // An archive line whose year reads "9e99" is a line with no calendar date.
    Ricerca::SearchSettings settings;
    settings.From = 1;
    settings.To = 2;
    const std::vector<std::string> records = {"000105-01-9e99 1111111111111", "000203-01-2025 1111111111111"};
    EXPECT_EQ(Ricerca::Select(records, settings).Indices, (std::vector<std::size_t>{0, 1}));

    vrel_test::TempProgram t("exponents");
    t.program.system.MatchCount = 13;
    // A number in exponent form is a number; one past a byte ends the reading, as it ends the run.
    t.WriteLines("Picchetto13/ter.ter", {"1e0", "2", "0.4e1", "4", "-9e99", "1"});
    const auto c = Debugg::LoadContext(t.program);
    EXPECT_EQ(c.PicchettoSignOrder[1], (std::array<uint8_t, 3>{1, 2, 4}));
    EXPECT_EQ(c.PicchettoSignOrder[2], (std::array<uint8_t, 3>{4, 0, 0}));
}

// Files of random lines of numbers in every form a file may hold, fed to the readers of integer
// fields: none converts out of range (the sanitizer build checks), none crashes.
TEST(NumbersFromFiles, ReadersFuzzedWithOutOfRangeNumbers) {
    static const char* const kItems[] = {"9e9", "1e300", "-9e99", "2147483648", "-2147483649", "1e-300", "65536", "-32769",
                                         "4294967296", "9.3e18", "1", "0", "14", "100", "-1", "x", "", "1e", "0.5",
                                         "1e400", "-1e400", "1e99999", "1e000005"};
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kItems) - 1);
    std::uniform_int_distribution<int> width(1, 20);
    vrel_test::TempProgram t("fuzz");
    t.program.system.MatchCount = 14;
    const auto& folder = t.program.ProgramFolder;
    for (int round = 0; round < 40; ++round) {
        std::string text;
        for (int line = 0; line < 220; ++line) {
            for (int k = width(random); k > 0; --k) (text += ' ') += kItems[pick(random)];
            text += "\r\n";
        }
        for (const char* f : {"fuzz.txt", "top5/salvacv.tx1", "top5/ritardo.txt", "Picchetto/ter.ter"}) t.Write(f, text);
        PicchettoFile::Record record(14);
        FormulaRowArray rows{};
        (void)PicchettoFile::Read(t.program.PathOf("fuzz.txt"), record, &rows);
        CurrentSystem system;
        (void)SystemFile::Read(text, system, 0);
        SystemFile::ReadSummary(text);
        Ricerca::SearchSettings settings;
        Ricerca::LoadSearchSettings(t.program.PathOf("fuzz.txt"), settings);
        Top15::ReadSavedRecords(folder);
        CondizRitardi::TopDelays delays;
        (void)CondizRitardi::LoadTopDelays(folder, 2, delays);
        int32_t header = 0;
        conditions::LoadTopBlocks(folder, "fuzz.txt", 1, 3, &header);
        (void)Accoppiate::ReadPicchetto(t.program.PathOf("fuzz.txt"), 14, 14);
        Spoglio::ReadDrawPercentages(text, 14);
        InposCedolina::PictureCatalogue catalogue;
        (void)InposCedolina::ReadPictureCatalogue(t.program.PathOf("fuzz.txt"), catalogue);
        Debugg::LoadContext(t.program);
        for (const char* code : {"11", "55", "03"})
            if (const auto* preset = ExportPresets::Find(code)) (void)ExportPresets::Read(text, *preset, 10, 14);
    }
    SUCCEED();
}
