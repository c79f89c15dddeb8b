/*
 * Plays numbered tones on the installed platform's speaker; the effects are runs of Beep, which
 * holds the caller for 30 ms a time.
 */
#include "sound/sound.h"

#include "device/platform.h"

namespace haybop {

bool SoundOn = false;

void Beep(unsigned n) {
  if (SoundOn) Sound(static_cast<int>(10 * n));
  Delay(20);
  NoSound();
  Delay(10);
}

void SweepUp() {
  for (unsigned i = 1; i <= 25; ++i) Beep(3 * i);
}

void VictoryRuns() {
  for (int run = 0; run < 5; ++run) {
    for (unsigned j = 1; j <= 10; ++j) Beep(25 * j);
  }
}

void ErrorBuzz() {
  Beep(20);
  Beep(200);
  Beep(20);
  Beep(200);
}

void TitleFanfare() {
  // The title is always heard, whatever the switch said before.
  SoundOn = true;
  // The last pair is 10 and 0, so the unsigned arguments never wrap.
  for (unsigned i = 1; i <= 15; ++i) {
    Beep(40 - 2 * i);
    Beep(30 - 2 * i);
  }
}

}  // namespace haybop
