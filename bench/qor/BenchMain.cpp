#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

namespace {

// The console's report, noting whether a benchmark reported an error: a relay that loses messages is a
// fault, and the program's exit code says so.
class FailingReporter : public benchmark::ConsoleReporter
{
public:
    bool failed = false;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            failed = failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Every join and departure is logged; the figures are what the benchmarks are for.
    QLoggingCategory::setFilterRules(QStringLiteral("veldrakon.network.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FailingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
