// The counters must see every way C++ code allocates or takes a lock;
// otherwise the realtime tests would pass without proving anything.
#include "CallCounters.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <semaphore.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace {

// Keeps the optimiser from dropping an allocation whose result goes unused.
void escape(const void* pointer)
{
    // An empty asm that takes the pointer as input and clobbers memory; the compiler must assume
    // the pointer is read, so a matching new/delete pair cannot be folded away.
    asm volatile("" : : "g"(pointer) : "memory");
}

// The 64-byte alignment makes new CacheLine go through the aligned form of operator new.
struct alignas(64) CacheLine {
    char bytes[64];
};

struct Probe {
    const char* name;
    void (*act)();
};

const Probe kHeapProbes[] = {
    { "operator new", [] { int* p = new int(1); escape(p); delete p; } },
    { "operator new[]", [] { int* p = new int[16](); escape(p); delete[] p; } },
    { "aligned operator new", [] { CacheLine* p = new CacheLine(); escape(p); delete p; } },
    { "malloc", [] { void* p = std::malloc(32); escape(p); std::free(p); } },
    { "calloc", [] { void* p = std::calloc(4, 8); escape(p); std::free(p); } },
    { "realloc", [] { void* p = std::realloc(nullptr, 32); escape(p); std::free(p); } },
    { "aligned_alloc", [] { void* p = std::aligned_alloc(64, 64); escape(p); std::free(p); } },
    { "posix_memalign",
      [] {
          void* p = nullptr;
          // A failing ASSERT returns only from this lambda; the failure is still recorded against
          // the test.
          ASSERT_EQ(posix_memalign(&p, 64, 64), 0);
          escape(p);
          std::free(p);
      } },
    { "std::vector growth", [] { std::vector<float> v; v.push_back(1.0f); escape(v.data()); } },
    { "long std::string", [] { std::string s(100, 'x'); escape(s.data()); } },
};

const Probe kLockProbes[] = {
    { "std::mutex", [] { static std::mutex m; std::lock_guard<std::mutex> hold(m); } },
    { "std::mutex try_lock", [] { static std::mutex m; if (m.try_lock()) m.unlock(); } },
    { "std::recursive_mutex", [] { static std::recursive_mutex m; std::lock_guard<std::recursive_mutex> hold(m); } },
    { "std::timed_mutex try_lock_for",
      [] {
          static std::timed_mutex m;
          if (m.try_lock_for(std::chrono::milliseconds(1)))
              m.unlock();
      } },
    { "std::shared_mutex exclusive", [] { static std::shared_mutex m; std::unique_lock<std::shared_mutex> hold(m); } },
    { "std::shared_mutex shared", [] { static std::shared_mutex m; std::shared_lock<std::shared_mutex> hold(m); } },
    { "pthread spin lock",
      [] {
          pthread_spinlock_t lock;
          pthread_spin_init(&lock, PTHREAD_PROCESS_PRIVATE);
          pthread_spin_lock(&lock);
          pthread_spin_unlock(&lock);
          pthread_spin_destroy(&lock);
      } },
    { "semaphore wait",
      [] {
          sem_t semaphore;
          sem_init(&semaphore, 0, 1);
          // The semaphore starts at 1, so sem_wait returns at once instead of blocking the test.
          sem_wait(&semaphore);
          sem_destroy(&semaphore);
      } },
};

tarnvu_call_counts countCalls(void (*act)())
{
    // Start and stop bracket only the action, so the test's own bookkeeping is not counted.
    tarnvu_counting_start();
    act();
    return tarnvu_counting_stop();
}

TEST(CallCounters, SeeEveryKindOfHeapAllocation)
{
    for (const Probe& probe : kHeapProbes)
    {
        SCOPED_TRACE(probe.name);
        const tarnvu_call_counts counts = countCalls(probe.act);
        // At least one rather than exactly one, since a library routine may make more than one
        // heap call.
        EXPECT_GE(counts.allocations, 1u);
        EXPECT_GE(counts.releases, 1u);
    }
}

TEST(CallCounters, SeeEveryKindOfLock)
{
    for (const Probe& probe : kLockProbes)
    {
        SCOPED_TRACE(probe.name);
        EXPECT_GE(countCalls(probe.act).locks, 1u);
    }
}

} // namespace
