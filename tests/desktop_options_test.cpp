#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "device/desktop/host_options.h"

namespace haybop {
namespace {

constexpr std::string_view kVersion = "1.0";

using Stream = HostAnswer::Stream;

struct OptionsCase {
  std::vector<std::string_view> args;
  HostOptions options;  // when the game is to start
  // Otherwise the answer: its stream, its whole text (or, for the help, a
  // piece of it) and its status.
  bool answers = false;
  Stream stream = Stream::kStandardOutput;
  std::string text;
  int status = 0;
};

OptionsCase Starts(std::vector<std::string_view> args, HostOptions options) {
  OptionsCase c;
  c.args = std::move(args);
  c.options = options;
  return c;
}
OptionsCase Refuses(std::vector<std::string_view> args, std::string line) {
  return {
      std::move(args), {}, true, Stream::kStandardError, "haybop: " + line + " (try --help)\n", 2};
}
OptionsCase Prints(std::vector<std::string_view> args, std::string text) {
  return {std::move(args), {}, true, Stream::kStandardOutput, std::move(text), 0};
}

void PrintTo(const OptionsCase& c, std::ostream* out) {
  *out << "haybop";
  for (const std::string_view arg : c.args) {
    *out << " '";
    for (const char ch : arg) {
      if (ch >= 0x20 && ch < 0x7F) {
        *out << ch;
      } else {
        *out << "\\x" << std::hex << (static_cast<unsigned>(ch) & 0xFF) << std::dec;
      }
    }
    *out << "'";
  }
}

class ParseHostOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(ParseHostOptionsTest, GivesOptionsOrTheAnswer) {
  const OptionsCase& c = GetParam();
  const HostCommand got = ParseHostOptions(c.args, kVersion);
  ASSERT_EQ(got.answer.has_value(), c.answers);
  if (!c.answers) {
    EXPECT_EQ(got.options, c.options);
    return;
  }
  EXPECT_EQ(got.answer->stream, c.stream);
  EXPECT_EQ(got.answer->status, c.status);
  if (c.text.starts_with("Usage:")) {
    EXPECT_TRUE(got.answer->text.starts_with(c.text)) << got.answer->text;
  } else {
    EXPECT_EQ(got.answer->text, c.text);
  }
}

constexpr HostOptions kNone{};
constexpr HostOptions kWindow{false, {}, {}};
constexpr HostOptions kFullscreen{true, {}, {}};

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseHostOptionsTest,
    testing::Values(
        // Nothing asked: the remembered settings (or the defaults) stand.
        Starts({}, kNone),
        // The last of --window and --fullscreen wins.
        Starts({"--window"}, kWindow), Starts({"--fullscreen"}, kFullscreen),
        Starts({"--window", "--fullscreen"}, kFullscreen),
        Starts({"--fullscreen", "--window"}, kWindow),
        // A volume given is heard: it unmutes, unless --mute comes too, before or after.
        Starts({"--volume", "40"}, {{}, 40, false}), Starts({"--volume=0"}, {{}, 0, false}),
        Starts({"--volume", "100"}, {{}, 100, false}), Starts({"--volume=007"}, {{}, 7, false}),
        Starts({"--volume", "10", "--volume", "90"}, {{}, 90, false}),
        Starts({"--mute"}, {{}, {}, true}), Starts({"--mute", "--volume", "30"}, {{}, 30, true}),
        Starts({"--volume=30", "--mute", "--window"}, {false, 30, true}),
        // Help and version answer on standard output, and nothing after them is read.
        Prints({"--help"}, "Usage: haybop [OPTION]...\n"),
        Prints({"--window", "--help", "--no-such"}, "Usage: haybop [OPTION]...\n"),
        Prints({"--version"}, "haybop 1.0\n"), Prints({"--version", "--help"}, "haybop 1.0\n"),
        // Mistakes: one line naming what is wrong; the first one answers.
        Refuses({"--fulscreen"}, "unknown option '--fulscreen'"),
        Refuses({"-h"}, "unknown option '-h'"), Refuses({"--"}, "unknown option '--'"),
        Refuses({"--windowed=1"}, "unknown option '--windowed'"),
        Refuses({"--window", "--bogus", "--help"}, "unknown option '--bogus'"),
        Refuses({"play"}, "unexpected argument 'play'"),
        Refuses({"--window", "-"}, "unexpected argument '-'"),
        Refuses({""}, "unexpected argument ''"),
        Refuses({"--volume"}, "option '--volume' needs a value from 0 to 100"),
        Refuses({"--volume="}, "option '--volume' needs a value from 0 to 100"),
        Refuses({"--volume", "101"}, "option '--volume' takes 0 to 100, not '101'"),
        Refuses({"--volume", "-1"}, "option '--volume' takes 0 to 100, not '-1'"),
        Refuses({"--volume=+5"}, "option '--volume' takes 0 to 100, not '+5'"),
        Refuses({"--volume", "4 0"}, "option '--volume' takes 0 to 100, not '4 0'"),
        Refuses({"--volume", "99999999999999999999"},
                "option '--volume' takes 0 to 100, not '99999999999999999999'"),
        Refuses({"--volume", "--mute"}, "option '--volume' takes 0 to 100, not '--mute'"),
        Refuses({"--window=yes"}, "option '--window' takes no value"),
        Refuses({"--help=all"}, "option '--help' takes no value"),
        Refuses({"--mute=no"}, "option '--mute' takes no value"),
        // What the terminal would choke on is not echoed back to it.
        Refuses({"--\x1b[2J"}, "unknown option '--?[2J'"),
        Refuses({"--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
                "unknown option '--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'")));

TEST(HostOptionsTest, TheHelpNamesEveryOptionAndTheSettingsFile) {
  const HostCommand got = ParseHostOptions(std::vector<std::string_view>{"--help"}, kVersion);
  ASSERT_TRUE(got.answer);
  for (const char* piece : {"--fullscreen", "--window", "--volume N", "--mute", "--help",
                            "--version", "settings.conf"}) {
    EXPECT_NE(got.answer->text.find(piece), std::string::npos) << piece;
  }
  EXPECT_TRUE(got.answer->text.ends_with("\n"));
}

TEST(HostOptionsTest, ArgvSkipsTheProgramsName) {
  const char* argv[] = {"--mute", "--window", nullptr};
  EXPECT_EQ(ParseHostOptions(2, argv, kVersion).options, kWindow);
  EXPECT_FALSE(ParseHostOptions(1, argv, kVersion).answer);
}

TEST(HostOptionsTest, OptionsWinOverTheSettingsAndLeaveTheRest) {
  HostSettings remembered;
  remembered.fullscreen = false;
  remembered.windowWidth = 800;
  remembered.windowHeight = 600;
  remembered.volume = 40;
  remembered.muted = true;

  EXPECT_EQ(ApplyHostOptions(kNone, remembered), remembered);

  HostSettings expected = remembered;
  expected.fullscreen = true;
  expected.volume = 70;
  expected.muted = false;
  EXPECT_EQ(ApplyHostOptions({true, 70, false}, remembered), expected);

  expected = remembered;
  expected.muted = true;
  remembered.muted = false;
  EXPECT_EQ(ApplyHostOptions({{}, {}, true}, remembered), expected);
}

}  // namespace
}  // namespace haybop
