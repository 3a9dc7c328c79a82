// The console report, remembering whether any run reported an error. Google
// Benchmark prints such a run and still lets its program end successfully, so
// without this a benchmark whose set-up failed would pass its smoke run.
#ifndef TARNVU_BENCH_ERROR_NOTING_REPORTER_HPP
#define TARNVU_BENCH_ERROR_NOTING_REPORTER_HPP

#include <benchmark/benchmark.h>

#include <vector>

namespace tarnvu_bench {

class ErrorNotingReporter : public benchmark::ConsoleReporter
{
public:
    explicit ErrorNotingReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            fErrorOccurred = fErrorOccurred || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }

    // What main returns once the runs are done.
    int exitStatus() const { return fErrorOccurred ? 1 : 0; }

private:
    bool fErrorOccurred = false;
};

} // namespace tarnvu_bench

#endif
