#pragma once
// Where the calibration windows put the boxes of a slip: the geometry of each of the four layouts
// (domestic or foreign slip, "ver" or "ori" orientation), the box formulas that turn a calibration
// header into page coordinates, the test pattern of the test slip, and the box and header files with
// their factory contents. Page coordinates are the slip pages' units (20000 across, 28700 down).
#include <array>
#include <cstdint>
#include <string>

#include "core/app/SlipCalibration.h"
#include "core/printing/SlipMarks.h"
#include "core/printing/SlipPrint.h"

namespace core {
struct Program;

namespace TaraturaStampante {

using ImpostaStampa::SlipHeader;

// One of the four layouts. `PrintOrientation` 0 is the "ver" layout (sign lines follow each other
// down the page), 1 the "ori" layout (across the page).
struct SlipGeometry {
    int SlipLayout = 0, PrintOrientation = 0;
    const char* Window = "";
    const char* Caption = "";
    int Positions = 20;     // match positions on a sign line
    int SlipColumns = 12;   // slip columns the box and header files hold
    int LaidOut = 12;       // slip columns the window lays out and offers; the rest pass through the files as read
    bool SignAxisTop = true;
    bool GapAfterEight = true;  // the domestic slip leaves three empty spacings after position 8
    bool SkewMoves = false;     // the foreign layouts apply the printer discrepancy
    SlipHeader Factory;
    int Boxes() const { return 3 * Positions; }
};
// Nullptr for a layout or orientation the program does not have.
const SlipGeometry* GeometryFor(int slipLayout, int printOrientation);

// Per slip column corrections, 1..13: the shift moves its own slip column along the match axis, the
// gap moves its slip column and every later one along the sign axis.
struct Corrections {
    std::array<int32_t, 14> Shift{}, Gap{};
};
inline constexpr int kShiftMin = -4000, kShiftMax = 4000, kGapMin = -100, kGapMax = 7000;

// Bounds of the windows' controls: a position never goes below -1000 and a spacing below 0 on a
// decrease, with no highest; the marker sizes have no bounds; the comment sliders run 1..6800 and
// 1..23500. The header reader keeps what these set (ImpostaStampa::CheckSlipHeader); a layout
// whose boxes leave the 16-bit coordinates is refused at the store.
inline constexpr int kPositionMin = -1000;
inline constexpr int kSpacingMin = 0;
inline constexpr int kCommentLeftMax = 6800, kCommentTopMax = 23500;
inline constexpr int kStoredMin = -32768, kStoredMax = 32767;

// The skew multiple of sign column p (1..39): p / 2 up to 19, then (p + 1) / 2.
double DiscrepancyFactor(int p);

struct BoxPlace {
    double Left = 0, Top = 0;
};
// [K][b]: slip column 1..13, box 1..60.
using BoxModel = std::array<std::array<BoxPlace, SlipCalibration::kBoxes + 1>, SlipCalibration::kSlipColumns + 1>;

// Every box of the slip columns the layout lays out, recomputed from the header and corrections.
void LayoutBoxes(const SlipGeometry& g, const SlipHeader& h, const Corrections& c, BoxModel& out);
// The box model into the calibration, rounded to the nearest whole unit (halves to even); slip
// columns the layout does not lay out, and boxes it does not have, are left alone. False, with nothing written, when a
// coordinate would leave kStoredMin..kStoredMax (the box files hold 16-bit values).
[[nodiscard]] bool StoreBoxCoordinates(const SlipGeometry& g, const BoxModel& model, SlipCalibration& calibration);

// The test pattern for `columns` slip columns in use (1 up to the columns the files hold): every
// box, or with `outline` the edges of the slip; `shown` holds only the slip columns the window lays
// out. The screen shows sign line 1 of slip column 1, sign line 3 of the last one and sign line 1
// of positions 1 and the last of every slip column; the horizontal foreign window marks the "1" cells
// of those and the "2" cells of the last slip column (which its renderer prints on sign line 2), the
// vertical one frames the slip (every cell of the first and last positions, the first and last cell
// of every position). `shown` says which boxes the screen shows.
using BoxFlags = std::array<std::array<bool, SlipCalibration::kBoxes + 1>, SlipCalibration::kSlipColumns + 1>;
void FillTestMarks(const SlipGeometry& g, int columns, bool outline, StampaSingola2::MarksMatrix& marks, BoxFlags& shown);

// ---- files ----------------------------------------------------------------------------------
std::string BoxFilePath(const SlipGeometry& g);
std::string HeaderFilePath(const SlipGeometry& g);
// Box by box, slip column by slip column, left then top.
std::string BoxFileText(const SlipGeometry& g, const SlipCalibration& calibration);
// The nine header values, a shift and gap pair per slip column, five zeros.
std::string HeaderFileText(const SlipGeometry& g, const SlipHeader& h, const Corrections& c);
// Reads the box file into the layout's slip columns; values not read keep theirs. False without a
// file; `problem` then says why a file that is there was refused (empty for a missing one).
[[nodiscard]] bool ReadBoxFile(const Program& program, const SlipGeometry& g, SlipCalibration& calibration, std::string* problem = nullptr);
// Reads the header file; values not read keep theirs, a correction outside its bar's range is
// refused (the correction keeps its value). No range test of the nine values here. False without a
// file, with `problem` as for the box file.
[[nodiscard]] bool ReadHeaderFile(const Program& program, const SlipGeometry& g, SlipHeader& h, Corrections& c, std::string* problem = nullptr);
// The factory calibration of a layout: its header, no corrections, and the boxes of every stored
// slip column laid out from them (those no window lays out continue the same spacings).
void FactoryCalibration(const SlipGeometry& g, SlipHeader& h, Corrections& c, SlipCalibration& boxes);

// "OK": the box file, enal\variestampa.txt (only the ink level changes; the other print options stay
// as the file holds them) and the header file, each replaced whole. Every file is tried; false with
// the reasons in `error` when any failed.
[[nodiscard]] bool SaveCalibration(const Program& program, const SlipGeometry& g, const SlipCalibration& calibration, const SlipHeader& h,
                     const Corrections& c, int inkLevel, std::string* error = nullptr);

// At start-up: the box and header files of every layout that lacks them are written with the factory
// calibration, so that a first start prints usable slips. False with `error` when a write failed.
[[nodiscard]] bool WriteMissingFactoryFiles(const Program& program, std::string* error = nullptr);

}  // namespace TaraturaStampante
}  // namespace core
