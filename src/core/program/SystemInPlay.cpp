#include "core/program/SystemInPlay.h"

#include "core/program/Program.h"

namespace core {

CaricaSistema::LoadOutcome CaricaSistema::LoadSystem(Program& program, const ColumnProgress& progress) {
    LoadOutcome outcome = LoadSystem(program, program.system, program.systemRun, progress);
    if (!outcome.refused) ForgetColumnForecast(program.engine);
    return outcome;
}

Pronostico::SwitchEffects Pronostico::SwitchMatchCount(Program& program, int newCount, const std::function<void()>& betweenSteps,
                                                       bool trimConditions, int columnsCount) {
    Program& p = program;
    SwitchEffects fx = SwitchMatchCount(p, p.system, p.systemRun, p.forecast, p.picchetto, p.tables.PicchettoRanks, p.engine.PicchettoDeviation,
                                        newCount, betweenSteps, trimConditions, columnsCount);
    if (fx.switched) ForgetColumnForecast(p.engine);
    return fx;
}

}  // namespace core
