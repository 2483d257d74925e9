#include "core/forecast/Forecast.h"

#include <algorithm>
#include <cmath>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Text.h"
#include "core/forecast/ForecastArea.h"
#include "core/forecast/Picchetto.h"
#include "core/forecast/PicchettoDeviation.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/system/Il9Options.h"
#include "core/system/CaricaSistema.h"
#include "core/system/Sviluppatore.h"

namespace core::Pronostico {

ForecastCode CodeFromCells(uint8_t cells) {
    switch (cells & 7) {
        case kCellOne: return ForecastCode::One;
        case kCellDraw: return ForecastCode::Draw;
        case kCellTwo: return ForecastCode::Two;
        case kCellOne | kCellDraw: return ForecastCode::OneDraw;
        case kCellOne | kCellTwo: return ForecastCode::OneTwo;
        case kCellDraw | kCellTwo: return ForecastCode::DrawTwo;
        default: return ForecastCode::Triple;
    }
}

uint8_t CellsFromCode(ForecastCode code) {
    switch (code) {
        case ForecastCode::One: return kCellOne;
        case ForecastCode::Draw: return kCellDraw;
        case ForecastCode::Two: return kCellTwo;
        case ForecastCode::OneDraw: return kCellOne | kCellDraw;
        case ForecastCode::OneTwo: return kCellOne | kCellTwo;
        case ForecastCode::DrawTwo: return kCellDraw | kCellTwo;
        default: return kCellOne | kCellDraw | kCellTwo;
    }
}

ForecastCounts CountForecast(std::span<const ForecastCode> forecast) {
    ForecastCounts counts;
    for (ForecastCode code : forecast) {
        const int c = static_cast<int>(code);
        if (c >= 1 && c <= 3) ++counts.fixed;
        else if (c >= 4 && c <= 6) { ++counts.doubles; counts.fullColumns *= 2; }
        else { ++counts.triples; counts.fullColumns *= 3; }
    }
    return counts;
}

ForecastCounts RecountForecast(std::span<const uint8_t> markedCells, std::span<ForecastCode> forecast) {
    std::fill(forecast.begin(), forecast.end(), ForecastCode::Triple);
    bool complete = true;
    const std::size_t n = std::min(markedCells.size(), forecast.size());
    for (std::size_t m = 0; m < n; ++m) {
        if ((markedCells[m] & 7) == 0) complete = false;
        forecast[m] = CodeFromCells(markedCells[m]);
    }
    ForecastCounts counts = CountForecast(forecast.first(n));
    counts.complete = complete;
    return counts;
}

std::string CounterText(long long value) { return text::Str(value); }

int RowHeightTwips(int matchCount) {
    static constexpr int kExtra[] = {1410, 910, 660, 490, 360, 270, 210, 150, 100, 60, 30};
    if (matchCount >= 3 && matchCount <= 13) return 360 + kExtra[matchCount - 3];
    return 360;
}

namespace {
// The sign ranking first, then the picchetto itself read line by line: blank team names (never
// typed) keep their lines, so the contest and date after them are read from their own lines.
std::string LoadPicchettoAndRanks(const ProgramFolders& folders, CurrentSystem& system, const ForecastArea& forecast, Picchetto& picchetto,
                                  PicchettoRankTable& ranks) {
    // A missing picchetto leaves the ranks as they stand; the picchetto's own lines are read all the same.
    (void)MovimDeiForm::RankPicchettoSigns(folders, system, picchetto, ranks);
    return PicchettoFile::LoadInPlay(folders, system, forecast, picchetto);
}
}  // namespace

SwitchEffects SwitchMatchCount(const ProgramFolders& folders, CurrentSystem& system, SystemRunState& run, ForecastArea& forecast,
                               Picchetto& picchetto, PicchettoRankTable& ranks, PicchettoDeviationTable& deviation, int newCount,
                               const std::function<void()>& betweenSteps, bool trimConditions, int columnsCount) {
    SwitchEffects fx;
    newCount = std::clamp(newCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    const int old = system.MatchCount;
    if (columnsCount == 0) columnsCount = old;
    // A loaded system brings its own slip rows; the ranking's reading of the picchetto in play
    // must not replace them.
    const FormulaRowArray systemRows = system.FormulaRows;
    if (newCount != old) {
        fx.switched = true;
        system.MatchCount = newCount;
        auto& s = system;
        if (newCount <= 12) fx.hideCrossword = true;
        // Where "il 9" is not played the user's switch leaves the system without it, as a start at
        // that count does. A loaded system brings its own options, which the load has already
        // settled whatever count was in play before.
        if (trimConditions && !PlaysIl9(newCount)) {
            fx.clearIl9 = true;
            ClearIl9Options(s);
        }
        // The picchetto and rank files of the new count live in its own folder: reading and
        // rebuilding them there keeps every other count's files as they are.
        forecast.DataFolder = paths::DataFolderName(newCount) + "\\";
        // Row m of the picchetto in memory is match m of the old count, which need not be match m
        // of the new one: what the new count's file does not hold must not show another count's
        // teams and percentages. The contest is the same slip at every count and stays.
        for (int m = 0; m < newCount; ++m) {
            picchetto.PicchettoValues[m] = {};
            picchetto.HomeTeams[m].clear();
            picchetto.AwayTeams[m].clear();
        }
        fx.contestLabel = LoadPicchettoAndRanks(folders, system, forecast, picchetto, ranks);
        if (trimConditions) {
            // A loaded system brings the guarantee of its own count; the user's switch carries the
            // one chosen at the count the system was at (which the formula window hands over).
            // The positions were set at the count in play, not at a stand-in a caller put in
            // `MatchCount` to force the switch: a last position that covered all matches then covers
            // all of them now.
            Sviluppatore::FollowMatchCount(s, columnsCount, newCount);
            for (int slot = 1; slot <= 99; ++slot) TrimConditionPositions(s.ConditionTable[slot], columnsCount, newCount);
            TrimConditionPositions(s.ConditionTable[150], columnsCount, newCount, true);
            const bool hasColumns = s.ColumnsPresent || s.SystemColumnCount > 0 || s.AcceptedColumnCount > 0 || s.ReducedColumnCount > 0;
            if (columnsCount != newCount && hasColumns) {
                CaricaSistema::ClearFinalColumns(folders, system);
                fx.columnsDiscarded = true;
            }
            // Re-working reads the system's column file, written at the count it was saved at: at
            // another count every column would be read at the wrong width.
            if (columnsCount != newCount && run.ExpandFromColumnFile == 1) {
                run.ExpandFromColumnFile = 0;
                fx.reworkEnded = true;
            }
        }
        if (betweenSteps) betweenSteps();
        // A failure is the effects' rankFilesError, which the window tells.
        (void)MovimDeiForm::BuildPicchettoRankFiles(folders, picchetto, system.MatchCount, &fx.rankFilesError);
        // The distance condition scales by the picchetto now in play.
        Multiuso::ComputePicchettoDeviation(folders, picchetto, system.MatchCount, deviation);
    } else {
        // The same count only lays out the grids again: no ranking, the slip rows kept.
        fx.contestLabel = PicchettoFile::LoadInPlay(folders, system, forecast, picchetto);
    }
    if (!trimConditions) system.FormulaRows = systemRows;
    auto& s = system;
    fx.il9Shown = PlaysIl9(s.MatchCount);
    fx.internetEnabled = s.MatchCount >= 13;
    fx.futuroShown = s.MatchCount >= 12;
    if (!fx.futuroShown) {
        s.FuturoCells4.fill(0);
        s.FuturoCells3.fill(0);
        s.FuturoCells2.fill(0);
        s.FuturoCells1.fill(0);
        s.FuturoChoice2 = 0;
        for (int kind = 111; kind <= 114; ++kind) s.ConditionActive[kind] = 0;
    }
    return fx;
}

}  // namespace core::Pronostico
