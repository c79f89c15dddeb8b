// The page's side of replays: a replay handed in (a file opened, dropped on
// the page, or a link's #replay= fragment), the last run kept for "watch
// again" and "copy a link to this match", and a line for the ended card.
#pragma once

#include <string>
#include <string_view>

namespace haybop {

// The replay to watch in the next run, taken (empty for none).
std::string TakeHandedReplay();
// The run's record so far, or the replay being watched.
void KeepReplay(std::string_view text);
// Said on the ended card, and on the browser's console.
void SayOnEndedCard(std::string_view line);

}  // namespace haybop
