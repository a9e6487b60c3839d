#pragma once

// The benchmarks of a recalculation through the program on the starter rules (registered by the
// benchmark's main, after the application exists).
void RegisterProgramRecalculationBenchmarks();
