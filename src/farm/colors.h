// The colour indices with a fixed part in the game. The colours themselves
// come from FARM.PAL; the flight tells sky from hills by reading these
// indices back from the screen, so nothing else may be drawn in them where
// a cow can fly.
#pragma once

namespace haybop {

inline constexpr int kBlackColor = 0;      // the dark edge of the menu's big letters
inline constexpr int kSkyColor = 1;        // the sky, every background and every erasure
inline constexpr int kScoreBoxColor = 5;   // the score box
inline constexpr int kTagLineColor = 7;    // the title's tag line
inline constexpr int kFieldColor = 8;      // the launch prompt and its entry fields
inline constexpr int kHighlightColor = 9;  // frames and highlighted texts
inline constexpr int kHillsColor = 10;     // the hills
inline constexpr int kWindColor = 11;      // the wind arrow
inline constexpr int kKeyHelpColor = 13;   // the title's credit line and key help
inline constexpr int kWhiteColor = 15;     // white texts, outlines and blast rings

}  // namespace haybop
