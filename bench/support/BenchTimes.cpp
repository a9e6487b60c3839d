/*
 * Collects seconds per benchmark name from each batch of console-reported runs, keyed with and
 * without arguments, for seconds() to look up afterwards.
 */
#include "BenchTimes.h"

void BenchTimes::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        // Only the median aggregate is kept; the other aggregates of a repeated benchmark are
        // skipped.
        if (aggregate && run.aggregate_name != "median")
            continue;
        const auto ops = run.counters.find("ops");
        // An "ops" counter above zero splits the time among operations; otherwise one iteration
        // counts as one operation.
        const double perOperation
            = ops != run.counters.end() && ops->second.value > 0 ? ops->second.value : 1;
        // The adjusted time is in run.time_unit: 5 ms divided by the millisecond multiplier 1000
        // is 0.005 s, and with 1000 ops that is 5e-6 s each.
        const double seconds
            = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) / perOperation;
        const std::string suffix = aggregate ? "_median" : "";
        m_seconds[run.run_name.function_name + suffix] = seconds;
        // A benchmark run for several arguments is also kept under each of them ("Name/100000").
        if (!run.run_name.args.empty())
            m_seconds[run.run_name.function_name + "/" + run.run_name.args + suffix] = seconds;
    }
}

double BenchTimes::seconds(const std::string &name) const
{
    // A median entry wins over the single-run entry of the same name.
    auto found = m_seconds.find(name + "_median");
    if (found == m_seconds.end())
        found = m_seconds.find(name);
    return found != m_seconds.end() ? found->second : 0;
}
