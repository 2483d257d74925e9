/*
 * Turns the sign codes of a slip into filled rectangles placed over the calibrated boxes, with the
 * comment's position beside them. ExpandSignCodes spreads each code over three sign columns of a
 * marks matrix, and LayoutSlipMarks reads that matrix, picks the box for each marked cell and
 * appends its rectangle to the drawing. For a foreign slip with chosen rows, MoveToRowsInPlay
 * rearranges the matrix in place, so it has to run between those two steps. Nothing is kept
 * between calls: the matrix and the drawing belong to the caller.
 */
#include "core/printing/SlipMarks.h"

#include <algorithm>
#include <limits>

namespace core::StampaSingola2 {
namespace {

// Sign positions of a SignBits code: bit 0 "1", bit 1 "X", bit 2 "2"; codes above 7 mark nothing.
constexpr uint8_t SignsOf(int32_t code) { return code >= 1 && code <= 7 ? static_cast<uint8_t>(code) : 0; }

int Clamp16(long v) {
    return static_cast<int>(std::clamp<long>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Reads outside the matrix count as unmarked, so the layout loops need no bounds tests of their
// own.
int32_t Cell(const MarksMatrix& marks, int column, int row) {
    if (column < 0 || column >= kMarkColumns || row < 0 || row >= kMarkRows) return 0;
    return marks[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

// The mark starts 460 units above the stored top: a top of 1000 gives y1 = 540. The far corner is
// computed from the unclamped values, so a mark pushed past the 16-bit edge shrinks instead of
// moving back.
MarkRect BoxMark(const SlipCalibration& boxes, int K, int box, int shift, const SlipMarkSettings& s) {
    const long x1 = static_cast<long>(boxes.SlipBoxLeft[static_cast<std::size_t>(K)][static_cast<std::size_t>(box)]) + shift;
    const long y1 = static_cast<long>(boxes.SlipBoxTop[static_cast<std::size_t>(K)][static_cast<std::size_t>(box)]) - 460;
    return {Clamp16(x1), Clamp16(y1), Clamp16(x1 + s.MarkerWidth), Clamp16(y1 + s.MarkerHeight)};
}

}  // namespace

void ExpandSignCodes(MarksMatrix& marks, const SlipRowMatrix& rows, int rowCount) {
    for (auto& column : marks) column.fill(0);
    const int slips = std::min(rowCount, 18);
    for (int K = 1; K <= slips; ++K)
        for (int i = 1; i <= 15; ++i) {
            // Code 5 has bits 0 and 2 set, so in slip column 2 it marks sign columns 4 ("1") and 6
            // ("2").
            const uint8_t signs = SignsOf(rows[static_cast<std::size_t>(K)][static_cast<std::size_t>(i)]);
            for (int s = 1; s <= 3; ++s)
                if (signs & (1u << (s - 1))) marks[static_cast<std::size_t>(3 * (K - 1) + s)][static_cast<std::size_t>(i)] = 1;
        }
}

uint32_t InkColour(int inkLevel) {
    switch (inkLevel) {
    case 2: return 0x808080;
    case 3: return 0xC0C0C0;
    default: return 0;
    }
}

std::vector<int> DomesticPositionsInPlay(std::span<const int16_t> formulaRows, int matchCount) {
    std::vector<int> positions;
    for (int r = 1; r <= kDomesticPositions && r < static_cast<int>(formulaRows.size()); ++r)
        if (formulaRows[static_cast<std::size_t>(r)] == 1) positions.push_back(r);
    const int matches = std::clamp(matchCount, 0, kDomesticPositions);
    // With 13 matches and 12 rows set, the set rows are dropped and positions 1..13 are used. More
    // set rows than matches are all kept, so the caller can go past matchCount.
    if (static_cast<int>(positions.size()) < matches) {
        positions.clear();
        for (int r = 1; r <= matches; ++r) positions.push_back(r);
    }
    return positions;
}

void LayoutSlipMarks(const MarksMatrix& marks, const SlipCalibration& boxes, const SlipMarkSettings& s, bool extended,
                     SlipDrawing& out) {
    out.Marks.clear();
    out.Ink = InkColour(s.InkLevel);
    const int maxColumns = extended ? kForeignSlipColumns : kDomesticSlipColumns;
    // Slip column 1 is always drawn; the others while the slip holds them.
    const int columns = std::clamp(s.SlipColumns, 1, maxColumns);
    const int shift = !extended && s.PrintAlignment == 1 ? 5500 : 0;
    const bool vertical = s.PrintOrientation == 0;

    if (!extended) {
        const auto positions = DomesticPositionsInPlay(s.FormulaRows, s.MatchCount);
        for (int sign = 1; sign <= 3; ++sign)
            for (std::size_t k = 0; k < positions.size(); ++k) {
                const int match = static_cast<int>(k) + 1;
                // Vertical printing puts the "2" cells on sign line 1 and the "1" cells on line 3.
                const int from = vertical && sign != 2 && match <= s.MatchCount ? 4 - sign : sign;
                const int box = positions[k] + kDomesticPositions * (sign - 1);
                for (int K = 1; K <= columns; ++K)
                    if (Cell(marks, 3 * (K - 1) + from, match) == 1) out.Marks.push_back(BoxMark(boxes, K, box, shift, s));
            }
    } else {
        for (int sign = 1; sign <= 3; ++sign)
            for (int r = 1; r <= kForeignPositions; ++r) {
                // Sign line 2 carries the "2" cells and line 3 the "X" cells; vertical printing
                // reverses the positions.
                const int from = sign == 1 ? 1 : 5 - sign;
                const int row = vertical ? kForeignPositions + 1 - r : r;
                const int box = r + kForeignPositions * (sign - 1);
                for (int K = 1; K <= columns; ++K)
                    if (Cell(marks, 3 * (K - 1) + from, row) == 1) out.Marks.push_back(BoxMark(boxes, K, box, shift, s));
            }
    }

    out.Comment = s.PrintSlipNumber == 1;
    // The comment stands upright on the vertical foreign and the horizontal domestic layout.
    // Otherwise it is rotated, starts 4000 units lower and ignores the centring shift.
    const bool unrotated = extended ? vertical : !vertical;
    out.CommentRotated = !unrotated;
    out.CommentLeft = unrotated ? s.CommentLeft + shift : s.CommentLeft;
    out.CommentTop = unrotated ? s.CommentTop : s.CommentTop + 4000;
}

void MoveToRowsInPlay(MarksMatrix& marks, std::span<const int16_t> rowsInPlay, int matchCount, int slipColumns) {
    const int signColumns = 3 * std::clamp(slipColumns, 1, 18);
    int r = std::clamp(matchCount, 0, kForeignPositions) + 1;
    // Works from the bottom row up, giving each ticked row the next lower match. With 8 matches
    // and rows 7, 10 and 12 ticked, row 12 takes match 8, row 10 match 7 and row 7 match 6. The
    // upward order is what allows the move in place: with at least as many ticked rows as matches
    // above 5, a source row is never below its target, so it has not been overwritten yet.
    for (int b = kForeignPositions; b >= 6; --b) {
        const bool inPlay = b < static_cast<int>(rowsInPlay.size()) && rowsInPlay[static_cast<std::size_t>(b)] == 1;
        if (inPlay) --r;
        for (int c = 1; c <= signColumns; ++c) {
            auto& column = marks[static_cast<std::size_t>(c)];
            // More rows ticked than matches above 5 never repeats matches 1..5.
            column[static_cast<std::size_t>(b)] = inPlay && r > 5 ? column[static_cast<std::size_t>(r)] : 0;
        }
    }
}

}  // namespace core::StampaSingola2
