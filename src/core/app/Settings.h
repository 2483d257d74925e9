#pragma once
// The settings files under enal\: read at start-up, written at exit. A missing or garbled file
// keeps the defaults; every save replaces its file whole or leaves it as it was.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/app/Paths.h"
#include "core/app/ProgramFolders.h"

namespace core {

// Defaults are the values a first start shows (no files at all).
struct ProgramSettings {
    // ---- enal\varie.csv ----
    // A first start shows "Euro", the text the currency box was designed with.
    std::string CurrencyName = "Euro";
    float CostOptionValue = 1000;  // reserved; only "Imposta sistema" touches it
    double ColumnPrice = 0.50;     // price of one column, four decimals
    int32_t ShowPicchettoMode = 0; // bit 0 shows the system's picchetto, bit 1 real calculation
    int32_t SaveColumnsWithSystem = 0;
    uint8_t NotifyAtEnd = 0;
    uint8_t NotifySound = 0;       // 1 the notify sound, 0 the ding
    int32_t RecalcMode = 0;        // 1 real calculation, 2 column-count forecast
    uint8_t ImmediateCalculation = 0;
    int32_t FilterGridSlider = 0;
    // 0 selects the vertical calibration files ("ver"), 1 the horizontal ones ("ori"), although the
    // option that sets 0 is captioned "Stampa orizzontale:".
    int16_t PrintOrientation = 0;
    int16_t CouplingMode = 0;
    int16_t SlipLayout = 0;        // 0 domestic slip, 1 foreign 13-match slip
    int16_t PrintAlignment = 0;    // 0 left, 1 centred
    // Both stay 0 on a first start: their fixes (8 and 13) run only after a complete read.
    int32_t ColumnsPerSlip = 0;
    int32_t ForeignColumnsPerSlip = 0;

    // ---- enal\Archivi.txt, enal\vrelcampionato.txt ----
    std::string ArchiveName = "archivio";
    std::string SavedFilesFolder = std::string(kDefaultSavedFilesFolder);

    // ---- enal\toopp5.txt: [match][sign], signs 1, X, 2 ----
    std::array<std::array<float, 3>, paths::kMaxMatchCount> PicchettoPercentages{};

    // ---- enal\stampante.csv ----
    std::string SelectedPrinter, LastUsedPrinter, SlipPrinter, ReceiptPrinter;

    // ---- enal\couscit2.txt ----
    int32_t ArchiveMinRowCount = 0, ArchiveLowestRowCount = 0, ArchiveRowCount = 0;
    uint8_t ReservedByte = 0;  // read and written back unchanged

    // ---- enal\cedolina.txt ----
    std::string ShopName;
    uint8_t ShopKind = 0;  // 0 none, 1 "Ricevitoria di:", 2 "Bar di:", 3 "Tabacchi di:", 4 "Edicola di:", 5 ShopKindText
    std::string ShopAddress, ShopTown, ShopKindText;
    uint8_t ReceiptLayoutMode = 0;
    std::string ShopPhone;

    static constexpr std::string_view kDefaultSavedFilesFolder = "C:\\vrelcamp\\VC_Utente\\";
    bool operator==(const ProgramSettings&) const = default;
};

// The remembered places of the windows, in twips (enal\quadri.csv). Each window that remembers its
// place owns a Left/Top pair; a family of windows shares one pair.
struct WindowPositionTable {
    static constexpr int kSize = 151;
    // Not a position: the state of "Chiudi all'apertura del sistema:" of GestioneSistemi, 1 on, 0 off.
    static constexpr int kCloseOnOpenIndex = 21;
    std::array<int32_t, kSize> FormPositions{};
    bool operator==(const WindowPositionTable&) const = default;
};

namespace MovimDeiForm {
// The index of the Left of a window's pair ("Pronostico" -> 5), or -1 for a window with none. The
// screen test that decides whether a window uses or stores its pair is in FormPositionRule.h.
int PositionPairOf(std::string_view windowName);

// enal\quadri.csv, enal\stampante.csv, enal\couscit2.txt and enal\cedolina.txt, in that order; one
// damaged file never keeps the others from being read or written.
void LoadSettings(const ProgramFolders& folders, WindowPositionTable& positions, ProgramSettings& settings);
[[nodiscard]] bool SaveSettings(const ProgramFolders& folders, const WindowPositionTable& positions, const ProgramSettings& settings,
                  std::string* error = nullptr);
// The four files one by one.
void LoadFormPositions(const ProgramFolders& folders, WindowPositionTable& positions);
[[nodiscard]] bool SaveFormPositions(const ProgramFolders& folders, const WindowPositionTable& positions, std::string* error = nullptr);
void LoadPrinterNames(const ProgramFolders& folders, ProgramSettings& settings);
[[nodiscard]] bool SavePrinterNames(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error = nullptr);
void LoadArchiveBookkeeping(const ProgramFolders& folders, ProgramSettings& settings);
[[nodiscard]] bool SaveArchiveBookkeeping(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error = nullptr);
void LoadShopData(const ProgramFolders& folders, ProgramSettings& settings);
[[nodiscard]] bool SaveShopData(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error = nullptr);
}  // namespace MovimDeiForm

namespace Settings {
// enal\numingioco.txt. A count outside 3 to 14 (0 included) becomes 14; a missing file keeps `matchCount`.
void LoadMatchCount(const ProgramFolders& folders, int32_t& matchCount);
[[nodiscard]] bool SaveMatchCount(const ProgramFolders& folders, int32_t matchCount, std::string* error = nullptr);
// enal\varie.csv, twenty lines. The foreign slip layout needs 13 matches in play (`matchCount`).
void LoadRunSettings(const ProgramFolders& folders, ProgramSettings& settings, int32_t matchCount);
[[nodiscard]] bool SaveRunSettings(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error = nullptr);
// enal\Archivi.txt; a name that would leave enal\ is refused and the old one kept.
void LoadArchiveName(const ProgramFolders& folders, ProgramSettings& settings);
[[nodiscard]] bool SaveArchiveName(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error = nullptr);
// enal\vrelcampionato.txt; missing, empty or unreadable gives the default folder.
void LoadSavedFilesFolder(const ProgramFolders& folders, ProgramSettings& settings);
[[nodiscard]] bool SaveSavedFilesFolder(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error = nullptr);
// enal\toopp5.txt, 42 lines.
void LoadPicchettoPercentages(const ProgramFolders& folders, ProgramSettings& settings);
[[nodiscard]] bool SavePicchettoPercentages(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error = nullptr);
}  // namespace Settings

}  // namespace core
