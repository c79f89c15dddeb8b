// The 80 x 25 text console that the program falls back to after graphics:
// cells of a character and a PC text attribute, a cursor, scrolling.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace haybop {

class TextConsole {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr std::uint8_t kBlinkBit = 0x80;

  struct Cell {
    char ch = ' ';
    std::uint8_t attr = 0x07;  // low 4 bits colour, bits 4-6 background, bit 7 blink
  };

  // Cleared in the current background colour, cursor at the top-left.
  void Clear();
  // 0-15 a colour; 16 and above: the value mod 16, blinking. Background kept.
  void SetTextColor(int color);
  // The text at the cursor, then a line break; scrolls at the bottom.
  void WriteLine(std::string_view text);

  const Cell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * kColumns + column)];
  }
  std::uint8_t Attribute() const { return attr_; }
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

 private:
  void Put(char ch);
  void NewLine();

  std::array<Cell, kColumns * kRows> cells_{};
  std::uint8_t attr_ = 0x07;
  int column_ = 0;
  int row_ = 0;
};

}  // namespace haybop
