#include "core/app/Settings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/app/Fields.h"
#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Text.h"

namespace core {
namespace {

using fields::FieldRead;

constexpr std::string_view kNumInGioco = "enal\\numingioco.txt";
constexpr std::string_view kVarie = "enal\\varie.csv";
constexpr std::string_view kArchivi = "enal\\Archivi.txt";
constexpr std::string_view kVrelCampionato = "enal\\vrelcampionato.txt";
constexpr std::string_view kToopp5 = "enal\\toopp5.txt";
constexpr std::string_view kQuadri = "enal\\quadri.csv";
constexpr std::string_view kStampante = "enal\\stampante.csv";
constexpr std::string_view kCouscit2 = "enal\\couscit2.txt";
constexpr std::string_view kCedolina = "enal\\cedolina.txt";

// The largest of these files holds a few hundred short lines. A file far beyond that is not one the
// program wrote: it counts as unreadable, and the start-up goes on with defaults instead of parsing it.

[[nodiscard]] std::optional<std::string> ReadSettingsFile(const ProgramFolders& folders, std::string_view relative) {
    return files::ReadText(folders.PathOf(relative), files::ReadBounds::Settings);
}

[[nodiscard]] bool SaveSettingsFile(const ProgramFolders& folders, std::string_view relative, const text::FileWriter& out,
                      std::string* error) {
    const auto path = folders.PathOf(relative);
    return files::WriteAtomicMakingFolder(path, out.Bytes(), error);
}

// A single-precision value in its shortest form that reads back to the same float, with the files'
// sign blank and no zero before the point (1000 -> " 1000", 0.5 -> " .5").
std::string FloatText(float value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return text::Str(text::Val(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf))));
}

// A whole line as a number, '.' or ',' as decimal separator: nullopt when the line holds anything else.
[[nodiscard]] std::optional<float> LineAsFloat(std::string line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const auto last = line.find_last_not_of(" \t");
    line = line.substr(first, last - first + 1);
    for (char& c : line)
        if (c == ',') c = '.';
    // from_chars takes no '+' and no leading point; the files write ".5".
    std::string number = line[0] == '+' ? line.substr(1) : line;
    if (!number.empty() && number[0] == '.') number.insert(0, "0");
    else if (number.size() > 1 && number[0] == '-' && number[1] == '.') number.insert(1, "0");
    float value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc() || r.ptr != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Reads fields in order until the text ends or a value overflows; later fields are then left alone.
class FieldSequence {
public:
    explicit FieldSequence(text::Reader& in) : in_(in) {}
    template <class T> FieldSequence& Number(T& target) {
        if (state_ == FieldRead::Ok) state_ = fields::ReadNumber(in_, target);
        return *this;
    }
    FieldSequence& Text(std::string& target) {
        if (state_ == FieldRead::Ok) state_ = fields::ReadText(in_, target);
        return *this;
    }
    FieldRead State() const { return state_; }
private:
    text::Reader& in_;
    FieldRead state_ = FieldRead::Ok;
};

struct PositionPair {
    std::string_view Window;
    int Left;
};

constexpr PositionPair kPositionPairs[] = {
    {"Pronostico", 5}, {"Pronostico2", 7}, {"Pronostico3", 7}, {"ColonneOr", 11}, {"ConfrontaColonne", 11},
    {"ColFilRandom", 13}, {"ColFilUsciteSistem", 13}, {"ColAndOrRandom", 13}, {"ColonneFiltroElimona", 13},
    {"ColonneFiltroCambia", 13}, {"ColonneFiltroUguali", 13}, {"ColFilUscite", 13}, {"ColAndOrUscite", 13},
    {"InserisciSquPic", 15}, {"StampaTabulato", 17}, {"ImpostaStampa", 17}, {"ImpostaVrel14OriEst", 17},
    {"ImpostaVrel14VerEst", 17}, {"ImpostaVrel18Austria", 17}, {"ImpostaVrel14VerT", 17}, {"GestioneColFiltro", 19},
    {"livellazione", 23}, {"ColFilPunCol", 25}, {"ColonneFiltro", 25}, {"Sviluppatore", 29}, {"FormuleEscluse", 31},
    {"Top15", 31}, {"ColonneAVideo", 35}, {"FuturoTre2", 37}, {"FuturoTre3", 39}, {"FuturoTre4", 39},
    {"CondizioniInGioco", 41}, {"Condizione", 43}, {"CondizioneUno", 43}, {"CondizioneDue", 43},
    {"CondizioneDoppio", 43}, {"CondiziVortice", 43}, {"Somma91", 43}, {"CondizioneSDT", 43}, {"Comfronto", 47},
    {"CondizPicchetto", 49}, {"CondizPiccDue", 49}, {"DistanzaPicchetto", 49}, {"ColonneUscite", 55},
    {"Ricercapersonale", 55}, {"Quote", 57}, {"Confrontiamo", 59}, {"GestioneSalva", 63}, {"FineApri", 65},
    {"Ricerca", 71}, {"SpemiRiduci", 73}, {"Collegamento", 75}, {"CollegamentoAgg", 75}, {"PronosticoFreq", 77},
    {"ConsDifferenziata", 79}, {"Video", 81}, {"RendimentoCondizioni", 81}, {"RendimentoCondizione", 81},
    {"Statist26", 83}, {"Spoglio", 87}, {"Accoppiate", 87}, {"Importa", 89}, {"Comfronto2", 93},
    {"GestioneSistemi", 95}, {"GestioneCondiz", 95}, {"SpemiRidApri", 95}, {"GestRidottiP", 95}, {"MatriciDue", 97},
    {"Matrici", 97}, {"InsCondizione", 101}, {"CruciverbaApri", 103}, {"Cruciverba", 105}, {"StampaSingola", 109},
    {"Links", 111}, {"LinksPunti", 111}, {"CondizRitardi", 113}, {"Debugg", 115},
};

void AppendError(std::string* all, const std::string& one) {
    if (!all || one.empty()) return;
    if (!all->empty()) *all += "\n";
    *all += one;
}

}  // namespace

// ---- window positions ----------------------------------------------------------------------------

namespace MovimDeiForm {

int PositionPairOf(std::string_view windowName) {
    for (const auto& pair : kPositionPairs)
        if (pair.Window == windowName) return pair.Left;
    return -1;
}

// enal\quadri.csv: FormPositions 1 to 150, one a line; index 0 is neither written nor read.
void LoadFormPositions(const ProgramFolders& folders, WindowPositionTable& table) {
    const auto text = ReadSettingsFile(folders, kQuadri);
    if (!text) return;
    text::Reader in(*text);
    auto& positions = table.FormPositions;
    for (int i = 1; i < WindowPositionTable::kSize; ++i) {
        int32_t value = positions[i];
        const auto r = fields::ReadNumber(in, value);
        if (r == FieldRead::End) break;
        if (r == FieldRead::Ok) positions[i] = value < 0 ? 0 : value;
    }
}

bool SaveFormPositions(const ProgramFolders& folders, const WindowPositionTable& positions, std::string* error) {
    text::FileWriter out;
    for (int i = 1; i < WindowPositionTable::kSize; ++i) out.Num(positions.FormPositions[i]);
    return SaveSettingsFile(folders, kQuadri, out, error);
}

// enal\stampante.csv: the four printer names.
void LoadPrinterNames(const ProgramFolders& folders, ProgramSettings& s) {
    const auto text = ReadSettingsFile(folders, kStampante);
    if (!text) return;
    text::Reader in(*text);
    FieldSequence(in).Text(s.SelectedPrinter).Text(s.LastUsedPrinter).Text(s.SlipPrinter).Text(s.ReceiptPrinter);
}

bool SavePrinterNames(const ProgramFolders& folders, const ProgramSettings& s, std::string* error) {
    text::FileWriter out;
    out.Line(s.SelectedPrinter).Line(s.LastUsedPrinter).Line(s.SlipPrinter).Line(s.ReceiptPrinter);
    return SaveSettingsFile(folders, kStampante, out, error);
}

// enal\couscit2.txt: one line of six numbers, the fourth and sixth a filler of 151.
void LoadArchiveBookkeeping(const ProgramFolders& folders, ProgramSettings& s) {
    const auto text = ReadSettingsFile(folders, kCouscit2);
    if (!text) return;
    text::Reader in(*text);
    double filler = 0;
    int32_t* counts[] = {&s.ArchiveMinRowCount, &s.ArchiveLowestRowCount, &s.ArchiveRowCount};
    for (auto* target : counts)
        if (fields::ReadNumber(in, *target) == FieldRead::End) return;
    if (!in.Read(filler)) return;
    if (fields::ReadNumber(in, s.ReservedByte) == FieldRead::End) return;
    (void)in.Read(filler);  // the last field: nothing follows whether it was there or not
}

bool SaveArchiveBookkeeping(const ProgramFolders& folders, const ProgramSettings& s, std::string* error) {
    text::FileWriter out;
    out.Line(text::LineWriter()
                 .Num(s.ArchiveMinRowCount)
                 .Num(s.ArchiveLowestRowCount)
                 .Num(s.ArchiveRowCount)
                 .Num(151)
                 .Num(s.ReservedByte)
                 .Num(151));
    return SaveSettingsFile(folders, kCouscit2, out, error);
}

// enal\cedolina.txt: the shop data printed in headers.
void LoadShopData(const ProgramFolders& folders, ProgramSettings& s) {
    const auto text = ReadSettingsFile(folders, kCedolina);
    if (!text) return;
    text::Reader in(*text);
    FieldSequence(in)
        .Text(s.ShopName)
        .Number(s.ShopKind)
        .Text(s.ShopAddress)
        .Text(s.ShopTown)
        .Text(s.ShopKindText)
        .Number(s.ReceiptLayoutMode)
        .Text(s.ShopPhone);
    if (s.ShopKind > 5) s.ShopKind = 0;
    s.ShopName = Trim(s.ShopName);
    s.ShopAddress = Trim(s.ShopAddress);
    s.ShopTown = Trim(s.ShopTown);
    s.ShopKindText = Trim(s.ShopKindText);
}

bool SaveShopData(const ProgramFolders& folders, const ProgramSettings& s, std::string* error) {
    text::FileWriter out;
    out.Line(s.ShopName).Num(s.ShopKind).Line(s.ShopAddress).Line(s.ShopTown).Line(s.ShopKindText);
    out.Num(s.ReceiptLayoutMode).Line(s.ShopPhone);
    return SaveSettingsFile(folders, kCedolina, out, error);
}

void LoadSettings(const ProgramFolders& folders, WindowPositionTable& positions, ProgramSettings& settings) {
    LoadFormPositions(folders, positions);
    LoadPrinterNames(folders, settings);
    LoadArchiveBookkeeping(folders, settings);
    LoadShopData(folders, settings);
}

bool SaveSettings(const ProgramFolders& folders, const WindowPositionTable& positions, const ProgramSettings& settings,
                  std::string* error) {
    bool ok = true;
    auto run = [&](auto save) {
        std::string why;
        if (!save(&why)) {
            ok = false;
            AppendError(error, why);
        }
    };
    run([&](std::string* why) { return SaveFormPositions(folders, positions, why); });
    for (auto save : {SavePrinterNames, SaveArchiveBookkeeping, SaveShopData})
        run([&](std::string* why) { return save(folders, settings, why); });
    return ok;
}

}  // namespace MovimDeiForm

// ---- the main window's settings files ------------------------------------------------------------

namespace Settings {

void LoadMatchCount(const ProgramFolders& folders, int32_t& matchCount) {
    const auto text = ReadSettingsFile(folders, kNumInGioco);
    if (!text) return;
    text::Reader in(*text);
    int32_t count = 0;
    if (fields::ReadNumber(in, count) != FieldRead::Ok) return;
    // 0 is the "none" of a first start; any other count the program cannot play gets the default too.
    matchCount =
        (count < paths::kMinMatchCount || count > paths::kMaxMatchCount) ? paths::kDefaultMatchCount : count;
}

bool SaveMatchCount(const ProgramFolders& folders, int32_t matchCount, std::string* error) {
    text::FileWriter out;
    out.Num(matchCount);
    return SaveSettingsFile(folders, kNumInGioco, out, error);
}

namespace {
// A slip has at least one column: 0 stands for the default, on every way out of the reader, so the
// shop's slip counts, the slip print and the calibration agree from the first start on, whether
// the file is there or not.
void SlipColumnDefaults(ProgramSettings& s) {
    if (s.ForeignColumnsPerSlip == 0) s.ForeignColumnsPerSlip = 13;
    if (s.ColumnsPerSlip == 0) s.ColumnsPerSlip = 8;
}
}  // namespace

void LoadRunSettings(const ProgramFolders& folders, ProgramSettings& s, int32_t matchCount) {
    auto failureDefaults = [&s] {
        s.SlipLayout = 0;
        s.CostOptionValue = 1000;
        s.ColumnPrice = 0.50;
        s.ShowPicchettoMode = 0;
        s.SaveColumnsWithSystem = 0;
        s.RecalcMode = 0;
        SlipColumnDefaults(s);
    };
    const auto text = ReadSettingsFile(folders, kVarie);
    if (!text) {
        failureDefaults();
        return;
    }
    if (text->empty()) {
        SlipColumnDefaults(s);
        return;
    }
    text::Reader in(*text);

    // Lines 1 to 3 are held as texts and assigned only at the end.
    std::array<std::string, 3> held;
    int heldCount = 0;
    for (auto& item : held) {
        if (fields::ReadText(in, item) != FieldRead::Ok) break;
        ++heldCount;
    }
    FieldSequence lines(in);
    lines.Number(s.ShowPicchettoMode)
        .Number(s.SaveColumnsWithSystem)
        .Number(s.NotifyAtEnd)
        .Number(s.NotifySound)
        .Number(s.RecalcMode)
        .Number(s.ImmediateCalculation)
        .Number(s.FilterGridSlider)
        .Number(s.PrintOrientation)
        .Number(s.CouplingMode)
        .Number(s.SlipLayout)
        .Number(s.PrintAlignment)
        .Number(s.ColumnsPerSlip)
        .Number(s.ForeignColumnsPerSlip);
    if (lines.State() == FieldRead::Overflow) {
        failureDefaults();
        return;
    }

    // A complete file and a short one are treated alike: what was read stays, then every fix runs.
    SlipColumnDefaults(s);
    if (s.RecalcMode > 2) s.RecalcMode = 1;
    if (s.PrintAlignment < 0 || s.PrintAlignment > 1) s.PrintAlignment = 0;
    if (s.SlipLayout < 0 || s.SlipLayout > 1) s.SlipLayout = 0;
    if (matchCount != 13) s.SlipLayout = 0;

    if (heldCount == 3) {
        const double option = text::Val(held[1]);
        const double price = text::Val(held[2]);
        constexpr double kCurrencyLimit = 922'337'203'685'477.0;
        if (std::fabs(option) > std::numeric_limits<float>::max() || std::fabs(price) > kCurrencyLimit) {
            failureDefaults();
            return;
        }
        s.CurrencyName = held[0];
        s.CostOptionValue = static_cast<float>(option);
        s.ColumnPrice = static_cast<double>(text::RoundHalfEven(price * 10000.0)) / 10000.0;
    }
    if (s.ColumnPrice == 0) s.ColumnPrice = 0.50;
}

bool SaveRunSettings(const ProgramFolders& folders, const ProgramSettings& s, std::string* error) {
    text::FileWriter out;
    out.Line(s.CurrencyName).Line(FloatText(s.CostOptionValue)).Line(text::Str(s.ColumnPrice));
    out.Num(s.ShowPicchettoMode).Num(s.SaveColumnsWithSystem).Num(s.NotifyAtEnd).Num(s.NotifySound);
    out.Num(s.RecalcMode).Num(s.ImmediateCalculation).Num(s.FilterGridSlider).Num(s.PrintOrientation);
    out.Num(s.CouplingMode).Num(s.SlipLayout).Num(s.PrintAlignment).Num(s.ColumnsPerSlip).Num(s.ForeignColumnsPerSlip);
    for (int i = 17; i <= 20; ++i) out.Line("0");
    return SaveSettingsFile(folders, kVarie, out, error);
}

void LoadArchiveName(const ProgramFolders& folders, ProgramSettings& settings) {
    const auto text = ReadSettingsFile(folders, kArchivi);
    if (!text) return;
    text::Reader in(*text);
    std::string name;
    if (fields::ReadText(in, name) != FieldRead::Ok) return;
    // The name becomes enal\<name>.cna: it must not leave the folder.
    if (paths::IsSafeFileName(name)) settings.ArchiveName = name;
}

bool SaveArchiveName(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error) {
    text::FileWriter out;
    out.Line(settings.ArchiveName);
    return SaveSettingsFile(folders, kArchivi, out, error);
}

void LoadSavedFilesFolder(const ProgramFolders& folders, ProgramSettings& settings) {
    const auto text = ReadSettingsFile(folders, kVrelCampionato);
    std::optional<std::string> line;
    if (text) line = text::Reader(*text).Line();
    settings.SavedFilesFolder =
        (line && !line->empty()) ? *line : std::string(ProgramSettings::kDefaultSavedFilesFolder);
}

bool SaveSavedFilesFolder(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error) {
    text::FileWriter out;
    out.Line(settings.SavedFilesFolder);
    return SaveSettingsFile(folders, kVrelCampionato, out, error);
}

// enal\toopp5.txt: for match 1 to 14 the percentages of 1, X and 2, one a line.
void LoadPicchettoPercentages(const ProgramFolders& folders, ProgramSettings& settings) {
    const auto text = ReadSettingsFile(folders, kToopp5);
    if (!text) return;
    const auto lines = text::SplitLines(*text);
    auto& cells = settings.PicchettoPercentages;
    std::size_t next = 0;
    std::optional<std::string> last;
    for (auto& match : cells) {
        for (auto& cell : match) {
            // A file that ends early repeats its last line into every remaining cell.
            if (next < lines.size()) last = lines[next++];
            if (!last) continue;
            if (const auto value = LineAsFloat(*last)) cell = *value;
        }
    }
}

bool SavePicchettoPercentages(const ProgramFolders& folders, const ProgramSettings& settings, std::string* error) {
    text::FileWriter out;
    for (const auto& match : settings.PicchettoPercentages)
        for (float cell : match) out.Line(FloatText(cell) + " ");
    return SaveSettingsFile(folders, kToopp5, out, error);
}

}  // namespace Settings

}  // namespace core
