#include "device/desktop/thread_priority.h"

#include <sched.h>

namespace haybop {

#ifdef __linux__
bool AskRealTimeScheduling() {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_RR);
  int policy = SCHED_RR;
#ifdef SCHED_RESET_ON_FORK
  // A thread or process it starts begins as an ordinary one.
  policy |= SCHED_RESET_ON_FORK;
#endif
  // On Linux, process 0 is the calling thread.
  return sched_setscheduler(0, policy, &param) == 0;
}

bool RunsRealTime() {
  const int policy = sched_getscheduler(0);
#ifdef SCHED_RESET_ON_FORK
  return policy >= 0 && (policy & ~SCHED_RESET_ON_FORK) == SCHED_RR;
#else
  return policy == SCHED_RR;
#endif
}
#else
// Elsewhere the call would change the whole process's scheduling.
bool AskRealTimeScheduling() {
  return false;
}
bool RunsRealTime() {
  return false;
}
#endif

}  // namespace haybop
