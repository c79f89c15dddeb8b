// haybop_specimen out.png: draws the device specimen page on the virtual
// platform and saves it. The colours are the ones InitGraph starts with.
#include <cstdio>
#include <string>

#include "device/graph.h"
#include "device/image.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

void Label(int x, int y, const std::string& text, int color) {
  SetColor(color);
  OutTextXY(x, y, text);
}

void DrawSwatches() {
  for (int i = 0; i < kColorCount; ++i) {
    const int x = 8 + i * 39;
    SetFillStyle(SolidFill, i);
    Bar(x, 16, x + 35, 39);
    SetColor(15);
    Rectangle(x - 1, 15, x + 36, 40);
    // Dark swatches get a white label, light ones a black one.
    const bool light = i == 7 || i >= 10;
    Label(x + (i < 10 ? 14 : 10), 24, std::to_string(i), light ? 0 : 15);
  }
}

void DrawPrimitives() {
  const int top = 50;
  Label(8, top, "Bar  Rectangle  Line  Circle  PieSlice  GetImage/PutImage  clipping", 7);

  SetFillStyle(SolidFill, 4);
  Bar(8, top + 14, 68, top + 74);
  SetFillStyle(SolidFill, 2);
  Bar(98, top + 44, 38, top + 24);  // corners the other way round

  SetColor(14);
  Rectangle(80, top + 14, 140, top + 74);
  SetColor(11);
  Rectangle(90, top + 24, 130, top + 64);
  SetColor(13);
  Rectangle(110, top + 44, 110, top + 44);

  for (int i = 0; i <= 8; ++i) {  // a fan of lines from one corner
    SetColor(9 + i % 7);
    Line(152, top + 74, 152 + i * 10, top + 14);
    Line(152, top + 74, 232, top + 74 - i * 7);
  }

  SetColor(15);
  for (int r = 0; r <= 40; r += 8) Circle(290, top + 44, r);
  SetColor(12);
  Circle(290, top + 44, 50);

  SetColor(15);
  SetFillStyle(SolidFill, 4);
  PieSlice(390, top + 44, 0, 360, 40);
  SetFillStyle(SolidFill, 14);
  PieSlice(390, top + 44, 0, 360, 15);

  // The swatches 8 .. 11 grabbed and put back below the primitives.
  const Image grabbed = Image::Grab(320, 14, 475, 41);
  PutImage(450, top + 20, grabbed, NormalPut);

  // Shapes running off the right and bottom edges.
  SetColor(10);
  Circle(630, top + 44, 30);
  Line(-5000, 340, 40000, 300);
  SetFillStyle(SolidFill, 3);
  PieSlice(620, 345, 0, 360, 25);
}

void DrawFonts() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  Label(8, 136, "Bitmap font, size 1: The quick brown fox jumps over the lazy dog.", 15);
  Label(8, 146, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`", 7);
  Label(8, 156, "abcdefghijklmnopqrstuvwxyz{|}~", 7);

  SetTextStyle(DefaultFont, HorizDir, 5);
  Label(8, 170, "HAYBOP", 13);
  SetTextStyle(DefaultFont, HorizDir, 1);
  Label(260, 200, "(bitmap font, size 5)", 7);

  // The options menu's way: in black, then in colour 9 a pixel right and down.
  SetTextStyle(TriplexFont, HorizDir, 4);
  SetColor(0);
  OutTextXY(8, 220, "Triplex 4: Points to win");
  SetColor(9);
  OutTextXY(9, 221, "Triplex 4: Points to win");
  SetColor(15);
  OutTextXY(8, 262, "Computer is Farmer Stan");
}

}  // namespace
}  // namespace haybop

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s out.png\n", argv[0]);
    return 2;
  }
  haybop::ScopedVirtualPlatform vp;
  haybop::SetFillStyle(haybop::SolidFill, 1);
  haybop::Bar(0, 0, haybop::GetMaxX(), haybop::GetMaxY());
  haybop::Label(8, 4, "Haybop device specimen: 640 x 350, 16 colours", 15);
  haybop::DrawSwatches();
  haybop::DrawPrimitives();
  haybop::DrawFonts();
  if (!vp->SavePng(argv[1])) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
