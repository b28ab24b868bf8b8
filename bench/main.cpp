// Entry point of the benchmark suite; each bench/*.cpp file registers its own cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
