#pragma once
// "Imposta sistema": the rules of the dialog that touch no widget. The dialog opens from the shared
// values (Open), works on its own copies, and on "OK" writes back what differs (Apply).
#include <cstdint>
#include <string>

namespace core {
struct CurrentSystem;
struct ProgramFolders;
struct ProgramSettings;

namespace Sviluppatore {

// The dialog's working copies.
struct Choices {
    int32_t ExpansionChoice = 1;      // 1 integral, 2..5 the guarantees
    bool ColumnDifferenceTicked = false;
    int32_t Distance = 3;             // the distance of "Differenza  tra Colonne:"
    std::string CoverageText = "100";
    uint8_t OptimizedReduction = 0;
    uint8_t ImmediateCalculation = 0;
    int32_t RecalcMode = 1;
    int16_t SlipLayout = 0;
    float CostOptionValue = 0;
    double ColumnPrice = 0.5;
    std::string CurrencyName;
    int PicchettoShown = 0;
    int RealCalcImmediate = 0;
    int32_t SaveColumnsWithSystem = 0;
    uint8_t NotifyAtEnd = 0;
    int NotifySound = 0;
    int16_t PrintOrientation = 0;
    int16_t CouplingMode = 0;
};

// Applies the corrections that the opening makes to the shared values (orientation, coupling,
// recalculation mode, coverage, the rebuilt column difference, an invalid expansion mode) and returns
// the working copies the dialog starts from.
Choices Open(CurrentSystem& system, ProgramSettings& settings);

struct Applied {
    bool SettingsChanged = false;  // the expansion is affected: the system is modified, "Ok" handed back
    bool OrientationChanged = false;
    bool CurrencyChanged = false;
    bool ColumnsDiscarded = false;
    std::string GuaranteeLabel;    // what the forecast window's guarantee label shows
};
// "OK": writes back every choice that differs.
Applied Apply(const ProgramFolders& folders, CurrentSystem& system, ProgramSettings& settings, const Choices& choices);

// The guarantee and the column distance stored in GuaranteePoints are counted from the match count
// (count + 1 - mode; count + 6 + distance): when the count changes they follow it, so that the same
// choice stays in force and no guarantee of the old count reads as a distance at the new one.
void FollowMatchCount(CurrentSystem& system, int oldCount, int newCount);

// A typed coverage is taken when it lies above 1 and below 101.
bool CoverageAccepted(double value);
// The scroll bar of the coverage works in tenths from 11 to 1000.
int CoverageTenths(double value);
// The caption of expansion option 1..4 at a match count: " Garanzia 13" .. at 14 matches,
// "Garanzia" and the count with its sign blank otherwise.
std::string GuaranteeCaption(int matchCount, int option);
// The price as its button shows it ("###0.00"), with '.' whatever the machine's locale.
std::string PriceText(double price);
// One step of the price: +0.01 up to 50000, -0.01 down to 0.02.
double StepPrice(double price, bool up);

}  // namespace Sviluppatore
}  // namespace core
