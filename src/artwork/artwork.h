// Loading FARM.SHP and FARM.PAL from the current directory (or, where one
// is not there, from the installed game's data folder), setting the palette
// and cutting the sprite table from the hidden page.
#pragma once

#include <string>

namespace haybop {

inline constexpr const char* kArtworkPictureFile = "FARM.SHP";
inline constexpr const char* kArtworkPaletteFile = "FARM.PAL";

// Where an installed game keeps its own copies of the files: looked in for
// a file the current directory does not have. Empty (as at start): nowhere.
void SetInstalledArtworkFolder(std::string folder);

// Reads both files (the built-in copies stand in for a file that is missing
// or not valid), sets the palette, fills the sprite table; page 0 in use after.
void LoadArtwork();
// Fills the sprite table from page 1; leaves page 1 in use.
void CutSprites();

}  // namespace haybop
