/*
 * Prepares what slip printing needs: print options, the calibration header, the rows of the system
 * and the messages for printer errors. BringRowsUpToDate checks that the row file still holds the
 * rows the program counts, and has MergeColumnsForSlips write it anew when there is no count and
 * the system is small enough. SlipRowReader then indexes that file in one pass and hands out its
 * rows slip by slip, so the rows need not be in memory together. Settings and header values are
 * range-checked after each load, whether or not a file was found.
 */
#include "core/printing/SlipPrint.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/app/Fields.h"
#include "core/app/Files.h"
#include "core/app/LineScrambler.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/system/StoreRows.h"
#include "core/system/SystemFile.h"

namespace core::ImpostaStampa {
namespace {

constexpr const char* kPrintSettingsFile = "enal/variestampa.txt";
constexpr const char* kForeignRowsFile = "enal/StampTedes.txt";

// Drops the read result on purpose: a field without a number must not stop the reads after it, and
// the target is expected to keep its value.
template <class T>
void ReadInto(text::Reader& in, T& target) {
    fields::ReadNumber(in, target);
}

}  // namespace

// Loads two independent files, so a failure in one does not prevent reading the other. `problem`
// can carry one reason, and the rows file comes first.
void LoadPrintSettings(const Program& program, PrintSettings& settings, std::string* problem) {
    std::string rowsProblem;
    if (const auto text = files::ReadText(program.PathOf(kForeignRowsFile), files::ReadBounds::SmallState, &rowsProblem)) {
        text::Reader in(*text);
        for (int i = 1; i <= 18; ++i)
            if (fields::ReadNumber(in, settings.RowsInPlay[static_cast<std::size_t>(i)]) == fields::FieldRead::End) break;
    }
    if (problem) *problem = rowsProblem;
    // Passes null when the rows file already gave a reason, so that the second read cannot
    // overwrite it.
    if (const auto text = files::ReadText(program.PathOf(kPrintSettingsFile), files::ReadBounds::SmallState, rowsProblem.empty() ? problem : nullptr)) {
        text::Reader in(*text);
        ReadInto(in, settings.PrintSlipNumber);
        ReadInto(in, settings.ReceiptMode);
        // The third number is read and thrown away to reach the ink level in fourth place;
        // PrintSettingsText writes a 0 there.
        int16_t reserved = 0;
        ReadInto(in, reserved);
        ReadInto(in, settings.InkLevel);
    }
    // A damaged file never picks an option the dialog does not have, nor an ink it cannot draw.
    if (settings.ReceiptMode < 0 || settings.ReceiptMode > 2) settings.ReceiptMode = 0;
    // These tests also run when no file was read, so values already in `settings` are corrected
    // too.
    if (settings.InkLevel == 0 || settings.InkLevel > 3) settings.InkLevel = 1;
}

// The first four numbers must stay in the order LoadPrintSettings reads them; the five zeros after
// them are not read back there.
std::string PrintSettingsText(const PrintSettings& settings) {
    text::FileWriter out;
    out.Num(settings.PrintSlipNumber).Num(settings.ReceiptMode).Num(0).Num(settings.InkLevel);
    for (int i = 0; i < 5; ++i) out.Num(0);
    return out.Bytes();
}

// Both writes are made before the results are combined, so a failure of the first does not skip
// the second. After a false result one file may be new and the other old.
bool SavePrintSettings(const Program& program, const PrintSettings& settings, std::string* error) {
    text::FileWriter rows;
    for (int i = 1; i <= 18; ++i) rows.Num(settings.RowsInPlay[static_cast<std::size_t>(i)]);
    const bool a = files::WriteAtomic(program.PathOf(kPrintSettingsFile), PrintSettingsText(settings), error);
    const bool b = files::WriteAtomic(program.PathOf(kForeignRowsFile), rows.Bytes(), error);
    return a && b;
}

// A foreign horizontal slip gives "enal/genericoriT.txt". Any layout or orientation other than 1
// counts as domestic or vertical.
std::string HeaderFileFor(int slipLayout, int printOrientation) {
    const bool foreign = slipLayout == 1, horizontal = printOrientation == 1;
    return std::string("enal/") + (horizontal ? "genericori" : "generic") + (foreign ? "T" : "") + ".txt";
}

// Brings each header value into its range, with separate fallbacks for a number that was never
// read and one that is out of range. A SignAxisPosition missing from the file becomes 0, while a
// stored 40000 becomes 1.
void CheckSlipHeader(SlipHeader& h) {
    // The windows set positions from -1000 up, spacings from 0 up, marker sizes without bounds and
    // the comment on sliders to 6800 and 23500; nothing stored beyond 32767 can be saved (a box
    // coordinate has 16 bits). What the windows save is read back as it was saved.
    auto keep = [](int32_t& v, int32_t lo, int32_t hi, int32_t otherwise, int32_t unread) {
        // The unread marker is tested before the range, otherwise a missing number could get the
        // fallback meant for a bad one.
        if (v == kUnreadHeaderValue) v = unread;
        else if (v < lo || v > hi) v = otherwise;
    };
    constexpr int32_t kMost = 32767;
    keep(h.PrinterDiscrepancy, -50, 50, 0, 0);
    keep(h.SignAxisPosition, -2000, kMost, 1, 0);
    keep(h.MatchAxisPosition, -2000, kMost, 1, 0);
    keep(h.MatchSpacing, 0, kMost, 30, 30);
    keep(h.SignSpacing, 0, kMost, 30, 30);
    keep(h.MarkerHeight, 1, kMost, 500, 500);
    keep(h.MarkerWidth, 1, kMost, 500, 500);
    keep(h.CommentLeft, 0, 6800, 1, 0);
    keep(h.CommentTop, 0, 23500, 1, 0);
}

// PrinterDiscrepancy is not marked: when the file ends before it, the value the header already had
// goes on to the range check.
void MarkHeaderUnread(SlipHeader& h) {
    for (int32_t* v : {&h.SignAxisPosition, &h.MatchAxisPosition, &h.MatchSpacing, &h.SignSpacing, &h.MarkerHeight, &h.CommentLeft,
                       &h.CommentTop, &h.MarkerWidth})
        *v = kUnreadHeaderValue;
}

// The order is mark, read, check. The check runs even without a file, so the unread marker never
// reaches the caller.
void LoadSlipHeader(const Program& program, SlipHeader& header, std::string* problem) {
    MarkHeaderUnread(header);
    if (const auto text = files::ReadText(program.PathOf(HeaderFileFor(program.settings.SlipLayout, program.settings.PrintOrientation)), files::ReadBounds::SmallState, problem)) {
        text::Reader in(*text);
        // This is the order of the numbers in the file, with the marker width eighth, after the
        // comment position. Reading stops at the end of the text, while a field that is not a
        // number is passed over and the next one still read.
        for (int32_t* v : {&header.SignAxisPosition, &header.MatchAxisPosition, &header.MatchSpacing, &header.SignSpacing,
                           &header.MarkerHeight, &header.CommentLeft, &header.CommentTop, &header.MarkerWidth,
                           &header.PrinterDiscrepancy})
            if (fields::ReadNumber(in, *v) == fields::FieldRead::End) break;
    }
    CheckSlipHeader(header);
}

// A setting of 0 or less means "not chosen" and gives 13 columns on a foreign slip but 8 on a
// domestic one, not its maximum of 12. Larger settings are cut to the maximum.
int ColumnsOnSlip(int slipLayout, int columnsPerSlip, int foreignColumnsPerSlip) {
    if (slipLayout == 1)
        return foreignColumnsPerSlip <= 0 ? StampaSingola2::kForeignSlipColumns
                                          : std::min(foreignColumnsPerSlip, StampaSingola2::kForeignSlipColumns);
    return columnsPerSlip <= 0 ? 8 : std::min(columnsPerSlip, StampaSingola2::kDomesticSlipColumns);
}

// Rounds up: 25 rows at 12 a slip give (25 + 11) / 12 = 3 slips. Without rows the answer is still
// 1.
int64_t SlipCount(int64_t rows, int columnsOnSlip) {
    const int64_t per = std::max(1, columnsOnSlip);
    return rows <= 0 ? 1 : (rows + per - 1) / per;
}

// Multiplies the number of signs in each of the first 14 cells: codes 3, 5 and 6 hold two, 7 holds
// three, and anything else counts as one. A 15th cell of 1 doubles the result. A row with one 3,
// one 7, single signs elsewhere and that flag stands for 2 * 3 * 2 = 12 columns. The largest
// product, 2 * 3^14 = 9565938, is far inside the type.
int64_t RowColumnCount(std::span<const int32_t> cells) {
    int64_t n = 1;
    for (std::size_t i = 0; i < cells.size() && i < 14; ++i) {
        const int32_t v = cells[i];
        n *= (v == 3 || v == 5 || v == 6) ? 2 : v == 7 ? 3 : 1;
    }
    if (cells.size() >= 15 && cells[14] == 1) n *= 2;
    return n;
}

// The cells are widened to 32 bits so that the span overload can count them; a StoreRow must not
// have more than 15 elements.
int64_t RowColumnCount(const PerTutti::StoreRow& row) {
    std::array<int32_t, 15> cells{};
    std::copy(row.begin(), row.end(), cells.begin());
    return RowColumnCount(cells);
}

std::string SlipComment(const std::string& systemName, int64_t slipNumber, const std::string& costText) {
    return systemName + " =" + std::to_string(slipNumber) + "= " + costText;
}

// Drops any earlier file, then records the byte position where each slip starts, so ReadSlip can
// seek straight to it. On failure the reader is left empty, with no rows and no slips. The columns
// per slip are fixed here for all later reads.
bool SlipRowReader::Open(const std::filesystem::path& file, int columnsOnSlip) {
    in_ = std::ifstream();
    slipStarts_.clear();
    rows_ = 0;
    columnsOnSlip_ = std::max(1, columnsOnSlip);
    if (file.empty()) return false;
    // The index takes a few bytes a row whatever the rows look like: a store past its bound, or with
    // more rows than any system has columns, is refused rather than indexed.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > files::ReadBounds::Store.Bytes()) return false;
    // Binary mode keeps the recorded positions equal to byte offsets in the file, which the later
    // seeks need.
    in_.open(file, std::ios::binary);
    if (!in_) return false;
    // One pass over the lines: where every slip starts. A blank last line ends the file: a blank
    // line is counted only once another follows it.
    bool tooMany = false;
    std::optional<std::uint64_t> blankAt;
    const auto count = [&](std::uint64_t at) {
        // Sets the flag and returns false in one step, which stops the pass at the row limit.
        if (rows_ == SystemFile::kMaxSystemColumns) return !(tooMany = true);
        // With 12 columns a slip, rows 0, 12 and 24 (counted from 0) open slips 1, 2 and 3.
        if (rows_ % columnsOnSlip_ == 0) slipStarts_.push_back(static_cast<std::streamoff>(at));
        ++rows_;
        return true;
    };
    const auto take = [&](std::string_view line, std::uint64_t at) {
        // A blank line held back earlier is counted now that another line follows, before the
        // current one, so rows keep their file order. Of two blank lines at the end, the first
        // counts as a row and the second does not.
        if (blankAt && !count(*std::exchange(blankAt, std::nullopt))) return false;
        if (line.find_first_not_of(" \r") == std::string_view::npos) {
            blankAt = at;
            return true;
        }
        return count(at);
    };
    text::LineStream stream;
    if (!files::StreamLines(in_, stream, take) || tooMany) {
        slipStarts_.clear();
        rows_ = 0;
        in_ = std::ifstream();
        return false;
    }
    // The line-end style found over the whole file is kept, because ReadSlip starts in the middle
    // and must split the lines the same way.
    ends_ = stream.Ends().value_or(text::LineEnds::Lf);
    // The pass ran to the end of the file; its stream state is cleared so the stream can be used
    // again.
    in_.clear();
    return true;
}

// Fills rows 1..n of the matrix and returns how many were read, which is 0 for a slip number out
// of range. The matrix has room for 18 rows, so the columns per slip given to Open must not exceed
// that. Rows not read stay zero.
int SlipRowReader::ReadSlip(int64_t slipNumber, StampaSingola2::SlipRowMatrix& rows) {
    for (auto& r : rows) r.fill(0);
    if (slipNumber < 1 || slipNumber > Slips()) return 0;
    const std::streamoff start = slipStarts_[static_cast<std::size_t>(slipNumber - 1)];
    in_.clear();
    in_.seekg(start);
    const int64_t first = (slipNumber - 1) * columnsOnSlip_;
    // The last slip may be short: with 25 rows at 12 a slip, slip 3 starts at row 24 and holds 1.
    const int n = static_cast<int>(std::min<int64_t>(columnsOnSlip_, rows_ - first));
    int c = 0;
    const auto take = [&](std::string_view text, std::uint64_t) {
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        std::array<char, 15> chars{};
        const std::size_t len = std::min(text.size(), chars.size());
        std::copy_n(text.begin(), len, chars.begin());
        // Unscrambling comes after the trimming and covers just the characters present, at most
        // 15, so line ends and padding do not take part.
        zCriptaStringha::UnscrambleChars(std::span<char>(chars.data(), len));
        auto& row = rows[static_cast<std::size_t>(++c)];
        for (std::size_t j = 0; j < len; ++j)
            row[j + 1] = chars[j] >= '0' && chars[j] <= '9' ? chars[j] - '0' : 0;
        // Ends the read once the slip is full, so the rest of the file is not parsed.
        return c < n;
    };
    text::LineStream stream(std::string::npos, ends_, static_cast<std::uint64_t>(start));
    if (n > 0) (void)files::StreamLines(in_, stream, take, 4096);  // a failed read leaves the rows read so far
    return c;
}

// Builds the rows to print and replaces the system's row file with them. Coupling mode 1 makes
// rows of the columns without merging, mode 2 merges under the singles rule, and other values
// under the doubles and triples rule. MergedRowCount is a promise that the row file holds that
// many rows, so it is set after a successful write and zeroed on cancellation or failure.
RowsResult MergeColumnsForSlips(Program& program, const merge::MergeControl& control) {
    auto& sys = program.system;
    RowsResult result;
    std::vector<PerTutti::StoreRow> rows;
    if (program.settings.CouplingMode == 1) {
        rows = PerTutti::RowsOfColumns(sys.SystemColumns, sys.SystemColumnCount);
    } else {
        const auto rule = program.settings.CouplingMode == 2 ? merge::JoinRule::SinglesOnly : merge::JoinRule::DoublesAndTriples;
        auto merged = merge::MergeColumns(sys.SystemColumns, sys.SystemColumnCount, sys.MatchCount, rule, control);
        if (merged.Result.Cancelled) {
            // The row file keeps its earlier rows, so no count may claim the cancelled ones.
            sys.MergedRowCount = sys.StoredMergedRowCount = 0;
            result.Cancelled = true;
            return result;
        }
        rows = std::move(merged.Rows);
    }
    if (!PerTutti::SaveSystemColumns15(PerTutti::StoreFile(program.ProgramFolder, sys.SystemName), rows, true)) {
        sys.MergedRowCount = sys.StoredMergedRowCount = 0;
        result.WriteFailed = true;
        return result;
    }
    sys.MergedRowCount = sys.StoredMergedRowCount = static_cast<int32_t>(rows.size());
    result.Rows = sys.MergedRowCount;
    return result;
}

// Decides by the column count whether the system is printed from merged rows, with a separate
// limit for coupling mode 1. An existing row file is reused when it is long enough; otherwise the
// rows are rebuilt, provided the system is below the limit. At or above it, the result can report
// 0 rows without any error flag.
RowsResult BringRowsUpToDate(Program& program, const merge::MergeControl& control) {
    auto& sys = program.system;
    const int32_t limit = program.settings.CouplingMode == 1 ? kCopyLimitWithoutMerge : kMaxPrintableColumns;
    sys.UseMergedRows = sys.SystemColumnCount < limit ? 1 : 0;
    // The rows are read slip by slip from the row file when printed; none are held here.
    sys.MergedRows.assign(1, 0);
    if (sys.MergedRowCount > 0) {
        SlipRowReader reader;
        // One column per slip will do here, because the row count is all that is wanted. A file
        // shorter than the count is treated as stale and the count forgotten; a longer one is
        // accepted.
        if (!reader.Open(PerTutti::StoreFile(program.ProgramFolder, sys.SystemName), 1) || reader.Rows() < sys.MergedRowCount)
            sys.MergedRowCount = sys.StoredMergedRowCount = 0;
    }
    if (sys.MergedRowCount == 0 && sys.UseMergedRows == 1) return MergeColumnsForSlips(program, control);
    RowsResult result;
    result.Rows = sys.MergedRowCount;
    return result;
}

// Fills the box in one of two ways: the three numbers of the first branch set Standard and a
// single Text, the others leave Standard unset and give four Lines. A number without its own
// branch ends in the last one, which shows the number itself and the support address.
PrinterErrorBox PrinterErrorFor(int n, const std::string& supportAddress) {
    PrinterErrorBox box;
    if (n == 486 || n == 482 || n == 484) {
        box.Standard = true;
        box.Title = " Errore dalla stampante:";
        if (n == 486)
            box.Text = "Impossibile stampare le schedine su questo tipo di stampante,\n"
                       "Per stampare le schedine è necessario che la stampante\n"
                       "in uso sia in grado di stampare elementi di grafica.";
        else
            box.Text = "     Esiste qualche problema che impedisce di eseguire la stampa.\n"
                       "     Causa e soluzione dell'errore:\n\n"
                       "°  Non e stata istallata nessuna stampante nel pannello di controllo di Windows.\n"
                       "            Aprire il pannello di controllo, fare doppio clic sull'icona stampanti\n"
                       "            e scegliere il pulsante aggiungi per installare una stampante.\n\n"
                       "°  La stampante non e in linea.\n"
                       "            Accendere la stampante.\n\n"
                       "°  La stampante è inceppata oppure la carta e esaurita.\n"
                       "            Sbloccare la stampante o aggiungere la carta.";
        return box;
    }
    if (n == 483) {
        box.Title = "Errore dalla stampante:";
        box.Lines = {"", "Il driver della stampante in uso non supportato dal programma.", "Stampante dos non supportata.",
                     "Usare una stampante che usa la memoria di Windows"};
    } else if (n == 53 || n == 62) {
        box.Title = "File manomesso o inesistente::";
        box.Lines = {"", "", "Sistema inesistente o manomesso.", ""};
    } else {
        box.Title = "Errore:";
        box.Lines = {"", "Errore  imprevisto  N° = " + std::to_string(n), "Mandare un E-Mail a " + supportAddress,
                     "della finestra dove si e verificato grazie."};
    }
    return box;
}

// In receipt mode 1 a page is added when printing starts at slip 1: 3 slips from slip 1 make 4
// pages, but 3 slips from slip 2 make 3. A later part of the same job therefore does not count the
// extra page again.
int PagesToSend(int firstSlip, int slipsDrawn, int receiptMode) {
    return slipsDrawn + (receiptMode == 1 && firstSlip == 1 ? 1 : 0);
}

}  // namespace core::ImpostaStampa
