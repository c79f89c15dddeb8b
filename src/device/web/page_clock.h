// The page's timing, shared by the game's side (web_platform.cpp) and the
// speaker's module (speaker_main.cpp), which must agree on it.
#pragma once

#include <cstdint>

namespace haybop {

// How far the game in a page may run behind its timeline and still keep
// it. A browser's timers and tasks come late by far more than a desktop
// thread's wake-ups: several milliseconds under load, tens of them on a
// slow or throttled CPU, where a present alone takes longer than a frame.
// Within this slack a late game catches up on its own timeline and no
// delay is seen or heard shorter or longer; the sound plays this much
// further behind the timeline than on the desktop.
inline constexpr std::int64_t kPageSlackUs = 40000;

}  // namespace haybop
