/*
 * Looks up the editor window for a condition code, adds the outcome of one condition row to the
 * link and points frame tallies, and lays out the grid's printout lines. Nothing is kept between
 * calls: the tallies go into arrays the caller owns, so they build up row by row until the caller
 * clears them. The tally that takes counts only turns them into number lists and hands over to the
 * one that takes lists.
 */
#include "core/check/ConditionGrid.h"

#include "core/app/Text.h"

#include <algorithm>

namespace core::Spoglio {

std::optional<ConditionEditor> EditorOfCondition(int code) {
    struct Row { int from, to; std::string_view window; int toEdit; bool valueRow; };
    // toEdit: a slot; 0 means "the code itself"; -1 leaves ConditionToEdit unchanged; -2 "code - 119".
    static constexpr Row kTable[] = {
        {1, 5, "CondizioneUno", 0, false},      {8, 13, "CondizioneDoppio", 8, true},
        {14, 15, "Condizione", 14, false},      {16, 23, "CondiziVortice", 16, true},
        {24, 31, "CondiziVortice", 24, true},   {32, 37, "CondizioneDoppio", 32, true},
        {38, 40, "CondizioneDue", 38, true},    {41, 46, "CondizioneDoppio", 41, true},
        {47, 52, "CondizioneDoppio", 47, true}, {53, 58, "CondizioneDoppio", 53, true},
        {59, 64, "CondizioneDoppio", 59, true}, {65, 70, "CondizioneDoppio", 65, true},
        {71, 73, "CondizioneDue", 71, true},    {74, 76, "CondizioneDue", 74, true},
        {77, 79, "CondizioneDue", 77, true},    {80, 82, "CondizioneDue", 80, true},
        {83, 85, "CondizioneDue", 83, true},    {86, 97, "CondizioneSDT", 86, false},
        {100, 100, "ColonneFiltro", 100, false}, {144, 145, "ColonneFiltro", 100, false},
        {101, 101, "ColFilPunCol", 101, false}, {102, 102, "FormuleEscluse", 102, false},
        {103, 105, "ConsDifferenziata", 103, false}, {106, 106, "Matrici", 106, false},
        {107, 110, "CondizPicchetto", 107, false}, {111, 115, "Futuro", 0, false},
        {116, 116, "CondizPiccDue", 116, false}, {117, 119, "Somma91", 117, false},
        {120, 123, "CondizRitardi", -2, false}, {126, 126, "ColonneOr", 126, false},
        {135, 136, "Accoppiate", -1, false},    {142, 142, "Links", -1, false},
        {143, 143, "LinksPunti", -1, false},    {146, 146, "livellazione", -1, false},
        {147, 147, "FuturoTre", -1, false},     {148, 148, "DistanzaPicchetto", -1, false},
        {149, 149, "Top15", -1, false},         {150, 150, "MatriciDue", 1, false},
        {151, 151, "FuturoTre4", -1, false},
    };
    // The ranges do not overlap, so at most one row matches and their order is free. Code 10 falls
    // in 8 to 13 and gives slot 8; code 121 gives 121 - 119 = 2; code 142 matches but leaves the
    // slot unset.
    for (const auto& row : kTable) {
        if (code < row.from || code > row.to) continue;
        ConditionEditor editor{row.window, std::nullopt, code == 146, row.valueRow};
        if (row.toEdit == 0) editor.ConditionToEdit = code;
        else if (row.toEdit == -2) editor.ConditionToEdit = code - 119;
        else if (row.toEdit > 0) editor.ConditionToEdit = row.toEdit;
        return editor;
    }
    return std::nullopt;
}

void CountFlaggedPositions(const LinkFrameTables& tables, int slot, int points, int acceptance, int linkCount, int frameCount,
                           std::array<int32_t, 16>& linkErrors, std::array<int32_t, 16>& framePoints, int& failed) {
    std::vector<int> links, frames;
    // Entry 0 of the tally arrays is not used and 15 is the last index, so a count of 20 lists 1
    // to 15 and a count of 0 or less lists nothing.
    for (int l = 1; l <= std::clamp(linkCount, 0, 15); ++l) links.push_back(l);
    for (int f = 1; f <= std::clamp(frameCount, 0, 15); ++f) frames.push_back(f);
    CountFlaggedPositions(tables, slot, points, acceptance, links, frames, linkErrors, framePoints, failed);
}

void CountFlaggedPositions(const LinkFrameTables& tables, int slot, int points, int acceptance, std::span<const int> links,
                           std::span<const int> frames, std::array<int32_t, 16>& linkErrors, std::array<int32_t, 16>& framePoints,
                           int& failed) {
    auto inRange = [](int k) { return k >= 1 && k <= 15; };
    // A link gains one error per failed row, however large its positive entry for the slot is. A
    // number listed twice in `links` would be charged twice.
    if (failed == 1 && tables.LinkConditions && slot >= 0 && slot <= 300)
        for (const int l : links)
            if (inRange(l) && (*tables.LinkConditions)[static_cast<std::size_t>(l)][static_cast<std::size_t>(slot)] > 0)
                ++linkErrors[static_cast<std::size_t>(l)];
    // Cleared only after the links have read it, and on every path, so that one row's failure is
    // not charged to the next. The points step below does not depend on it.
    failed = 0;
    // The frame's own entry only decides whether it holds the slot; what is added is `points`.
    // With an entry of 3 and 5 points, the frame's total rises by 5.
    if (slot >= 0 && slot < 98 && acceptance > 0 && tables.PointFrameOfCondition && tables.PointFramePoints &&
        (*tables.PointFrameOfCondition)[static_cast<std::size_t>(slot)] == 1)
        for (const int f : frames)
            if (inRange(f) && (*tables.PointFramePoints)[static_cast<std::size_t>(f)][static_cast<std::size_t>(slot)] > 0)
                framePoints[static_cast<std::size_t>(f)] += points;
}

std::string DebugPrintLine(std::string_view name, std::string_view value) {
    // Names carry "à" and "°": the columns are counted in characters, as the printout shows them.
    return text::FitChars(name, 36) + "   \\   " + text::FitChars(value, 8);
}

std::vector<std::string> DebugPrintLines(const std::vector<GridRowForPrint>& rows, bool errorsOnly) {
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        // A name made of blanks alone counts as no name.
        const bool named = row.Name.find_first_not_of(' ') != std::string::npos;
        if (errorsOnly ? row.MarkedFailed : named) lines.push_back(DebugPrintLine(row.Name, row.Value));
    }
    return lines;
}

}  // namespace core::Spoglio
