/*
 * Extends every Google Benchmark run with its cost in ns per stereo frame and, for a subject, its
 * speed-up over the reference at the same block size, then hands the extended runs to the
 * error-noting console report. describeReference and describeSubject fill fDescriptions by
 * benchmark name before the runs, and ReportRuns looks each run up by function name. Reference
 * figures are stored in fReferenceNs as they arrive and read by later subject runs, so a subject
 * reported before its reference gets no speed-up counter. fSummaryNs keeps one figure per block
 * size and column for printSummary, which is called once the runs are done.
 */
#include "PerFrameReporter.hpp"

#include <algorithm>
#include <cstdio>

namespace tarnvu_bench {

namespace {

constexpr const char* kNsPerFrame = "ns/frame";
constexpr const char* kSpeedup = "speedup";

// Only these runs carry a time per iteration; standard deviations and
// coefficients of variation make no per-frame cost.
bool carriesTimePerIteration(const benchmark::BenchmarkReporter::Run& run)
{
    // Excludes failed runs and runs with no iterations, which also keeps nsPerFrame from dividing
    // by zero.
    if (run.error_occurred || run.iterations <= 0)
        return false;
    return run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration || run.aggregate_name == "mean"
        || run.aggregate_name == "median";
}

double nsPerFrame(const benchmark::BenchmarkReporter::Run& run, uint32_t blockSize)
{
    // Seconds over frames: 0.5 s of real time over 100000 iterations of 512 frames gives about
    // 9.77 ns.
    return run.real_accumulated_time * 1e9 / (static_cast<double>(run.iterations) * blockSize);
}

} // namespace

void PerFrameReporter::describeReference(const std::string& benchmarkName, const std::string& column,
                                         uint32_t blockSize)
{
    fDescriptions[benchmarkName] = Description { column, blockSize, true };
    // The last reference described names the summary's reference column.
    fReferenceColumn = column;
}

void PerFrameReporter::describeSubject(const std::string& benchmarkName, const std::string& column,
                                       uint32_t blockSize)
{
    fDescriptions[benchmarkName] = Description { column, blockSize, false };
    // Each column is kept once, in the order it was first described, so one engine mode spans all
    // block sizes in a single column.
    if (std::find(fSubjectColumns.begin(), fSubjectColumns.end(), column) == fSubjectColumns.end())
        fSubjectColumns.push_back(column);
}

void PerFrameReporter::ReportRuns(const std::vector<Run>& runs)
{
    std::vector<Run> extended;
    extended.reserve(runs.size());
    for (const Run& run : runs)
        extended.push_back(withPerFrameCounters(run));
    ErrorNotingReporter::ReportRuns(extended);
}

PerFrameReporter::Run PerFrameReporter::withPerFrameCounters(const Run& run)
{
    Run out = run;
    const auto found = fDescriptions.find(run.run_name.function_name);
    if (found == fDescriptions.end() || !carriesTimePerIteration(run))
        return out;

    const Description& description = found->second;
    const double ns = nsPerFrame(run, description.blockSize);
    out.counters[kNsPerFrame] = benchmark::Counter(ns);

    // Pairing on the aggregate name compares a subject's mean with the reference's mean, median
    // with median, and a plain run with the latest plain reference run.
    const auto key = std::make_pair(description.blockSize, run.aggregate_name);
    // For example, a reference at 40 ns and a subject at 10 ns give a speed-up of 4.
    if (description.reference)
        fReferenceNs[key] = ns;
    else if (fReferenceNs.count(key) != 0 && ns > 0.0)
        out.counters[kSpeedup] = benchmark::Counter(fReferenceNs[key] / ns);

    // The summary takes the median where repetitions give one, else the last run.
    const auto cell = std::make_pair(description.blockSize, description.column);
    // Marking the cell stops iteration runs reported later from overwriting a median.
    if (run.aggregate_name == "median")
    {
        fSummaryNs[cell] = ns;
        fSummaryFromMedian.insert(cell);
    }
    else if (run.run_type == Run::RT_Iteration && fSummaryFromMedian.count(cell) == 0)
    {
        fSummaryNs[cell] = ns;
    }
    return out;
}

void PerFrameReporter::printSummary(std::ostream& out) const
{
    std::set<uint32_t> blockSizes;
    // The block sizes come from the collected cells, and the set sorts them in ascending order.
    for (const auto& entry : fSummaryNs)
        blockSizes.insert(entry.first.first);
    // Nothing is printed when no run produced a figure.
    if (blockSizes.empty())
        return;

    out << "\nCost per stereo frame in ns, on the same signal; speed-up = " << fReferenceColumn
        << " ns/frame / engine ns/frame\n";
    char cell[64];
    std::snprintf(cell, sizeof cell, "%8s", "block");
    out << cell;
    for (const std::string& column : fSubjectColumns)
    {
        std::snprintf(cell, sizeof cell, "  %16s", column.c_str());
        out << cell;
    }
    std::snprintf(cell, sizeof cell, "  %16s", fReferenceColumn.c_str());
    out << cell;
    for (const std::string& column : fSubjectColumns)
    {
        std::snprintf(cell, sizeof cell, "  %22s", ("speed-up " + column).c_str());
        out << cell;
    }
    out << '\n';

    for (const uint32_t block : blockSizes)
    {
        const auto ns = [&](const std::string& column) {
            const auto found = fSummaryNs.find({ block, column });
            // A missing cell reads as 0, which prints as 0.00 with a dash for its speed-up.
            return found == fSummaryNs.end() ? 0.0 : found->second;
        };
        std::snprintf(cell, sizeof cell, "%8u", block);
        out << cell;
        for (const std::string& column : fSubjectColumns)
        {
            std::snprintf(cell, sizeof cell, "  %16.2f", ns(column));
            out << cell;
        }
        const double reference = ns(fReferenceColumn);
        std::snprintf(cell, sizeof cell, "  %16.2f", reference);
        out << cell;
        for (const std::string& column : fSubjectColumns)
        {
            const double own = ns(column);
            // 21 characters plus the x match the 22-wide header.
            if (own > 0.0 && reference > 0.0)
                std::snprintf(cell, sizeof cell, "  %21.2fx", reference / own);
            else
                std::snprintf(cell, sizeof cell, "  %22s", "-");
            out << cell;
        }
        out << '\n';
    }
}

} // namespace tarnvu_bench
