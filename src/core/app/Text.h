#pragma once
// The sequential-text rules that every file format of the program stands on, the text encodings of
// users' files, and the number rules shared by files and display.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace core::text {

// ---- encodings -------------------------------------------------------------------------------
// Files are Windows-1252 with CR LF; in memory every string is UTF-8.
std::string FromWindows1252(std::string_view bytes);
// Characters with no Windows-1252 code become '?'.
std::string ToWindows1252(std::string_view utf8);
bool IsValidUtf8(std::string_view bytes);
// Decodes a file's bytes: valid UTF-8 stays (a BOM is dropped), anything else is read as Windows-1252.
std::string DecodeFileText(std::string_view bytes);

// ---- numbers -----------------------------------------------------------------------------------
// Rounds half to even, as the program's integer conversions do (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Beyond +-9.2e18 (infinities included) the result stays at that bound; a NaN gives 0.
long long RoundHalfEven(double value);
// Reads the number at the start of a text: leading blanks, a sign, digits, a '.' fraction, an
// exponent; whatever follows is ignored and no number reads as 0 ("12abc" -> 12, "abc" -> 0).
// The exponent is read with all its digits ("1e000005" -> 100000). A number beyond what a double
// holds reads as an infinity of its sign ("1e400", "-1e400"), never as a number it is not: every
// checked conversion below refuses it, and a caller that takes the double itself must too.
double Val(std::string_view text);
// A number read from a file as a whole number of type T, rounded half to even: nullopt when it is no
// finite number or does not fit T (" 9e9" for an int, "1e300" for anything). Every integer field a
// reader takes from a file comes through here, so that no conversion is ever out of range.
template <class T> [[nodiscard]] std::optional<T> WholeNumber(double value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
    const double bound = std::ldexp(1.0, std::numeric_limits<T>::digits);  // max + 1, exact
    const double low = std::is_signed_v<T> ? -bound : 0.0;
    if (!(rounded >= low && rounded < bound)) return std::nullopt;
    return static_cast<T>(rounded);
}
// The number at the start of a text (as Val reads it) as WholeNumber: "12abc" -> 12, "abc" -> 0,
// "000105-01-9e99" read from its start -> 105, "9e99" -> nullopt.
template <class T> [[nodiscard]] std::optional<T> WholeNumberOf(std::string_view text) { return WholeNumber<T>(Val(text)); }
// Whether a text holds one whole number and nothing else: blanks (and line ends) around it, an
// optional sign, digits.
bool IsWholeNumberText(std::string_view text);
// Whether a text holds one number in any form Val reads and nothing else: blanks (and line ends)
// around it, an optional sign, digits with an optional '.' fraction, an optional exponent with its
// digits (" 4 ", "4.0", "-.5", "4e0"; not "abc", "12abc", "1e", ".").
bool IsNumberText(std::string_view text);
// For a field that must be exactly a whole number, where WholeNumberOf would read "12abc" as 12:
// the number as WholeNumberOf gives it, nullopt for any other text (empty, a fraction, an exponent,
// other characters) and for a number T does not hold.
template <class T> [[nodiscard]] std::optional<T> WholeNumberAlone(std::string_view text) {
    if (!IsWholeNumberText(text)) return std::nullopt;
    return WholeNumberOf<T>(text);
}
// The number at the start of a text (as Val reads it) when it is finite: what a caller that keeps
// the double itself takes, so "1e400" is refused rather than carried on as an infinity.
[[nodiscard]] inline std::optional<double> FiniteNumberOf(std::string_view text) {
    const double v = Val(text);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// A whole number as the program shows it: a blank (or '-') before the digits ("Colonne finali =" + Str(57)).
std::string Str(long long value);
// A fractional number with '.' and no needless zeros (0.5 -> "0.5", 2 -> "2"), with Str's sign blank.
std::string Str(double value);

// ---- sequential text -------------------------------------------------------------------------
// One line of a file being written. A number is written as a sign blank (or '-'), its digits and a
// trailing blank, so the numbers 5, 0 and 12 make " 5  0  12 ".
class LineWriter {
public:
    LineWriter& Num(long long value);
    // A fractional number in the files' form: '.' as separator, sign blank and trailing blank.
    LineWriter& Real(double value);
    // A text item, written unchanged.
    LineWriter& Text(std::string_view text);
    // A text item in quotes (the form of items written with commas between them).
    LineWriter& Quoted(std::string_view text);
    LineWriter& Comma();
    const std::string& str() const { return line_; }
private:
    std::string line_;
};

// Collects the lines of a text file; Bytes() joins them with CR LF and encodes them as Windows-1252.
class FileWriter {
public:
    FileWriter& Line(std::string_view line);
    FileWriter& Line(const LineWriter& line) { return Line(line.str()); }
    FileWriter& Num(long long value) { return Line(LineWriter().Num(value)); }
    FileWriter& Real(double value) { return Line(LineWriter().Real(value)); }
    std::string Bytes() const;
    std::size_t LineCount() const { return lines_; }
private:
    std::string text_;
    std::size_t lines_ = 0;
};

// Reads a file's text item by item: items are separated by blanks, commas or line ends (a text item
// by commas or line ends only, so it keeps inner blanks and is cut at a comma); a reader that meets
// the end keeps its caller's value. Its lines are cut as ForEachLine cuts them.
class Reader {
public:
    explicit Reader(std::string text);
    bool AtEnd() const;
    // Next number item; nullopt at the end of the text. A non-numeric item reads as 0.
    [[nodiscard]] std::optional<double> Real();
    // The text of the next number item, as Real cuts it, for a reader that must tell a number
    // from anything else; nullopt at the end of the text.
    [[nodiscard]] std::optional<std::string> NumberItem();
    // Rounded half to even; nullopt too for a number no integer field holds (WholeNumber).
    [[nodiscard]] std::optional<long long> Int();
    // Next text item: surrounding blanks trimmed, a quoted item taken whole without its quotes.
    [[nodiscard]] std::optional<std::string> Item();
    // The rest of the current line (or the next whole line when at a line start).
    [[nodiscard]] std::optional<std::string> Line();
    // Typed helpers that keep `target` when the text has ended; they return whether a value was read.
    // A whole number that does not fit `target` is refused like the end of the text: `target` keeps
    // its value and the answer is false.
    template <class T> [[nodiscard]] bool Read(T& target) {
        auto v = Real();
        if (!v) return false;
        if constexpr (std::is_same_v<T, bool>) {
            target = RoundHalfEven(*v) != 0;
        } else if constexpr (std::is_integral_v<T>) {
            const auto whole = WholeNumber<T>(*v);
            if (!whole) return false;
            target = *whole;
        } else {
            target = static_cast<T>(RoundHalfEven(*v));
        }
        return true;
    }
    // A number no double holds ("1e400") is refused as a whole number that does not fit is.
    [[nodiscard]] bool Read(double& target);
    [[nodiscard]] bool Read(std::string& target);
private:
    void SkipBlanks();
    void EndItem();
    std::string text_;
    std::size_t pos_ = 0;
};

// Lower-cases ASCII letters only: file names compare this way whatever the machine's locale.
std::string AsciiLower(std::string_view text);

// Widths of text in characters, not bytes: a UTF-8 text is cut at a character's start, never inside
// one, and padded with blanks.
std::size_t CharCount(std::string_view utf8);
// The first `width` characters of the text (all of it when shorter).
std::string_view LeftChars(std::string_view utf8, std::size_t width);
// Cut or padded with blanks to exactly `width` characters.
std::string FitChars(std::string_view utf8, std::size_t width);

// A line read as one text field, as the archive and its selection are read: the field ends at the
// line's first comma, and what follows the comma is dropped, never taken as another record.
inline std::string_view LineField(std::string_view line) { return line.substr(0, line.find(',')); }

// ---- lines ----------------------------------------------------------------------------------
// The one rule by which every text file of the program is cut into lines, whoever wrote it: CR LF,
// LF, CR CR LF and LF CR are each one line end, a last line needs no end, and a UTF-8 byte-order
// mark before the first line is no part of it. A CR alone ends a line only in a text whose lines end
// that way (no LF in its head, LineEndsOf); in any other it is a character of its line, so a field
// of fixed width that holds one (a team name of 20 characters) keeps it and its neighbours keep
// their places.

// A UTF-8 byte-order mark at the start of a text is no part of it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return text;
}

// Whether a text that ends in `tail` (its last characters, three are enough) has its last line
// ended, so that what is added after it starts a line of its own: an LF ends it, and so does the CR
// of an LF CR. A text ending in any other CR counts as not ended: a CR LF added after it makes the
// CR CR LF that is one line end, whatever the text's form.
inline bool EndsItsLastLine(std::string_view tail) {
    return tail.ends_with('\n') || (tail.ends_with("\n\r") && !tail.ends_with("\r\n\r"));
}

// Where a text's lines end.
enum class LineEnds : std::uint8_t {
    Lf,  // at an LF, with the CR or CR CR before it or the CR after it; a CR elsewhere is data
    Cr,  // at a CR, with the LF or CR LF after it or the LF before it; an LF elsewhere is data
};
// How far into a text its line ends are judged: every line of the program's files is far shorter,
// and a reader given a file a piece at a time judges it from its head alike.
inline constexpr std::size_t kLineEndProbe = 64 * 1024;
// A text ends its lines at LFs when its first kLineEndProbe characters hold one, else at CRs.
inline LineEnds LineEndsOf(std::string_view text) {
    return text.substr(0, kLineEndProbe).find('\n') == std::string_view::npos ? LineEnds::Cr : LineEnds::Lf;
}

// Cuts the line of `text` that starts at `at`: `line` is its text, and `at` moves past its end.
// False when no line starts there (the empty rest after a last line end is no line). With `more`
// (the text goes on past what is given) false too while the line or its end may still go on. A
// byte-order mark is the caller's to drop, before the first line only. `unended`: the text from
// `at` up to there is known to hold no line end (a caller that was answered false with `more` for
// a text that has since grown: all but its last kLineEndReach characters), so the search goes on
// from there and a line that comes in pieces is read once, not once a piece.
inline constexpr std::size_t kLineEndReach = 3;
[[nodiscard]] bool NextLine(std::string_view text, LineEnds ends, std::size_t& at, std::string_view& line, bool more = false,
                            std::size_t unended = 0);

// The lines of a text, handed one at a time to `take` (which returns false to stop) without copying
// them: the way to read files that may be large. `ends` for a file whose form says where its lines
// end whatever it holds.
template <class Take> void ForEachLine(std::string_view text, LineEnds ends, Take&& take) {
    text = WithoutByteOrderMark(text);
    std::size_t at = 0;
    std::string_view line;
    while (NextLine(text, ends, at, line))
        if (!take(line)) return;
}
template <class Take> void ForEachLine(std::string_view text, Take&& take) {
    ForEachLine(text, LineEndsOf(WithoutByteOrderMark(text)), std::forward<Take>(take));
}

// The lines of a whole text read one at a time, as ForEachLine cuts them; a copy reads ahead
// without moving the original. It views the text: the text must outlive it.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(WithoutByteOrderMark(text)), ends_(LineEndsOf(text_)) {}
    [[nodiscard]] bool Next(std::string_view& line) { return NextLine(text_, ends_, at_, line); }
    bool AtEnd() const { return at_ >= text_.size(); }

private:
    std::string_view text_;
    LineEnds ends_;
    std::size_t at_ = 0;
};

// The lines of a text in order, each followed by one LF and nothing else: what a reader that takes
// items across lines reads, so that its own line end is the LF alone and a CR that is data stays.
std::string WithUnifiedLineEnds(std::string_view text);

// Splits a text into lines as ForEachLine cuts them.
std::vector<std::string> SplitLines(std::string_view text);

// The lines of a text that comes in pieces (a file read a chunk at a time), cut as ForEachLine cuts
// the whole text. Each line goes to take(line, offset), `offset` the place of its first character in
// the text, as soon as a piece ends it. Of a line at most `keep` characters are handed on and held,
// so memory stays bounded whatever the file. A stream that starts inside a text (`offset` above 0)
// is given its LineEnds, judged at the text's start.
class LineStream {
public:
    explicit LineStream(std::size_t keep = std::string::npos, std::optional<LineEnds> ends = std::nullopt, std::uint64_t offset = 0)
        : keep_(keep), ends_(ends), lineOffset_(offset), started_(offset > 0) {}
    // False once `take` has asked to stop; nothing more is handed on then.
    template <class Take> bool Feed(std::string_view piece, Take&& take) {
        if (stopped_) return false;
        pending_.append(piece);
        return Cut(true, take);
    }
    // The text has ended: its last line, when it has no line end.
    template <class Take> bool Finish(Take&& take) { return !stopped_ && Cut(false, take); }
    std::optional<LineEnds> Ends() const { return ends_; }

private:
    // Characters held at the end of a line that has not ended: a line end can reach three back.
    static constexpr std::size_t kTail = kLineEndReach;
    template <class Take> bool Cut(bool more, Take& take) {
        if (!started_) {
            if (more && pending_.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(pending_)) return true;
            started_ = true;
            if (pending_.starts_with(kByteOrderMark)) at_ = lineOffset_ = kByteOrderMark.size();
        }
        if (!ends_) {
            // Each piece is searched once: the head read so far holds no LF.
            if (pending_.find('\n', probed_) < at_ + kLineEndProbe) ends_ = LineEnds::Lf;
            else if (!more || pending_.size() >= at_ + kLineEndProbe) ends_ = LineEndsOf(std::string_view(pending_).substr(at_));
            else {
                probed_ = pending_.size();
                return true;
            }
        }
        std::string_view line;
        for (std::size_t from = at_; NextLine(pending_, *ends_, at_, line, more, unended_); from = at_) {
            const std::uint64_t offset = lineOffset_;
            lineOffset_ += (at_ - from) + dropped_;
            dropped_ = 0;
            if (!take(line.substr(0, keep_), offset)) {
                stopped_ = true;
                return false;
            }
        }
        pending_.erase(0, at_);
        at_ = 0;
        if (keep_ != std::string::npos && pending_.size() > keep_ + kTail) {
            const std::size_t drop = pending_.size() - keep_ - kTail;
            pending_.erase(keep_, drop);
            dropped_ += drop;
        }
        // The line that has not ended holds no line end but in its last characters: the next piece's
        // search starts there.
        unended_ = pending_.size() > kTail ? pending_.size() - kTail : 0;
        return true;
    }
    std::size_t keep_;
    std::optional<LineEnds> ends_;
    std::uint64_t lineOffset_;  // where the line being read starts in the text
    bool started_;
    bool stopped_ = false;
    std::string pending_;       // the line being read (its head when long), and what follows it
    std::size_t at_ = 0;        // where in `pending_` that line starts
    std::uint64_t dropped_ = 0; // characters of that line not held
    std::size_t unended_ = 0;   // `pending_` up to here holds no line end of that line
    std::size_t probed_ = 0;    // `pending_` up to here holds no LF, while the line ends are not known
};

// The number of lines ForEachLine hands on.
std::size_t CountLines(std::string_view text);
// The first `most` of those lines, as views into `text`: a reader that needs a file's first lines
// takes them without splitting (or copying) the rest, whatever its size.
inline std::vector<std::string_view> FirstLines(std::string_view text, std::size_t most) {
    std::vector<std::string_view> lines;
    if (most == 0) return lines;
    ForEachLine(text, [&](std::string_view line) {
        lines.push_back(line);
        return lines.size() < most;
    });
    return lines;
}

}  // namespace core::text
