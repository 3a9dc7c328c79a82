// What a stretch of audio-thread work called, summed over counted windows,
// and the expectation every realtime test makes of it.
#ifndef TARNVU_TESTS_CALL_TALLY_HPP
#define TARNVU_TESTS_CALL_TALLY_HPP

#include "CallCounters.h"

#include <gtest/gtest.h>

struct Tally {
    unsigned long allocations = 0;
    unsigned long releases = 0;
    unsigned long locks = 0;

    void add(const tarnvu_call_counts& counts)
    {
        allocations += counts.allocations;
        releases += counts.releases;
        locks += counts.locks;
    }
};

inline void expectNoHeapOrLockCalls(const Tally& tally)
{
    EXPECT_EQ(tally.allocations, 0u) << "heap allocations";
    EXPECT_EQ(tally.releases, 0u) << "heap releases";
    EXPECT_EQ(tally.locks, 0u) << "locks taken";
}

#endif
