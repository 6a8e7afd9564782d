// The whole survey: every deal of the standard cards against every target
// from 100 to 999, on one thread and on two, in wall-clock time; the CPU
// column is the time of every thread of the process together.
#include "survey.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Survey(benchmark::State& state)
{
    const std::vector<vexlo::SurveyDeal> deals = vexlo::standardDeals();
    const std::atomic<bool> stop { false };
    for (auto _ : state) {
        const vexlo::SurveyResult result
            = vexlo::runSurvey(deals, static_cast<unsigned>(state.range(0)), stop, nullptr);
        benchmark::DoNotOptimize(result.surveyedCount);
    }
    state.counters["deals/s"]
        = benchmark::Counter(static_cast<double>(deals.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Survey)->ArgName("threads")->Arg(1)->Arg(2)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kSecond);

}
