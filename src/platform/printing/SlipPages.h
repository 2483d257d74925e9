#pragma once
// Slips on the print surface: one slip's marks and comment drawn in the slip pages' user frame, and
// the page loop that records a range of slips, each read by its number from the row file, one page a
// slip and no page after the last one.
#include <QString>

class QWidget;
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/app/SlipCalibration.h"
#include "core/printing/Receipt.h"
#include "core/printing/SlipMarks.h"
#include "core/printing/SlipPrint.h"
#include "platform/printing/cPrinterPreview.h"

namespace platform::printing {

// The slip pages' user frame.
inline constexpr int kSlipFrameWidth = 20000, kSlipFrameHeight = 28700;

// Draws a laid-out slip on the open document's current page: the marks in the ink colour, outlined
// with the current pen, then the comment (black on white, unclipped).
void DrawSlip(cPrinterPreview& target, const core::StampaSingola2::SlipDrawing& slip, const QString& comment);

// `StampaSingola2.DrawSlipMarks` / `DrawSlipMarksExtended`: lays out and draws one slip.
void DrawSlipMarks(cPrinterPreview& target, const core::StampaSingola2::MarksMatrix& marks,
                   const core::SlipCalibration& boxes, const core::StampaSingola2::SlipMarkSettings& settings,
                   bool extended, const QString& comment);

struct SlipJob {
    core::ImpostaStampa::SlipRowReader* Reader = nullptr;
    int64_t FirstSlip = 1, LastSlip = 1;
    int SlipLayout = 0;                              // 1 the foreign slip
    core::StampaSingola2::SlipMarkSettings Marks;    // SlipColumns: the columns on a slip
    const core::SlipCalibration* Boxes = nullptr;
    std::span<const int16_t> RowsInPlay;             // foreign slip, 1..18
    std::string SystemName;
    double ColumnPrice = 0.5;
    // Called after each slip with its number; false stops the loop after that slip.
    std::function<bool(int64_t slipNumber)> AfterSlip;
};

struct [[nodiscard]] SlipJobResult {
    int64_t SlipsDrawn = 0;
    int64_t LastSlipNumber = 0;
    bool Stopped = false;      // the caller stopped it
    bool RowsEnded = false;    // the row file ended before the range did
    bool Failed = false;       // the surface failed the document (and said so): no slip after it
    std::string LastCostText;  // the cost of the last slip drawn, when comments are on
};

// The receipt page, then a new page (the slips follow on it) at angle 0.
void DrawReceiptPage(cPrinterPreview& target, const core::ImpostaStampa::ReceiptPage& page);

// A printer's document settings ("Propietà."), modally; what is chosen there stays with the dialog.
void ShowPrinterProperties(Printer& printer, const QString& name, QWidget* owner);

// `ImpostaStampa.PrintSlips`' drawing: the first slip goes on the current page, every later one on a
// new page. The caller has opened the document and set the frame and font. A document the surface has
// failed ends the loop at once.
SlipJobResult RecordSlips(cPrinterPreview& target, const SlipJob& job);

}  // namespace platform::printing
