/*
 * Gives a benchmark with no summary of its own a main that reports to the console.
 */
#include "BenchApplication.h"

int main(int argc, char *argv[])
{
    return runBenchmarksInApplication(argc, argv);
}
