/*
 * Test support for code that saves and loads systems: it gives a test a disposable folder on disk,
 * in-memory state that differs from a fresh system, and a ready-made saved system to load. A test
 * usually builds a TempProgram first, then fills its system or its columns, and passes its
 * ProgramFolder to SaveColumnSystem when another system must already be there. The fillers change
 * only the object they are given, while SaveColumnSystem works through a Program of its own and
 * leaves its result on disk. Tables are mostly 1-based, so vectors get one row more than their
 * count.
 */
#pragma once
// A program on a temporary folder, and a system with every table away from its reset values.
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/system/CaricaSistema.h"

namespace systemtest {

// Owns the folder for its lifetime: whatever a test leaves in it goes when the object is
// destroyed.
class TempProgram {
public:
    TempProgram() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("vrel-system-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a folder left by a crashed run could have the same name.
        std::filesystem::remove_all(root_);
        // EXPECT and not ASSERT, because ASSERT expands to a return with a value of type void,
        // which a constructor can't contain.
        EXPECT_TRUE(core::paths::EnsureProgramFolder(root_, {}));
        program.ProgramFolder = root_;
        program.system.SystemName = "prova";
    }
    ~TempProgram() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the test process.
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path Qmr(const std::string& file) const { return root_ / "qmr" / file; }
    // Any read that yields no value becomes the marker text, so comparing two absent files
    // succeeds; check for the marker where presence matters.
    std::string Bytes(const std::string& file) const { return core::files::ReadBytes(Qmr(file), core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
    // A failed write returns from Put only; the calling test is marked failed but runs on.
    void Put(const std::string& file, const std::string& bytes) const { ASSERT_TRUE(core::files::WriteAtomic(Qmr(file), bytes)); }

    core::Program program;

private:
    std::filesystem::path root_;
};

// Sets every cell of every table (stored or not) to a value other than its reset value, with the
// counts that size tables at their largest.
inline void FillEverything(core::CurrentSystem& s, unsigned seed = 7) {
    // One generator feeds all the fills, so a seed repeats the same values, and adding or moving a
    // fill shifts every later one.
    std::mt19937 rng(seed);
    // Range 1 to 250, never zero and within uint8_t.
    auto byte = [&] { return static_cast<uint8_t>(1 + rng() % 250); };
    auto small = [&] { return static_cast<int16_t>(1 + rng() % 30000); };
    // About one value in five is negative; the magnitude is 1 to 2000000.
    auto wide = [&] { return static_cast<int32_t>(1 + rng() % 2000000) * (rng() % 5 == 0 ? -1 : 1); };
    // The generator lambda is copied, but it captures rng by reference, so the sequence still
    // advances across calls.
    auto fill = [&](auto& table, auto gen) {
        for (auto& v : table) v = gen();
    };
    auto fill2 = [&](auto& table, auto gen) {
        for (auto& row : table) fill(row, gen);
    };

    for (int m = 0; m < 14; ++m) s.Forecast[m] = static_cast<core::ForecastCode>(1 + rng() % 6);
    s.SystemDescription = "Sistema di prova, con virgola";
    s.GuaranteePoints = 12;
    s.FilterColumnCount = core::limits::kMaxFilterColumns;
    s.TeamPointsColumnCount = core::limits::kMaxTeamPointsColumns;
    s.ExpansionMode = 3;
    s.ShareCount = 17;
    s.ExcludedFormulaCount = core::limits::kMaxExcludedFormulas;
    // Sizing must come before the fill, which only visits rows that exist.
    s.ExcludedFormulas.assign(s.ExcludedFormulaCount + 1, {});
    fill2(s.ExcludedFormulas, byte);
    s.ReducedColumnCount = 900;
    s.OptimizedReduction = 1;
    s.AcceptedColumnCount = 1234;
    s.RepresentedColumnCount = 5678;
    s.StoredMergedRowCount = 44;
    s.Il9Participation = 2;
    s.Il9OncePerEqualColumns = 2;
    s.Il9ColumnCount = 3;
    s.ConditionsModified = 1;
    s.CoveragePercent = 99.5f;

    fill2(s.ConditionTable, wide);
    fill(s.ConditionActive, byte);
    fill(s.ConditionLevels, byte);
    fill2(s.LinkTable, byte);
    fill(s.LevelMaxima, wide);
    fill(s.LevelMinima, wide);
    fill2(s.LevelSumMatrix, byte);
    fill(s.LevelSumMaxima, wide);
    fill(s.LevelSumMinima, wide);
    // Both limits are drawn independently, so a pair such as 500 and -20 is swapped to -20 and
    // 500. Other randomly filled minimum and maximum pairs are not ordered. The size check lets
    // one loop serve the level sums too.
    for (std::size_t i = 0; i < s.LevelMinima.size(); ++i) {  // the levels window keeps Min <= Max
        if (s.LevelMinima[i] > s.LevelMaxima[i]) std::swap(s.LevelMinima[i], s.LevelMaxima[i]);
        if (i < s.LevelSumMinima.size() && s.LevelSumMinima[i] > s.LevelSumMaxima[i]) std::swap(s.LevelSumMinima[i], s.LevelSumMaxima[i]);
    }
    fill2(s.DelayConditionCells, byte);
    // One dimension deeper than fill2 handles, so the outer level is unrolled here.
    for (auto& plane : s.DifferentiatedRunCells) fill2(plane, byte);
    fill2(s.Sum91Cells, byte);
    fill2(s.TeamPointsMarks, byte);
    fill2(s.TeamPointsAccepted, byte);
    fill(s.TeamPointsLevels, byte);
    fill2(s.PairingLimits, small);
    fill2(s.PairingMembership, byte);
    fill2(s.PairingSumTable, byte);
    fill(s.LinkOfCondition, byte);
    fill2(s.LinkConditions, small);
    fill(s.LinkActive, byte);
    fill2(s.LinkErrorLimits, small);
    fill(s.PointFrameOfCondition, byte);
    fill2(s.PointFramePoints, small);
    fill(s.PointFrameActive, byte);
    fill2(s.PointFrameLimits, small);
    s.LinkTotalErrorsMin = 1; s.LinkTotalErrorsMax = 2; s.WrongLinksMin = 3;
    s.WrongLinksMax = 4; s.WrongPointFramesMin = 5; s.WrongPointFramesMax = 6;
    fill2(s.FilterColumns, byte);
    fill2(s.FilterColumnPointsAccepted, byte);
    fill2(s.FilterColumnRunsAccepted, byte);
    for (auto& c : s.FilterColumnValueLevels) fill2(c, byte);
    fill(s.EqualPointsTable1, wide);
    fill(s.EqualPointsTable2, wide);
    fill(s.EqualPointsTable3, wide);
    fill(s.EqualPointsTable4, wide);
    for (int q = 1; q <= 20; ++q) {
        // Each quadro gets its own count: quadro 3 has 3 columns in 4 rows, and quadro 20 has the
        // maximum.
        s.QuadroColumnCount[q] = q == 20 ? core::limits::kMaxQuadroColumns : q;
        s.QuadroColumns[q].assign(s.QuadroColumnCount[q] + 1, {});
        fill2(s.QuadroColumns[q], byte);
        fill2(s.QuadroPointsAccepted[q], byte);
    }
    fill(s.QuadroActive, byte);
    fill(s.QuadroLogic, byte);
    fill(s.QuadroGuessedMin, small);
    fill(s.QuadroGuessedMax, small);
    fill(s.QuadriToGuessAccepted, byte);
    fill(s.QuadroPointsMin, small);
    fill(s.QuadroPointsMax, small);
    fill2(s.SignMatrices, byte);
    fill(s.MatrixRowKinds, byte);
    // Element 0 holds the row count, so it is set after the fill, which would otherwise leave a
    // random byte there.
    s.MatrixRowKinds[0] = core::limits::kMaxMatrixRows;
    fill2(s.PersonalFormulaPatterns, byte);
    fill(s.PersonalFormulaKinds, byte);
    s.PersonalFormulaKinds[0] = core::limits::kMaxPersonalFormulas;
    fill2(s.PersonalFormulaLevels, byte);
    fill2(s.PicchettoSumTable, byte);
    fill(s.PicchettoOrderCells, byte);
    fill(s.PicchettoDistanceAccepted, byte);
    s.TopFivePlusFiveActive = 1;
    s.TopFivePlusFiveTotalMin = 7;
    s.TopFivePlusFiveTotalMax = 70;
    fill(s.TopFivePlusFiveRankMin, wide);
    fill(s.TopFivePlusFiveRankMax, wide);
    fill(s.TopFivePlusFiveSelected, byte);
    fill2(s.TopFivePlusFiveRanks, byte);
    fill(s.FuturoCells1, wide);
    fill(s.FuturoCells2, wide);
    fill(s.FuturoCells3, wide);
    fill(s.FuturoCells4, wide);
    s.FuturoChoice1 = 2;
    s.FuturoChoice2 = 5;
    for (int k = 1; k <= 5; ++k) {
        // Lists 1 to 4 hold 3, 6, 9 and 12 entries, and list 5 the maximum.
        const int size = k == 5 ? core::limits::kMaxFuturoTreListSize : k * 3;
        s.FuturoTreLists[k].assign(size + 1, {});
        fill2(s.FuturoTreLists[k], wide);
        // Row 0 carries the list's size and must be written after the fill: list 2 has 7 rows, the
        // first being {6, 0}.
        s.FuturoTreLists[k][0] = {size, 0};
    }
    fill2(s.FuturoTreLimits, wide);
    fill2(s.FuturoTreCells, byte);
    fill(s.FuturoTreMatchFlags, byte);
    fill(s.FuturoTreOptions, small);
    s.FuturoTreReserved = 321;
    fill2(s.SectionTable, wide);
    fill(s.SectionMinima, wide);
    fill(s.SectionMaxima, wide);
    fill(s.PositionSumMinima, wide);
    fill(s.PositionSumMaxima, wide);
    fill(s.PositionSumValues, wide);
    for (int i = 0; i <= 4; ++i) {
        // For i = 1 the pair is 1.7345 and -1235.0001, which exercises four decimals and a
        // negative sign.
        s.PositionSumLow[i] = 0.5 + i * 1.2345;
        s.PositionSumHigh[i] = -(1234.0001 + i);
    }
    fill(s.TripletRankMin, wide);
    fill(s.TripletRankMax, wide);
    fill(s.QuadrupletRankMin, wide);
    fill(s.QuadrupletRankMax, wide);
    fill(s.FormulaRows, small);
}

// Columns whose signs run through 1, X, 2 and 0 at every position.
inline void FillColumns(core::CurrentSystem& s, int32_t count) {
    // Uses the current MatchCount, so set that first; 100 columns stay spare beyond the count.
    s.SystemColumns.Redim(s.MatchCount, static_cast<std::size_t>(count) + 100);
    static const uint8_t kSigns[] = {1, 2, 4, 0, 1, 4, 2};
    for (int32_t c = 1; c <= count; ++c)
        for (int m = 1; m <= s.MatchCount; ++m) s.SystemColumns.Set(m, c, kSigns[(c * 5 + m * 3) % 7]);
    // Steps of 5 and 3 share no factor with 7, so seven successive columns visit every slot at
    // each match; column 1, match 1 gives 8 % 7 = 1, sign 2. Column 8 repeats column 1, so larger
    // counts contain duplicates.
    s.SystemColumnCount = count;
    s.ColumnsUnsaved = true;
}

// Saves a small column system into `programFolder`, as an earlier session of the program would have.
inline void SaveColumnSystem(const std::filesystem::path& programFolder, const std::string& name,
                             const std::string& description, int32_t columns) {
    core::Program other;
    other.ProgramFolder = programFolder;
    other.system.SystemName = name;
    other.system.SystemDescription = description;
    // Set before saving, as the settings are passed to SaveSystem along with the system.
    other.settings.SaveColumnsWithSystem = 1;
    FillColumns(other.system, columns);
    ASSERT_TRUE(core::CaricaSistema::SaveSystem(other, other.system, other.systemRun, other.settings));
}

}  // namespace systemtest
