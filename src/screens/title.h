// The title screen, shown once per run, and the instructions behind it.
#pragma once

namespace haybop {

void ShowTitle();
void ShowInstructions();

}  // namespace haybop
