// The receipt page before the slips: its texts, the share of the cost, and where the signs go.
#include "core/printing/Receipt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace core::ImpostaStampa;

const ReceiptText* Find(const ReceiptPage& p, const std::string& text) {
    const auto it = std::find_if(p.Texts.begin(), p.Texts.end(), [&](const ReceiptText& t) { return t.Text == text; });
    return it == p.Texts.end() ? nullptr : &*it;
}

TEST(Receipt, ShareAmountsAreCut) {
    EXPECT_EQ(ShareAmountText("20,00", 3), "6,66");
    EXPECT_EQ(ShareAmountText("12,00", 2), "6,00");
    EXPECT_EQ(ShareAmountText("12,50", 5), "2,50");
    EXPECT_EQ(ShareAmountText("1.234,00", 2), "617,00");
    EXPECT_EQ(ShareAmountText("0", 2), "");
    EXPECT_EQ(ReceiptPickText("x1"), "x1");
    EXPECT_FALSE(ReceiptPickText(""));
    EXPECT_EQ(ReceiptSignText(core::ForecastCode::Triple), "1x2");
}

TEST(Receipt, PagesByOrientationAndShares) {
    ReceiptInputs in;
    in.ReceiptMode = 1;
    in.MatchCount = 14;
    in.Forecast.fill(core::ForecastCode::One);
    in.Forecast[0] = core::ForecastCode::Triple;
    in.Forecast[13] = core::ForecastCode::OneDraw;
    in.SystemColumnCount = 120;
    in.Il9ColumnCount = 5;
    in.SignAxisPosition = 3000;
    in.MatchAxisPosition = 2000;
    in.PrintOrientation = 1;
    in.SystemName = "qmr1";
    in.CurrencyName = "Euro";
    auto h = LayoutReceiptPage(in);
    ASSERT_TRUE(h.Drawn);
    EXPECT_EQ(h.CostText, "62,50");
    ASSERT_TRUE(Find(h, "Colonne      = 120 + 5"));
    ASSERT_TRUE(Find(h, "Doppie 1  Triple 1"));
    const auto* total = Find(h, "62,50");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->x, 2000 - 2200);
    EXPECT_EQ(total->Size, 72);
    // Fourteen sign lines: the fourteenth match reaches the receipt.
    int signs = 0;
    for (const auto& t : h.Texts) signs += t.Font == "Courier New";
    EXPECT_EQ(signs, 14);
    EXPECT_TRUE(Find(h, "1x "));
    EXPECT_TRUE(h.Lines.empty());

    in.PrintOrientation = 0;
    in.MatchCount = 13;
    in.ShareCount = 3;
    auto v = LayoutReceiptPage(in);
    EXPECT_EQ(v.Lines.size(), 1u);
    const auto* share = Find(v, "20,83");
    ASSERT_TRUE(share);
    EXPECT_EQ(share->Angle, 2700);
    // Match 13 has the smallest x (R + 230), match 1 the largest (R + 5870); R = 2000 + 1000.
    std::vector<int> xs;
    for (const auto& t : v.Texts)
        if (t.Font == "Courier New") xs.push_back(t.x);
    ASSERT_EQ(xs.size(), 13u);
    EXPECT_EQ(xs.front(), 3000 + 230);
    EXPECT_EQ(xs.back(), 3000 + 5870);
    EXPECT_TRUE(Find(v, "Nome =qmr1"));

    in.ReceiptMode = 0;
    EXPECT_FALSE(LayoutReceiptPage(in).Drawn);
}

// A reduced system with an empty pick box has one item fewer: the items close up, and the lines keep
// their places by the match count on both pages, the last one staying blank.
TEST(Receipt, AnEmptyPickLeavesTheSignLinesInTheirPlaces) {
    ReceiptInputs in;
    in.ReceiptMode = 1;
    in.ReducedSystem = true;
    in.SystemDescription = "Sistema Ridotto";
    in.MatchCount = 13;
    for (int i = 0; i < 13; ++i) in.ReducedPicks[static_cast<std::size_t>(i)] = "1";
    in.ReducedPicks[1] = "";
    in.ReducedPicks[12] = "x2";
    in.SystemColumnCount = 9;
    in.SignAxisPosition = 3000;
    in.MatchAxisPosition = 2000;
    auto signLines = [](const ReceiptPage& p) {
        std::vector<std::pair<int, std::string>> out;  // x or y, text
        for (const auto& t : p.Texts)
            if (t.Font == "Courier New") out.emplace_back(t.Angle ? t.x : t.y, t.Text);
        std::sort(out.begin(), out.end());
        return out;
    };
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        in.PrintOrientation = orientation;
        const auto lines = signLines(LayoutReceiptPage(in));
        ASSERT_EQ(lines.size(), 12u);
        // Vertical (R = 2000 + 1000): match k at R - 240 + 470 x (13 - k + 1), match 1 at R + 5870 and
        // the twelfth item, the last pick, at R + 700. Horizontal (R = 2000 + 700): -750 + 520 x k.
        const auto& first = orientation == 0 ? lines.back() : lines.front();
        const auto& last = orientation == 0 ? lines.front() : lines.back();
        EXPECT_EQ(first.first, orientation == 0 ? 3000 + 5870 : 2700 - 750 + 520);
        EXPECT_EQ(last.first, orientation == 0 ? 3000 + 700 : 2700 - 750 + 520 * 12);
        EXPECT_EQ(last.second, "x2 ");
    }
}

}  // namespace
