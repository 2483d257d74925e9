#include "core/analysis/ColumnForecast.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <random>
#include <thread>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/ReferenceWalk.h"
#include "core/engine/RunEnd.h"
#include "core/engine/RunErrors.h"
#include "core/engine/Runner.h"

namespace core::CalcoloPrevisione {
namespace {

// Any fixed value will do; it only has to be the same on every run.
constexpr std::mt19937::result_type kSeed = 5489u;
// The literal run yields when its counter passes this many filter-column evaluations.
constexpr int64_t kYieldEvaluations = 401;
// Blocks large enough that starting the threads costs little beside the tests; the yields of a
// block fall at its end, and the whole sample takes a few blocks.
constexpr std::size_t kBlockColumns = 1000;
constexpr std::size_t kLeastColumnsPerThread = 125;

EvaluatorRegisters RegistersFor(const ExpansionInputs& in) {
    EvaluatorRegisters r;
    r.MatchCount = in.N;
    r.ConditionTable = &in.System->ConditionTable;
    r.SignDelays = &in.SignDelays;
    return r;
}

bool TestOne(const ExpansionInputs& in, EvaluatorRegisters& r, const SampleColumn& column, const int32_t* stop, int64_t& evaluations) {
    for (int m = 1; m <= paths::kMaxMatchCount; ++m) r.ColumnSingles[static_cast<std::size_t>(m)] = column[static_cast<std::size_t>(m)];
    Multiuso::BuildSignGroups(r);
    ExpansionTallies t;
    ColumnTestCost cost;
    const bool passed = TestWholeColumn(in, r, t, stop, cost) == ColumnTest::Passed;
    evaluations += cost.FilterEvaluations;
    return passed;
}

}  // namespace

std::vector<SampleColumn> DrawSample(const ExpansionInputs& in) {
    std::mt19937 generator(kSeed);
    std::vector<SampleColumn> sample(kForecastSampleSize);
    for (SampleColumn& column : sample) {
        for (int m = 1; m <= in.N; ++m) {
            uint8_t allowed = 0;
            for (int j = 0; j < in.SignCount[static_cast<std::size_t>(m)]; ++j) allowed |= in.Signs[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)];
            int v = 0;
            do {
                const double u = static_cast<double>(generator()) / 4294967296.0;
                v = static_cast<int>(4.0 * u + 1.0);
            } while (v == 3 || (allowed & v) == 0);
            column[static_cast<std::size_t>(m)] = static_cast<uint8_t>(v);
        }
    }
    return sample;
}

SampleTest TestSampleLiteral(const ExpansionInputs& in, const std::vector<SampleColumn>& sample, const YieldFn& yield, const int32_t* stop) {
    SampleTest out;
    out.Passed.assign(sample.size(), 0);
    EvaluatorRegisters r = RegistersFor(in);
    int64_t counter = 0;
    for (std::size_t k = 0; k < sample.size(); ++k) {
        int64_t evaluations = 0;
        out.Passed[k] = TestOne(in, r, sample[k], stop, evaluations) ? 1 : 0;
        for (counter += evaluations; counter >= kYieldEvaluations; counter -= kYieldEvaluations) {
            if (yield) yield();
            if (stop != nullptr && *stop > 0) {
                out.Stopped = true;
                return out;
            }
        }
        if (stop != nullptr && *stop > 0) {  // the box test saw the stop
            out.Stopped = true;
            return out;
        }
    }
    return out;
}

SampleTest TestSample(const ExpansionInputs& in, const std::vector<SampleColumn>& sample, const YieldFn& yield, const int32_t* stop, int threads) {
    SampleTest out;
    out.Passed.assign(sample.size(), 0);
    const int cores = threads > 0 ? threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    int64_t counter = 0;
    for (std::size_t first = 0; first < sample.size(); first += kBlockColumns) {
        const std::size_t last = std::min(sample.size(), first + kBlockColumns);
        const int parts = std::max(1, std::min(cores, static_cast<int>((last - first) / kLeastColumnsPerThread)));
        std::vector<int64_t> evaluations(static_cast<std::size_t>(parts), 0);
        std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
        // Each thread tests a contiguous run of the block with its own registers and writes only its
        // own flags; the block's verdicts do not depend on how it is split.
        auto work = [&](int part) {
            try {
                EvaluatorRegisters r = RegistersFor(in);
                const std::size_t size = last - first;
                const std::size_t from = first + size * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
                const std::size_t to = first + size * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
                for (std::size_t k = from; k < to; ++k)
                    out.Passed[k] = TestOne(in, r, sample[k], stop, evaluations[static_cast<std::size_t>(part)]) ? 1 : 0;
            } catch (...) {
                failures[static_cast<std::size_t>(part)] = std::current_exception();
            }
        };
        std::vector<std::thread> pool;
        for (int part = 1; part < parts; ++part) pool.emplace_back(work, part);
        work(0);
        for (std::thread& thread : pool) thread.join();
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
        for (int64_t e : evaluations) counter += e;
        for (; counter >= kYieldEvaluations; counter -= kYieldEvaluations) {
            if (yield) yield();
            if (stop != nullptr && *stop > 0) break;
        }
        if (stop != nullptr && *stop > 0) {
            out.Stopped = true;
            return out;
        }
    }
    return out;
}

int32_t ScaleEstimate(int64_t fullSize, int32_t passCount) {
    const float ratio = static_cast<float>(static_cast<double>(fullSize) / kForecastSampleSize);
    // The default rounding mode rounds halves to even.
    const double estimate = std::nearbyint(static_cast<double>(ratio) * passCount);
    return static_cast<int32_t>(std::min<double>(estimate, static_cast<double>(fullSize)));
}

std::string StatusText(int32_t estimate, int32_t passCount) {
    return passCount == 0 ? std::string("Previsione Colonne = 0") : "Previsione Colonne = " + text::Str(static_cast<long long>(estimate));
}

ForecastOutcome EstimateColumns(Program& program, const ForecastHooks& hooks, int threads) {
    ForecastOutcome outcome;
    const CurrentSystem& s = program.system;
    auto& flags = program.flags;
    auto status = [&](const std::string& text) {
        if (hooks.ShowStatus) hooks.ShowStatus(program, text);
    };
    auto progress = [&] {
        ShowForecastProgress(program.engine, program.flags);
        if (hooks.ShowProgress) hooks.ShowProgress(program);
    };
    status(StatusText(0, 0));
    flags.StopCalculation = 0;
    program.engine.ForecastColumnCount = 0;
    if (program.systemRun.ExpandFromColumnFile > 0 || s.ExpansionMode != 1 || s.ColumnDifference > 0) {
        // No estimate for this expansion: the sample and the count shown of an earlier one go too.
        ForgetColumnForecast(program.engine);
        return outcome;
    }
    const int64_t fullSize = FullColumnCountOf(s);
    program.engine.ForecastSampleColumns.assign(kForecastSampleRows, Multiuso::SampleRow{});
    progress();

    const int n = std::clamp(static_cast<int>(s.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
    const ExpansionWorkerSettings settings = ExpansionWorkerSettingsFor(n);
    SampleTest tested;
    std::vector<SampleColumn> sample;
    try {
        // The run reads what the expansion reads, so the estimate predicts what it would keep.
        ExpansionEnvironment env;
        const auto dataFolder = program.PathOf(paths::DataFolderName(n));
        if (ReadExpansionRankFiles(dataFolder, settings, env.Ranks) == RankFileRead::Short) {
            outcome.Failed = true;
            if (hooks.ShowError) hooks.ShowError(program, RankFileErrorBox());
            return outcome;
        }
        env.PicchettoRanks = program.tables.PicchettoRanks;
        env.SignDelays = program.tables.SignDelays;
        env.PicchettoTable = program.picchetto;
        Multiuso::ComputePicchettoDeviation(dataFolder / "ter.ter", program.picchetto, n, env.Deviation);
        // The inputs hold their own copies of the limits the run opens: the system keeps the user's.
        const ExpansionInputs in = BuildExpansionInputs(s, env);
        if (!in.Quadro.error.empty()) throw RunFailure(RunError::Subscript);
        outcome.Sampled = true;
        sample = DrawSample(in);
        const YieldFn yield = [&] {
            if (hooks.Yield) hooks.Yield(program);
        };
        tested = TestSample(in, sample, yield, &flags.StopCalculation, threads);
    } catch (...) {
        // A failure is no count: dividing the columns tested so far by the whole sample would
        // report a silent underestimate.
        outcome.Failed = true;
        if (hooks.ShowError) hooks.ShowError(program, UnexpectedErrorBox(std::current_exception(), settings));
        return outcome;
    }
    if (tested.Stopped || flags.StopCalculation > 0) {
        outcome.Stopped = true;
        return outcome;
    }
    auto& kept = program.engine.ForecastSampleColumns;
    for (std::size_t k = 0; k < sample.size(); ++k)
        if (tested.Passed[k] != 0) kept[static_cast<std::size_t>(++outcome.PassCount)] = sample[k];
    if (outcome.PassCount == 0) {
        status(StatusText(0, 0));
        progress();
        return outcome;
    }
    outcome.Estimate = ScaleEstimate(fullSize, outcome.PassCount);
    program.engine.ForecastColumnCount = outcome.Estimate;
    status(StatusText(outcome.Estimate, outcome.PassCount));
    progress();
    return outcome;
}

}  // namespace core::CalcoloPrevisione
