#pragma once
// The system report and the column listing of the "Stampa:" window apart from its widgets: the line
// printer every report and listing line goes through (styles, page breaks), the number and sign
// texts of printed lines, the listing grouped by slip, its page header and summary box, and the merge
// of the columns into rows for the listing. Everything draws on a ReportCanvas, which the window maps
// onto the print surface and a test onto a list of recorded lines.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/PerTutti.h"
#include "core/check/MergeRows.h"

namespace core {
struct Program;

namespace StampaTabulato {

// Colours as the print surface takes them: red in the low byte, then green, then blue.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
inline constexpr uint32_t kBlack = Rgb(0, 0, 0), kWhite = Rgb(255, 255, 255), kRed = Rgb(255, 0, 0);
inline constexpr uint32_t kDarkBlue = Rgb(0, 0, 192), kLightCyan = Rgb(128, 255, 255);

// Where the lines land. Coordinates are millimetres of the A4 sheet (0..210 across, 0..297 down).
class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
    // Closes the page and starts the next, set up again: the millimetre frame, "Courier New" at
    // `fontSize`, black on white, no italic, no strike-through, portrait. False when the page could
    // not be kept: the document has failed and nothing more is drawn on it.
    [[nodiscard]] virtual bool NewPage(int fontSize) = 0;
    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontSize(int points) = 0;
    virtual void SetFontBold(bool bold) = 0;
    virtual void SetBackColor(uint32_t colour) = 0;
    // Unclipped text in the box (x1, y1)-(x2, y2); `centred` centres it across the box, blanks
    // included. The background is left as it is.
    virtual void DrawText(int x1, int y1, int x2, int y2, const std::string& text, bool centred, uint32_t colour) = 0;
    virtual void DrawRect(int x1, int y1, int x2, int y2, uint32_t lineColour, uint32_t fillColour) = 0;
};

// Match lines of the listing: 14 matches and the "il 9" line.
inline constexpr int kListingLines = 15;
inline constexpr int kMaxBlockStrips = 42;

// The window's state, which the report, the listing and every section share while the window is
// loaded. Some sections of the program call these LineText, LineStyle, LineTop, LineHeight,
// KeepLines, ListingLayoutCode, ConditionNames, SectionChoices and ActiveBoxList.
struct ReportState {
    ReportCanvas* ReportPreview = nullptr;
    // The canvas failed a page: the drawing ends there (ReportPreview is let go) and the report and
    // the listing stop.
    bool PageFailed = false;
    std::string ReportLine;
    int32_t ReportY = 0;           // millimetres down to the last drawn line
    int32_t ReportLineHeight = 4;  // 3 "Piccolo", 4 "Normale" and "Grande"
    uint8_t ReportLineStyle = 0;   // 0..5
    int32_t ReportFontSize = 12;   // 9, 12, 14
    int32_t ListingWidthCode = 24; // 30, 24, 18
    int32_t ReportKeepLines = 0;   // lines of the coming block that must fit on the page
    int32_t ReportSheetNumber = 0;
    int32_t CopyCount = 1;
    std::array<int32_t, 6> SectionChosen{};
    uint8_t PrintJobState = 0;     // 0 idle, 1 merging, 3 suspend asked
    int16_t SavedColumnsPerSlip = 0;
    // Labels at the left of match lines 1..15 (index 0 unused). Sized past 13 so that a 14-match
    // listing with its "il 9" line prints whole; lines the report gives no label stay blank.
    std::array<std::string, kListingLines + 1> MatchRowLabels;
    std::vector<std::string> ReportConditionNames;  // 0..180, 20 characters each, filled by the report
    std::string ReportVersionText;
    int32_t ReportFullColumnCount = 0;
    // Told after each page break with the new sheet number ("N° Foglio").
    std::function<void(int)> SheetShown;

    ReportState();
};

// ---- number and sign texts --------------------------------------------------------------------
// The signed text: a blank (or '-') and the digits; a fraction has '.' and no 0 before it.
std::string SignedText(long long value);
// A single-precision value: seven significant digits, as the window's counts of percentages hold them.
std::string SignedText(float value);
// Without the blank.
std::string TrimmedText(long long value);
std::string TrimmedText(float value);
// Left-aligned in `width` characters, padded with blanks or cut.
std::string Field(std::string_view text, std::size_t width);
// `SignCodeToText`: ordinal codes "0".."7" to their three-character sign texts; anything else unchanged.
std::string SignCodeToText(std::string_view value);
std::string SignCodeToText(long long value);
// `DigitToSign`: "2" -> "x", "4" -> "2"; anything else unchanged.
std::string DigitToSign(std::string_view value);
// The share of a cost in `shares` parts: rounded to four decimals, then cut to two, with ','
// ("3,33", "2,50", ",25").
std::string ShareText(double cost, int32_t shares);

// ---- line printer -----------------------------------------------------------------------------
// `PrintLine`: draws ReportLine in ReportLineStyle, breaking the page first when the line (or the
// block of ReportKeepLines lines) no longer fits above 275 mm.
void PrintLine(ReportState& s);
// Sets ReportLine and prints it.
void PrintLine(ReportState& s, std::string line);
// `PrintSeparator`: a blank and a dashed run as wide as the body font allows.
void PrintSeparator(ReportState& s);
// Applies a font option 0 "Piccolo", 1 "Normale", 2 "Grande" (other indexes change nothing).
void ApplyFontOption(ReportState& s, int index);
// The option of the current body size: 0 for 9, 2 for 14, 1 otherwise.
int FontOptionOf(const ReportState& s);

// ---- column listing ---------------------------------------------------------------------------
struct ListingInput {
    int MatchCount = 14;
    int32_t RowCount = 0;          // MergedRowCount
    bool UseMergedRows = true;     // rows hold a 15th "il 9" cell
    bool Il9Line = false;          // Il9Participation is 2: line 15 is printed where "il 9" is played
    // Row r (1..RowCount): SignBits cells of matches 1..14 and the "il 9" mark.
    std::function<PerTutti::StoreRow(int32_t)> Row;
    // Runs between blocks; returns false when the user stopped the listing ("Annulla:").
    std::function<bool()> BetweenBlocks;
};
// `PrintColumnListing` without its header: every row as a strip of sign texts, grouped by slips of
// 10 columns, block by block as wide as the font allows.
void PrintColumnListing(ReportState& s, const ListingInput& in);
// The cell text of a SignBits code in the listing (a 1x, 2, x2 ...); 3 blanks for any other code.
std::string ListingCellText(uint8_t code);

// ---- listing header -----------------------------------------------------------------------------
struct HeaderInput {
    bool UseShares = false;        // the share fraction instead of the cost alone (shares >= 2)
    int32_t Shares = 1;
    int64_t PaidColumns = 0;       // the columns the cost is for
    double ColumnPrice = 0.5;
    std::string CurrencyName = "Euro";
    std::string ShopName, ShopKindText, ShopAddress, ShopTown, ShopPhone;
    int ShopKind = 0;
    std::string VersionText;
};
// The cost figure or share fraction, the boxes, headings, version and shop block of the first page;
// leaves ReportY at 24, the body font on white and style 0. Returns the cost text.
std::string PrintPageTop(ReportState& s, const HeaderInput& in);
// A summary box row: the text padded to 50 characters and "|". A longer text is cut to 50 so the
// box keeps its edge.
std::string BoxRow(std::string_view text);

struct ListingHeaderInput {
    HeaderInput top;
    std::string ContestNumber, SystemDescription, SystemName, ErrorsText;
    int Fixed = 0, Doubles = 0, Triples = 0;
    int32_t FullColumnCount = 0, ReducedColumnCount = 0, Il9ColumnCount = 0, Guarantee = 0;
    int MatchCount = 14;
    std::array<std::string, 15> HomeTeams, AwayTeams, MatchNotes;  // matches 1..14
};
// `PrintHeader`: the listing's first-page header with its summary box and the match lines.
void PrintHeader(ReportState& s, const ListingHeaderInput& in);

// ---- merge for print ----------------------------------------------------------------------------
struct [[nodiscard]] MergeForPrintResult {
    std::vector<PerTutti::StoreRow> Rows;
    bool Suspended = false;
    int Passes = 0;
};
// `MergeForPrint`: the system's columns merged into rows by its CouplingMode ("No" copies them), with
// the merge's progress points and stop (a pass start and every 26 rows, the "Sospendi" seen there). A
// suspended merge returns no rows.
MergeForPrintResult MergeForPrint(const Program& program, const merge::MergeControl& control = {});
// `MergeForPrintAlt`: rows that carry their "il 9" marks (cell 15) merged likewise, joining only
// rows of equal marks; every kept row keeps its own mark.
MergeForPrintResult MergeForPrintAlt(const Program& program, std::vector<PerTutti::StoreRow> rows, const merge::MergeControl& control = {});

}  // namespace StampaTabulato
}  // namespace core
