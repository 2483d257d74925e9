#pragma once
// Filter columns appended to the box in the AND/OR editor's sheet from outside files: the presets
// of the outside championship-pools program's exports and the personal reduced systems
// (Ridotti\<name>.cnp). Each file is read and checked whole before the sheet is touched.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/conditions/ColonneOr.h"
#include "core/conditions/ExportPresets.h"

namespace core::ColonneOr {

// The preset's columns after the leading filter columns of the sheet (counted now), each with its
// signs (a match the export leaves without a sign keeps its cell) and, its earlier points cleared
// first, the range of points it accepts. Nothing when the box has no room; returns the columns added.
int AppendPresetColumns(Session& session, const ExportPresets::Columns& columns);

// A personal reduced system as the AND/OR editor takes it: L = doubles + triples rows of C columns.
struct ReducedSystem {
    enum class Kind {
        Read,      // rows holds the L rows
        Ignored,   // no columns, more than a box holds, or a header cut short: nothing, no message
        TooLong,   // L above the match count
        Damaged,   // unreadable, a header item that is no number, or fewer rows than L (length
                   // and columns then hold the header's)
    };
    Kind kind = Kind::Damaged;
    int length = 0;   // L
    int columns = 0;  // C
    std::vector<std::string> rows;
};
// `bytes`: the file's content, nullopt when it could not be read.
ReducedSystem ReadReducedSystem(const std::optional<std::string>& bytes, int matchCount);
// The same, read from the file within ColonneFiltro::kReducedSystemBound (a larger file is Damaged,
// and `problem`, when given, says why a file that is there was refused).
ReducedSystem ReadReducedSystemFile(const std::filesystem::path& file, int matchCount, std::string* problem = nullptr);
// The rows into grid columns first..first + C - 1, rows 1..L: "1", "x", "2" are signs, anything
// else (or a row shorter than C) leaves the cell empty. Points and the pending run stay as they are.
void WriteReducedSystem(Session& session, const ReducedSystem& reduced, int first);

}  // namespace core::ColonneOr
