// The console report with every run's cost per stereo frame, each measured
// subject's speed-up over the reference at the same block size, and a closing
// table of both.
#ifndef TARNVU_BENCH_PER_FRAME_REPORTER_HPP
#define TARNVU_BENCH_PER_FRAME_REPORTER_HPP

#include "ErrorNotingReporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarnvu_bench {

class PerFrameReporter : public ErrorNotingReporter
{
public:
    explicit PerFrameReporter(OutputOptions options) : ErrorNotingReporter(options) {}

    // The reference at a block size must be registered (and so run) before the
    // subjects it is compared with.
    void describeReference(const std::string& benchmarkName, const std::string& column, uint32_t blockSize);
    void describeSubject(const std::string& benchmarkName, const std::string& column, uint32_t blockSize);

    void ReportRuns(const std::vector<Run>& runs) override;

    // One line per block size: ns/frame of every column and the ratios.
    void printSummary(std::ostream& out) const;

private:
    struct Description {
        std::string column;
        uint32_t blockSize;
        bool reference;
    };

    Run withPerFrameCounters(const Run& run);

    std::map<std::string, Description> fDescriptions;
    std::vector<std::string> fSubjectColumns;
    std::string fReferenceColumn;
    // (block size, column) -> ns per frame, from the run the summary prefers.
    std::map<std::pair<uint32_t, std::string>, double> fSummaryNs;
    std::set<std::pair<uint32_t, std::string>> fSummaryFromMedian;
    // (block size, aggregate name) -> the reference's ns per frame.
    std::map<std::pair<uint32_t, std::string>, double> fReferenceNs;
};

} // namespace tarnvu_bench

#endif
