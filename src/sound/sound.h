// The sound switch and the speaker effects built from Beep. Every tone of the
// game is started only while SoundOn is true; every NoSound and Delay happens
// regardless, so the game keeps its pace with the sound off.
#pragma once

namespace haybop {

extern bool SoundOn;

// 10 * n Hz for 20 ms, then 10 ms of silence.
void Beep(unsigned n);
void SweepUp();       // 25 rising beeps, 750 ms
void VictoryRuns();   // five runs of ten rising beeps, 1500 ms
void ErrorBuzz();     // low, high, low, high, 120 ms
void TitleFanfare();  // switches SoundOn on; fifteen pairs of falling beeps, 900 ms

}  // namespace haybop
