/* The heap and lock entry points, defined in the test program itself: the
 * dynamic linker binds every module of the process (the C++ runtime's operator
 * new and std::mutex included) to these first. Each one notes the call on the
 * calling thread, if that thread is counting, and hands on to the C library. */
#define _GNU_SOURCE
#include "CallCounters.h"

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <time.h>

/* Only the thread that called tarnvu_counting_start counts. Calls on other threads, or outside a
   window, pass through uncounted. */
static _Thread_local int tCounting;
static _Thread_local struct tarnvu_call_counts tCounts;

void tarnvu_counting_start(void)
{
    /* Each window starts from zero; a second start discards counts not yet collected. */
    const struct tarnvu_call_counts zero = { 0, 0, 0 };
    tCounts = zero;
    tCounting = 1;
}

struct tarnvu_call_counts tarnvu_counting_stop(void)
{
    /* Counting stops before the counts are returned, so whatever the caller does with the result
       is not counted. */
    tCounting = 0;
    return tCounts;
}

static void noteAllocation(void)
{
    if (tCounting)
        ++tCounts.allocations;
}

static void noteRelease(void)
{
    if (tCounting)
        ++tCounts.releases;
}

static void noteLock(void)
{
    if (tCounting)
        ++tCounts.locks;
}

/* ---- heap: glibc exports its allocator under these names as well ---- */

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* pointer, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* pointer);

/* The heap wrappers call glibc's __libc_ names directly, so they need no lookup and never loop
   back into themselves. */
void* malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    /* Every realloc counts as one allocation whatever its arguments, and it never adds a release. */
    noteAllocation();
    return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    noteAllocation();
    /* aligned_alloc is forwarded to the same aligned allocator as memalign. */
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    /* The call is counted before the arguments are checked, so a rejected request still counts as
       an allocation. */
    noteAllocation();
    /* The alignment must be a power of two and a multiple of the pointer size: 64 passes with
       8-byte pointers, while 24 fails because 24 & 23 is 16. On EINVAL or ENOMEM, *result is left
       untouched. */
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* const pointer = __libc_memalign(alignment, size);
    if (pointer == NULL)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void free(void* pointer)
{
    /* free(NULL) is not counted, so releases count only real blocks. */
    if (pointer != NULL)
        noteRelease();
    __libc_free(pointer);
}

/* ---- locks: the C library's own definition, looked up once ---- */

static void* nextDefinition(void** slot, const char* name)
{
    /* Caches the C library's definition in *slot. The acquire load pairs with the release store,
       so a thread that sees the pointer can call through it; threads that race both look it up and
       store the same value. */
    void* function = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (function == NULL)
    {
        /* RTLD_NEXT skips the test program's own definition and finds the next one in load order. */
        function = dlsym(RTLD_NEXT, name);
        __atomic_store_n(slot, function, __ATOMIC_RELEASE);
    }
    return function;
}

typedef int (*MutexOperation)(pthread_mutex_t*);
typedef int (*TimedMutexOperation)(pthread_mutex_t*, const struct timespec*);
typedef int (*ClockedMutexOperation)(pthread_mutex_t*, clockid_t, const struct timespec*);
typedef int (*RwlockOperation)(pthread_rwlock_t*);
typedef int (*SpinOperation)(pthread_spinlock_t*);
typedef int (*SemaphoreOperation)(sem_t*);
typedef int (*TimedSemaphoreOperation)(sem_t*, const struct timespec*);

/* Pastes and stringises the name: NEXT(MutexOperation, pthread_mutex_lock) reads the slot
   pthread_mutex_lockNext and looks up "pthread_mutex_lock". */
#define NEXT(type, name) ((type)nextDefinition(&name##Next, #name))

static void* pthread_mutex_lockNext;
int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    /* Counted before forwarding, so failed tries and timeouts count too. Unlock calls are not
       wrapped and are never counted. */
    noteLock();
    return NEXT(MutexOperation, pthread_mutex_lock)(mutex);
}

static void* pthread_mutex_trylockNext;
int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    noteLock();
    return NEXT(MutexOperation, pthread_mutex_trylock)(mutex);
}

static void* pthread_mutex_timedlockNext;
int pthread_mutex_timedlock(pthread_mutex_t* mutex, const struct timespec* deadline)
{
    noteLock();
    return NEXT(TimedMutexOperation, pthread_mutex_timedlock)(mutex, deadline);
}

static void* pthread_mutex_clocklockNext;
int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const struct timespec* deadline)
{
    noteLock();
    return NEXT(ClockedMutexOperation, pthread_mutex_clocklock)(mutex, clock, deadline);
}

static void* pthread_rwlock_rdlockNext;
int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
{
    noteLock();
    return NEXT(RwlockOperation, pthread_rwlock_rdlock)(lock);
}

static void* pthread_rwlock_wrlockNext;
int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
{
    noteLock();
    return NEXT(RwlockOperation, pthread_rwlock_wrlock)(lock);
}

static void* pthread_rwlock_tryrdlockNext;
int pthread_rwlock_tryrdlock(pthread_rwlock_t* lock)
{
    noteLock();
    return NEXT(RwlockOperation, pthread_rwlock_tryrdlock)(lock);
}

static void* pthread_rwlock_trywrlockNext;
int pthread_rwlock_trywrlock(pthread_rwlock_t* lock)
{
    noteLock();
    return NEXT(RwlockOperation, pthread_rwlock_trywrlock)(lock);
}

static void* pthread_spin_lockNext;
int pthread_spin_lock(pthread_spinlock_t* lock)
{
    noteLock();
    return NEXT(SpinOperation, pthread_spin_lock)(lock);
}

static void* pthread_spin_trylockNext;
int pthread_spin_trylock(pthread_spinlock_t* lock)
{
    noteLock();
    return NEXT(SpinOperation, pthread_spin_trylock)(lock);
}

static void* sem_waitNext;
int sem_wait(sem_t* semaphore)
{
    noteLock();
    return NEXT(SemaphoreOperation, sem_wait)(semaphore);
}

static void* sem_trywaitNext;
int sem_trywait(sem_t* semaphore)
{
    noteLock();
    return NEXT(SemaphoreOperation, sem_trywait)(semaphore);
}

static void* sem_timedwaitNext;
int sem_timedwait(sem_t* semaphore, const struct timespec* deadline)
{
    noteLock();
    return NEXT(TimedSemaphoreOperation, sem_timedwait)(semaphore, deadline);
}
