/*
 * Computes where the boxes of a betting slip lie for one layout and print orientation, and keeps
 * the result in calibration files. A geometry and a header with its corrections go through
 * LayoutBoxes into a model of doubles, which StoreBoxCoordinates rounds into the stored tables.
 * The factory values take the same path. Columns, sign lines, positions and boxes count from 1 in
 * the tables. The file builders and readers must walk the numbers in the same order, as the files
 * carry no labels.
 */
#include "core/printing/SlipCalibrationLayout.h"

#include <algorithm>
#include <filesystem>

#include "core/app/FileSteps.h"
#include "core/app/Fields.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"

namespace core::TaraturaStampante {
namespace {

constexpr std::size_t U(int i) { return static_cast<std::size_t>(i); }

// The arguments follow the order in which the header file stores them. PrinterDiscrepancy is not
// set here and keeps its default.
SlipHeader Header(int32_t sign, int32_t match, int32_t matchSpacing, int32_t signSpacing, int32_t height, int32_t left,
                  int32_t top, int32_t width) {
    SlipHeader h;
    h.SignAxisPosition = sign;
    h.MatchAxisPosition = match;
    h.MatchSpacing = matchSpacing;
    h.SignSpacing = signSpacing;
    h.MarkerHeight = height;
    h.CommentLeft = left;
    h.CommentTop = top;
    h.MarkerWidth = width;
    return h;
}

// GeometryFor searches by the first two values and takes the first match, so a pair must not
// appear twice.
const SlipGeometry kGeometries[] = {
    {0, 0, "ImpostaVrel14VerEst", "Taratura Stampante", 20, 12, 4, true, true, false, Header(954, 6640, 418, 423, 250, 150, 1, 150)},
    {0, 1, "ImpostaVrel14OriEst", "Taratura Stampante", 20, 12, 4, false, true, false, Header(4890, 7240, 439, 415, 150, 150, 1, 250)},
    {1, 0, "ImpostaVrel14VerT", "Taratura Stampante     Austria", 18, 13, 13, true, false, true,
     Header(2644, 2900, 375, 380, 200, 1, 1, 130)},
    {1, 1, "ImpostaVrel18Austria", "Taratura Stampante    Austria", 18, 13, 13, false, false, true,
     Header(2240, 210, 391, 373, 150, 150, 1, 200)},
};

}  // namespace

// The pointer refers to the static table, so the caller does not own it; it is null for a pair not
// listed.
const SlipGeometry* GeometryFor(int slipLayout, int printOrientation) {
    for (const auto& g : kGeometries)
        if (g.SlipLayout == slipLayout && g.PrintOrientation == printOrientation) return &g;
    return nullptr;
}

double DiscrepancyFactor(int p) { return p <= 19 ? p / 2.0 : (p + 1) / 2.0; }

void LayoutBoxes(const SlipGeometry& g, const SlipHeader& h, const Corrections& c, BoxModel& out) {
    double gaps = 0;
    for (int K = 1; K <= g.LaidOut; ++K) {
        // Gaps add up: the gap of column 2 moves column 2 and all laid-out columns after it, while
        // a shift moves its own column only.
        gaps += c.Gap[U(K)];
        for (int s = 1; s <= 3; ++s) {
            const int p = 3 * (K - 1) + s;
            const double sign = static_cast<double>(h.SignAxisPosition) + static_cast<double>(h.SignSpacing) * p + gaps;
            // The skew grows with the sign line but moves the match coordinate, so the rows slant
            // to make up for the printer's drift.
            const double skew = g.SkewMoves && h.PrinterDiscrepancy != 0 ? h.PrinterDiscrepancy * DiscrepancyFactor(p) : 0.0;
            for (int i = 1; i <= g.Positions; ++i) {
                // Leaves room for three steps after the eighth position: 8 lies at step 8, 9 at
                // step 12.
                const int steps = i + (g.GapAfterEight && i >= 9 ? 3 : 0);
                const double match = static_cast<double>(h.MatchAxisPosition) + static_cast<double>(h.MatchSpacing) * steps +
                                     c.Shift[U(K)] + skew;
                // Boxes of a column run through the positions first, then the signs: with 13
                // positions, sign 2 at position 1 is box 14. FillTestMarks uses the same
                // numbering.
                auto& box = out[U(K)][U(i + g.Positions * (s - 1))];
                box.Left = g.SignAxisTop ? match : sign;
                box.Top = g.SignAxisTop ? sign : match;
            }
        }
    }
}

// Checks all the values before storing the first, so a false result leaves the calibration
// untouched. Columns beyond LaidOut keep their stored coordinates.
bool StoreBoxCoordinates(const SlipGeometry& g, const BoxModel& model, SlipCalibration& calibration) {
    // The model comes from 32-bit header values: far inside what RoundHalfEven takes.
    auto fits = [](double v) {
        const long long r = text::RoundHalfEven(v);
        return r >= kStoredMin && r <= kStoredMax;
    };
    for (int K = 1; K <= g.LaidOut; ++K)
        for (int b = 1; b <= g.Boxes(); ++b)
            if (!fits(model[U(K)][U(b)].Left) || !fits(model[U(K)][U(b)].Top)) return false;
    for (int K = 1; K <= g.LaidOut; ++K)
        for (int b = 1; b <= g.Boxes(); ++b) {
            calibration.SlipBoxLeft[U(K)][U(b)] = static_cast<int32_t>(text::RoundHalfEven(model[U(K)][U(b)].Left));
            calibration.SlipBoxTop[U(K)][U(b)] = static_cast<int32_t>(text::RoundHalfEven(model[U(K)][U(b)].Top));
        }
    return true;
}

// Marks are indexed by sign line and position, screen flags by column and box. Both are cleared
// first, so nothing of an earlier test remains.
void FillTestMarks(const SlipGeometry& g, int columns, bool outline, StampaSingola2::MarksMatrix& marks, BoxFlags& shown) {
    for (auto& column : marks) column.fill(0);
    for (auto& column : shown) column.fill(false);
    // The test slip marks every slip column in use, also those the window does not lay out (they
    // print at the boxes the file holds); the screen shows only the columns it lays out.
    const int n = std::clamp(columns, 1, g.SlipColumns);
    const int last = g.Positions;
    // Columns the window does not lay out are passed over here, though `mark` still records them
    // for printing.
    auto show = [&](int K, int s, int i) {
        if (K <= g.LaidOut) shown[U(K)][U(i + g.Positions * (s - 1))] = true;
    };
    auto mark = [&](int K, int cell, int i) { marks[U(3 * (K - 1) + cell)][U(i)] = 1; };
    if (!outline) {
        for (int K = 1; K <= n; ++K)
            for (int s = 1; s <= 3; ++s)
                for (int i = 1; i <= last; ++i) {
                    mark(K, s, i);
                    show(K, s, i);
                }
        return;
    }
    // The outline's long sides: sign 1 of the first column and sign 3 of the last one in use.
    for (int i = 1; i <= last; ++i) {
        show(1, 1, i);
        show(n, 3, i);
    }
    // The short sides, drawn on screen at sign 1 of each column only.
    for (int K = 1; K <= n; ++K)
        for (int i : {1, last}) show(K, 1, i);
    if (g.SlipLayout == 1 && g.PrintOrientation == 0) {
        // The vertical foreign window frames the whole slip: every sign cell of the first and last
        // rows, and the first and last sign cells of every row, whatever line the screen draws.
        for (int i = 1; i <= last; ++i) {
            marks[U(1)][U(i)] = 1;
            marks[U(3 * n)][U(i)] = 1;
        }
        for (int p = 1; p <= 3 * n; ++p) marks[U(p)][U(1)] = marks[U(p)][U(last)] = 1;
        return;
    }
    for (int i = 1; i <= last; ++i) {
        mark(1, 1, i);
        mark(n, 3, i);  // the "2" cells: the foreign renderer prints them on sign line 2
    }
    for (int K = 1; K <= n; ++K)
        for (int i : {1, last}) mark(K, 1, i);
}

std::string BoxFilePath(const SlipGeometry& g) {
    return "enal/" + std::string(Settings::CalibrationFileFor(g.SlipLayout, g.PrintOrientation).Name);
}

std::string HeaderFilePath(const SlipGeometry& g) { return ImpostaStampa::HeaderFileFor(g.SlipLayout, g.PrintOrientation); }

// Box by box, and within a box column by column, left before top. All slip columns are written,
// laid out or not, and ReadBoxFile counts on this order.
std::string BoxFileText(const SlipGeometry& g, const SlipCalibration& calibration) {
    text::FileWriter out;
    for (int b = 1; b <= g.Boxes(); ++b)
        for (int K = 1; K <= g.SlipColumns; ++K) out.Num(calibration.SlipBoxLeft[U(K)][U(b)]).Num(calibration.SlipBoxTop[U(K)][U(b)]);
    return out.Bytes();
}

std::string HeaderFileText(const SlipGeometry& g, const SlipHeader& h, const Corrections& c) {
    text::FileWriter out;
    for (int32_t v : {h.SignAxisPosition, h.MatchAxisPosition, h.MatchSpacing, h.SignSpacing, h.MarkerHeight, h.CommentLeft,
                      h.CommentTop, h.MarkerWidth, h.PrinterDiscrepancy})
        out.Num(v);
    for (int K = 1; K <= g.SlipColumns; ++K) out.Num(c.Shift[U(K)]).Num(c.Gap[U(K)]);
    // Five closing zeros, which ReadHeaderFile does not read.
    for (int i = 0; i < 5; ++i) out.Num(0);
    return out.Bytes();
}

// False only when the text could not be read. A file that ends early still counts as read, and the
// coordinates it does not reach keep the caller's values.
bool ReadBoxFile(const Program& program, const SlipGeometry& g, SlipCalibration& calibration, std::string* problem) {
    const auto text = files::ReadText(program.PathOf(BoxFilePath(g)), files::ReadBounds::SmallState, problem);
    if (!text) return false;
    text::Reader in(*text);
    for (int b = 1; b <= g.Boxes(); ++b)
        for (int K = 1; K <= g.SlipColumns; ++K)
            for (auto* table : {&calibration.SlipBoxLeft, &calibration.SlipBoxTop})
                if (fields::ReadNumber(in, (*table)[U(K)][U(b)]) == fields::FieldRead::End) return true;
    return true;
}

bool ReadHeaderFile(const Program& program, const SlipGeometry& g, SlipHeader& h, Corrections& c, std::string* problem) {
    const auto text = files::ReadText(program.PathOf(HeaderFilePath(g)), files::ReadBounds::SmallState, problem);
    if (!text) return false;
    text::Reader in(*text);
    for (int32_t* v : {&h.SignAxisPosition, &h.MatchAxisPosition, &h.MatchSpacing, &h.SignSpacing, &h.MarkerHeight, &h.CommentLeft,
                       &h.CommentTop, &h.MarkerWidth, &h.PrinterDiscrepancy})
        if (fields::ReadNumber(in, *v) == fields::FieldRead::End) return true;
    for (int K = 1; K <= g.SlipColumns; ++K) {
        // Read into locals first, so that a correction outside its range is dropped and the
        // earlier value stays.
        int32_t shift = 0, gap = 0;
        if (fields::ReadNumber(in, shift) == fields::FieldRead::End) return true;
        if (shift >= kShiftMin && shift <= kShiftMax) c.Shift[U(K)] = shift;
        if (fields::ReadNumber(in, gap) == fields::FieldRead::End) return true;
        if (gap >= kGapMin && gap <= kGapMax) c.Gap[U(K)] = gap;
    }
    return true;
}

void FactoryCalibration(const SlipGeometry& g, SlipHeader& h, Corrections& c, SlipCalibration& boxes) {
    h = g.Factory;
    c = Corrections{};
    SlipGeometry every = g;
    // Raised on a copy so that columns the window leaves out get factory coordinates too.
    every.LaidOut = g.SlipColumns;
    BoxModel model{};
    LayoutBoxes(every, h, c, model);
    [[maybe_unused]] const bool stored = StoreBoxCoordinates(every, model, boxes);  // the factory layouts fit
}

// The three files are written one by one, and a failure does not stop the others. The reasons are
// joined one to a line, and `error` is emptied when all succeed.
bool SaveCalibration(const Program& program, const SlipGeometry& g, const SlipCalibration& calibration, const SlipHeader& h,
                     const Corrections& c, int inkLevel, std::string* error) {
    std::string reasons;
    auto write = [&](const std::string& relative, const std::string& bytes) {
        std::string why;
        if (files::WriteAtomic(program.PathOf(relative), bytes, &why)) return;
        if (!reasons.empty()) reasons += "\n";
        reasons += relative + ": " + why;
    };
    write(BoxFilePath(g), BoxFileText(g, calibration));
    ImpostaStampa::PrintSettings settings;
    // Loaded first because the file is rewritten whole: only the ink level is to change.
    ImpostaStampa::LoadPrintSettings(program, settings);
    // Clamped before the narrowing cast, as 256 would otherwise wrap to 0; it becomes 3.
    settings.InkLevel = static_cast<uint8_t>(std::clamp(inkLevel, 1, 3));
    write("enal/variestampa.txt", ImpostaStampa::PrintSettingsText(settings));
    write(HeaderFilePath(g), HeaderFileText(g, h, c));
    if (error) *error = reasons;
    return reasons.empty();
}

// Box and header files are tested separately, so an existing one is kept while its missing partner
// gets factory values.
bool WriteMissingFactoryFiles(const Program& program, std::string* error) {
    bool ok = true;
    std::error_code ec;
    for (const auto& g : kGeometries) {
        SlipHeader h;
        Corrections c;
        SlipCalibration boxes;
        FactoryCalibration(g, h, c, boxes);
        // A folder not made fails the writes below, which say why.
        (void)files::MakeFolders(program.PathOf("enal"));
        // The write stands before `&& ok`, so it is still made after an earlier failure.
        if (!std::filesystem::exists(program.PathOf(BoxFilePath(g)), ec))
            ok = files::WriteAtomic(program.PathOf(BoxFilePath(g)), BoxFileText(g, boxes), error) && ok;
        if (!std::filesystem::exists(program.PathOf(HeaderFilePath(g)), ec))
            ok = files::WriteAtomic(program.PathOf(HeaderFilePath(g)), HeaderFileText(g, h, c), error) && ok;
    }
    return ok;
}

}  // namespace core::TaraturaStampante
