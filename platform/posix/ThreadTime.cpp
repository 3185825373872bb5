/*
 * Reports the calling thread's CPU time in seconds, zero when unavailable.
 */
#include "platform/ThreadTime.h"

#include <time.h>

double ThreadCpuSeconds() {
  timespec T{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T) != 0) return 0.0;
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) / 1e9;
}
