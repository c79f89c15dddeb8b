#include "shell/exit.h"

#include <array>
#include <string_view>

#include "device/graph.h"
#include "device/keys.h"
#include "device/platform.h"

namespace haybop {

namespace {

struct NoticeLine {
  int color;  // TextColor before the line, or -1 to keep the colour
  std::string_view text;
};

// The exit notice, eleven lines; blinking white, then yellow, then white.
constexpr std::array<NoticeLine, 11> kExitNotice = {{
    {143, ""},
    {-1, ""},
    {-1, ""},
    {14, ""},
    {-1, ""},
    {-1, ""},
    {15, "Clover Ridge Software"},
    {-1, "Attn : Haybop"},
    {-1, "27 Silo Lane"},
    {-1, "Cudworth Falls, IA 50917"},
    {-1, ""},
}};

}  // namespace

void ShowExitScreen() {
  NoSound();
  CloseGraph();
  ClrScr();
  for (const NoticeLine& line : kExitNotice) {
    if (line.color >= 0) TextColor(line.color);
    WriteLn(line.text);
  }
  FlushKeyboard();
  // The key that ends the program is left unread, as the notice only waits.
  WaitForKey();
  EndProgram(0);
}

void InstallExitScreen() {
  InstallExitPath(ShowExitScreen);
}

}  // namespace haybop
