#include "BenchTimes.h"

void BenchTimes::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        if (aggregate && run.aggregate_name != "median")
            continue;
        const auto ops = run.counters.find("ops");
        const double perOperation
            = ops != run.counters.end() && ops->second.value > 0 ? ops->second.value : 1;
        m_seconds[run.run_name.function_name + (aggregate ? "_median" : "")]
            = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) / perOperation;
    }
}

double BenchTimes::seconds(const std::string &name) const
{
    auto found = m_seconds.find(name + "_median");
    if (found == m_seconds.end())
        found = m_seconds.find(name);
    return found != m_seconds.end() ? found->second : 0;
}
