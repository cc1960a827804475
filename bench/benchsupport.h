#pragma once

// What the benchmark programs share.

#include "grid.h"
#include "papersettings.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <ctime>

namespace bench {

/// Processor time of the whole process so far, in seconds.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// The densest grid of a kind the generator allows: 3 mm pitch on A3.
inline grid::Description densestGrid(grid::Kind kind)
{
    grid::Description description = grid::defaultsFor(kind);
    description.pitchMm = grid::minPitchMm(kind);
    description.paperSize = paper::kA3;
    description.angleDeg = grid::kPolarAngles[0];
    description.radians = true;
    if (kind == grid::Kind::Logarithmic)
        description.decadesX = description.decadesY = grid::kMaxDecades;
    // Kinds whose least pitch makes more objects than a page may hold start where it fits.
    while (!grid::validate(description) && description.pitchMm < grid::maxPitchMm(kind))
        description.pitchMm += 0.5;
    return description;
}

/// Drawing without a display: the offscreen platform, unless one is set. Call before the
/// application object is made.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

/// Runs the benchmarks the command line asks for; the exit status of main.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
