/* Holds the time of day still for a program it is preloaded into
 * (LD_PRELOAD), so the game seeds its landscape from a known time; the
 * clocks that time delays run on as they do. Used by the measurement of a
 * flight's pace, which wants the same landscape on every platform.
 *   HAYBOP_FIXED_TIME   seconds since the epoch (read with TZ=UTC) */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static long fixed_seconds(void) {
  const char* value = getenv("HAYBOP_FIXED_TIME");
  return value ? atol(value) : 0;
}

int clock_gettime(clockid_t clock, struct timespec* out) {
  static int (*real)(clockid_t, struct timespec*);
  if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) {
    out->tv_sec = fixed_seconds();
    out->tv_nsec = 0;
    return 0;
  }
  if (!real) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
  return real(clock, out);
}

int gettimeofday(struct timeval* out, void* zone) {
  (void)zone;
  out->tv_sec = fixed_seconds();
  out->tv_usec = 0;
  return 0;
}

time_t time(time_t* out) {
  const time_t now = fixed_seconds();
  if (out) *out = now;
  return now;
}
