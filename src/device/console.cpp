/*
 * Text goes in cell by cell at the cursor with the current attribute; a full row or a finished
 * line moves the cursor on, and past the last row the contents scroll up instead.
 */
#include "device/console.h"

#include <algorithm>

namespace haybop {

void TextConsole::Clear() {
  const auto background = static_cast<std::uint8_t>(attr_ & 0x70);
  std::fill(cells_.begin(), cells_.end(), Cell{' ', static_cast<std::uint8_t>(background | 0x07)});
  column_ = 0;
  row_ = 0;
}

void TextConsole::SetTextColor(int color) {
  // The PC way: colours of 16 and more blink; the background bits stay.
  int foreground = color & 0x0F;
  if (color >= 16) foreground |= kBlinkBit;
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | foreground);
}

void TextConsole::WriteLine(std::string_view text) {
  for (char ch : text) Put(ch);
  NewLine();
}

void TextConsole::Put(char ch) {
  cells_[static_cast<std::size_t>(row_ * kColumns + column_)] = Cell{ch, attr_};
  // A text of exactly 80 characters from column 0 wraps here, and WriteLine's own break then
  // leaves an empty row below it.
  if (++column_ == kColumns) NewLine();
}

void TextConsole::NewLine() {
  column_ = 0;
  if (row_ + 1 < kRows) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(),
            Cell{' ', static_cast<std::uint8_t>((attr_ & 0x70) | 0x07)});
}

}  // namespace haybop
