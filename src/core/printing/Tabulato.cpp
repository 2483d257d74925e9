/*
 * Builds the printed report as lines of fixed-width text and sends them through one line printer,
 * PrintLine, which moves down the sheet and changes pages. ReportState carries what the steps
 * share: position, line height, font size, line style and the canvas, so a caller sets these
 * before each line and they stay until changed. The page top is drawn first, then the header rows,
 * while the column listing goes out in blocks of strips. The text helpers turn numbers and sign
 * codes into cells, and the merge functions prepare rows without touching the report state.
 */
#include "core/printing/Tabulato.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "core/app/CostText.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/check/MergeRows.h"
#include "core/system/Il9Options.h"
#include "core/system/StoreRows.h"

namespace core::StampaTabulato {

// Labels and names start as blanks of full width, so a label nobody has set still takes its three
// characters in a listing line.
ReportState::ReportState() : ReportConditionNames(181, std::string(20, ' ')) {
    MatchRowLabels.fill(std::string(3, ' '));
}

// ---- number and sign texts --------------------------------------------------------------------

std::string SignedText(long long value) { return text::Str(value); }

// A blank stands where a minus would be, and a zero before the decimal point is dropped: 0.5 gives
// " .5" and -0.25 gives "-.25".
std::string SignedText(float value) {
    const double v = value;
    // Whole values below ten million print as integers. The finite and size tests come before the
    // cast, which is undefined for a value that long long cannot hold. From 1e7 on, %.7G takes
    // over and writes an exponent, as in "1E+07".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e7) return text::Str(static_cast<long long>(v));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7G", v);
    std::string s = buf;
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return (v < 0 ? std::string() : std::string(" ")) + s;
}

namespace {
// Takes off one leading blank at most, so a minus sign stays.
std::string WithoutBlank(std::string s) {
    if (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}
}  // namespace

std::string TrimmedText(long long value) { return WithoutBlank(SignedText(value)); }
std::string TrimmedText(float value) { return WithoutBlank(SignedText(value)); }

std::string Field(std::string_view text, std::size_t width) { return text::FitChars(text, width); }

// The numbering here is not that of ListingCellText: 3 means "2" and 4 means "1x", while there 3
// is "1x" and 4 is "2". Text other than a single digit 0 to 7 comes back unchanged and unpadded.
std::string SignCodeToText(std::string_view value) {
    static constexpr const char* kTexts[] = {"-  ", "1  ", "x  ", "2  ", "1x ", "12 ", "x2 ", "1x2"};
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '7') return kTexts[value[0] - '0'];
    return std::string(value);
}

// The number must be trimmed first, because the lookup accepts one character only and a sign blank
// would make it two.
std::string SignCodeToText(long long value) { return SignCodeToText(TrimmedText(value)); }

// Maps the single signs' values 1, 2 and 4 to "1", "x" and "2". Apply it once only: a second pass
// would turn the "2" made from "4" into "x".
std::string DigitToSign(std::string_view value) {
    if (value == "2") return "x";
    if (value == "4") return "2";
    return std::string(value);
}

// Gives the share with a decimal comma and two decimals, or empty text for no shares. For 20 among
// 3 the four-decimal value is 6.6667, and the cut gives "6,66"; 10 among 4 gives "2,50".
std::string ShareText(double cost, int32_t shares) {
    if (shares == 0) return {};
    // The currency keeps four decimals; the share is then cut, never rounded, to two.
    const double share = static_cast<double>(text::RoundHalfEven(cost / shares * 10000.0)) / 10000.0;
    const std::string signedText = text::Str(share);
    std::string out;
    bool comma = false;
    int after = 0;
    for (char c : signedText) {
        if (comma && after == 2) break;
        if (c == '.') {
            out += ',';
            comma = true;
            continue;
        }
        out += c;
        if (comma) ++after;
    }
    // Fills the decimals up to two, since the number's text ends at its last digit that counts.
    if (!comma) out += ",00";
    else if (after == 0) out += "00";
    else if (after == 1) out += "0";
    const auto first = out.find_first_not_of(' ');
    const auto last = out.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

// ---- line printer -----------------------------------------------------------------------------

namespace {
// The limit is tested before the position moves, so a line may still be drawn one line height
// below it: from 275 with height 4 it lands at 279.
constexpr int kPageBottom = 275;
}

// Tests for room, moves down one line, then draws. Without a canvas the position and the sheet
// number still advance, so a run that draws nothing counts the same pages.
void PrintLine(ReportState& s) {
    if (s.PageFailed) return;  // nothing is counted or drawn past a failed page
    ReportCanvas* canvas = s.ReportPreview;
    // ReportKeepLines asks for room for the lines to come as well. With 10 lines of height 4,
    // position 235 stays on the page (275), while 236 starts a new one (276).
    if (s.ReportY + s.ReportKeepLines * s.ReportLineHeight > kPageBottom || s.ReportY > kPageBottom) {
        s.ReportY = 0;
        // On failure the canvas is dropped and PageFailed set, so later calls return at once and
        // the sheet number does not count the page that never came.
        if (canvas && !canvas->NewPage(s.ReportFontSize)) {
            s.ReportPreview = canvas = nullptr;
            s.PageFailed = true;
            return;
        }
        ++s.ReportSheetNumber;
        if (s.SheetShown) s.SheetShown(s.ReportSheetNumber);
    }
    s.ReportY += s.ReportLineHeight;
    if (!canvas) return;
    bool bold = false, centred = false;
    int left = 1;
    uint32_t colour = kBlack;
    switch (s.ReportLineStyle) {
    case 0: break;
    case 1: bold = true; break;
    case 2: bold = true; centred = true; break;
    case 3: left = 6; break;
    case 4: left = 148; break;
    case 5: bold = true; colour = kRed; break;
    default: return;  // the line keeps its place and draws nothing
    }
    // Set for every drawn line, plain ones too, so that no line depends on the weight the one
    // before it used.
    canvas->SetFontBold(bold);
    canvas->DrawText(left, s.ReportY, 210, 297, s.ReportLine, centred, colour);
}

void PrintLine(ReportState& s, std::string line) {
    s.ReportLine = std::move(line);
    PrintLine(s);
}

// The dash counts belong to the three sizes ApplyFontOption sets; at another size the text already
// in ReportLine is printed.
void PrintSeparator(ReportState& s) {
    switch (s.ReportFontSize) {
    case 14: s.ReportLine = " " + std::string(73, '-'); break;
    case 12: s.ReportLine = " " + std::string(82, '-'); break;
    case 9: s.ReportLine = " " + std::string(117, '-'); break;
    default: break;
    }
    PrintLine(s);
}

// Size, line height and width code change together, since the listing's shape follows from the
// code: index 0 gives size 9, height 3 and code 30, hence 30 strips a block. An index outside 0 to
// 2 changes nothing.
void ApplyFontOption(ReportState& s, int index) {
    static constexpr int kSize[] = {9, 12, 14}, kHeight[] = {3, 4, 4}, kWidth[] = {30, 24, 18};
    if (index < 0 || index > 2) return;
    s.ReportFontSize = kSize[index];
    s.ReportLineHeight = kHeight[index];
    s.ListingWidthCode = kWidth[index];
}

// The inverse of ApplyFontOption; a size that is not in its table counts as option 1.
int FontOptionOf(const ReportState& s) { return s.ReportFontSize == 9 ? 0 : s.ReportFontSize == 14 ? 2 : 1; }

// ---- column listing ---------------------------------------------------------------------------

std::string ListingCellText(uint8_t code) {
    // The code is a set of bits, 1 for "1", 2 for "x" and 4 for "2", so 5 is "12" and 7 the
    // triple. Every text is three characters wide to keep the strips aligned.
    static constexpr const char* kTexts[] = {"   ", "1  ", "x  ", "1x ", "2  ", "12 ", "x2 ", "1x2"};
    return code <= 7 ? kTexts[code] : "   ";
}

namespace {

struct BlockShape {
    int strips;
    std::string separator;
};

// Only code 30 gives the wide block; the codes 24 and 18 both give 20 strips.
BlockShape ShapeFor(int widthCode) {
    if (widthCode == 30) return {30, " " + std::string(99, '-')};
    return {20, " " + std::string(67, '-')};
}

using Block = std::array<std::array<std::string, kListingLines + 1>, kMaxBlockStrips + 1>;

// Cells are blanked at full width because codes outside 1 to 7 are never written, and an empty
// text would shift the strips to its right.
void ClearBlock(Block& cells) {
    for (auto& strip : cells) strip.fill(std::string(3, ' '));
}

// Ten strips make one slip. `slip` belongs to the caller and runs on from block to block, so the
// numbering does not restart.
void PrintBlock(ReportState& s, const ListingInput& in, const Block& cells, int strips, int& slip, const BlockShape& shape) {
    s.ReportLineStyle = 0;
    PrintLine(s, shape.separator);
    std::string slips = "    |";
    // Rounds up, so 23 strips give 3 slips, the last one partly filled.
    const int slipCount = strips / 10 + (strips % 10 != 0 ? 1 : 0);
    for (int n = 0; n < slipCount; ++n) {
        ++slip;
        // The padding makes each heading as wide as ten strips and their bar, 10 * 3 + 2 = 32: ten
        // characters of text, the number with its sign blank (2 for one digit), 19 blanks and the
        // bar. Each further digit takes one blank away.
        const int pad = slip < 10 ? 19 : slip < 100 ? 18 : slip < 1000 ? 17 : slip < 10000 ? 16 : 0;
        slips += "  Sch. N° " + SignedText(static_cast<long long>(slip)) + std::string(static_cast<std::size_t>(pad), ' ') + "|";
    }
    // The slip line and the match lines below it stay together on one page.
    s.ReportKeepLines = kListingLines;
    PrintLine(s, slips);
    // Cleared before the match lines, otherwise each of them would ask for the whole block's room
    // again and could split it across pages.
    s.ReportKeepLines = 0;
    // The match lines, then line 15 with the "il 9" marks where the count plays it.
    const int matchLines = std::clamp(in.MatchCount, 1, 14);
    const int lines = matchLines + (in.Il9Line && PlaysIl9(in.MatchCount) ? 1 : 0);
    for (int k = 1; k <= lines; ++k) {
        // The extra line jumps to the last cell of the strip, where PrintColumnListing puts the
        // mark, whatever the number of matches.
        const int m = k <= matchLines ? k : kListingLines;
        std::string line = Field(s.MatchRowLabels[static_cast<std::size_t>(m)], 3) + " |";
        for (int g = 1; g <= strips; ++g) {
            line += cells[static_cast<std::size_t>(g)][static_cast<std::size_t>(m)];
            if (g % 10 == 0) line += " |";
        }
        PrintLine(s, line);
    }
}

}  // namespace

// Each row becomes a vertical strip, and a block is printed when it is full: 45 rows at 20 strips
// give blocks of 20, 20 and 5. With no rows, one block with labels and no strips is printed.
void PrintColumnListing(ReportState& s, const ListingInput& in) {
    const BlockShape shape = ShapeFor(s.ListingWidthCode);
    const int matches = std::clamp(in.MatchCount, 1, 14);
    Block cells;
    ClearBlock(cells);
    int strips = 0, slip = 0;
    const int32_t rows = in.RowCount;
    for (int32_t r = 1; r <= rows; ++r) {
        ++strips;
        const PerTutti::StoreRow row = in.Row ? in.Row(r) : PerTutti::StoreRow{};
        auto& strip = cells[static_cast<std::size_t>(strips)];
        for (int m = 1; m <= matches; ++m) {
            // Store rows count matches from 0, strips and labels from 1.
            const uint8_t code = row[static_cast<std::size_t>(m - 1)];
            if (code >= 1 && code <= 7) strip[static_cast<std::size_t>(m)] = ListingCellText(code);
        }
        // The marks depend on UseMergedRows but the line itself on Il9Line, so the line can be
        // printed blank.
        if (in.UseMergedRows && PlaysIl9(matches)) strip[kListingLines] = row[14] == 1 ? "9  " : "   ";
        if (strips == shape.strips) {
            PrintBlock(s, in, cells, strips, slip, shape);
            // Leaving here after the last row keeps the call below the loop from printing an empty
            // block when the rows fill the blocks exactly, as 40 rows do at 20 strips.
            if (r == rows || s.PageFailed) return;
            strips = 0;
            ClearBlock(cells);
            // Asked only between two blocks, so a false answer ends the listing with whole blocks
            // printed.
            if (in.BetweenBlocks && !in.BetweenBlocks()) return;
        }
    }
    PrintBlock(s, in, cells, strips, slip, shape);
}

// ---- listing header -----------------------------------------------------------------------------

std::string BoxRow(std::string_view text) { return text::FitChars(text, 50) + "|"; }

// Sets ReportY by hand and jumps back up the page, so the order of the steps matters: the large
// cost or share first, then the boxes and their text. It leaves position 24, style 0, the caller's
// line height and the listing font, from which PrintHeader goes on, and returns the cost text for
// reuse there.
std::string PrintPageTop(ReportState& s, const HeaderInput& in) {
    ReportCanvas* c = s.ReportPreview;
    const std::string cost = Midi::FormatCost(in.PaidColumns, in.ColumnPrice);
    const std::string lead(s.ReportFontSize >= 14 ? 24 : 21, ' ');
    auto font = [c](int size) { if (c) c->SetFontSize(size); };
    if (!in.UseShares) {
        s.ReportY = 44;
        font(32);
        s.ReportLineStyle = 5;
        PrintLine(s, lead + "€ " + cost);
    } else {
        // The price is held to four decimals before it is multiplied: 0.5 for 300 columns is 150,
        // which among 4 shares prints as "37,50". An amount of zero leaves the share block out.
        const double price = static_cast<double>(text::RoundHalfEven(in.ColumnPrice * 10000.0)) / 10000.0;
        const double amount = price * static_cast<double>(in.PaidColumns);
        if (amount > 0) {
            const std::string share = ShareText(amount, in.Shares);
            s.ReportY = 18;
            font(14);
            s.ReportLineStyle = 1;
            PrintLine(s, "");
            PrintLine(s, "");
            PrintLine(s, std::string(58, ' ') + "€ " + cost);
            if (s.ReportFontSize == 9) ++s.ReportY;
            font(24);
            // Draws the share as a fraction: 1, a rule of dashes, and the number of shares
            // beneath.
            PrintLine(s, std::string(38, ' ') + "1");
            PrintLine(s, "");
            PrintLine(s, std::string(34, ' ') + std::string(9, '-'));
            PrintLine(s, "");
            PrintLine(s, std::string(37, ' ') + SignedText(static_cast<long long>(in.Shares)));
            PrintLine(s, "");
            PrintLine(s, "");
            font(32);
            s.ReportLineStyle = 5;
            PrintLine(s, lead + "€ " + share);
            s.ReportLineStyle = 0;
            PrintLine(s, "");
        }
    }
    font(s.ReportFontSize);
    if (c) {
        c->DrawRect(4, 3, 70, 27, kDarkBlue, kLightCyan);
        c->DrawRect(5, 4, 69, 26, kDarkBlue, kWhite);
        c->DrawRect(139, 3, 203, 27, kDarkBlue, kLightCyan);
        c->DrawRect(140, 4, 202, 26, kDarkBlue, kWhite);
    }
    // The box text needs a height of 3: from position 7 the five shop lines land at 10, 13, 16, 19
    // and 22, above the inner frame's end at 26. The kept height is put back before the header
    // rows.
    const int32_t keptHeight = s.ReportLineHeight;
    s.ReportLineHeight = 3;
    s.ReportY = 2;
    if (c) {
        c->SetFontName("Times New Roman");
        c->SetFontSize(14);
        c->SetFontBold(true);
        c->DrawText(78, 6, 210, 297, "Prospetto:", false, kRed);
        c->SetFontSize(36);
        c->DrawText(78, 11, 210, 297, "Morvellina", false, kDarkBlue);
        c->SetFontName("Arial");
        c->SetFontSize(14);
    }
    s.ReportY = 2;
    s.ReportLineStyle = 4;
    PrintLine(s, "  Morvellina. " + in.VersionText);
    font(10);
    s.ReportLineStyle = 3;
    s.ReportY = 7;
    if (!in.ShopName.empty()) {
        static constexpr const char* kKinds[] = {"", "Ricevitoria di:", "Bar di:", "Tabacchi di:", "Edicola di:"};
        // Kinds 1 to 4 come from the table and 5 brings its own text; any other kind, or an empty
        // text, gives a row of dashes.
        std::string kind = in.ShopKind >= 1 && in.ShopKind <= 4 ? kKinds[in.ShopKind] : in.ShopKind == 5 ? in.ShopKindText : "";
        if (kind.empty()) kind = std::string(26, ' ') + std::string(20, '-');
        PrintLine(s, kind);
        PrintLine(s, in.ShopName);
        PrintLine(s, "Via: " + in.ShopAddress);
        PrintLine(s, in.ShopTown);
        PrintLine(s, "Telefono: " + in.ShopPhone);
    }
    s.ReportLineStyle = 0;
    s.ReportLineHeight = keptHeight;
    s.ReportY = 24;
    if (c) {
        // The rows below are aligned by counting characters, which needs a fixed-width font.
        c->SetFontName("Courier New");
        c->SetFontSize(s.ReportFontSize);
        c->SetBackColor(kWhite);
    }
    return cost;
}

// PrintPageTop must run first, as it sets the position these rows start from. Labels before a
// number end in a dash and those before text in a blank, because the number brings its own sign
// blank.
void PrintHeader(ReportState& s, const ListingHeaderInput& in) {
    const std::string cost = PrintPageTop(s, in.top);
    auto row = [&s](const std::string& text) { PrintLine(s, BoxRow(text)); };
    PrintLine(s, " " + std::string(50, '-'));
    // A contest number that does not read as a whole number is printed as 0.
    row(" | Concorso N.-----------" + SignedText(text::WholeNumberOf<long long>(in.ContestNumber).value_or(0)));
    row(" | Tipo di sistema:------ " + in.SystemDescription);
    row(" | Nome sistema:--------- " + in.SystemName);
    row(" | Sistema in gioco:----- Fi.=" + SignedText(static_cast<long long>(in.Fixed)) + " Dop.=" +
        SignedText(static_cast<long long>(in.Doubles)) + " Tr.=" + SignedText(static_cast<long long>(in.Triples)));
    row(" | Colonne integrali:----" + SignedText(static_cast<long long>(in.FullColumnCount)));
    row(" | Colonne Totali:-------" + SignedText(static_cast<long long>(in.ReducedColumnCount) + in.Il9ColumnCount));
    row(" | Colonne ridotte:------" + SignedText(static_cast<long long>(in.ReducedColumnCount)));
    if (in.Il9ColumnCount > 0) row(" | Colonne per il 'Il9':-" + SignedText(static_cast<long long>(in.Il9ColumnCount)));
    row(" | Garanzia di vincite:--" + SignedText(static_cast<long long>(in.Guarantee)) + in.ErrorsText);
    row(" | Costo sistema:-------- " + in.top.CurrencyName + "   " + cost);
    row(" | ");
    PrintSeparator(s);
    PrintLine(s, " |  <<--  Pronostico  -->>");
    for (int m = 1; m <= std::clamp(in.MatchCount, 0, 14); ++m) {
        // Splits the matches into groups of three, with the rest in the last: 13 matches give 3,
        // 3, 3 and 4.
        if (m == 4 || m == 7 || m == 10) PrintSeparator(s);
        const auto i = static_cast<std::size_t>(m);
        PrintLine(s, " | " + Field(in.HomeTeams[i], 15) + Field(in.AwayTeams[i], 15) + in.MatchNotes[i]);
    }
}

// ---- merge for print ----------------------------------------------------------------------------

namespace {

// Works on rows that already exist. CouplingMode 1 returns them as they came, 2 joins by singles
// only, and every other value joins doubles and triples.
MergeForPrintResult MergeRowsForPrint(const Program& program, std::vector<PerTutti::StoreRow> rows, const merge::MergeControl& control,
                                      merge::FlagRule flags) {
    MergeForPrintResult result;
    result.Rows = std::move(rows);
    if (program.settings.CouplingMode == 1) return result;
    const auto rule = program.settings.CouplingMode == 2 ? merge::JoinRule::SinglesOnly : merge::JoinRule::DoublesAndTriples;
    const auto merged = merge::MergeRows(result.Rows, program.system.MatchCount, rule, control, flags);
    result.Passes = merged.Passes;
    if (merged.Cancelled) {
        // Rows of a cancelled merge are discarded, and Suspended tells this empty result from one
        // that had no rows to begin with.
        result.Rows.clear();
        result.Suspended = true;
    }
    return result;
}

}  // namespace

// Chooses the rule as MergeRowsForPrint does, but starts from the system's columns; with mode 1
// each is only turned into a row.
MergeForPrintResult MergeForPrint(const Program& program, const merge::MergeControl& control) {
    const auto& sys = program.system;
    if (program.settings.CouplingMode == 1) return {PerTutti::RowsOfColumns(sys.SystemColumns, sys.SystemColumnCount), false, 0};
    const auto rule = program.settings.CouplingMode == 2 ? merge::JoinRule::SinglesOnly : merge::JoinRule::DoublesAndTriples;
    auto merged = merge::MergeColumns(sys.SystemColumns, sys.SystemColumnCount, sys.MatchCount, rule, control);
    return {std::move(merged.Rows), merged.Result.Cancelled, merged.Result.Passes};
}

// Takes the rows by value, so a caller that still needs its own passes a copy and one that does
// not can move them in.
MergeForPrintResult MergeForPrintAlt(const Program& program, std::vector<PerTutti::StoreRow> rows, const merge::MergeControl& control) {
    return MergeRowsForPrint(program, std::move(rows), control, merge::FlagRule::JoinEqualOnly);
}

}  // namespace core::StampaTabulato
