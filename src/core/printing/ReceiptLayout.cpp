/*
 * Turns the slip hand-over file, the program's settings and the current system into the captions
 * of the picture receipt, and keeps its colours, advertising lines and picture catalogue on disk.
 * ReadSlipOrder supplies the fields that FillReceiptTexts joins with the program's own data. The
 * settings and the catalogue each have a reader and a text builder that must agree on line order
 * and widths. Category names pass IsCategory before a folder path is built from them.
 * SaveReceiptLayout prepares all contents first, then commits them as one group and falls back to
 * the settings alone.
 */
#include "core/printing/ReceiptLayout.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/printing/Receipt.h"
#include "core/system/Il9Options.h"

namespace core::InposCedolina {
namespace fs = std::filesystem;

namespace {
constexpr const char* kSettingsFile = "piramide/cedolag.txt";
constexpr const char* kCategoryFile = "Immagini/Cartella.txt";

// Strips blanks only; tabs and other white space stay. A text of nothing but blanks gives an empty
// one.
std::string Trim(std::string s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
// Pads with blanks or cuts, so the result has exactly `width` bytes; the catalogue's fixed columns
// rest on this.
std::string Fit(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}
}  // namespace

const std::array<const char*, 16>& Categories() {
    static const std::array<const char*, 16> k = {"Calcio", "Carnevale", "Compleanno", "Epifania", "Natale", "San Valentino",
                                                  "Vacanze", "Vincite", "Zodiaco1", "Zodiaco2", "Zodiaco3", "Varie",
                                                  "Varie2", "Varie3", "Varie4", "Varie5"};
    return k;
}

// The comparison is exact, case included: "natale" is no category.
bool IsCategory(const std::string& name) {
    return std::any_of(Categories().begin(), Categories().end(), [&](const char* c) { return name == c; });
}

std::optional<SlipOrderFields> ReadSlipOrder(const fs::path& file, std::string* problem) {
    const auto bytes = files::ReadText(file, files::ReadBounds::SmallState, problem);
    if (!bytes || bytes->empty()) return std::nullopt;
    const auto lines = text::SplitLines(*bytes);
    SlipOrderFields f;
    // An index past the end gives an empty line, so a short file yields empty texts instead of an
    // access out of range. Indexes count from 0: line(1) is the file's second line.
    auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    f.ForecastDigits = Trim(line(1));
    f.Description = line(2);
    f.CostText = line(3);
    text::Reader in(line(6));
    // The fourth and fifth numbers are read only to step over them, so that the next three land in
    // their own fields.
    int32_t skip = 0;
    // Numbers the line does not reach stay 0.
    (void)in.Read(f.Doubles);
    (void)in.Read(f.Triples);
    (void)in.Read(f.Columns);
    (void)in.Read(skip);
    (void)in.Read(skip);
    (void)in.Read(f.SystemNameCounter);
    (void)in.Read(f.QuoteCount);
    (void)in.Read(f.Il9ColumnCount);
    return f;
}

// The digit adds up its signs: 1 for "1", 2 for "x", 4 for "2". So '5' is 1 + 4, "12", and '7' is
// all three.
std::string SignTextOfDigit(char d) {
    switch (d) {
    case '1': return "1  ";
    case '2': return "x  ";
    case '4': return "2 ";
    case '3': return "1x ";
    case '5': return "12 ";
    case '6': return "x2 ";
    case '7': return "1x2";
    default: return std::string(1, d);
    }
}

ReceiptTexts FillReceiptTexts(const Program& program, const SlipOrderFields& order, const std::string& receiptSystemName) {
    const auto& set = program.settings;
    const auto& sys = program.system;
    ReceiptTexts t;
    // A count above 0 in the order wins over the system's own. The same figure goes into the total
    // cost and the columns caption, so the two agree: 16 columns and 2 of these are priced as 18
    // and shown as "Colonne =16 +2".
    const int il9 = order.Il9ColumnCount > 0 ? order.Il9ColumnCount : sys.Il9ColumnCount;
    // Widened before the addition, since the sum of two 32-bit counts could overflow.
    t.TotalCostText = Midi::FormatCost(static_cast<long long>(order.Columns) + il9, set.ColumnPrice);
    t.CostCaption = set.CurrencyName + " " + t.TotalCostText;
    const int shares = order.QuoteCount < 0 ? 1 : order.QuoteCount;
    const std::string share = ImpostaStampa::ShareAmountText(t.TotalCostText, shares);
    // ShareAmountText gives nothing for a cost not above 0, so such a slip shows no share block
    // even with several shares.
    t.ShareBlock = shares > 1 && !share.empty();
    if (t.ShareBlock) {
        t.ShareCount = std::to_string(shares);
        t.ShareCost = set.CurrencyName + share;
        t.ShareTotal = t.CostCaption;
    }
    t.Version = "QMR-Pelvanor 0.1.0";
    t.Description = order.Description;
    t.DoublesTriples = std::to_string(order.Doubles) + " Doppie \xC3\xA9 " + std::to_string(order.Triples) + " Triple";
    t.Columns = "Colonne =" + std::to_string(order.Columns) + (il9 > 0 ? " +" + std::to_string(il9) : "");
    t.Name = "Nome      = " + receiptSystemName;
    // Depends on the system's participation and match count, not on the column count used for the
    // price. The caption below is filled either way, so the caller has to test this flag.
    t.Il9Shown = sys.Il9Participation == 2 && PlaysIl9(sys.MatchCount);
    t.Il9 = "Partecipo a ''il 9";
    switch (set.ShopKind) {
    case 1: t.ShopKind = " Ricevitoria di:"; break;
    case 2: t.ShopKind = " Bar di:"; break;
    case 3: t.ShopKind = " Tabacchi di:"; break;
    case 4: t.ShopKind = " Edicola di:"; break;
    case 5: t.ShopKind = set.ShopKindText + " "; break;
    default: t.ShopKind = ""; break;
    }
    // Takes off the leading blank of the fixed captions and the trailing one of kind 5.
    t.ShopKind = Trim(t.ShopKind);
    t.ShopName = Trim(set.ShopName);
    // The prefix stays when no address is set: the caption is then "Via:".
    t.Address = Trim("Via: " + set.ShopAddress);
    t.Town = Trim(set.ShopTown);
    t.Phone = "Tel." + set.ShopPhone;
    return t;
}

ReceiptSettings LoadReceiptSettings(const Program& program, std::string* problem) {
    ReceiptSettings s;
    const auto bytes = files::ReadText(program.PathOf(kSettingsFile), files::ReadBounds::Settings, problem);
    if (!bytes) return s;
    const auto lines = text::SplitLines(*bytes);
    // File line i fills colour i + 1, leaving slot 0 unused. The clamp keeps a colour within 24
    // bits: -5 becomes 0 and 16777216 becomes 16777215.
    for (std::size_t i = 0; i < 13 && i < lines.size(); ++i)
        s.Colours[i + 1] = static_cast<uint32_t>(std::clamp<long long>(text::RoundHalfEven(text::Val(lines[i])), 0, 0xFFFFFF));
    // The advertising lines are read whole: a comma is part of the text.
    for (std::size_t i = 0; i < 3 && 13 + i < lines.size(); ++i) s.Adverts[i] = lines[13 + i];
    return s;
}

namespace {
// The bytes of piramide\cedolag.txt; nullopt, and `error` says why, past its reader's bound.
[[nodiscard]] std::optional<std::string> ReceiptSettingsBytes(const ReceiptSettings& s, std::string* error) {
    // Thirteen colour lines, then the three advertising lines: the order LoadReceiptSettings reads
    // them in.
    text::FileWriter out;
    for (int i = 1; i <= 13; ++i) out.Line(std::to_string(s.Colours[static_cast<std::size_t>(i)]));
    for (const auto& a : s.Adverts) out.Line(a);
    std::string bytes = out.Bytes();
    // Checked against the bound LoadReceiptSettings reads under; a larger file would be refused at
    // the next load and the colours would come back black.
    if (bytes.size() > files::ReadBounds::Settings.Bytes()) {
        if (error) *error = "le righe pubblicitarie supererebbero " + std::to_string(files::ReadBounds::Settings.Bytes() >> 20) + " MB: cedolag.txt";
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

bool SaveReceiptSettings(const Program& program, const ReceiptSettings& s, std::string* error) {
    const auto bytes = ReceiptSettingsBytes(s, error);
    return bytes && files::WriteAtomic(program.PathOf(kSettingsFile), *bytes, error);
}

bool SaveReceiptLayout(const Program& program, const std::string& categoryWithSlash, const PictureCatalogue& catalogue,
                       const ReceiptSettings& settings, std::string* error, const files::GroupFault& fault) {
    // Built before anything is written, so settings over the bound leave all the files as they
    // were.
    const auto settingsBytes = ReceiptSettingsBytes(settings, error);
    if (!settingsBytes) return false;
    const files::GroupFile settingsFile{program.PathOf(kSettingsFile), *settingsBytes};
    std::vector<files::GroupFile> group{settingsFile};
    // Declared outside the block so that the bytes still exist when the group is written, should
    // an entry refer to them instead of holding a copy.
    std::string catalogueBytes, categoryBytes;
    // The last character is dropped as the separator: "Natale\" looks up "Natale". A name outside
    // the list gives an empty path, and the group then holds the settings only.
    const auto folder = categoryWithSlash.empty() ? fs::path() : CategoryFolder(program, categoryWithSlash.substr(0, categoryWithSlash.size() - 1));
    if (!folder.empty()) {
        // A category without its folder has no catalogue to keep; the current category is still
        // remembered, as leaving a category does.
        // A file that could not take the place of its target (a folder there) stays out of the group
        // too: once committed, a group would hold the settings back until it could be completed.
        const auto writable = [](const fs::path& target) {
            std::error_code ec;
            return fs::is_directory(target.parent_path(), ec) && !fs::is_directory(target, ec);
        };
        if (writable(folder / "cartac.txt")) {
            catalogueBytes = PictureCatalogueText(catalogue);
            group.push_back({folder / "cartac.txt", catalogueBytes});
        }
        categoryBytes = text::FileWriter().Line(categoryWithSlash).Bytes();
        if (writable(program.PathOf(kCategoryFile))) group.push_back({program.PathOf(kCategoryFile), categoryBytes});
    }
    // The files go together: a kill between two renames is rolled forward at the next start.
    const auto record = program.PathOf("cedolina.commit");
    const auto result = files::WriteGroupAtomic(group, record, error, fault);
    if (result == files::GroupResult::Written) return true;
    // Only a Failed group is tried again, and only if it held more than the settings; otherwise
    // the second try would repeat the same write.
    if (result != files::GroupResult::Failed || group.size() == 1) return false;
    // The catalogue is kept as well as it can be, never at the cost of the colours and advertising
    // lines: when the group failed, the settings are written alone and only their failure is told.
    std::string settingsError;
    if (files::WriteGroupAtomic(std::span<const files::GroupFile>(&settingsFile, 1), record, &settingsError, fault) != files::GroupResult::Written) {
        if (error) *error = settingsError;
        return false;
    }
    // The failed group may have left its reason here, but the settings are now written and the
    // caller is told of success.
    if (error) error->clear();
    return true;
}

bool ReadPictureCatalogue(const fs::path& file, PictureCatalogue& c, std::string* problem) {
    // The first line and the picture lines after the three between them; whatever follows costs nothing.
    const auto read = files::ReadLines(file, {kPictureCatalogueBytes, 4 + kPictureSlots, true}, problem);
    if (!read) return false;
    const auto& lines = *read;
    if (!lines.empty()) {
        text::Reader in(lines[0]);
        // Numbers the line does not reach keep their values.
        (void)in.Read(c.ChosenPicture);
        (void)in.Read(c.DrawingOption);
    }
    // Pictures start at the fifth line. Slots the file does not reach keep what the catalogue
    // held.
    for (std::size_t k = 0; k < kPictureSlots && 4 + k < lines.size(); ++k) {
        const std::string& l = lines[4 + k];
        // The first 20 bytes are the file name, the next 40 the caption. A line of 35 bytes gives
        // a full name and a caption of 15 bytes padded with 25 blanks.
        c.Files[k] = Fit(l.substr(0, std::min<std::size_t>(20, l.size())), 20);
        c.Captions[k] = Fit(l.size() > 20 ? l.substr(20, 40) : std::string(), 40);
    }
    return true;
}

std::string PictureCatalogueText(const PictureCatalogue& c) {
    text::FileWriter out;
    out.Line(text::LineWriter().Num(c.ChosenPicture).Num(c.DrawingOption));
    // Three filler lines hold the place of those the reader skips; without them the pictures would
    // be read from the wrong line.
    for (int i = 0; i < 3; ++i) out.Line(text::LineWriter().Num(0).Num(0).Num(0).Num(0));
    for (std::size_t k = 0; k < kPictureSlots; ++k) out.Line(Fit(c.Files[k], 20) + Fit(c.Captions[k], 40));
    return out.Bytes();
}

fs::path CategoryFolder(const Program& program, const std::string& category) {
    if (!IsCategory(category)) return {};
    return program.PathOf("Immagini/" + category);
}

std::string ReadCurrentCategory(const Program& program, std::string* problem) {
    const auto bytes = files::ReadText(program.PathOf(kCategoryFile), files::ReadBounds::SmallState, problem);
    if (!bytes) return "";
    const auto lines = text::SplitLines(*bytes);
    if (lines.empty()) return "";
    std::string name = Trim(lines[0]);
    // Either separator is accepted at the end, but the result carries a backslash: "Natale/" comes
    // back as "Natale\".
    if (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    // Only a category of the list: a name from the file never leads out of Immagini\.
    return IsCategory(name) ? name + "\\" : "";
}

// Writes the name as given; the check against the list is made when it is read back.
bool WriteCurrentCategory(const Program& program, const std::string& categoryWithSlash) {
    return files::WriteAtomic(program.PathOf(kCategoryFile), text::FileWriter().Line(categoryWithSlash).Bytes());
}

std::vector<std::string> ScanPictureFolder(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return names;
    std::vector<std::string> all;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) all.push_back(it->path().filename().string());
    // Directory order is unspecified, so the sort has to come before the cut for the same files to
    // be kept each time.
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return text::AsciiLower(a) < text::AsciiLower(b); });
    // The cut counts files of all kinds: 150 text files sorting first would leave no picture in
    // the result.
    if (all.size() > kScannedFiles) all.resize(kScannedFiles);
    for (const auto& n : all) {
        const std::string lower = text::AsciiLower(n);
        // Only the last three letters are compared, without a dot. The limit of 20 is the width of
        // the catalogue's name field, so a listed name is not cut when saved.
        if (lower.size() <= 20 && lower.size() >= 3 && (lower.ends_with("gif") || lower.ends_with("bmp"))) names.push_back(lower);
    }
    return names;
}

bool IsSafePictureName(const std::string& name) {
    // Catalogue names are padded with blanks to 20, so the tests look at the trimmed name. The
    // colon is refused because it can introduce a drive on Windows.
    const std::string t = Trim(name);
    return !t.empty() && t.find_first_of("/\\:") == std::string::npos && t != "." && t != "..";
}

// Both sides are rounded at each step, so the proportions hold only roughly. A picture 2000 high
// and 3000 wide grows to 3221 x 4831, shrinks once to 3060 x 4589, and the width loop ends at 2231
// x 3345. Width has the last word, so the height may finish below 2940.
PictureSize FitPicture(int h, int w) {
    auto half = [](double v) { return static_cast<int>(text::RoundHalfEven(v)); };
    if (h < 2940) {
        while (h < 2940) {
            const int d = half(h / 10.0), e = half(w / 10.0);
            // A height of 0 to 5 gives a tenth that rounds to 0, and the loop would not end.
            if (d == 0) break;  // too small to grow
            h += d;
            w += e;
        }
    }
    // Needed after growing too, as the last step can overshoot: 2939 becomes 3233.
    while (h > 3175) {
        const int d = half(h / 20.0), e = half(w / 20.0);
        h -= d;
        w -= e;
    }
    while (w > 3600) {
        const int d = half(w / 10.0), e = half(h / 10.0);
        w -= d;
        h -= e;
    }
    return {h, w};
}

}  // namespace core::InposCedolina
