#pragma once
// The receipt page ("cedolina") that precedes the slips when "Con Cedolina" is chosen: what it says
// and where each text goes in the slip pages' user frame, laid out at the calibrated slip origin,
// across for horizontal slip printing and turned (2700) for vertical printing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/system/CurrentSystem.h"

namespace core {
struct Program;

namespace ImpostaStampa {
struct SlipHeader;

struct ReceiptInputs {
    int ReceiptMode = 0;
    std::string OpeningMode;
    int SignAxisPosition = 0, MatchAxisPosition = 0;
    int PrintOrientation = 0, PrintAlignment = 0;
    int MatchCount = 14;
    std::array<ForecastCode, 14> Forecast{};
    int64_t SystemColumnCount = 0;
    std::string SystemDescription, SystemName;
    int GuaranteePoints = 0;
    int ShareCount = 1;
    int QuoteCount = 1;
    int Il9ColumnCount = 0;
    int ReceiptLayoutMode = 0;
    // A reduced system's receipt takes its picks and grid from the reduced-systems window, which sets
    // this; the description alone (which users can type) never decides it.
    bool ReducedSystem = false;
    std::array<std::string, 14> ReducedPicks{};
    std::string CorrectionText;
    double ColumnPrice = 0.5;
    std::string CurrencyName, ShopKindText, ShopName, ShopAddress, ShopTown, ShopPhone;
    int ShopKind = 0;
    std::string Version;  // "major.minor.revision"
};
ReceiptInputs ReceiptInputsOf(const Program& program, const SlipHeader& header);

struct ReceiptText {
    int x = 0, y = 0;
    std::string Font;
    int Size = 0;
    bool Bold = false;
    int Angle = 0;
    std::string Text;
};
struct ReceiptLine { int x1 = 0, y1 = 0, x2 = 0, y2 = 0; };
struct ReceiptPage {
    bool Drawn = false;  // false: nothing is recorded (not "Con Cedolina")
    std::vector<ReceiptText> Texts;
    std::vector<ReceiptLine> Lines;  // drawn with line width 20
    std::string CostText;            // the total cost, as SystemCostText holds it afterwards
};
ReceiptPage LayoutReceiptPage(const ReceiptInputs& in);

// The printed text of a forecast code ("1  ", "x  ", "2  ", "1x ", "12 ", "x2 ", "1x2") and of a
// reduced-system pick, exactly as typed; an empty or unknown pick has none.
std::string ReceiptSignText(ForecastCode code);
[[nodiscard]] std::optional<std::string> ReceiptPickText(const std::string& pick);
// One share of a cost text ("20,00") as the receipt writes it: cut, not rounded, to two decimals;
// empty when the cost is not above 0.
std::string ShareAmountText(const std::string& costText, int shares);

}  // namespace ImpostaStampa
}  // namespace core
