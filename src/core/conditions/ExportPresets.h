#pragma once
// Ready-made filter columns from the exports of the outside championship-pools program: a preset
// (the two-digit code of the `ColonneFil2` chooser) names a file prefix, a number of columns and
// one of four readers. A reader takes only the lines and character positions it knows, every one
// of them bounds-checked, and gives back the columns with the "Punti" values they accept; a file
// that lacks what the reader needs gives nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core::ExportPresets {

enum class Reader { Summary, ThreeSection, Window, Prosit };

struct Preset {
    std::string_view code;
    std::string_view prefix[2];  // first list (the Vrelcampionato button), second list; "" none
    int columns[2];
    Reader reader;
    std::array<std::string_view, 3> question;  // lines 1..3 before the contest line (line 4)
};
const Preset* Find(std::string_view code);

struct [[nodiscard]] Columns {
    bool ok = false;
    std::string contest;     // the contest number as the file writes it
    std::string windowName;  // the window reader's first line
    std::vector<std::array<uint8_t, 15>> cells;   // FilterCellCode per match 1..14
    std::vector<std::array<uint8_t, 15>> points;  // accepted "Punti" values 0..14
};
// Whose filter columns the export fills. The AND/OR boxes score a "1x2" box for every sign, so
// there every reader lowers a column's range by its "1x2" boxes, and a three-section line whose
// maximum reads "0" is opened to 8..14 whichever section it belongs to.
enum class Target { FilterColumns, Quadro };
// Reads an export for `columnCount` columns at `matchCount` matches.
Columns Read(std::string_view text, const Preset& preset, int columnCount, int matchCount, Target target = Target::FilterColumns);

// The four lines of the preset's question.
std::array<std::string, 4> QuestionLines(const Preset& preset, const Columns& read);

}  // namespace core::ExportPresets
