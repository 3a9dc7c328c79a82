/* Counts of the heap and lock calls that the calling thread makes between
 * tarnvu_counting_start and tarnvu_counting_stop. */
#ifndef TARNVU_TESTS_CALL_COUNTERS_H
#define TARNVU_TESTS_CALL_COUNTERS_H

#ifdef __cplusplus
extern "C" {
#endif

struct tarnvu_call_counts {
    unsigned long allocations; /* malloc, calloc, realloc and the aligned forms; operator new goes through malloc */
    unsigned long releases;    /* free of a non-null pointer; operator delete goes through free */
    unsigned long locks;       /* mutex, read-write lock, spin lock and semaphore acquisitions, tries included */
};

void tarnvu_counting_start(void);
struct tarnvu_call_counts tarnvu_counting_stop(void);

#ifdef __cplusplus
}
#endif

#endif
