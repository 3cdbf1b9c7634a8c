#pragma once

#include "platform/Clock.h"

#include <benchmark/benchmark.h>

// The main function of a benchmark program: its benchmarks run under the Qt application object
// they need (QCoreApplication, or QApplication for widgets), with the time zone read as the program
// reads it.
template <typename Application>
int benchMain(int argc, char **argv)
{
    platform::ReadTimeZoneOnce();
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
