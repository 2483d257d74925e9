#include "core/system/Sviluppatore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/system/CaricaSistema.h"
#include "core/system/CurrentSystem.h"

namespace core::Sviluppatore {

Choices Open(CurrentSystem& s, ProgramSettings& st) {
    if (st.PrintOrientation < 0 || st.PrintOrientation > 1) st.PrintOrientation = 0;
    if (st.CouplingMode < 0 || st.CouplingMode > 2) st.CouplingMode = 1;
    if (st.RecalcMode == 0) st.RecalcMode = 1;
    if (s.CoveragePercent < 1) s.CoveragePercent = 100;
    if (s.GuaranteePoints > s.MatchCount + 6) {
        s.ColumnDifference = s.GuaranteePoints - s.MatchCount - 6;
        s.ColumnDifferenceOn = 1;
    }
    // A choice that is no option (0 while a column difference is in force) opens as integral.
    if (s.ExpansionMode < 1 || s.ExpansionMode > 5) {
        s.ExpansionMode = 1;
        s.OptimizedReduction = 0;
    }

    Choices c;
    c.ExpansionChoice = s.ExpansionMode;
    c.ColumnDifferenceTicked = s.ColumnDifference > 0 && s.ColumnDifferenceOn == 1;
    // Without a difference in force the bar rests at 3 and that is the distance taken: ticking the
    // box and confirming stores the distance shown, never a distance of 0 that would mark the
    // system as neither integral nor differenced.
    c.Distance = c.ColumnDifferenceTicked ? s.ColumnDifference : 3;
    const int tenths = CoverageTenths(s.CoveragePercent);
    c.CoverageText = text::Str(static_cast<double>(tenths) / 10.0).substr(1);
    if (!c.CoverageText.empty() && c.CoverageText.front() == '.') c.CoverageText.insert(0, "0");
    c.OptimizedReduction = s.OptimizedReduction;
    c.ImmediateCalculation = st.ImmediateCalculation;
    c.RecalcMode = st.RecalcMode;
    // A foreign layout at a count other than 13 is refused by the dialog, as a click on it is.
    c.SlipLayout = st.SlipLayout == 1 ? 1 : 0;
    c.CostOptionValue = static_cast<float>(text::RoundHalfEven(st.CostOptionValue));
    c.ColumnPrice = st.ColumnPrice;
    c.CurrencyName = st.CurrencyName;
    c.PicchettoShown = st.ShowPicchettoMode & 1;
    c.RealCalcImmediate = (st.ShowPicchettoMode >> 1) & 1;
    if (c.RecalcMode == 2) c.RealCalcImmediate = 0;
    else if (c.ImmediateCalculation == 1) c.RealCalcImmediate = 1;
    c.SaveColumnsWithSystem = st.SaveColumnsWithSystem;
    c.NotifyAtEnd = st.NotifyAtEnd;
    c.NotifySound = st.NotifySound == 1 ? 1 : 0;
    c.PrintOrientation = st.PrintOrientation;
    c.CouplingMode = st.CouplingMode;
    return c;
}

Applied Apply(const ProgramFolders& folders, CurrentSystem& s, ProgramSettings& st, const Choices& c) {
    Applied a;
    if (c.ColumnDifferenceTicked) {
        s.ColumnDifferenceOn = 1;
        s.GuaranteePoints = s.MatchCount + c.Distance + 6;
        if (c.Distance != s.ColumnDifference) {
            s.ColumnDifference = c.Distance;
            a.SettingsChanged = true;
        }
        s.ExpansionMode = 0;
        a.GuaranteeLabel = "0";
    } else {
        if (s.ColumnDifferenceOn == 1) {
            s.ColumnDifferenceOn = 0;
            s.ColumnDifference = 0;
            a.SettingsChanged = true;
        }
        const double typed = text::Val(c.CoverageText);
        const float coverage = CoverageAccepted(typed) ? static_cast<float>(typed) : 100.0f;
        if (c.ExpansionChoice != s.ExpansionMode || coverage != s.CoveragePercent) {
            s.ExpansionMode = c.ExpansionChoice;
            s.CoveragePercent = coverage;
            a.SettingsChanged = true;
        }
        if (c.OptimizedReduction != s.OptimizedReduction) {
            s.OptimizedReduction = c.OptimizedReduction;
            a.SettingsChanged = true;
        }
        s.GuaranteePoints = s.MatchCount + 1 - s.ExpansionMode;
        a.GuaranteeLabel = std::to_string(s.GuaranteePoints);
    }
    if (c.ImmediateCalculation != st.ImmediateCalculation) { st.ImmediateCalculation = c.ImmediateCalculation; a.SettingsChanged = true; }
    if (c.RecalcMode != st.RecalcMode) { st.RecalcMode = c.RecalcMode; a.SettingsChanged = true; }
    if (c.SlipLayout != st.SlipLayout) { st.SlipLayout = c.SlipLayout; a.SettingsChanged = true; }

    // The program-wide settings: none of them marks the system modified.
    st.CostOptionValue = static_cast<float>(text::RoundHalfEven(c.CostOptionValue));
    st.ColumnPrice = c.ColumnPrice;
    std::string currency = c.CurrencyName;
    currency.erase(0, currency.find_first_not_of(' '));
    currency.erase(currency.find_last_not_of(' ') + 1);
    if (currency != st.CurrencyName) {
        st.CurrencyName = currency;
        a.CurrencyChanged = true;
    }
    st.ShowPicchettoMode = c.PicchettoShown + 2 * c.RealCalcImmediate;
    st.SaveColumnsWithSystem = c.SaveColumnsWithSystem;
    st.NotifyAtEnd = c.NotifyAtEnd;
    st.NotifySound = c.NotifySound;
    if (c.PrintOrientation != st.PrintOrientation) {
        st.PrintOrientation = c.PrintOrientation;
        a.OrientationChanged = true;
    }
    if (c.CouplingMode != st.CouplingMode) {
        // Rows merged the old way are no longer the system's.
        if (paths::IsSafeFileName(s.SystemName))
            // The merged count is 0: rows an emptying leaves behind are never read.
            (void)files::WriteAtomic(folders.PathOf(std::string(paths::kQmr) + "/" + s.SystemName + ".ss2"), "");
        s.MergedRowCount = 0;
        st.CouplingMode = c.CouplingMode;
        s.StoredMergedRowCount = 0;
    }
    if (a.SettingsChanged) s.SystemModified = true;
    if (s.ColumnsPresent && a.SettingsChanged) {
        CaricaSistema::ClearFinalColumns(folders, s);
        a.ColumnsDiscarded = true;
    }
    return a;
}

void FollowMatchCount(CurrentSystem& s, int oldCount, int newCount) {
    // Both encodings rise one for one with the count. 0 with an integral choice is "no guarantee
    // set", the state of a fresh system; with a reduction it is a guarantee of 0 points.
    if (s.GuaranteePoints != 0 || s.ExpansionMode > 1) s.GuaranteePoints += newCount - oldCount;
}

bool CoverageAccepted(double value) { return value > 1 && value < 101; }

int CoverageTenths(double value) { return std::clamp(static_cast<int>(text::RoundHalfEven(value * 10)), 11, 1000); }

std::string GuaranteeCaption(int matchCount, int option) {
    if (matchCount == 14) return " Garanzia " + std::to_string(14 - option);
    return "Garanzia " + text::Str(static_cast<long long>(matchCount - option));
}

std::string PriceText(double price) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", price);
    return buf;
}

double StepPrice(double price, bool up) {
    const double next = std::nearbyint((price + (up ? 0.01 : -0.01)) * 10000) / 10000;
    if (up) return std::min(next, 50000.0);
    return std::max(next, 0.02);
}

}  // namespace core::Sviluppatore
