#pragma once

#include <benchmark/benchmark.h>
#include <functional>

// Runs the benchmarks the command line asks for inside an application on the offscreen platform (widgets
// and documents are measured headless wherever they run), reporting to reporter or the console; summary,
// when given, runs after them while the application still lives. Returns main's exit code.
int runBenchmarksInApplication(int argc, char *argv[], benchmark::BenchmarkReporter *reporter = nullptr,
    const std::function<void()> &summary = {});
