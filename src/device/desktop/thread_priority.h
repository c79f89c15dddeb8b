// The game's thread keeps time to the millisecond and needs little of a
// core: woken every few milliseconds, it must get a core at once, or the
// timeline slips. On a busy machine a high nice value is not enough, so it
// asks for real-time round-robin scheduling at the lowest real-time
// priority, as a sound server's threads do, where the system grants it
// (root, CAP_SYS_NICE or an RLIMIT_RTPRIO of at least 1). POSIX, no SDL.
#pragma once

namespace haybop {

// The calling thread only, and no thread it starts later; true when granted.
// Where it is not, the thread's scheduling is left as it was.
bool AskRealTimeScheduling();

// Whether the calling thread runs under real-time round-robin scheduling.
bool RunsRealTime();

}  // namespace haybop
