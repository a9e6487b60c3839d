/*
 * Sets the offscreen platform and builds the application before the benchmark library reads its
 * flags.
 */
#include "BenchApplication.h"

#include <QApplication>

int runBenchmarksInApplication(
    int argc, char *argv[], benchmark::BenchmarkReporter *reporter, const std::function<void()> &summary)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before Initialize, so it strips the arguments it recognises from argc and argv first,
    // and the check below does not count them as unrecognized.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    if (summary)
        summary();
    benchmark::Shutdown();
    return 0;
}
