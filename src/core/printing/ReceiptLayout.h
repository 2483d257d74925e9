#pragma once
// The picture receipt laid out in "Anteprima Cedolina:": what it reads of the slip hand-over file,
// its texts, its settings file piramide\cedolag.txt (colours and advertising lines), and the picture
// catalogue below Immagini\ (sixteen category folders, each with its pictures and cartac.txt).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app/Files.h"

namespace core {
struct Program;

namespace InposCedolina {

inline constexpr int kPictureSlots = 151;  // picture numbers 0..150
inline constexpr int kScannedFiles = 150;

// The sixteen categories, in the order of the list.
const std::array<const char*, 16>& Categories();
bool IsCategory(const std::string& name);

// What the receipt reads of giocate\cedolina.txt.
struct SlipOrderFields {
    std::string ForecastDigits;
    std::string Description;
    std::string CostText;
    int32_t Doubles = 0, Triples = 0, Columns = 0;
    int32_t SystemNameCounter = 0, QuoteCount = 1, Il9ColumnCount = 0;
};
// giocate\cedolina.txt; nothing when missing, empty, or refused as larger than any, which `problem`
// (when given) tells.
[[nodiscard]] std::optional<SlipOrderFields> ReadSlipOrder(const std::filesystem::path& file, std::string* problem = nullptr);
// The sign text of a forecast digit of the file: "1" "1  ", "2" "x  ", "4" "2 ", "3" "1x ", "5" "12 ",
// "6" "x2 ", "7" "1x2"; any other character as it is.
std::string SignTextOfDigit(char digit);

// Captions the receipt shows.
struct ReceiptTexts {
    std::string CostCaption;     // LabCondCostoX: currency, blank, total
    bool ShareBlock = false;     // Frame4X shown
    std::string ShareCount, ShareCost, ShareTotal;
    std::string Version, Description, DoublesTriples, Columns, Name, Il9;
    bool Il9Shown = false;
    std::string ShopKind, ShopName, Address, Town, Phone;
    std::string TotalCostText;  // SystemCostText afterwards
};
ReceiptTexts FillReceiptTexts(const Program& program, const SlipOrderFields& order, const std::string& receiptSystemName);

// piramide\cedolag.txt: colours 1..13 and the three advertising lines.
// An advertising line holds what its edit takes, one byte a character in the file: the file is read
// under the settings' bound, which takes the three lines at their longest many times over, and a
// save that would pass that bound is refused.
inline constexpr int kAdvertChars = 32'767;
struct ReceiptSettings {
    std::array<uint32_t, 14> Colours{};  // 1..13
    std::array<std::string, 3> Adverts{};
};
// A missing file gives black everywhere and empty lines, and so does one refused as larger than
// any, which `problem` (when given) tells.
ReceiptSettings LoadReceiptSettings(const Program& program, std::string* problem = nullptr);
// False, and `error` (when given) says why, when the file could not be written or would be larger
// than its reader takes (the old file then stays).
[[nodiscard]] bool SaveReceiptSettings(const Program& program, const ReceiptSettings& settings, std::string* error = nullptr);

// Immagini\<category>\cartac.txt.
struct PictureCatalogue {
    int32_t ChosenPicture = 0, DrawingOption = 0;
    std::array<std::string, kPictureSlots> Files{}, Captions{};
};
// Reads into `catalogue`; false (nothing changed) when the file is missing, or larger than
// kPictureCatalogueBytes (far above its 155 short lines), which `problem` (when given) tells.
inline constexpr std::uintmax_t kPictureCatalogueBytes = 1u << 20;
[[nodiscard]] bool ReadPictureCatalogue(const std::filesystem::path& file, PictureCatalogue& catalogue, std::string* problem = nullptr);
std::string PictureCatalogueText(const PictureCatalogue& catalogue);
// The folder of a category below the program folder; empty for a name that is not a category.
std::filesystem::path CategoryFolder(const Program& program, const std::string& category);
// Immagini\Cartella.txt: the current category ("Natale\"), or empty when missing or no category, or
// refused as larger than any, which `problem` (when given) tells.
std::string ReadCurrentCategory(const Program& program, std::string* problem = nullptr);
[[nodiscard]] bool WriteCurrentCategory(const Program& program, const std::string& categoryWithSlash);
// The pictures of a folder: among its first 150 files in name order, those whose lower-cased name
// ends in "gif" or "bmp" and has at most 20 characters, lower-cased.
std::vector<std::string> ScanPictureFolder(const std::filesystem::path& folder);
// "OK" of the receipt layout: the settings and, with a category of the list chosen ("Natale\"), its
// picture catalogue (when the category's folder is there) and the current category, saved as one
// group: unless every file is written none changes. When the group cannot be written the settings
// are saved alone; false, and `error` says why, only when the settings themselves were not written.
[[nodiscard]] bool SaveReceiptLayout(const Program& program, const std::string& categoryWithSlash, const PictureCatalogue& catalogue,
                       const ReceiptSettings& settings, std::string* error = nullptr, const files::GroupFault& fault = {});
// A picture name that may be opened in its category folder (no separators, no "..").
bool IsSafePictureName(const std::string& name);

// Fits a picture of h x w twips: grown by tenths to at least 2940 high, shrunk by twentieths to at
// most 3175 high, then by tenths to at most 3600 wide. A picture too small to grow stays as it is.
struct PictureSize { int Height = 0, Width = 0; };
PictureSize FitPicture(int height, int width);

}  // namespace InposCedolina
}  // namespace core
