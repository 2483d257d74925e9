#include "core/conditions/ConditionsRepaint.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace core::conditions {
namespace {

const std::array<std::array<int, 2>, 42> kOrder{{
    {22, 1}, {22, 0}, {1, 0}, {11, 1}, {14, 0}, {15, 0}, {21, 1}, {20, 0}, {19, 1}, {20, 1}, {0, 1},
    {11, 0}, {2, 1}, {5, 0}, {12, 0}, {19, 0}, {8, 0}, {9, 1}, {13, 0}, {3, 0}, {5, 1}, {6, 1},
    {6, 0}, {21, 0}, {10, 0}, {4, 1}, {17, 0}, {13, 1}, {14, 1}, {3, 1}, {4, 0}, {10, 1}, {1, 1},
    {2, 0}, {12, 1}, {0, 0}, {9, 0}, {7, 1}, {7, 0}, {16, 0}, {18, 0}, {8, 1},
}};

struct Painter {
    const CurrentSystem& s;

    bool On(int slot) const { return s.ConditionActive.at(static_cast<size_t>(slot)) == 1; }

    bool SlotCellsSet(int slot, int lastCell) const {
        const auto& row = s.ConditionTable.at(static_cast<size_t>(slot));
        for (int v = 0; v <= lastCell; ++v)
            if (row[static_cast<size_t>(v)] != 0) return true;
        return false;
    }

    // White when some slot is off with a set cell, else grey when some slot is on, else black.
    int Group(int first, int last, const std::function<bool(int)>& anySet) const {
        int c = kBlack;
        for (int slot = first; slot <= last; ++slot) {
            if (On(slot)) c = kGrey;
            else if (anySet(slot)) return kWhite;
        }
        return c;
    }
    int GenericGroup(int first, int last, int lastCell) const {
        return Group(first, last, [&](int slot) { return SlotCellsSet(slot, lastCell); });
    }
    int Content(int slot, bool content) const {
        if (!content) return kBlack;
        const uint8_t a = s.ConditionActive.at(static_cast<size_t>(slot));
        return a == 1 ? kGrey : a == 0 ? kWhite : kBlack;
    }
    int Single(int slot, bool anySet) const { return On(slot) ? kGrey : anySet ? kWhite : kBlack; }

    int Min(int level) const { return s.LevelMinima.at(static_cast<size_t>(level)); }
    int Max(int level) const { return s.LevelMaxima.at(static_cast<size_t>(level)); }

    int Levels() const {
        const int last = std::clamp(s.MatchCount, 0, 14);
        int c = kBlack;
        auto limited = [&](int n) { return Min(n) > 0 || Max(n) > 0; };
        auto noMin = [&](int n) { return Min(n) == 0; };
        auto noLimits = [&](int n) { return Min(n) == 0 && Max(n) == 0; };
        auto linkRow = [&](int row, int slot, const std::function<bool(int)>& test, int colour) {
            if (!On(slot)) return;
            for (int v = 0; v <= last; ++v) {
                const int n = s.LinkTable.at(static_cast<size_t>(row))[static_cast<size_t>(v)];
                if (n != 0 && test(n)) c = colour;
            }
        };
        linkRow(98, 150, limited, kGrey);
        for (int r = 1; r <= 99; ++r)
            if (r != 98) linkRow(r, r, limited, kGrey);
        for (int r = 1; r <= 99; ++r) linkRow(r, r, noMin, kWhite);
        linkRow(98, 150, noMin, kWhite);
        for (int i = 102; i <= 150; ++i) {
            const int n = s.ConditionLevels.at(static_cast<size_t>(i));
            if (n == 0 || !On(i)) continue;
            if (limited(n)) c = kGrey;
            if (noMin(n)) c = kWhite;
            break;
        }
        if (On(100)) {
            const size_t columns = std::min<size_t>(limits::kMaxFilterColumns + 1, s.FilterColumnValueLevels.size());
            bool grey = false, white = false;
            for (size_t col = 1; col < columns; ++col)
                for (int m = 0; m <= 1; ++m)
                    for (int v = 0; v <= last; ++v) {
                        const int n = s.FilterColumnValueLevels[col][static_cast<size_t>(m)][static_cast<size_t>(v)];
                        if (n == 0) continue;
                        grey = grey || limited(n);
                        white = white || noLimits(n);
                    }
            if (grey) c = kGrey;
            if (white) c = kWhite;
        }
        if (On(101)) {
            bool grey = false, white = false;
            for (int col = 1; col <= 15; ++col) {
                const int n = s.TeamPointsLevels.at(static_cast<size_t>(col));
                if (n == 0) continue;
                grey = grey || limited(n);
                white = white || noMin(n);
            }
            if (grey) c = kGrey;
            if (white) return kWhite;
        }
        if (On(106)) {
            bool grey = false, white = false;
            for (int f = 1; f <= s.PersonalFormulaKinds[0]; ++f)
                for (int v = 0; v <= last; ++v) {
                    const int n = s.PersonalFormulaLevels.at(static_cast<size_t>(f))[static_cast<size_t>(v)];
                    if (n == 0) continue;
                    grey = grey || limited(n);
                    white = white || noLimits(n);
                }
            if (grey) c = kGrey;
            if (white) c = kWhite;
        }
        return c;
    }

    int Pairs() const {
        auto lim = [&](int k, int g) { return s.PairingLimits.at(static_cast<size_t>(k)).at(static_cast<size_t>(g)); };
        int c = kBlack;
        bool changed135 = false, changed136 = false;
        for (int g = 1; g <= 12; ++g) changed135 = changed135 || lim(2, g) < 7 || lim(1, g) > 0;
        for (int g = 1; g <= 9; ++g) changed136 = changed136 || lim(4, g) < 13 || lim(3, g) > 0;
        for (int g = 10; g <= 12; ++g) changed136 = changed136 || lim(4, g) < 39 || lim(3, g) > 0;
        if (On(135)) c = kGrey;
        else if (changed135) c = kWhite;
        if (On(136)) c = kGrey;
        else if (changed136) c = kWhite;
        return c;
    }

    int Delays() const {
        for (int k = 1; k <= 4; ++k) {
            const auto& cells = s.DelayConditionCells.at(static_cast<size_t>(k));
            if (std::any_of(cells.begin(), cells.begin() + 140, [](uint8_t x) { return x != 0; }))
                return On(119 + k) ? kGrey : kWhite;
        }
        return kBlack;
    }

    int Links() const {
        bool any = false;
        for (int l = 1; l <= 15; ++l)
            for (int j = 1; j <= 300; ++j) any = any || s.LinkConditions[static_cast<size_t>(l)][static_cast<size_t>(j)] > 0;
        if (!any) return kBlack;
        const bool team = On(101), excluded = On(102), personal = On(106);
        for (int l = 1; l <= 15; ++l) {
            const auto& link = s.LinkConditions[static_cast<size_t>(l)];
            for (int j = 1; j <= 300; ++j) {
                if (link[static_cast<size_t>(j)] <= 0) continue;
                bool wrong = false;
                if (j <= 115) wrong = j != 100 && j != 101 && j != 102 && j != 106 && !On(j);
                else if (j >= 151 && j <= 165) wrong = !team || j >= 151 + s.TeamPointsColumnCount;
                else if (j >= 166 && j <= 260) wrong = !excluded || j >= 166 + s.ExcludedFormulaCount;
                else if (j >= 261) wrong = !personal || j >= 261 + s.PersonalFormulaKinds[0];
                if (wrong) return kRed;
            }
        }
        return kGrey;
    }

    int PointFrames() const {
        int c = kBlack;
        for (int p = 1; p <= 15; ++p)
            for (int slot = 1; slot <= 99; ++slot)
                if (s.PointFramePoints[static_cast<size_t>(p)][static_cast<size_t>(slot)] > 0) {
                    if (!On(slot)) return kRed;
                    c = kGrey;
                }
        return c;
    }

    int Quadri() const {
        int c = kBlack;
        for (int q = 1; q <= limits::kQuadroCount; ++q)
            if (s.QuadroActive[static_cast<size_t>(q)] == 1) c = kGrey;
        for (int q = 1; q <= limits::kQuadroCount; ++q) {
            if (s.QuadroActive[static_cast<size_t>(q)] != 0 || static_cast<size_t>(q) >= s.QuadroPointsAccepted.size()) continue;
            const auto& first = s.QuadroPointsAccepted[static_cast<size_t>(q)][1];
            if (std::any_of(first.begin(), first.end(), [](uint8_t x) { return x != 0; })) return kWhite;
        }
        return c;
    }

    int FuturoDue() const {
        bool set = false;
        for (int k = 1; k <= 5 && !set; ++k) {
            const auto& list = s.FuturoTreLists[static_cast<size_t>(k)];
            if (list.empty()) continue;
            const int count = list[0][0];
            for (int i = 1; i <= count && !set; ++i) set = list.at(static_cast<size_t>(i))[1] > 0;
        }
        return Single(125, set);
    }

    int FuturoTre() const {
        bool set = false;
        for (int i = 1; i <= 14; ++i) set = set || s.TripletRankMax[static_cast<size_t>(i)] > 0 || s.QuadrupletRankMax[static_cast<size_t>(i)] > 0;
        return Single(142, set);
    }

    int Futuro() const {
        auto any = [](const auto& cells, int last) {
            for (int c = 1; c <= last; ++c)
                if (cells[static_cast<size_t>(c)] != 0) return true;
            return false;
        };
        const int g = Group(111, 114, [&](int slot) {
            switch (slot) {
                case 111: return any(s.FuturoCells1, 27);
                case 112: return any(s.FuturoCells2, 27);
                case 113: return any(s.FuturoCells3, 27);
                default: return any(s.FuturoCells4, 243);
            }
        });
        if (g == kWhite) return g;
        if (On(115)) return kGrey;
        if (s.FuturoChoice1 > 0 || s.FuturoChoice2 > 0) return kWhite;
        return g;
    }

    int Cell(int row, int col) const {
        auto anyOf = [](const auto& cells, int first, int last) {
            for (int i = first; i <= last; ++i)
                if (cells[static_cast<size_t>(i)] != 0) return true;
            return false;
        };
        if (col == 1) {
            switch (row) {
                case 22: return Levels();
                case 11: return s.TopFivePlusFiveActive == 1 ? kGrey : kBlack;
                case 21: return Pairs();
                case 19: return Links();
                case 20: return PointFrames();
                case 0: return Quadri();
                case 2: return Delays();
                case 9: return Group(107, 110, [&](int slot) { return anyOf(s.PicchettoSumTable.at(static_cast<size_t>(slot - 106)), 0, 780); });
                case 5: return GenericGroup(2, 2, 14);
                case 6: return GenericGroup(3, 3, 14);
                case 4: return GenericGroup(8, 13, 13);
                case 13: return GenericGroup(16, 23, 14);
                case 14: return GenericGroup(24, 31, 14);
                case 3: return GenericGroup(32, 37, 14);
                case 10: return GenericGroup(41, 46, 14);
                case 1: return GenericGroup(47, 52, 14);
                case 12: return GenericGroup(59, 64, 14);
                case 7: return GenericGroup(74, 76, 14);
                case 8:
                    return Group(117, 119, [&](int slot) {
                        for (int w = 0; w <= 91; ++w)
                            if (s.Sum91Cells[static_cast<size_t>(w)][static_cast<size_t>(slot - 116)] != 0) return true;
                        return false;
                    });
                default: return kUnpainted;
            }
        }
        switch (row) {
            case 22: return Single(101, anyOf(s.TeamPointsAccepted[1], 0, 28));
            case 1: {
                bool set = false;
                if (s.FilterColumnPointsAccepted.size() > 1) set = anyOf(s.FilterColumnPointsAccepted[1], 0, 14);
                if (s.FilterColumnRunsAccepted.size() > 1) set = set || anyOf(s.FilterColumnRunsAccepted[1], 0, 14);
                return Single(100, set);
            }
            case 14: return FuturoDue();
            case 15: return FuturoTre();
            case 20: return Single(116, anyOf(s.PicchettoOrderCells, 1, 500));
            case 11: return Content(102, s.ExcludedFormulaCount > 0);
            case 5:
                return Group(103, 105, [&](int slot) {
                    const auto& t = s.DifferentiatedRunCells[static_cast<size_t>(slot - 103)];
                    for (int a = 2; a <= 10; ++a)
                        if (anyOf(t[static_cast<size_t>(a)], 1, 10)) return true;
                    return false;
                });
            case 12: return Content(106, s.PersonalFormulaPatterns[1][1] != 0);
            case 19: return Content(150, s.SignMatrices[1][1] != 0);
            case 8: return Single(148, anyOf(s.PicchettoDistanceAccepted, 1, 500));
            case 13: return Futuro();
            case 3: return GenericGroup(1, 1, 14);
            case 6: return GenericGroup(4, 4, 14);
            case 21: return GenericGroup(5, 5, 14);
            case 10: return GenericGroup(86, 97, 13);
            case 17: return GenericGroup(14, 15, 14);
            case 4: return GenericGroup(38, 40, 14);
            case 2: return GenericGroup(53, 58, 14);
            case 0: return GenericGroup(65, 70, 14);
            case 9: return GenericGroup(71, 73, 14);
            case 7: return GenericGroup(77, 79, 14);
            case 16: return GenericGroup(80, 82, 14);
            case 18: return GenericGroup(83, 85, 14);
            default: return kUnpainted;
        }
    }
};

}  // namespace

const std::array<std::array<int, 2>, 42>& RepaintOrder() { return kOrder; }

ListColours RepaintConditionsList(const CurrentSystem& system) {
    ListColours out;
    for (auto& row : out.cell) row.fill(kUnpainted);
    const Painter painter{system};
    for (const auto& [row, col] : kOrder) {
        try {
            out.cell[static_cast<size_t>(row)][static_cast<size_t>(col)] = painter.Cell(row, col);
        } catch (const std::out_of_range&) {
            out.complete = false;
            break;
        }
    }
    return out;
}

}  // namespace core::conditions
