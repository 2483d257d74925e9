/*
 * Draws receipt pages and slips on a cPrinterPreview and runs the loop over a range of slips. For
 * each slip RecordSlips reads the rows, expands them into marks, lays these out and passes the
 * result to DrawSlip. The page break comes before every slip but the first, so no blank page
 * trails. Font angle and pen are state of the target that outlives a call, so the drawing
 * functions put the angle back to 0.
 */
#include "platform/printing/SlipPages.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <memory>

#include "core/app/CostText.h"

namespace platform::printing {

using namespace core::StampaSingola2;

void DrawSlip(cPrinterPreview& target, const SlipDrawing& slip, const QString& comment) {
    // Besides the colour, this call runs pending window events, once a slip; the rectangles below
    // pass their fill directly and do not.
    target.SetFillColor(slip.Ink);
    for (const auto& m : slip.Marks) target.DrawRect(true, m.x1, m.y1, m.x2, m.y2, {}, slip.Ink);
    if (!slip.Comment) return;
    if (slip.CommentRotated) target.SetFontAngle(900);
    // The second corner is that of the frame, not a size, and 256 turns clipping off.
    target.DrawText(slip.CommentLeft, slip.CommentTop, kSlipFrameWidth, kSlipFrameHeight, comment, 256, 0u, 0xFFFFFFu);
    if (slip.CommentRotated) target.SetFontAngle(0);
}

void DrawSlipMarks(cPrinterPreview& target, const MarksMatrix& marks, const core::SlipCalibration& boxes,
                   const SlipMarkSettings& settings, bool extended, const QString& comment) {
    SlipDrawing slip;
    LayoutSlipMarks(marks, boxes, settings, extended, slip);
    DrawSlip(target, slip, comment);
}

void DrawReceiptPage(cPrinterPreview& target, const core::ImpostaStampa::ReceiptPage& page) {
    // No page break either, so the slips then start on the current page.
    if (!page.Drawn) return;
    for (const auto& l : page.Lines) {
        target.SetLineWidth(20);
        target.DrawLine(l.x1, l.y1, l.x2, l.y2);
        target.SetLineWidth(0);
    }
    for (const auto& t : page.Texts) {
        target.SetFontName(QString::fromStdString(t.Font));
        target.SetFontSize(t.Size);
        target.SetFontBold(t.Bold);
        target.SetFontAngle(t.Angle);
        target.DrawText(t.x, t.y, kSlipFrameWidth, kSlipFrameHeight, QString::fromStdString(t.Text), 256, 0u);
    }
    target.NewPage();
    target.SetFontAngle(0);
}

void ShowPrinterProperties(Printer& printer, const QString& name, QWidget* owner) {
    if (name.trimmed().isEmpty() || !printer.Installed().contains(name)) return;
    QPrinter device;
    device.setPrinterName(name);
    QPageSetupDialog dialog(&device, owner);
    dialog.exec();
}

SlipJobResult RecordSlips(cPrinterPreview& target, const SlipJob& job) {
    SlipJobResult result;
    if (!job.Reader || !job.Boxes) return result;
    auto rows = std::make_unique<SlipRowMatrix>();
    auto marks = std::make_unique<MarksMatrix>();
    SlipDrawing slip;
    const bool foreign = job.SlipLayout == 1;
    // A range starting below 1 begins at slip 1; one that ends before it starts draws nothing.
    for (int64_t s = std::max<int64_t>(1, job.FirstSlip); s <= job.LastSlip; ++s) {
        if (target.Failed()) {
            result.Failed = true;
            break;
        }
        if (s > job.Reader->Slips()) {
            result.RowsEnded = true;
            break;
        }
        const int n = job.Reader->ReadSlip(s, *rows);
        ExpandSignCodes(*marks, *rows, n);
        QString comment;
        if (job.Marks.PrintSlipNumber == 1) {
            int64_t columns = 0;
            // Rows count from 1, and element 0 of a row is left out of the cost.
            for (int c = 1; c <= n; ++c)
                columns += core::ImpostaStampa::RowColumnCount(std::span<const int32_t>((*rows)[static_cast<std::size_t>(c)]).subspan(1, 15));
            result.LastCostText = core::Midi::FormatCost(columns, job.ColumnPrice);
            comment = QString::fromStdString(core::ImpostaStampa::SlipComment(job.SystemName, s, result.LastCostText));
        }
        if (foreign) MoveToRowsInPlay(*marks, job.RowsInPlay, job.Marks.MatchCount, job.Marks.SlipColumns);
        if (result.SlipsDrawn > 0) target.NewPage();
        // NewPage writes the finished page to disk and can fail the document.
        if (target.Failed()) {
            result.Failed = true;
            break;
        }
        LayoutSlipMarks(*marks, *job.Boxes, job.Marks, foreign, slip);
        DrawSlip(target, slip, comment);
        ++result.SlipsDrawn;
        result.LastSlipNumber = s;
        if (job.AfterSlip && !job.AfterSlip(s)) {
            // A refusal after the last slip cuts nothing off: in 1 to 10, stopping at 4 sets
            // Stopped, stopping at 10 does not.
            result.Stopped = s < job.LastSlip;
            break;
        }
    }
    return result;
}

}  // namespace platform::printing
