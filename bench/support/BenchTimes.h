#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

// Shows the runs on the console and keeps each benchmark's time for the summary a benchmark prints after
// them: seconds of real time per operation (an iteration, or the "ops" counter's share of one).
class BenchTimes : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // The time of the benchmark registered under name (with its capture label, and its arguments after a
    // "/" where it has any):
    // the median of its repetitions when it was repeated, so that one slow repetition on a busy machine
    // does not decide the figure. 0 when it did not run.
    double seconds(const std::string &name) const;

private:
    std::map<std::string, double> m_seconds;
};
