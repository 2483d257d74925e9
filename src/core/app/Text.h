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
// the end keeps its caller's value. Accepts CR LF and LF.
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

// A line without the CRs around it: a CR CR LF or an LF CR ends one line, as CR LF and LF do, and
// leaves no CR in a value nor a line of its own.
inline std::string_view WithoutCarriageReturns(std::string_view line) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && line.front() == '\r') line.remove_prefix(1);
    return line;
}

// Splits a text into lines at LF (with any CRs beside it); a last line without an end still counts.
std::vector<std::string> SplitLines(std::string_view text);

// The lines SplitLines gives, handed one at a time to `take` (which returns false to stop) without
// copying them: the way to read files that may be large.
template <class Take> void ForEachLine(std::string_view text, Take&& take) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
            // The CR of an LF CR that ends the text is the end of the line before, not a line.
            if (text.find_first_not_of('\r', start) == std::string_view::npos) return;
        }
        if (!take(WithoutCarriageReturns(text.substr(start, end - start)))) return;
        start = next;
    }
}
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
