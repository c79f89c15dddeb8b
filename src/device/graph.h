// The graphics device: the classic PC graphics calls in the EGA 640 x 350,
// 16-colour, two-page mode, acting on the installed platform's Screen.
// Lines, outlines and fills are clipped at the screen edges.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "device/palette.h"
#include "device/screen.h"

namespace haybop {

inline constexpr int EGA = 3;
inline constexpr int EGAHi = 1;
inline constexpr int grOk = 0;
inline constexpr int grNotDetected = -2;
inline constexpr int SolidFill = 1;
inline constexpr int NormalPut = 0;
inline constexpr int DefaultFont = 0;
inline constexpr int TriplexFont = 1;
inline constexpr int HorizDir = 0;

// The installed platform's screen.
Screen& ActiveScreen();

// Opens the mode through the installed platform; GraphResult tells how it went.
void InitGraph(int& driver, int& mode, std::string_view path);
int GraphResult();
// Why InitGraph failed, in the platform's words ("" after success).
std::string_view GraphErrorReason();
void CloseGraph();

int GetMaxX();
int GetMaxY();
void SetActivePage(int page);
void ClearDevice();
void SetColor(int color);
void SetFillStyle(int pattern, int color);

void Bar(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
// Ellipse outline: horizontal radius r, vertical radius r * 7750 / 10000.
void Circle(int x, int y, int r);
// The same ellipse filled in the fill colour and outlined in the drawing
// colour; the game only ever asks for the full turn.
void PieSlice(int x, int y, int startAngle, int endAngle, int r);

// Also puts the stroked font's scale back to 1:1.
void SetTextStyle(int font, int direction, int size);
// Scales the stroked font by multX / divX across and multY / divY down, on
// top of its size, until the next SetTextStyle; the bitmap font keeps its
// cells. Each value runs from 1 to kMaxCharFactor; a call with any other
// value changes nothing.
inline constexpr int kMaxCharFactor = 1000;
void SetUserCharSize(int multX, int divX, int multY, int divY);
// Top-left of the text at (x, y); only the glyphs' own pixels change.
void OutTextXY(int x, int y, std::string_view text);
// Pixel extent of a text in the current style.
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

int GetPixel(int x, int y);

// 4 * ((w + 7) / 8) * h + 6 bytes for the rectangle's w x h.
unsigned ImageSize(int x1, int y1, int x2, int y2);
// The area in the planar image format; the buffer must hold ImageSize bytes.
void GetImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer);
// Copy mode. Nothing is drawn when the image would reach past the left,
// right or top edge, or when the buffer is shorter than its header says.
void PutImage(int x, int y, std::span<const std::uint8_t> buffer, int mode);

void SetAllPalette(const PaletteRecord& palette);

}  // namespace haybop
