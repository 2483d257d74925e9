#pragma once
// The rules of the "Stampa schedine" dialog apart from its window: its settings files, the
// calibration header it reads, the slip count and range, the per-slip comment and cost, and the
// reader that hands the page loop the rows of any slip by its number straight from the row file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/app/PerTutti.h"
#include "core/app/Text.h"
#include "core/check/MergeRows.h"
#include "core/printing/SlipMarks.h"

namespace core {
struct Program;

namespace ImpostaStampa {

// A system of this many columns or more is refused, and below it the columns are merged into rows.
// The refusal's own text says "Max 800.000 colonne.".
inline constexpr int32_t kMaxPrintableColumns = 800'000'000;
// With "Accoppa il Sistema:" "No" the columns are copied as rows only below this count.
inline constexpr int32_t kCopyLimitWithoutMerge = 532'000;
inline constexpr int32_t kMaxSlips = 32'750;

// enal\variestampa.txt and enal\StampTedes.txt.
struct PrintSettings {
    int32_t PrintSlipNumber = 0;
    int32_t ReceiptMode = 0;  // 0 "Solo Schedine", 1 "Con Cedolina", 2 "Con Disegno"
    uint8_t InkLevel = 0;
    std::array<int16_t, 19> RowsInPlay{};  // 1..18
};
// Reads what the files hold into `settings`; missing files or lines keep the values it has, and so
// does a refused file, whose reason goes to `problem` (when given).
void LoadPrintSettings(const Program& program, PrintSettings& settings, std::string* problem = nullptr);
[[nodiscard]] bool SavePrintSettings(const Program& program, const PrintSettings& settings, std::string* error = nullptr);
// The nine lines of enal\variestampa.txt.
std::string PrintSettingsText(const PrintSettings& settings);

// Values 1..9 of the calibration header of the current layout and orientation.
struct SlipHeader {
    int32_t SignAxisPosition = 0, MatchAxisPosition = 0, MatchSpacing = 0, SignSpacing = 0;
    int32_t MarkerHeight = 0, CommentLeft = 0, CommentTop = 0, MarkerWidth = 0;
    int32_t PrinterDiscrepancy = 0;
};
// enal\generic.txt, genericori.txt, genericT.txt or genericoriT.txt.
std::string HeaderFileFor(int slipLayout, int printOrientation);
// Reads the header (values the file does not reach take the values of a missing file; the
// discrepancy keeps `header`'s), then holds every value to the calibration's ranges, so a missing
// or damaged file never gives marks of no size.
// `problem` (when given) says why a file that is there was refused.
void LoadSlipHeader(const Program& program, SlipHeader& header, std::string* problem = nullptr);
// The ranges take every value the calibration windows can set and store (a box coordinate has 16
// bits): positions -2000..32767 (else 1), spacings 0..32767 (else 30), marker sizes 1..32767 (else
// 500: a mark needs a size), comment place 0..6800 and 0..23500 (else 1), discrepancy -50..50 (else
// 0). A value marked unread (MarkHeaderUnread) takes the value of a missing file instead: positions
// 0, spacings 30, marker sizes 500, comment place 0.
void CheckSlipHeader(SlipHeader& header);
inline constexpr int32_t kUnreadHeaderValue = INT32_MIN;
// Every value but the discrepancy marked unread, before a read that may not reach it.
void MarkHeaderUnread(SlipHeader& header);

// Slip columns on one slip: the setting of the layout, held to what a slip holds (1..12 domestic,
// 1..13 foreign); a setting never written (0) takes the usual 8 and 13.
int ColumnsOnSlip(int slipLayout, int columnsPerSlip, int foreignColumnsPerSlip);
// ceil(rows / columnsOnSlip), at least 1.
int64_t SlipCount(int64_t rows, int columnsOnSlip);

// The columns one printable row stands for: 2 a double, 3 the triple, doubled for an "il 9" row.
int64_t RowColumnCount(std::span<const int32_t> cells1to15);
int64_t RowColumnCount(const PerTutti::StoreRow& row);
// SystemName " =" slip number "= " cost.
std::string SlipComment(const std::string& systemName, int64_t slipNumber, const std::string& costText);

// The rows of the row file qmr\<name>.ss2, slip by slip. Opening reads the file once and keeps where
// each slip begins (one offset a slip), so any slip is read by its number with no other in memory.
class SlipRowReader {
public:
    // False when the file cannot be opened, is larger than a store can be (files::ReadBounds::Store)
    // or holds more rows than any system has columns.
    [[nodiscard]] bool Open(const std::filesystem::path& file, int columnsOnSlip);
    int64_t Rows() const { return rows_; }
    int64_t Slips() const { return static_cast<int64_t>(slipStarts_.size()); }
    int ColumnsOnSlip() const { return columnsOnSlip_; }
    // Rows of slip `slipNumber` (1-based) into rows (1..n, 1..15); returns n, 0 past the end. A
    // character that is no digit reads as 0.
    int ReadSlip(int64_t slipNumber, StampaSingola2::SlipRowMatrix& rows);

private:
    std::ifstream in_;
    std::vector<std::streamoff> slipStarts_;
    int64_t rows_ = 0;
    int columnsOnSlip_ = 1;
    text::LineEnds ends_ = text::LineEnds::Lf;  // as judged at the file's start, for a slip read from its middle
};

// ---- the opening check -----------------------------------------------------------------------
// `MergeColumnsForSlips`: the system's columns merged into rows by its CouplingMode ("No" copies
// them), written to the row file. A cancelled merge leaves no rows (both counts 0) and the row file
// as it was; so does a failed write.
struct [[nodiscard]] RowsResult {
    int64_t Rows = 0;
    bool Cancelled = false;
    bool WriteFailed = false;
};
RowsResult MergeColumnsForSlips(Program& program, const merge::MergeControl& control = {});
// Steps 2 to 4 of `CheckSystemBeforePrint`: UseMergedRows by the limit of the CouplingMode; stored
// rows are used when the row file holds them all (a shorter file counts as none), else the columns
// are merged again. Rows: the printable rows (MergedRowCount).
RowsResult BringRowsUpToDate(Program& program, const merge::MergeControl& control = {});

// ---- printer errors --------------------------------------------------------------------------
// `ReportPrinterError`: the box for an error number. Standard: the system message box (information
// icon, "OK") with Title and Text; otherwise the program's box, style 113, Title and Lines 1..4
// (empty lines are not set).
struct PrinterErrorBox {
    bool Standard = false;
    std::string Title;
    std::string Text;
    std::array<std::string, 4> Lines;
};
PrinterErrorBox PrinterErrorFor(int errorNumber, const std::string& supportAddress);
// Error numbers the slip printing reports: a printer that cannot print, or cannot be reached; a
// missing row file; a row file that ends early.
inline constexpr int kErrPrinterFailed = 482, kErrNoRowFile = 53, kErrRowFileEnded = 62;

// Receipt page on slip 1, then one page per slip of the range, with no page after the last one.
int PagesToSend(int firstSlip, int slipsDrawn, int receiptMode);

}  // namespace ImpostaStampa
}  // namespace core
