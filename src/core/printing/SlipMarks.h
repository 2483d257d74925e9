#pragma once
// The marks of one pools slip: the sign codes of its rows expanded into one cell per box, and the
// rectangles the renderer puts over the calibrated boxes, in the slip pages' user frame (0..20000
// across, 0..28700 down). The drawing itself happens on the print surface (platform); here lives
// where every mark goes, so a test reaches it without a printer.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/app/SlipCalibration.h"

namespace core::StampaSingola2 {

// Rows of one slip: (slip column K 1..18, position 1..15); positions 1..14 the SignBits of the
// matches, 15 the row's "il 9" flag. Index 0 of both dimensions is unused.
using SlipRowMatrix = std::array<std::array<int32_t, 19>, 19>;
// Marks of one slip: (sign column 3(K - 1) + s, row), s 1 "1", 2 "X", 3 "2"; 1 asks for a mark.
// Sign columns 0..54 (18 slip columns), rows 0..20 (the domestic test slip has 20 positions).
inline constexpr int kMarkColumns = 55;
inline constexpr int kMarkRows = 21;
using MarksMatrix = std::array<std::array<int32_t, kMarkRows>, kMarkColumns>;

// Slip columns a renderer draws at most, and the rows a slip of the page loop holds.
inline constexpr int kDomesticSlipColumns = 12;
inline constexpr int kForeignSlipColumns = 13;
inline constexpr int kDomesticPositions = 20;
inline constexpr int kForeignPositions = 18;

// Clears `marks`, then marks the signs of slip columns 1..min(rowCount, 18), positions 1..15.
void ExpandSignCodes(MarksMatrix& marks, const SlipRowMatrix& rows, int rowCount);

// Ink of the marks by ink level: 1 black, 2 grey, 3 light grey, anything else black.
uint32_t InkColour(int inkLevel);

struct MarkRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const MarkRect&) const = default;
};

// What the renderer reads besides the marks.
struct SlipMarkSettings {
    int PrintSlipNumber = 0;
    int CommentLeft = 0, CommentTop = 0;
    int MarkerHeight = 0, MarkerWidth = 0;
    int InkLevel = 0;
    int PrintOrientation = 0;  // 0 vertical ("ver" files), 1 horizontal ("ori" files)
    int PrintAlignment = 0;    // 1 centres the domestic slip (shift 5500)
    int SlipColumns = 0;       // ColumnsPerSlip (domestic) or ForeignColumnsPerSlip (foreign)
    int MatchCount = 14;
    std::span<const int16_t> FormulaRows;  // elements 0..20; domestic only
};

// One slip as drawn: the filled rectangles in drawing order, then the comment.
struct SlipDrawing {
    uint32_t Ink = 0;
    std::vector<MarkRect> Marks;
    bool Comment = false;
    bool CommentRotated = false;  // drawn at 90 degrees
    int CommentLeft = 0, CommentTop = 0;
};

// The match positions of the domestic slip that carry matches 1..matchCount, in order: the positions
// whose FormulaRows element is 1; when fewer than matchCount are set (a formula never chosen, an even
// count, 14 matches), positions 1..matchCount.
std::vector<int> DomesticPositionsInPlay(std::span<const int16_t> formulaRows, int matchCount);

// `DrawSlipMarks` (domestic, extended false) and `DrawSlipMarksExtended` (foreign). `marks` is the
// caller's matrix; the sign-line exchanges are made on a copy. Slip columns beyond 12 (domestic) or
// 13 (foreign) are never drawn, whatever the settings say. Corners are held to 16 bits.
void LayoutSlipMarks(const MarksMatrix& marks, const SlipCalibration& boxes, const SlipMarkSettings& settings,
                     bool extended, SlipDrawing& out);

// The foreign slip: matches 6..matchCount move onto the ticked rows 6..18 (the m-th match above 5 on
// the (m - 5)-th ticked row from the top); rows not in play are emptied. Rows 1..5 keep matches 1..5.
void MoveToRowsInPlay(MarksMatrix& marks, std::span<const int16_t> rowsInPlay, int matchCount, int slipColumns);

}  // namespace core::StampaSingola2
