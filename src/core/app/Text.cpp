/*
 * Converts text between Windows-1252 and UTF-8, parses and formats numbers, and cuts text into
 * lines and items. NextLine holds the line-end rule: ForEachLine drives it, and Reader passes its
 * whole text through WithUnifiedLineEnds first, so its item methods look for LF alone. A number
 * item goes from NumberItem through Val to a range check. The Reader's calls share one position,
 * so they must come in the order of the file's fields. Writing stays in UTF-8 until
 * FileWriter::Bytes encodes the whole text.
 */
#include "core/app/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace core::text {
namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F (0 where the code page has no character).
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The lead byte carries the length and the top bits, each later byte six more: 0x20AC gives E2 82
// AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at pos; returns false on a malformed one.
bool NextCodePoint(std::string_view s, std::size_t& pos, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int extra;
    if (b0 < 0x80) { cp = b0; ++pos; return true; }
    if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1F; extra = 1; }
    else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0F; extra = 2; }
    else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07; extra = 3; }
    else return false;
    // The last continuation byte must lie inside the text: a two-byte lead as the final character
    // fails here. On failure `pos` has not moved, so the caller decides how to go on.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by the number of continuation bytes: the smallest code point that needs that length.
    // C0 80 decodes to 0, below 0x80, and is refused as an overlong form; surrogates are refused
    // too.
    const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    pos += extra + 1;
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
// The line end of a text the Reader holds, its lines cut by the one rule.
bool IsItemEnd(char c) { return c == '\n'; }

}  // namespace

std::string FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // A byte the code page leaves undefined keeps its own value as code point: 0x81 becomes
        // U+0081, which ToWindows1252 turns back into 0x81.
        if (b < 0x80) out += ch;
        else if (b < 0xA0) AppendUtf8(out, kHigh[b - 0x80] ? kHigh[b - 0x80] : char32_t(b));
        else AppendUtf8(out, b);
    }
    return out;
}

std::string ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        // Only one byte is skipped, so decoding picks up again at the next good character; each
        // bad byte gives its own '?'.
        if (!NextCodePoint(utf8, pos, cp)) { out += '?'; ++pos; continue; }
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out += static_cast<char>(cp); continue; }
        char mapped = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i)
            if (kHigh[i] == cp && cp != 0) { mapped = static_cast<char>(0x80 + i); break; }
        if (cp >= 0x80 && cp < 0xA0) mapped = static_cast<char>(cp);
        out += mapped;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    char32_t cp;
    while (pos < bytes.size())
        if (!NextCodePoint(bytes, pos, cp)) return false;
    return true;
}

std::string DecodeFileText(std::string_view bytes) {
    bytes = WithoutByteOrderMark(bytes);
    // UTF-8 must be tried first, since FromWindows1252 accepts every byte. An accented
    // Windows-1252 letter followed by an ASCII one is malformed UTF-8 and so falls through to the
    // second reading.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return FromWindows1252(bytes);
}

long long RoundHalfEven(double value) {
    // Tested first because a NaN fails both comparisons below and would reach the cast. The limit
    // lies just under 2^63 (about 9.223e18), so the casts stay in range.
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9.2e18;
    if (value > kLimit) return static_cast<long long>(kLimit);
    if (value < -kLimit) return -static_cast<long long>(kLimit);
    return static_cast<long long>(std::nearbyint(value));  // default rounding mode: to nearest, ties to even
}

// Copies only the characters it accepts into `number`, so strtod never sees forms such as "inf" or
// hexadecimal: "0x10" stops at the x and reads as 0.
double Val(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { number += text[i++]; digits = true; }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') { number += text[i++]; digits = true; }
    }
    if (!digits) return 0.0;
    // The exponent is gathered apart and joined only when it has digits, so "12e" and "12e+" both
    // read as 12.
    if (i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
        bool expDigits = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') { exponent += text[j++]; expDigits = true; }
        if (expDigits) number += exponent;
    }
    // strtod gives the infinity of the number's sign when it overflows, and a zero or a subnormal
    // when it underflows: both are what the number is.
    return std::strtod(number.c_str(), nullptr);
}

bool IsWholeNumberText(std::string_view text) {
    const auto around = [](char c) { return IsBlank(c) || IsLineEnd(c); };
    while (!text.empty() && around(text.front())) text.remove_prefix(1);
    while (!text.empty() && around(text.back())) text.remove_suffix(1);
    // One sign at most is removed, so "+-5" fails at the '-' and a lone "-" is empty.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsNumberText(std::string_view text) {
    const auto around = [](char c) { return IsBlank(c) || IsLineEnd(c); };
    while (!text.empty() && around(text.front())) text.remove_prefix(1);
    while (!text.empty() && around(text.back())) text.remove_suffix(1);
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > from;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        // digits() stands first because it also moves `i`: with the operands swapped, "4.5" would
        // skip the call and leave the 5 unread.
        mantissa = digits() || mantissa;
    }
    if (!mantissa) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (!digits()) return false;
    }
    return i == text.size();
}

std::string Str(long long value) {
    return (value < 0 ? std::string() : std::string(" ")) + std::to_string(value);
}

std::string Str(double value) {
    // Whole values take the integer form, so 2.0 gives " 2" and a negative zero gives " 0". From
    // 1e15 on the %.15g form below is used.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return Str(static_cast<long long>(value));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s = buf;
    // Only the leading zero goes: 0.5 becomes \" .5\" with its sign blank, -0.5 becomes \"-.5\",
    // and 10.5 is left alone.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);        // .5, as the files hold fractions
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return (value < 0 ? std::string() : std::string(" ")) + s;
}

LineWriter& LineWriter::Num(long long value) { line_ += Str(value); line_ += ' '; return *this; }
LineWriter& LineWriter::Real(double value) { line_ += Str(value); line_ += ' '; return *this; }
LineWriter& LineWriter::Text(std::string_view text) { line_ += text; return *this; }
LineWriter& LineWriter::Quoted(std::string_view text) { line_ += '"'; line_ += text; line_ += '"'; return *this; }
LineWriter& LineWriter::Comma() { line_ += ','; return *this; }

FileWriter& FileWriter::Line(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
    ++lines_;
    return *this;
}

std::string FileWriter::Bytes() const { return ToWindows1252(text_); }

// Lines are cut by the one rule first: from here on a line ends at its LF alone, and a CR that the
// rule keeps as data is a character of its item.
Reader::Reader(std::string text) : text_(WithUnifiedLineEnds(text)) {}

void Reader::SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

// Looks ahead with a copy of the position, so asking consumes nothing. Trailing blanks and empty
// lines count as the end, but a comma left over does not.
bool Reader::AtEnd() const {
    std::size_t p = pos_;
    while (p < text_.size() && (IsBlank(text_[p]) || IsItemEnd(text_[p]))) ++p;
    return p >= text_.size();
}

// After an item: blanks, then one comma or one line end are consumed as its separator.
void Reader::EndItem() {
    SkipBlanks();
    if (pos_ >= text_.size()) return;
    // Just one separator is taken, so two commas in a row leave an empty item between them: "a,,b"
    // gives "a", "" and "b" through Item.
    if (text_[pos_] == ',') { ++pos_; return; }
    if (text_[pos_] == '\n') ++pos_;
}

std::optional<std::string> Reader::NumberItem() {
    // Empty lines between items are skipped, as a sequential reader does.
    while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsItemEnd(text_[pos_]))) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    std::size_t start = pos_;
    // A quoted item goes to Item, which keeps inner blanks and commas that would cut an unquoted
    // number.
    if (text_[pos_] == '"') {
        auto item = Item();
        return item ? std::move(*item) : std::string();
    }
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && !IsItemEnd(text_[pos_]) && text_[pos_] != ',') ++pos_;
    std::string item = text_.substr(start, pos_ - start);
    EndItem();
    return item;
}

std::optional<double> Reader::Real() {
    const auto item = NumberItem();
    if (!item) return std::nullopt;
    return Val(*item);
}

// The item is consumed even when its number is refused, so the next call reads the one after it.
std::optional<long long> Reader::Int() {
    auto v = Real();
    if (!v) return std::nullopt;
    return WholeNumber<long long>(*v);
}

// Unlike NumberItem it does not skip empty lines: at a line end it returns an empty item and
// consumes that end, so an empty text field keeps its place.
std::optional<std::string> Reader::Item() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    std::string item;
    // Inside quotes a comma is data: "a,b" in quotes is one item. A missing closing quote ends the
    // item at its line, so the lines after it stay intact.
    if (text_[pos_] == '"') {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && !IsItemEnd(text_[pos_])) item += text_[pos_++];
        if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
        // Anything up to the separator after a closing quote is dropped.
        while (pos_ < text_.size() && text_[pos_] != ',' && !IsItemEnd(text_[pos_])) ++pos_;
        EndItem();
        return item;
    }
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsItemEnd(text_[pos_])) item += text_[pos_++];
    while (!item.empty() && IsBlank(item.back())) item.pop_back();
    EndItem();
    return item;
}

// An item that closed its line has already consumed the LF, so this then gives the next line;
// after an item ended by a comma it gives what follows that comma.
std::optional<std::string> Reader::Line() {
    if (pos_ >= text_.size()) return std::nullopt;
    std::string line;
    while (pos_ < text_.size() && !IsItemEnd(text_[pos_])) line += text_[pos_++];
    if (pos_ < text_.size()) ++pos_;  // its LF
    return line;
}

bool Reader::Read(double& target) {
    auto v = Real();
    // An overflowed number has been consumed by now, but `target` is left untouched.
    if (!v || !std::isfinite(*v)) return false;
    target = *v;
    return true;
}

bool Reader::Read(std::string& target) {
    auto v = Item();
    if (!v) return false;
    target = *v;
    return true;
}

// Bytes of multi-byte UTF-8 characters all lie above 0x7F, so they pass unchanged.
std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::size_t CountLines(std::string_view text) {
    std::size_t lines = 0;
    ForEachLine(text, [&](std::string_view) {
        ++lines;
        return true;
    });
    return lines;
}

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t CharCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += IsContinuation(c) ? 0 : 1;
    return n;
}

std::string_view LeftChars(std::string_view utf8, std::size_t width) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (IsContinuation(utf8[i])) continue;
        // The cut waits for the start of the character after the last wanted one, so that one
        // keeps all its bytes: width 1 of "èa" returns the two bytes of "è".
        if (seen == width) return utf8.substr(0, i);
        ++seen;
    }
    return utf8;
}

std::string FitChars(std::string_view utf8, std::size_t width) {
    std::string out(LeftChars(utf8, width));
    // LeftChars returns at most `width` characters, so this subtraction cannot wrap below zero.
    out.append(width - CharCount(out), ' ');
    return out;
}

// Every false return leaves `at` and `line` as they were, so a caller can add text and ask again
// from the same place.
bool NextLine(std::string_view text, LineEnds ends, std::size_t& at, std::string_view& line, bool more, std::size_t unended) {
    const std::size_t size = text.size();
    if (at >= size) return false;
    std::size_t end = size, next = size;
    const std::size_t from = std::max(at, unended);
    if (ends == LineEnds::Lf) {
        const std::size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos) {
            if (more) return false;
        } else {
            end = lf;
            next = lf + 1;
            // The tests against `at` keep the step back inside this line. In "ab", CR, CR, LF the
            // end moves from 4 to 2 while `next` is 5.
            if (end > at && text[end - 1] == '\r' && --end > at && text[end - 1] == '\r') --end;  // CR LF, CR CR LF
            if (end == lf) {                                                                      // LF CR
                // An LF at the very end of a piece may still be followed by its CR, so the line
                // waits for more text.
                if (more && next == size) return false;
                if (next < size && text[next] == '\r') ++next;
            }
        }
    } else {
        const std::size_t cr = text.find('\r', from);
        if (cr == std::string_view::npos) {
            if (more) return false;
        } else {
            end = cr;
            next = cr + 1;
            if (end > at && text[end - 1] == '\n') {
                --end;  // LF CR
            } else {
                // A CR last, or followed only by one more CR, could still grow into CR LF or CR CR
                // LF. Once other text follows two CRs, each ends a line of its own.
                if (more && (next == size || (next + 1 == size && text[next] == '\r'))) return false;
                if (next < size && text[next] == '\n') ++next;                                                    // CR LF
                else if (next + 1 < size && text[next] == '\r' && text[next + 1] == '\n') next += 2;            // CR CR LF
            }
        }
    }
    line = text.substr(at, end - at);
    at = next;
    return true;
}

std::string WithUnifiedLineEnds(std::string_view text) {
    std::string out;
    // One extra character for the LF given to a last line that had none: "a", CR LF, "b" becomes
    // "a", LF, "b", LF.
    out.reserve(text.size() + 1);
    ForEachLine(text, [&](std::string_view line) {
        out.append(line).push_back('\n');
        return true;
    });
    return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) {
        // Each view is copied into a string, so the result may outlive `text`, unlike the views of
        // FirstLines.
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

}  // namespace core::text
