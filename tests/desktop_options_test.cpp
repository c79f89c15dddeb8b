/*
 * Checks that a command line turns into either options to start with or an answer to print, that
 * the answer reaches the right stream with the right status, and that options are laid over
 * remembered settings. A table of command lines, built by three small helpers, drives one
 * parameterized test that compares the parser's result with the expected one. The tests after it
 * look at the help text, write answers into real C files and read them back, and end with the
 * merge into the settings. The write failures come from /dev/full, so the system running these
 * tests has to provide that device.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "device/desktop/host_options.h"

namespace haybop {
namespace {

// The parser is handed this version, which is why the table expects "haybop 1.0" from --version.
constexpr std::string_view kVersion = "1.0";

using Stream = HostAnswer::Stream;

// One command line and what must come of it. The flag answers picks the half that counts: when
// false only options is compared, when true only stream, text and status. The helpers below fill
// the fields by position, so their order here matters.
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

// Leaves answers false, so the stream, text and status keep defaults the test doesn't look at.
OptionsCase Starts(std::vector<std::string_view> args, HostOptions options) {
  OptionsCase c;
  c.args = std::move(args);
  c.options = options;
  return c;
}
// Wraps the bare complaint in what surrounds it on the terminal: "unknown option '-x'" is expected
// as "haybop: unknown option '-x' (try --help)" and a newline, on standard error with status 2.
OptionsCase Refuses(std::vector<std::string_view> args, std::string line) {
  return {
      std::move(args), {}, true, Stream::kStandardError, "haybop: " + line + " (try --help)\n", 2};
}
// An answer that was asked for, so it goes to standard output with status 0. A text beginning with
// "Usage:" is compared as a beginning only, other texts in full.
OptionsCase Prints(std::vector<std::string_view> args, std::string text) {
  return {std::move(args), {}, true, Stream::kStandardOutput, std::move(text), 0};
}

// GoogleTest finds this by argument-dependent lookup when it describes a case, so it has to stay
// in the same namespace as OptionsCase. Without it a failing case would be shown as raw bytes or
// the like instead of a command line.
void PrintTo(const OptionsCase& c, std::ostream* out) {
  *out << "haybop";
  for (const std::string_view arg : c.args) {
    *out << " '";
    for (const char ch : arg) {
      // Bytes outside printable ASCII are written as hex, so the escape character in one case
      // comes out as \x1b and can't act on the terminal. Where char is signed, a byte above 0x7F
      // is negative and fails the first comparison; the mask then cuts its sign extension back to
      // eight bits.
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
  // This has to be an ASSERT: the lines further down reach into the answer, which is only there
  // when the two sides agree.
  ASSERT_EQ(got.answer.has_value(), c.answers);
  if (!c.answers) {
    EXPECT_EQ(got.options, c.options);
    return;
  }
  EXPECT_EQ(got.answer->stream, c.stream);
  EXPECT_EQ(got.answer->status, c.status);
  // The table holds just the first line of the help, so rewording the rest doesn't touch these
  // cases.
  if (c.text.starts_with("Usage:")) {
    EXPECT_TRUE(got.answer->text.starts_with(c.text)) << got.answer->text;
  } else {
    EXPECT_EQ(got.answer->text, c.text);
  }
}

// An empty field means the option was not given, which is not the same as false: laid over
// remembered settings that are muted, an empty mute leaves them muted, while false unmutes them.
// The fields are, in order, fullscreen, volume, mute and the replay.
constexpr HostOptions kNone{};
constexpr HostOptions kWindow{false, {}, {}};
constexpr HostOptions kFullscreen{true, {}, {}};

// Arguments are read from left to right and the first one that calls for an answer ends the
// reading: --window --help --no-such prints the help, while --window --bogus --help refuses
// --bogus. An option that needs a value takes the next argument whatever it looks like, so
// --volume --mute complains of the value '--mute', and --replay -b plays '-b'.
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
        // A replay to watch: a file, or the newest; the last one given.
        Starts({"--replay", "match.replay"}, {{}, {}, {}, "match.replay"}),
        Starts({"--replay=last", "--window"}, {false, {}, {}, "last"}),
        Starts({"--replay", "a", "--replay", "-b"}, {{}, {}, {}, "-b"}),
        // Help and version answer on standard output, and nothing after them is read.
        Prints({"--help"}, "Usage: haybop [OPTION]...\n"),
        Prints({"--window", "--help", "--no-such"}, "Usage: haybop [OPTION]...\n"),
        Prints({"--version"}, "haybop 1.0\n"), Prints({"--version", "--help"}, "haybop 1.0\n"),
        // Mistakes: one line naming what is wrong; the first one answers.
        Refuses({"--fulscreen"}, "unknown option '--fulscreen'"),
        Prints({"-h"}, "Usage: haybop [OPTION]...\n"),
        Prints({"--mute", "-h", "--no-such"}, "Usage: haybop [OPTION]...\n"),
        Refuses({"-h=1"}, "option '-h' takes no value"), Refuses({"-x"}, "unknown option '-x'"),
        Refuses({"--"}, "unknown option '--'"),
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
        Refuses({"--replay"}, "option '--replay' needs a file, or last"),
        Refuses({"--replay="}, "option '--replay' needs a file, or last"),
        Refuses({"--window=yes"}, "option '--window' takes no value"),
        Refuses({"--help=all"}, "option '--help' takes no value"),
        Refuses({"--mute=no"}, "option '--mute' takes no value"),
        // What the terminal would choke on is not echoed back to it.
        Refuses({"--\x1b[2J"}, "unknown option '--?[2J'"),
        Refuses({"--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
                "unknown option '--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'")));

// Only pieces are looked for, so the layout of the help is free to change. The list is kept by
// hand: a new option is covered here once its spelling is added.
TEST(HostOptionsTest, TheHelpNamesEveryOptionAndTheSettingsFile) {
  const HostCommand got = ParseHostOptions(std::vector<std::string_view>{"--help"}, kVersion);
  ASSERT_TRUE(got.answer);
  for (const char* piece :
       {"--fullscreen", "--window", "--volume N", "--volume=N", "--mute", "-h, --help", "--version",
        "settings.conf", "--replay FILE", "haybop/replays"}) {
    EXPECT_NE(got.answer->text.find(piece), std::string::npos) << piece;
  }
  EXPECT_TRUE(got.answer->text.ends_with("\n"));
}

// What the help says of --volume and --mute is what the parser does.
TEST(HostOptionsTest, TheHelpSaysMuteWinsOverVolumeInEitherOrder) {
  const HostCommand help = ParseHostOptions(std::vector<std::string_view>{"--help"}, kVersion);
  ASSERT_TRUE(help.answer);
  // The phrase is matched word for word, so a new wording in the help needs the same change here.
  EXPECT_NE(help.answer->text.find("unmuted unless --mute"), std::string::npos)
      << help.answer->text;
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--volume", "30", "--mute"},
        std::vector<std::string_view>{"--mute", "--volume=30"}}) {
    EXPECT_EQ(ParseHostOptions(args, kVersion).options, (HostOptions{{}, 30, true}));
  }
}

// An answer into a file, read back.
struct Printed {
  // Status comes first on purpose: Print fills this with a braced list and counts on the fields'
  // order.
  int status;
  std::string out, err;
};

// The rewind is needed because writing left the position at the end, and C also asks for a
// repositioning between writing to a stream and reading from it. The character is kept as an int
// so that a byte 0xFF is not mistaken for EOF.
std::string ReadBack(std::FILE* file) {
  std::string text;
  if (file == nullptr) return text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

// out or err is /dev/full when full says so, else a file of its own.
Printed Print(const HostAnswer& answer, bool outFull, bool errFull) {
  // The temporary file can be written and read, and vanishes when closed. Opening /dev/full works,
  // but writing to it fails with ENOSPC; a short text may sit in the stream's buffer until a
  // flush, so the failure can surface only then.
  std::FILE* out = outFull ? std::fopen("/dev/full", "w") : std::tmpfile();
  std::FILE* err = errFull ? std::fopen("/dev/full", "w") : std::tmpfile();
  EXPECT_NE(out, nullptr);
  EXPECT_NE(err, nullptr);
  // A braced list is evaluated from left to right, so the answer is written before either file is
  // read back. As arguments of an ordinary function call the order would be open, and the files
  // might be read while still empty. A full stream is not read, and counts as empty text.
  Printed printed{PrintAnswer(answer, out, err), outFull ? "" : ReadBack(out),
                  errFull ? "" : ReadBack(err)};
  std::fclose(out);
  std::fclose(err);
  return printed;
}

TEST(HostOptionsTest, AnAnswerThatCannotBeWrittenIsAFailure) {
  const std::string_view helpArgs[] = {"--help"};
  const HostAnswer help = *ParseHostOptions(helpArgs, kVersion).answer;
  const std::string_view versionArgs[] = {"--version"};
  const HostAnswer version = *ParseHostOptions(versionArgs, kVersion).answer;
  const std::string_view wrongArgs[] = {"--bogus"};
  const HostAnswer mistake = *ParseHostOptions(wrongArgs, kVersion).answer;
  // The words in parentheses are the system's message for ENOSPC.
  const std::string full = "haybop: cannot write to standard output (No space left on device)\n";

  struct Case {
    const HostAnswer& answer;
    bool outFull, errFull;
    Printed expected;
  };
  const Case cases[] = {
      {help, false, false, {0, help.text, ""}},
      {version, false, false, {0, "haybop 1.0\n", ""}},
      {help, true, false, {1, "", full}},
      {version, true, false, {1, "", full}},
      // Where even standard error is full, the status still says so.
      {help, true, true, {1, "", ""}},
      // A mistake is on standard error, and its status stays 2 either way.
      {mistake, false, false, {2, "", mistake.text}},
      {mistake, true, true, {2, "", ""}},
  };
  for (const Case& c : cases) {
    const Printed got = Print(c.answer, c.outFull, c.errFull);
    EXPECT_EQ(got.status, c.expected.status) << c.answer.text;
    EXPECT_EQ(got.out, c.expected.out);
    EXPECT_EQ(got.err, c.expected.err);
  }
}

TEST(HostOptionsTest, ArgvSkipsTheProgramsName) {
  // An option stands where the program's name belongs: were it read, the result would be muted and
  // differ from kWindow. With a count of 1 only that name is left, and nothing is answered.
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

  // With no option given, the settings must come back untouched, field by field.
  EXPECT_EQ(ApplyHostOptions(kNone, remembered), remembered);

  HostSettings expected = remembered;
  expected.fullscreen = true;
  expected.volume = 70;
  expected.muted = false;
  // Fullscreen, volume 70 and unmuted replace what was remembered, while the 800 by 600 window
  // stays.
  EXPECT_EQ(ApplyHostOptions({true, 70, false}, remembered), expected);

  expected = remembered;
  expected.muted = true;
  // Unmuted only after expected was copied, so the mute in the result can come from the option
  // alone. The volume must stay 40.
  remembered.muted = false;
  EXPECT_EQ(ApplyHostOptions({{}, {}, true}, remembered), expected);
}

}  // namespace
}  // namespace haybop
