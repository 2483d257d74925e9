/*
 * Picks slip rows from a 20-row picchetto and turns a confirmed choice into the picchetto of N
 * matches. AutomaticChoice marks its picks in the formula rows; WriteFormulaPicchetto works from
 * the row list it is given, rebuilds those marks, and updates the forecast area and the picchetto
 * in memory before it touches a file. The saved file is written first; the in-play file, which
 * also carries the formula rows, follows only if that succeeded.
 */
#include "core/forecast/Formula.h"

#include <algorithm>

#include "core/app/ProgramFolders.h"
#include "core/app/Text.h"
#include "core/system/CurrentSystem.h"

namespace core::Pronostico2 {

int AutomaticChoice(const PicchettoFile::Record& twentyRows, int formulaPosition, FormulaRowArray& formulaRows) {
    if (formulaPosition < 0 || formulaPosition >= static_cast<int>(kFormulas.size())) return 0;
    const Formula& f = kFormulas[formulaPosition];
    // Marks on rows 1 to fixedRows stay as the caller left them.
    for (int r = f.fixedRows + 1; r <= 20; ++r) formulaRows[r] = 0;
    formulaRows[0] = static_cast<int16_t>(formulaPosition);
    std::array<PicchettoFile::Row, 21> w{};
    for (int r = 9; r <= 20 && r <= twentyRows.Rows(); ++r) w[r] = twentyRows.Values[r - 1];
    int chosen = 0;
    for (int turn = 0; turn < f.choiceRows; ++turn) {
        int minimum = 100, candidate = 0;
        for (int r = 9; r <= 20; ++r)
            for (int s = 0; s < 3; ++s)
                if (w[r][s] > 0 && w[r][s] < minimum) { minimum = w[r][s]; candidate = r; }
        if (candidate == 0) continue;
        // The last row that passes wins. If the smallest figure is the 25 of row 10 at 45/30/25, a
        // row 15 at 45/28/27 shares the 45 and its 28 exceeds 25, so row 15 is taken instead.
        for (int r = 9; r <= 20; ++r)
            if (w[r][0] == w[candidate][0] && w[r][1] > minimum) candidate = r;
        formulaRows[candidate] = 1;
        // Zeroing the row keeps later turns from taking it again, since only positive figures
        // compete.
        w[candidate] = {0, 0, 0};
        ++chosen;
    }
    return chosen;
}

WriteOutcome WriteFormulaPicchetto(const ProgramFolders& folders, CurrentSystem& system, ForecastArea& forecast, Picchetto& picchetto,
                                   const PicchettoFile::Record& twentyRows, int formulaPosition, const std::vector<int>& chosenRows) {
    WriteOutcome out;
    const Formula& f = kFormulas[std::clamp(formulaPosition, 0, static_cast<int>(kFormulas.size()) - 1)];
    const int n = f.matches;
    forecast.PicchettoSetNumber = n;
    forecast.DataFolder = paths::DataFolderName(n) + "\\";
    out.dataFolder = forecast.DataFolder;

    auto& rows = system.FormulaRows;
    rows.fill(0);
    rows[0] = static_cast<int16_t>(formulaPosition);
    PicchettoFile::Record record(n);
    int i = 0;
    std::vector<int> sorted = chosenRows;
    std::sort(sorted.begin(), sorted.end());
    for (int r : sorted) {
        // Row numbers outside the slip, and rows beyond the N places, are dropped without a mark.
        if (r < 1 || r > twentyRows.Rows() || i >= n) continue;
        record.Values[i] = twentyRows.Values[r - 1];
        record.Home[i] = twentyRows.Home[r - 1];
        record.Away[i] = twentyRows.Away[r - 1];
        rows[r] = 1;
        ++i;
    }
    // Matches the formula needs but no row was chosen for keep what the picchetto in play held.
    for (; i < n; ++i) {
        // Has to run before ToInPlay overwrites the picchetto. Only percentages are carried over;
        // the names of these matches stay blank.
        record.Values[i] = PicchettoFile::FromInPlay(picchetto, n).Values[i];
    }
    record.Contest = text::RoundHalfEven(text::Val(picchetto.PicchettoContestNumber));
    record.Date = twentyRows.Date;
    PicchettoFile::ToInPlay(record, picchetto);

    const auto name = PicchettoFile::SavedName(record.Contest, record.Date);
    if (!name) {
        out.error = "Data non valida per il nome del picchetto: " + record.Date;
        return out;
    }
    if (!PicchettoFile::Write(folders.PathOf(out.dataFolder + *name), record, PicchettoFile::RowLayout::Plain, nullptr, &out.error))
        return out;
    // Its failure is the outcome's error, the one thing left to do.
    (void)PicchettoFile::Write(folders.PathOf(PicchettoFile::InPlayFile(out.dataFolder)), record, PicchettoFile::RowLayout::PrintZones,
                               &rows, &out.error);
    return out;
}

}  // namespace core::Pronostico2
