#include "core/printing/Receipt.h"

#include <algorithm>
#include <cmath>

#include "core/app/CostText.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/printing/SlipPrint.h"

namespace core::ImpostaStampa {
namespace {

constexpr const char* kProgramVersion = "0.1.0";

struct Pick { const char* pick; const char* text; };
constexpr Pick kPicks[] = {{"1", "1  "},   {"x", "x  "},   {"2", "2  "},   {"1x", "1x "},  {"x1", "x1"},
                           {"12", "12 "},  {"21", "21 "},  {"x2", "x2 "},  {"2x", "2x "},  {"1x2", "1x2"},
                           {"12x", "12x"}, {"x12", "x12"}, {"x21", "x21"}, {"21x", "21x"}, {"2x1", "2x1"}};

std::string ShopKindCaption(const ReceiptInputs& in) {
    switch (in.ShopKind) {
    case 1: return "Ricevitoria di:";
    case 2: return "Bar di:";
    case 3: return "Tabacchi di:";
    case 4: return "Edicola di:";
    case 5: return in.ShopKindText;
    default: return "";  // shop data without a kind
    }
}

// The amount a cost text shows ("1.234,50"), in ten-thousandths.
long long CostUnits(const std::string& costText) {
    std::string plain;
    for (char c : costText) {
        if (c == '.') continue;
        plain += c == ',' ? '.' : c;
    }
    // A text no amount shows ("1e400", a figure past any currency) counts as no amount.
    const double units = text::Val(plain) * 10000.0;
    return std::isfinite(units) && std::fabs(units) < 9e18 ? std::llround(units) : 0;
}

}  // namespace

std::string ReceiptSignText(ForecastCode code) {
    switch (code) {
    case ForecastCode::One: return "1  ";
    case ForecastCode::Draw: return "x  ";
    case ForecastCode::Two: return "2  ";
    case ForecastCode::OneDraw: return "1x ";
    case ForecastCode::OneTwo: return "12 ";
    case ForecastCode::DrawTwo: return "x2 ";
    case ForecastCode::Triple: return "1x2";
    }
    return "";
}

std::optional<std::string> ReceiptPickText(const std::string& pick) {
    for (const auto& p : kPicks)
        if (pick == p.pick) return std::string(p.text);
    return std::nullopt;
}

std::string ShareAmountText(const std::string& costText, int shares) {
    const long long cost = CostUnits(costText);
    if (cost <= 0 || shares < 1) return "";
    const long long share = text::RoundHalfEven(static_cast<double>(cost) / shares);
    const long long cents = share / 100;  // the third and fourth decimals are cut
    const long long units = cents / 100, rest = cents % 100;
    return std::to_string(units) + "," + (rest < 10 ? "0" : "") + std::to_string(rest);
}

ReceiptInputs ReceiptInputsOf(const Program& program, const SlipHeader& header) {
    const auto& sys = program.system;
    const auto& set = program.settings;
    ReceiptInputs in;
    in.OpeningMode = program.tables.OpeningMode;
    in.SignAxisPosition = header.SignAxisPosition;
    in.MatchAxisPosition = header.MatchAxisPosition;
    in.PrintOrientation = set.PrintOrientation;
    in.PrintAlignment = set.PrintAlignment;
    in.MatchCount = std::clamp(sys.MatchCount, 1, 14);
    std::copy(sys.Forecast.begin(), sys.Forecast.end(), in.Forecast.begin());
    in.SystemColumnCount = sys.SystemColumnCount;
    in.SystemDescription = sys.SystemDescription;
    in.SystemName = sys.SystemName;
    in.GuaranteePoints = sys.GuaranteePoints;
    in.ShareCount = sys.ShareCount;
    in.QuoteCount = program.tables.QuoteCount;
    in.Il9ColumnCount = sys.Il9ColumnCount;
    in.ReceiptLayoutMode = set.ReceiptLayoutMode;
    in.ColumnPrice = set.ColumnPrice;
    in.CurrencyName = set.CurrencyName;
    in.ShopKind = set.ShopKind;
    in.ShopKindText = set.ShopKindText;
    in.ShopName = set.ShopName;
    in.ShopAddress = set.ShopAddress;
    in.ShopTown = set.ShopTown;
    in.ShopPhone = set.ShopPhone;
    in.Version = kProgramVersion;
    in.ReceiptMode = 1;
    return in;
}

ReceiptPage LayoutReceiptPage(const ReceiptInputs& in) {
    ReceiptPage page;
    if (in.ReceiptMode != 1) return page;
    page.Drawn = true;
    const int matches = std::clamp(in.MatchCount, 1, 14);
    const int S = in.SignAxisPosition - 1000;
    int R = in.MatchAxisPosition + (in.PrintOrientation == 1 ? 700 : 0);
    if (in.PrintAlignment == 1 && in.PrintOrientation == 0) R += 5500;

    // Receipt data: every match in play has its line, the fourteenth included.
    std::vector<std::string> signs;
    int doubles = 0, triples = 0;
    std::string correction;
    if (!in.ReducedSystem) {
        for (int i = 0; i < matches; ++i) {
            const auto code = in.Forecast[static_cast<std::size_t>(i)];
            signs.push_back(ReceiptSignText(code));
            if (code == ForecastCode::Triple) ++triples;
            else if (code == ForecastCode::OneDraw || code == ForecastCode::OneTwo || code == ForecastCode::DrawTwo) ++doubles;
        }
    } else {
        for (int i = 0; i < matches; ++i) {
            const auto& pick = in.ReducedPicks[static_cast<std::size_t>(i)];
            const auto t = ReceiptPickText(pick);
            if (!t) continue;
            signs.push_back(*t);
            if (pick.size() == 2) ++doubles;
            if (pick.size() == 3) ++triples;
        }
        correction = in.CorrectionText;
    }
    const int64_t columns = in.SystemColumnCount;
    page.CostText = Midi::FormatCost(columns + in.Il9ColumnCount, in.ColumnPrice);
    const int shares = in.ReducedSystem ? in.QuoteCount : in.ShareCount;
    const bool shareLayout = !(shares < 2 || columns < 1);
    const std::string shareText = shares > 1 && columns > 0 ? ShareAmountText(page.CostText, shares) : "";

    const bool horizontal = in.PrintOrientation == 1;
    const int angle = horizontal ? 0 : 2700;
    if (!horizontal) R += 1000;
    auto text = [&](int dx, int dy, const char* font, int size, bool bold, std::string t, int a = -1) {
        const int x = horizontal ? S + dx : R + dx, y = horizontal ? R + dy : S + dy;
        page.Texts.push_back({x, y, font, size, bold, a < 0 ? angle : a, std::move(t)});
    };
    auto line = [&](int dx1, int dy1, int dx2, int dy2) {
        if (horizontal) page.Lines.push_back({S + dx1, R + dy1, S + dx2, R + dy2});
        else page.Lines.push_back({R + dx1, S + dy1, R + dx2, S + dy2});
    };
    const std::string description = correction.empty() ? in.SystemDescription : "Ridotto a Correzione = " + correction;
    const int descriptionSize = correction.empty() ? 16 : 14;
    const std::string counts = "Doppie " + std::to_string(doubles) + "  Triple " + std::to_string(triples);
    std::string columnsLine = "Colonne      = " + std::to_string(columns);
    if (in.Il9ColumnCount > 0) columnsLine += " + " + std::to_string(in.Il9ColumnCount);
    const bool guarantee = in.ReceiptLayoutMode == 100;
    const std::string shopLines[] = {ShopKindCaption(in), in.ShopName, "Via: " + in.ShopAddress, in.ShopTown, "Tel. " + in.ShopPhone};
    const std::string version = "QMR-Pelvanor " + in.Version;
    const std::string shareCount = std::to_string(shares);
    const bool longTotal = page.CostText.size() >= 6, longShare = shareText.size() >= 6;

    if (horizontal) {
        if (!shareLayout) {
            text(longTotal ? -2900 : -2200, 3100, "Arial", 72, true, page.CostText);
        } else {
            text(250, -120, "Arial", 18, true, in.CurrencyName + " " + page.CostText);
            line(2200, 1500, 3700, 1500);
            text(2800, 560, "Arial", 24, true, "1");
            text(shares >= 10 ? 2600 : 2800, 1600, "Arial", 24, true, shareCount);
            text(600, 1220, "Arial", 14, true, "Quota:");
            text(longShare ? -2900 : -2200, 3100, "Arial", 72, true, shareText);
        }
        text(-2200, 5550, "Arial", 20, true, in.CurrencyName);
        text(6200, 1000, "Arial", descriptionSize, true, description);
        text(6200, 1500, "Arial", 12, true, counts);
        text(6200, 1900, "Arial", 12, true, columnsLine);
        if (guarantee) text(6200, 2300, "Arial", 12, true, "Garanzia     = " + std::to_string(in.GuaranteePoints));
        text(6200, guarantee ? 2700 : 2300, "Arial", 12, true, "Nome Sistema = " + in.SystemName);
        text(6700, 3800, "Arial", 10, false, version);
        for (int i = 0; i < 5; ++i) text(6700, 4100 + 300 * i, "Arial", 10, false, shopLines[i]);
        for (int k = 1; k <= static_cast<int>(signs.size()); ++k)
            text(4650, -750 + 520 * k, "Courier New", 14, true, signs[static_cast<std::size_t>(k - 1)]);
    } else {
        if (!shareLayout) {
            text(3000, longTotal ? -2900 : -1500, "Arial", 72, true, page.CostText);
        } else {
            text(5650, 50, "Arial", 18, true, in.CurrencyName + " " + page.CostText);
            line(3820, 2300, 3820, 3800);
            text(4800, 2820, "Arial", 24, true, "1");
            text(3740, shares >= 10 ? 2650 : 2820, "Arial", 24, true, shareCount);
            text(4050, 900, "Arial", 12, true, "Quota:");
            text(3000, longShare ? -2900 : -1500, "Arial", 72, true, shareText);
        }
        const std::string& measured = shares > 1 ? shareText : page.CostText;
        text(850, measured.size() >= 6 ? -1600 : -1300, "Arial", 20, true, in.CurrencyName);
        text(5000, 6500, "Arial", descriptionSize, true, description);
        text(4500, 6500, "Arial", 12, true, counts);
        text(4100, 6500, "Arial", 12, true, columnsLine);
        if (guarantee) text(3700, 6500, "Arial", 12, true, "Garanzia     = " + std::to_string(in.GuaranteePoints));
        text(guarantee ? 3300 : 3700, 6500, "Arial", 12, true,
             (guarantee ? "Nome Sistema = " : "Nome =") + in.SystemName);
        text(2200, 6500, "Arial", 10, false, version);
        for (int i = 0; i < 5; ++i) text(1900 - 300 * i, 6500, "Arial", 10, false, shopLines[i]);
        // The lines stand by the match count: an empty pick shortens the items, not the column of lines,
        // so the last lines of a reduced system with an empty box stay blank.
        const int n = static_cast<int>(signs.size());
        for (int k = std::min(n, matches); k >= 1; --k)
            text(-240 + 470 * (matches - k + 1), 5150, "Courier New", 14, true, signs[static_cast<std::size_t>(k - 1)]);
    }
    return page;
}

}  // namespace core::ImpostaStampa
