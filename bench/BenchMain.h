#pragma once

#include <benchmark/benchmark.h>

// The main function of a benchmark program: its benchmarks run under the Qt application object
// they need (QCoreApplication, or QApplication for widgets).
template <typename Application>
int benchMain(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
