/*
 * Keeps the poster's texts in a plain file of one quoted text a line, and turns them, with the
 * shop's settings, into a page of rectangles and placed strings. Loading and saving walk the texts
 * through the same ForEachField, so a line's position alone says which text it is. Layout touches
 * no file: it takes the texts as they stand in memory and returns a PosterPage for the caller to
 * draw.
 */
#include "core/shop/Poster.h"

#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"

namespace core::Montepremi {
namespace {

// The fields in file order: date, band, foot, the six amounts, the six counts.
template <class Texts, class Visit> void ForEachField(Texts& texts, Visit&& visit) {
    for (auto& t : texts.Text1) visit(t);
    for (auto& t : texts.TextT) visit(t);
    for (auto& t : texts.TextQ) visit(t);
}

// Takes off one outer pair of quotes and leaves inner ones alone. The size test keeps a line
// holding a single quote mark from counting as both ends of a pair.
std::string Unquoted(std::string_view line) {
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') return std::string(line.substr(1, line.size() - 2));
    return std::string(line);
}

// The face the poster was laid out for; any sans face stands in where it is missing.
constexpr std::string_view kSans = "Arial";
constexpr std::uint32_t kBlack = Rgb(0, 0, 0), kWhite = Rgb(255, 255, 255);

}  // namespace

std::filesystem::path PosterPath(const std::filesystem::path& programFolder) {
    return paths::Resolve(programFolder, std::string(paths::kEnal) + "/montepremi.txt");
}

void LoadPoster(const std::filesystem::path& file, PosterTexts& texts, std::string* problem) {
    std::size_t fields = 0;
    // Counting by the walk itself ties the line limit to the struct: 3 + 6 + 6 = 15.
    ForEachField(texts, [&fields](const std::string&) { ++fields; });
    // Only the lines of the texts are read: whatever follows them costs nothing.
    const auto read = files::ReadLines(file, {kPosterBytes, fields, true}, problem);
    if (!read) return;
    const auto& lines = *read;
    std::size_t i = 0;
    ForEachField(texts, [&](std::string& field) {
        // The index advances for an empty or missing line too, so one blank line never shifts the
        // texts after it.
        if (i < lines.size()) {
            std::string value = Unquoted(lines[i]);
            if (!value.empty()) field = std::move(value);
        }
        ++i;
    });
}

bool SavePoster(const std::filesystem::path& file, const PosterTexts& texts, std::string* error) {
    text::FileWriter out;
    ForEachField(texts, [&](const std::string& field) {
        std::string line = field;
        // A line break inside a text would split it over two lines and push each later text into
        // the wrong field on loading.
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        out.Line(text::LineWriter().Quoted(line));
    });
    // Never a file LoadPoster refuses: the old texts stay instead.
    const std::string bytes = out.Bytes();
    if (bytes.size() > kPosterBytes) {
        if (error) *error = "i testi supererebbero " + std::to_string(kPosterBytes >> 20) + " MB: " + file.filename().string();
        return false;
    }
    return files::WriteAtomicMakingFolder(file, bytes, error);
}

// Each turn adds two blanks, so the result can pass `width` by one: 35 characters asked to 40 go
// 37, 39, 41. A text already long enough is returned unchanged.
std::string Widen(std::string_view text, std::size_t width) {
    std::string wide(text);
    while (text::CharCount(wide) < width) wide = " " + wide + " ";
    return wide;
}

std::string RowText(int k, std::string_view count, std::string_view amount) {
    if (k < 1 || k > 6) return {};
    const std::string_view label = kCategoryLabels[k - 1];
    // A blank in Arial is half as wide as a digit, so two blanks after "13" and four after "9"
    // start the counts at the same place.
    return std::string(label) + (label.size() == 2 ? "  " : "    ") + std::string(count) + "    €." + std::string(amount);
}

std::string ShopKindLine(int kind, std::string_view kindText) {
    std::string line;
    switch (kind) {
    case 1: line = "Ricevitoria di:"; break;
    case 2: line = "Bar di:"; break;
    case 3: line = "Tabacchi di:"; break;
    case 4: line = "Edicola di:"; break;
    case 5: line = std::string(kindText); break;
    default: break;
    }
    // Reached by an unknown kind and also by kind 5 with an empty free text.
    if (line.empty()) line = std::string(26, ' ') + std::string(20, '-');
    return line;
}

PosterPage Layout(const PosterTexts& texts, const ProgramSettings& shop, std::string_view version) {
    PosterPage page;
    const std::uint32_t cyan = Rgb(128, 255, 255);
    // Each white box lies 10 units inside its cyan one and follows it, so a cyan frame stays
    // visible.
    page.Rects = {{40, 30, 700, 270, cyan}, {50, 40, 690, 260, kWhite}, {1390, 30, 2030, 270, cyan}, {1400, 40, 2020, 260, kWhite}};
    const auto add = [&page](int x, int y, std::string_view font, int size, bool bold, std::uint32_t fore, std::uint32_t back,
                             std::string text) {
        page.Texts.push_back({x, y, std::string(font), size, bold, fore, back, std::move(text)});
    };
    add(800, 70, kSans, 48, true, Rgb(0, 0, 192), kWhite, "Vincite");
    add(370, 280, kSans, 72, true, Rgb(0, 128, 128), kWhite, std::string(kHeading));
    add(1500, 60, kSans, 12, false, kBlack, kWhite, "  " + std::string(kHeading) + ". " + std::string(version));
    if (!shop.ShopName.empty()) {
        add(60, 80, kSans, 10, false, kBlack, kWhite, ShopKindLine(shop.ShopKind, shop.ShopKindText));
        add(60, 115, kSans, 10, false, kBlack, kWhite, shop.ShopName);
        add(60, 150, kSans, 10, false, kBlack, kWhite, "Via: " + shop.ShopAddress);
        add(60, 185, kSans, 10, false, kBlack, kWhite, shop.ShopTown);
        add(60, 220, kSans, 10, false, kBlack, kWhite, "Telefono: " + shop.ShopPhone);
    }
    add(1150, 550, kSans, 24, true, kBlack, kWhite, std::string(kDateCaption) + "    " + texts.Text1[0]);
    // Rows stand 300 units apart, from y = 800 for "13" to y = 2300 for "3".
    for (int k = 1; k <= 6; ++k)
        add(20, 500 + 300 * k, kSans, 72, true, Rgb(128, 128, 128), kWhite, RowText(k, texts.TextQ[k - 1], texts.TextT[k - 1]));
    // The padding carries the red background beyond the words, which makes the band.
    add(50, 650, kSans, 36, true, Rgb(255, 255, 0), Rgb(255, 0, 0), Widen(texts.Text1[1], 40));
    add(20, 2600, "Courier New", 36, true, Rgb(128, 128, 255), kWhite, Widen(texts.Text1[2], 30));
    return page;
}

}  // namespace core::Montepremi
