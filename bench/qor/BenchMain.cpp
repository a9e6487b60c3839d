#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Every join and departure is logged; the figures are what the benchmarks are for.
    QLoggingCategory::setFilterRules(QStringLiteral("veldrakon.network.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
