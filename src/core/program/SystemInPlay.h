#pragma once
// The changes that put another system in play as a whole, another system read from its file or
// another match count, with what they take away that was computed for the old one: the column-count
// estimate and its sample describe the system and the count they were made for, so none of the
// condition editors may show them as the estimate of the new one.
#include "core/forecast/Forecast.h"
#include "core/system/CaricaSistema.h"

namespace core {
struct Program;

namespace CaricaSistema {
// LoadSystem over the whole program; a refused file keeps the system in memory and its estimate.
LoadOutcome LoadSystem(Program& program, const ColumnProgress& progress = {});
}  // namespace CaricaSistema

namespace Pronostico {
// SwitchMatchCount over the whole program; a switch to another count drops the estimate.
SwitchEffects SwitchMatchCount(Program& program, int newCount, const std::function<void()>& betweenSteps = {}, bool trimConditions = true,
                               int columnsCount = 0);
}  // namespace Pronostico

}  // namespace core
