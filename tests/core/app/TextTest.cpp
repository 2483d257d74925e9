#include "core/app/Format.h"
#include "core/app/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace core::text;

TEST(SequentialText, NumbersAreWrittenWithSignBlankAndTrailingBlank) {
    EXPECT_EQ(LineWriter().Num(5).Num(0).Num(12).str(), " 5  0  12 ");
    EXPECT_EQ(LineWriter().Num(-3).Text("abc").str(), "-3 abc");
    EXPECT_EQ(LineWriter().Real(0.5).Real(-1.25).str(), " .5 -1.25 ");
    EXPECT_EQ(FileWriter().Num(7).Line("x").Bytes(), " 7 \r\nx\r\n");
}

TEST(SequentialText, ReaderSplitsAtBlanksCommasAndLineEnds) {
    Reader r(" 5  0  12 \r\n3,4\nnome con blank, altro\n\"a,b\",9\n");
    long long a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    EXPECT_TRUE(r.Read(a) && r.Read(b) && r.Read(c) && r.Read(d) && r.Read(e));
    EXPECT_EQ(std::vector<long long>({a, b, c, d, e}), std::vector<long long>({5, 0, 12, 3, 4}));
    EXPECT_EQ(r.Item(), "nome con blank");
    EXPECT_EQ(r.Item(), "altro");
    EXPECT_EQ(r.Item(), "a,b");
    EXPECT_TRUE(r.Read(f));
    EXPECT_EQ(f, 9);
    EXPECT_TRUE(r.AtEnd());
    int kept = 42;
    EXPECT_FALSE(r.Read(kept));
    EXPECT_EQ(kept, 42) << "a reader at the end keeps the value it has";
}

TEST(SequentialText, RoundingAndVal) {
    struct Case { double in; long long out; } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.49, 0}, {1.51, 2}};
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(Val("12abc"), 12);
    EXPECT_EQ(Val("  -3.5x"), -3.5);
    EXPECT_EQ(Val("abc"), 0);
    EXPECT_EQ(Val(".5"), 0.5);
    EXPECT_EQ(Str(57LL), " 57");
    EXPECT_EQ(Str(-4LL), "-4");
}

TEST(Encodings, Windows1252RoundTripAndUtf8Accepted) {
    const std::string utf8 = "Sì perché €";
    const std::string cp = ToWindows1252(utf8);
    EXPECT_EQ(cp, std::string("S\xEC perch\xE9 \x80"));
    EXPECT_EQ(FromWindows1252(cp), utf8);
    EXPECT_EQ(DecodeFileText(cp), utf8);
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF" + utf8), utf8);
    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
}

// Every reader of lines takes one line end of any form as one: a file saved by another editor, or
// copied between systems, ends its lines in CR LF, LF, CR, CR CR LF or LF CR. A CR that is no part
// of a line end in a file of LF ends is data; a leading byte-order mark is no part of the first
// line. A text given in pieces, however small, is cut as the whole text is.
TEST(Lines, EveryFormOfLineEndIsOneLineEnd) {
    using Lines = std::vector<std::string>;
    const Lines abc = {"a", "b", "c"};
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"a\nb\nc", abc},         {"a\r\nb\r\nc\r\n", abc}, {"a\r\r\nb\r\r\nc", abc}, {"a\n\rb\n\rc\n\r", abc},
        {"a\r\nb\nc\r\r\n", abc}, {"a\n\nb", {"a", "", "b"}}, {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}}, {"", {}},                  {"\n", {""}},
        {"a\rb\rc\r", abc},       {"a\rb\rc", abc},           {"a\r\rb", {"a", "", "b"}},
        {"\xEF\xBB\xBF" "a\r\nb\r\nc", abc}, {"\xEF\xBB\xBF" "a\rb\rc", abc}, {"\xEF\xBB\xBF", {}},
        {"a\rx\nb\r\nc", {"a\rx", "b", "c"}}, {"a\r\r\r\nb", {"a\r", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(SplitLines(c.text), c.lines);
        Lines each;
        ForEachLine(c.text, [&](std::string_view line) {
            each.emplace_back(line);
            return true;
        });
        EXPECT_EQ(each, c.lines);
        EXPECT_EQ(CountLines(c.text), c.lines.size());
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
            LineStream stream;
            Lines streamed;
            const auto take = [&](std::string_view line, std::uint64_t) {
                streamed.emplace_back(line);
                return true;
            };
            const std::string_view text(c.text);
            for (std::size_t at = 0; at < text.size(); at += piece) EXPECT_TRUE(stream.Feed(text.substr(at, piece), take));
            EXPECT_TRUE(stream.Finish(take));
            EXPECT_EQ(streamed, c.lines) << "in pieces of " << piece;
        }
    }
}

// A text read in pieces is cut as the whole text is wherever the pieces end: inside a long line,
// between the CR and the LF of one line end, after a CR that a CR or LF may still follow, in files
// judged by their head to end their lines at LFs or at CRs, and with the line kept to its head.
// Each line comes with its place in the text.
TEST(Lines, PiecesCutAsTheWholeText) {
    const std::string longLine(3 * kLineEndProbe + 5, 'x');
    const std::string lfText = "a\r\n" + longLine + "\r\r\nb\n\r" + longLine + "\rc\n" + longLine + "\n\nd\r\n\re";
    const std::string crText = longLine + "\r" + longLine + "\r\ny\r\r\nz\n\r\r" + longLine + "\n" + longLine + "\r";
    const struct {
        const char* what;
        std::string text;
        std::optional<LineEnds> given;  // the line ends a stream that starts inside a text is given
    } cases[] = {
        {"LF ends", lfText, std::nullopt},
        {"CR ends", crText, std::nullopt},
        {"CR ends given", "a\r\r\nb\rc\n\rd\r\r", LineEnds::Cr},
        {"LF ends given", "a\r\r\nb\rc\n\rd\n", LineEnds::Lf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::uint64_t>> whole;
        ForEachLine(c.text, c.given.value_or(LineEndsOf(c.text)), [&](std::string_view line) {
            whole.emplace_back(line, static_cast<std::uint64_t>(line.data() - c.text.data()));
            return true;
        });
        ASSERT_GE(whole.size(), 3u);
        for (const std::size_t keep : {std::string::npos, std::size_t{4}})
            for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}, kLineEndProbe, kLineEndProbe + 1}) {
                LineStream stream(keep, c.given);
                std::vector<std::pair<std::string, std::uint64_t>> streamed;
                const auto take = [&](std::string_view line, std::uint64_t at) {
                    streamed.emplace_back(line, at);
                    return true;
                };
                for (std::size_t at = 0; at < c.text.size(); at += piece) ASSERT_TRUE(stream.Feed(std::string_view(c.text).substr(at, piece), take));
                ASSERT_TRUE(stream.Finish(take));
                auto expected = whole;
                for (auto& [line, at] : expected) line = line.substr(0, keep);
                EXPECT_EQ(streamed, expected) << "pieces of " << piece << ", lines kept to " << keep;
            }
    }
}

TEST(ItalianNumbers, GroupingAndDecimalComma) {
    struct Case { double v; int d; const char* text; } cases[] = {
        {797161.5, 2, "797.161,50"}, {0, 0, "0"}, {1234567, 0, "1.234.567"}, {-1234.5, 1, "-1.234,5"}, {0.33, 2, "0,33"},
        // A figure past a long long is shown whole, not cut to the largest one.
        {1e20, 2, "100.000.000.000.000.000.000,00"}, {-1e19, 0, "-10.000.000.000.000.000.000"}};
    for (auto c : cases) EXPECT_EQ(FormatItalian(c.v, c.d), c.text);
    EXPECT_EQ(GroupThousands(4782969), "4.782.969");
}
