/*
 * Checks that the window and volume settings survive a trip through text and disk, and that bad
 * input yields a one-line reason. Text tests set ParseHostSettings against FormatHostSettings, and
 * path tests hand environment values to SettingsPathFor and SettingsPath. File tests run
 * SaveHostSettings and LoadHostSettings on path_, inside a temporary folder that SettingsFileTest
 * makes and removes. Link tests compare a Tree snapshot from before the save with one from after
 * it. Two tests fork a child, to cut saves short or to run them side by side, and a few cases skip
 * themselves when the user's rights don't allow them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "device/desktop/host_options.h"
#include "device/desktop/host_settings.h"

namespace haybop {
namespace {

namespace fs = std::filesystem;

// Nothing here checks ranges, so callers must keep to what the parser takes: 320x240 to
// 16384x16384 for the window and 0 to 100 for the volume.
HostSettings Windowed(int width, int height, int volume, bool muted) {
  HostSettings settings;
  settings.fullscreen = false;
  settings.windowWidth = width;
  settings.windowHeight = height;
  settings.volume = volume;
  settings.muted = muted;
  return settings;
}

// --- the text -----------------------------------------------------------

TEST(HostSettingsTextTest, RoundTrips) {
  HostSettings remembered;  // full screen, no window seen yet
  // Zero is the low end of the range and a real value, so it must come back as 0 and not be taken
  // for a missing volume.
  remembered.volume = 0;
  // Both ends of the window range, 320x240 and 16384x16384, are among the cases, so a limit on
  // which writer and parser disagree shows up here.
  for (const HostSettings& settings :
       {HostSettings{}, remembered, Windowed(960, 720, 40, false), Windowed(320, 240, 100, true),
        Windowed(16384, 16384, 7, false)}) {
    const ParsedSettings parsed = ParseHostSettings(FormatHostSettings(settings));
    // A refused text also yields default settings, so for HostSettings{} the comparison below
    // would pass even on a failure. The empty problem is what tells the two apart.
    EXPECT_EQ(parsed.problem, "");
    EXPECT_EQ(parsed.settings, settings) << FormatHostSettings(settings);
  }
}

// Pins the exact bytes, including the order of the keys. The file tests compare against
// FormatHostSettings itself, so a changed layout shows here and not there.
TEST(HostSettingsTextTest, IsACommentThenKeyValueLines) {
  EXPECT_EQ(FormatHostSettings(Windowed(960, 720, 40, false)),
            "# Haybop's window and volume, kept between runs; the game itself keeps nothing.\n"
            "fullscreen = no\n"
            "window = 960x720\n"
            "volume = 40\n"
            "muted = no\n");
}

// The volume line ends in spaces and a carriage return, yet must read as 25, so trimming has to
// take '\r' along with the blanks.
TEST(HostSettingsTextTest, ToleratesWhatAPersonWritesByHand) {
  const ParsedSettings parsed = ParseHostSettings(
      "\n  # my settings\r\n"
      "\tvolume=25   \r\n"
      "\n"
      "window   =  1024x768\n"
      "muted = yes");  // no newline at the end; fullscreen left out
  EXPECT_EQ(parsed.problem, "");
  HostSettings expected = Windowed(1024, 768, 25, true);
  // Windowed turned full screen off, but the text has no such key, so the default, on, applies.
  expected.fullscreen = true;
  EXPECT_EQ(parsed.settings, expected);
  EXPECT_EQ(ParseHostSettings("").settings, HostSettings{});
}

struct DamageCase {
  std::string text;
  std::string problem;
};

// gtest finds PrintTo through the namespace of its argument, so it must stay beside the type.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.problem;
}

class DamagedSettingsTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSettingsTest, AreRefusedWholeWithTheLineAndTheReason) {
  const ParsedSettings parsed = ParseHostSettings(GetParam().text);
  EXPECT_EQ(parsed.problem, GetParam().problem);
  // Nothing of a damaged file is taken, not even its good lines.
  EXPECT_EQ(parsed.settings, HostSettings{});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedSettingsTest,
    testing::Values(
        DamageCase{"volume = 40\nfullscreen\n", "line 2: expected 'key = value', not 'fullscreen'"},
        DamageCase{"= yes\n", "line 1: expected 'key = value', not '= yes'"},
        DamageCase{"volume = 40\nvolume = 50\n", "line 2: volume is given twice"},
        // An unknown key is skipped, but the file must still be ours.
        DamageCase{"colour = red\nvolume = 4O\n",
                   "line 2: volume must be a whole number from 0 to 100, not '4O'"},
        DamageCase{"volume = 101\n",
                   "line 1: volume must be a whole number from 0 to 100, not '101'"},
        DamageCase{"volume = -1\n",
                   "line 1: volume must be a whole number from 0 to 100, not '-1'"},
        DamageCase{"volume =\n", "line 1: volume must be a whole number from 0 to 100, not ''"},
        DamageCase{"volume = 4O\n",
                   "line 1: volume must be a whole number from 0 to 100, not '4O'"},
        DamageCase{"fullscreen = true\n", "line 1: fullscreen must be yes or no, not 'true'"},
        DamageCase{"muted = YES\n", "line 1: muted must be yes or no, not 'YES'"},
        DamageCase{"window = 960\n",
                   "line 1: window must be WIDTHxHEIGHT from 320x240 to 16384x16384, not '960'"},
        DamageCase{"window = 960x\n",
                   "line 1: window must be WIDTHxHEIGHT from 320x240 to 16384x16384, not '960x'"},
        DamageCase{"window = x720\n",
                   "line 1: window must be WIDTHxHEIGHT from 320x240 to 16384x16384, not 'x720'"},
        DamageCase{
            "window = 319x240\n",
            "line 1: window must be WIDTHxHEIGHT from 320x240 to 16384x16384, not '319x240'"},
        DamageCase{
            "window = 320x239\n",
            "line 1: window must be WIDTHxHEIGHT from 320x240 to 16384x16384, not '320x239'"},
        DamageCase{"window = 16385x720\n",
                   "line 1: window must be WIDTHxHEIGHT from 320x240 to 16384x16384, not "
                   "'16385x720'"},
        DamageCase{"window = 960x720x2\n",
                   "line 1: window must be WIDTHxHEIGHT from 320x240 to 16384x16384, not "
                   "'960x720x2'"},
        DamageCase{"window = 960 x 720\n",
                   "line 1: window must be WIDTHxHEIGHT from 320x240 to 16384x16384, not "
                   "'960 x 720'"},
        // A stray byte in the file is not sent to the terminal as it is.
        DamageCase{std::string("volume = 4\0\x1b", 12),
                   "line 1: volume must be a whole number from 0 to 100, not '4?"
                   "?'"}));

// skipped describes the first unknown line, while skippedLines counts them all, repeats included.
struct SkipCase {
  std::string text;
  HostSettings settings;
  std::string skipped;
  int skippedLines;
  std::string unknown;  // the lines skipped, kept for the next save
};

void PrintTo(const SkipCase& c, std::ostream* out) {
  *out << c.skipped;
}

class UnknownKeysTest : public testing::TestWithParam<SkipCase> {};

// A later version's key costs its own line, not the whole file.
TEST_P(UnknownKeysTest, AreSkippedAndTheGoodLinesKept) {
  const ParsedSettings parsed = ParseHostSettings(GetParam().text);
  // An unknown key is not damage, so problem stays empty and the notice goes into skipped instead.
  EXPECT_EQ(parsed.problem, "");
  EXPECT_EQ(parsed.settings, GetParam().settings);
  EXPECT_EQ(parsed.skipped, GetParam().skipped);
  EXPECT_EQ(parsed.skippedLines, GetParam().skippedLines);
  EXPECT_EQ(parsed.unknown, GetParam().unknown);
}

// Keys are case-sensitive, so 'Volume' is unknown. In the third text shader stands twice and
// counts twice, which with scale makes 3 lines; a repeated known key would be refused. The escape
// byte becomes '?' in the message but stays raw in unknown, so that a save can write the line back
// unaltered.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnknownKeysTest,
    testing::Values(SkipCase{"fullscreen = no\nwindow = 800x600\n# fine\ncolour = red\n"
                             "volume = 40\nmuted = yes\n",
                             Windowed(800, 600, 40, true), "line 4: unknown key 'colour'", 1,
                             "colour = red\n"},
                    SkipCase{"Volume = 40\n", HostSettings{}, "line 1: unknown key 'Volume'", 1,
                             "Volume = 40\n"},
                    SkipCase{"shader = crt\nvolume = 30\nshader = crt\nscale = 3\n",
                             [] {
                               HostSettings s;
                               s.volume = 30;
                               return s;
                             }(),
                             "line 1: unknown key 'shader'", 3,
                             "shader = crt\nshader = crt\nscale = 3\n"},
                    SkipCase{"\x1b[2J = 1\nmuted = no\n", HostSettings{},
                             "line 1: unknown key '?[2J'", 1, "\x1b[2J = 1\n"},
                    // Spaces around a line go; the line itself stays as it was.
                    SkipCase{"  scale  =  3 \r\n", HostSettings{}, "line 1: unknown key 'scale'", 1,
                             "scale  =  3\n"}));

// --- where the file lives -----------------------------------------------

struct PathCase {
  // Null means the variable is unset, as distinct from set to an empty string. path is nullopt
  // where neither value gives an absolute folder.
  const char* xdgConfigHome;
  const char* home;
  std::optional<std::string> path;
};

// Streaming a null char pointer is undefined behaviour, so an unset variable is printed as a word.
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << "XDG_CONFIG_HOME=" << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)")
       << " HOME=" << (c.home ? c.home : "(unset)");
}

class SettingsPathTest : public testing::TestWithParam<PathCase> {};

// SettingsPathFor takes both values as arguments, so these cases run without touching the
// environment of the test process.
TEST_P(SettingsPathTest, FollowsTheXdgRules) {
  EXPECT_EQ(SettingsPathFor(GetParam().xdgConfigHome, GetParam().home), GetParam().path);
}

// Slashes are not doubled: '/cfg/' gives '/cfg/haybop/settings.conf' and '/' gives
// '/haybop/settings.conf'. With 'cfg' and '/home/dan/' the relative first value is dropped and the
// home folder supplies '/home/dan/.config'. With 'cfg' and 'home/dan' neither is absolute, so
// there is no path.
INSTANTIATE_TEST_SUITE_P(
    Environments, SettingsPathTest,
    testing::Values(PathCase{"/cfg", "/home/dan", "/cfg/haybop/settings.conf"},
                    PathCase{"/cfg/", "/home/dan", "/cfg/haybop/settings.conf"},
                    PathCase{"/", "/home/dan", "/haybop/settings.conf"},
                    // Unset, empty or relative: the default under the home folder.
                    PathCase{nullptr, "/home/dan", "/home/dan/.config/haybop/settings.conf"},
                    PathCase{"", "/home/dan", "/home/dan/.config/haybop/settings.conf"},
                    PathCase{"cfg", "/home/dan/", "/home/dan/.config/haybop/settings.conf"},
                    PathCase{"./cfg", "/", "/.config/haybop/settings.conf"},
                    // No absolute home: nowhere to keep them.
                    PathCase{nullptr, nullptr, std::nullopt}, PathCase{"", "", std::nullopt},
                    PathCase{"cfg", "home/dan", std::nullopt}));

// Sets an environment variable for one test and puts it back after.
class ScopedEnv {
 public:
  // Keeps the name as a pointer and uses it again in the destructor, so it must outlive the
  // object, as string literals do. A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old text is copied because the pointer from getenv can go stale once setenv or unsetenv
    // runs.
    if (const char* old = std::getenv(name)) old_ = old;
    value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  }
  // An empty old_ means the variable was not set before. One that was set to an empty string holds
  // a value here and is put back as such.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Shares its suite name with the parameterized tests above without a clash, since gtest registers
// those as Environments/SettingsPathTest.
TEST(SettingsPathTest, ReadsTheEnvironment) {
  const ScopedEnv home("HOME", "/home/stan");
  {
    const ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(SettingsPath(), "/tmp/cfg/haybop/settings.conf");
  }
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // deduce.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
    const ScopedEnv unset("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(SettingsPath(), "/home/stan/.config/haybop/settings.conf") << (xdg ? xdg : "unset");
  }
}

// --- the file -----------------------------------------------------------

// Every test gets a folder of its own, removed after it.
class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "haybop-settings-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so pattern names the real
    // folder only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The haybop folder itself is not made here, so tests can see what happens without it; Write
    // and the save create it.
    path_ = (root_ / "haybop" / "settings.conf").string();
  }
  void TearDown() override {
    std::error_code ignored;
    // Rights come back from the outside in: without search permission on root_, exists() below
    // would throw, and remove_all could not empty a closed folder.
    fs::permissions(root_, fs::perms::owner_all, ignored);
    if (fs::exists(root_ / "haybop"))
      fs::permissions(root_ / "haybop", fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }

  // ofstream creates a file but no folders, so the parent comes first. The stream is a temporary,
  // closed at the end of its statement, so a load that follows sees the full text.
  void Write(const std::string& text) {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << text;
  }
  // A file that can't be opened reads as an empty string, so a comparison with real settings text
  // still fails.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Lists the folder in full, so a temporary file left by a save shows up beside settings.conf.
  // The set makes the result independent of directory order.
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path root_;
  std::string path_;
};

TEST_F(SettingsFileTest, AMissingFileOrFolderIsNoProblem) {
  LoadedSettings loaded = LoadHostSettings(path_);
  EXPECT_FALSE(loaded.found);
  EXPECT_EQ(loaded.problem, "");
  EXPECT_EQ(loaded.settings, HostSettings{});
  EXPECT_FALSE(fs::exists(root_ / "haybop")) << "reading created the folder";
  // Now the folder exists and just the file is missing; both states must read as nothing saved
  // yet, without a complaint.
  fs::create_directory(root_ / "haybop");
  loaded = LoadHostSettings(path_);
  EXPECT_FALSE(loaded.found);
  EXPECT_EQ(loaded.problem, "");
}

TEST_F(SettingsFileTest, SavesCreatingTheFoldersPrivateAndLoadsBack) {
  // Two folder levels are missing here. The save must make both, and the loop below wants 0700 on
  // each, not just on the inner one.
  path_ = (root_ / "config" / "haybop" / "settings.conf").string();
  const HostSettings settings = Windowed(1024, 768, 35, true);
  EXPECT_EQ(SaveHostSettings(path_, settings), std::nullopt);
  for (const fs::path& folder : {root_ / "config", root_ / "config" / "haybop"}) {
    // The struct keyword is needed because the function stat hides the type of the same name.
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0) << folder;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_EQ(Read(path_), FormatHostSettings(settings));
  EXPECT_EQ(Names(root_ / "config" / "haybop"), std::set<std::string>{"settings.conf"});
  const LoadedSettings loaded = LoadHostSettings(path_);
  EXPECT_TRUE(loaded.found);
  EXPECT_EQ(loaded.problem, "");
  EXPECT_EQ(loaded.settings, settings);
}

// The old file is over 3000 bytes and the new text far shorter, so a save that wrote over the
// start without cutting off the rest would leave '#' bytes for Read to find.
TEST_F(SettingsFileTest, ASaveReplacesTheOldFileWhole) {
  Write("# a long old file\n" + std::string(3000, '#') + "\nvolume = 10\n");
  const HostSettings settings = Windowed(640, 480, 90, false);
  EXPECT_EQ(SaveHostSettings(path_, settings), std::nullopt);
  EXPECT_EQ(Read(path_), FormatHostSettings(settings));
  EXPECT_EQ(Names(root_ / "haybop"), std::set<std::string>{"settings.conf"});
}

TEST_F(SettingsFileTest, AFailedSaveSaysWhyAndLeavesNoTemporaryFile) {
  // A folder in the file's place is not replaced.
  fs::create_directories(fs::path(path_) / "inside");
  const std::optional<std::string> problem = SaveHostSettings(path_, Windowed(800, 600, 50, false));
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem,
            "not saving the settings: '" + path_ + "' is not a regular file; it is left as it is");
  // The one name is the folder standing in the file's place; a second would be a temporary file
  // from the refused save.
  EXPECT_EQ(Names(root_ / "haybop"), std::set<std::string>{"settings.conf"});
  EXPECT_TRUE(fs::is_directory(path_));
}

// A regular file called haybop blocks the folder, so the system's ENOTDIR text ends the message.
// The file in the way must still be there afterwards.
TEST_F(SettingsFileTest, AFolderThatCannotBeMadeIsNamed) {
  std::ofstream(root_ / "haybop") << "a file where the folder goes\n";
  const std::optional<std::string> problem = SaveHostSettings(path_, HostSettings{});
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, "cannot save the settings in '" + path_ + "': Not a directory");
  EXPECT_EQ(Names(root_), std::set<std::string>{"haybop"});
}

TEST_F(SettingsFileTest, ADamagedFileIsIgnoredNamingTheFileAndTheLine) {
  Write("# hand-edited\nvolume = 40\nwindow = big\n");
  const LoadedSettings loaded = LoadHostSettings(path_);
  EXPECT_FALSE(loaded.found);
  EXPECT_EQ(loaded.settings, HostSettings{});
  EXPECT_EQ(loaded.problem, "'" + path_ +
                                "': line 3: window must be WIDTHxHEIGHT from 320x240 to "
                                "16384x16384, not 'big'");
}

TEST_F(SettingsFileTest, OnlyARegularFileIsRead) {
  fs::create_directories(path_);
  EXPECT_EQ(LoadHostSettings(path_).problem, "'" + path_ + "': not a regular file");
  // fs::remove deletes a folder only while it is empty, which this one still is, and so frees the
  // name for the FIFO.
  fs::remove(path_);
  // A FIFO would block a plain open until someone writes to it.
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  const LoadedSettings loaded = LoadHostSettings(path_);
  EXPECT_EQ(loaded.problem, "'" + path_ + "': not a regular file");
  EXPECT_EQ(loaded.settings, HostSettings{});
}

TEST_F(SettingsFileTest, ATooLargeFileIsIgnored) {
  // A valid file of exactly the largest size is read...
  std::string text = "volume = 30\n";
  // Pads with one comment line, which keeps the text valid so that size alone decides. The volume
  // line is 12 bytes, so with a limit of 4096 this adds 4083 '#' and a newline: 4083 + 1 + 12 =
  // 4096.
  text.insert(0, std::string(kMaxSettingsBytes - text.size() - 1, '#') + "\n");
  ASSERT_EQ(text.size(), kMaxSettingsBytes);
  Write(text);
  EXPECT_EQ(LoadHostSettings(path_).settings.volume, 30);
  // ...and one byte more is not.
  Write(text + "\n");
  const LoadedSettings loaded = LoadHostSettings(path_);
  EXPECT_FALSE(loaded.found);
  EXPECT_EQ(loaded.settings, HostSettings{});
  EXPECT_EQ(loaded.problem, "'" + path_ + "': larger than 4096 bytes, not a settings file");
}

TEST_F(SettingsFileTest, AnUnreachableFileIsIgnoredWithTheReason) {
  // A file where a folder should be makes the path unreadable for anyone, root too.
  std::ofstream(root_ / "haybop") << "not a folder\n";
  const LoadedSettings loaded = LoadHostSettings(path_);
  EXPECT_FALSE(loaded.found);
  // A path blocked by a file is reported, whereas a file or folder that simply doesn't exist gives
  // an empty problem.
  EXPECT_EQ(loaded.problem, "'" + path_ + "': cannot read it (Not a directory)");
}

TEST_F(SettingsFileTest, AFileWithoutReadPermissionIsIgnoredWithTheReason) {
  Write("volume = 30\n");
  fs::permissions(path_, fs::perms::none);
  // Tries the open itself instead of asking for the user id, since what counts is whether this
  // process is held to the file's mode. If it isn't, the load would succeed and the checks below
  // could not hold.
  if (const int fd = open(path_.c_str(), O_RDONLY); fd >= 0) {
    close(fd);
    GTEST_SKIP() << "this user reads files whatever their permissions (root)";
  }
  const LoadedSettings loaded = LoadHostSettings(path_);
  EXPECT_FALSE(loaded.found);
  EXPECT_EQ(loaded.problem, "'" + path_ + "': cannot read it (Permission denied)");
}

TEST_F(SettingsFileTest, TheCommandLineWinsOverTheFile) {
  Write("fullscreen = no\nwindow = 800x600\nvolume = 40\nmuted = yes\n");
  const LoadedSettings loaded = LoadHostSettings(path_);
  ASSERT_TRUE(loaded.found);
  const std::string_view args[] = {"--fullscreen", "--volume", "70"};
  const HostCommand command = ParseHostOptions(args, "1.0");
  ASSERT_FALSE(command.answer);
  const HostSettings started = ApplyHostOptions(command.options, loaded.settings);
  EXPECT_TRUE(started.fullscreen);
  EXPECT_EQ(started.volume, 70);
  // The file says muted and the arguments never mention muting, yet the game starts with sound,
  // since a volume was asked for on the command line.
  EXPECT_FALSE(started.muted);
  // The window keeps its remembered size for Alt+Enter.
  EXPECT_EQ(started.windowWidth, 800);
  EXPECT_EQ(started.windowHeight, 600);
}

// An earlier version saving must not cost a later one its own keys.
TEST_F(SettingsFileTest, ALaterVersionsLinesOutliveASave) {
  Write("fullscreen = no\nshader = crt\nvolume = 40\nscale = 3\n");
  const LoadedSettings loaded = LoadHostSettings(path_);
  ASSERT_TRUE(loaded.found);
  // Only the first unknown line is named; the second, scale, is covered by the count.
  EXPECT_EQ(loaded.skipped,
            "'" + path_ + "': skipping line 2: unknown key 'shader' (and 1 more unknown key)");
  const HostSettings settings = Windowed(1024, 768, 70, false);
  // The unknown lines travel through the caller: the load returns them and the save takes them as
  // its third argument, writing them after our keys in their old order. A save called without them
  // drops them.
  EXPECT_EQ(SaveHostSettings(path_, settings, loaded.unknown), std::nullopt);
  EXPECT_EQ(Read(path_), FormatHostSettings(settings) + "shader = crt\nscale = 3\n");
  const LoadedSettings again = LoadHostSettings(path_);
  EXPECT_EQ(again.settings, settings);
  // The second load returns the same lines, so repeated saves neither lose nor double them.
  EXPECT_EQ(again.unknown, loaded.unknown);
}

TEST_F(SettingsFileTest, KeptLinesNeverMakeTheFileTooLargeToRead) {
  // As many unknown lines as fit in a file that is read, with few of ours...
  std::string unknown;
  while (unknown.size() + 16 < kMaxSettingsBytes) unknown += "later = 1234567\n";
  // Each unknown line is 16 bytes and the loop stops at 255 of them, 4080 bytes. With the 11 bytes
  // of the volume line the file has 4091, within the limit of 4096; substr would cut at 4084 and
  // so removes nothing.
  Write("volume = 5\n" + unknown.substr(0, kMaxSettingsBytes - 12));
  const LoadedSettings loaded = LoadHostSettings(path_);
  ASSERT_TRUE(loaded.found) << loaded.problem;
  // ...do not fit beside all of ours: the save keeps ours alone.
  const HostSettings settings = Windowed(1024, 768, 70, true);
  EXPECT_EQ(SaveHostSettings(path_, settings, loaded.unknown), std::nullopt);
  // The comment and all four keys beside 4080 kept bytes would pass 4096, and the next load would
  // then refuse the file, our settings with it. So the unknown lines are given up.
  EXPECT_EQ(Read(path_), FormatHostSettings(settings));
  EXPECT_TRUE(LoadHostSettings(path_).found);
}

// --- links ----------------------------------------------------------------

// Where a link in the settings file's place leads, and whether a save
// writes through it.
struct LinkCase {
  // Becomes the gtest name of the case, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Makes what the link leads to under root and gives the link's target;
  // nothing when the case cannot be made here.
  std::optional<fs::path> (*make)(const fs::path& root);
  // When this is true no refusal is expected, and why stays empty and unread.
  bool followed;
  std::string why;  // the end of the refusal, after "is a link to 'TARGET', "
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

// Unlike Write, this makes no folders, so the link test creates dotfiles before it calls make.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One known key after a comment is enough for a linked file to count as settings.
constexpr char kOldSettings[] = "# mine\nvolume = 10\n";

// The lambdas capture nothing, which lets them convert to the plain function pointer in LinkCase;
// what they need comes in through root.
const LinkCase kLinkCases[] = {
    {"AFileOfMineThatReadsAsSettings",
     [](const fs::path& root) -> std::optional<fs::path> {
       WriteFile(root / "dotfiles" / "haybop.conf", kOldSettings);
       return root / "dotfiles" / "haybop.conf";
     },
     true, ""},
    {"ALaterVersionsFileOfMine",
     [](const fs::path& root) -> std::optional<fs::path> {
       // The unknown key comes first, so an unfamiliar line must not make the file foreign. It is
       // not expected to survive, because the link test saves without passing kept lines.
       WriteFile(root / "dotfiles" / "haybop.conf", "shader = crt\nmuted = yes\n");
       return root / "dotfiles" / "haybop.conf";
     },
     true, ""},
    {"ALinkToALinkToMySettings",
     [](const fs::path& root) -> std::optional<fs::path> {
       WriteFile(root / "dotfiles" / "real.conf", kOldSettings);
       // path_ will point at this inner link; the save must reach real.conf and leave both links
       // in place.
       fs::create_symlink(root / "dotfiles" / "real.conf", root / "dotfiles" / "haybop.conf");
       return root / "dotfiles" / "haybop.conf";
     },
     true, ""},
    // What a link aimed at a system file finds: it must not become our settings.
    {"AFileThatIsNotSettings",
     [](const fs::path& root) -> std::optional<fs::path> {
       WriteFile(root / "dotfiles" / "passwd", "root:x:0:0:root:/root:/bin/bash\n");
       return root / "dotfiles" / "passwd";
     },
     false, "which is not a settings file"},
    {"AnEmptyFile",
     [](const fs::path& root) -> std::optional<fs::path> {
       // An empty text reads as the defaults, which says nothing about what the file is for, so it
       // must not count as settings.
       WriteFile(root / "dotfiles" / "empty", "");
       return root / "dotfiles" / "empty";
     },
     false, "which is not a settings file"},
    {"OnlyComments",
     [](const fs::path& root) -> std::optional<fs::path> {
       // The key stands behind '#', so this is a comment and no sign of a settings file.
       WriteFile(root / "dotfiles" / "notes", "# volume = 10\n");
       return root / "dotfiles" / "notes";
     },
     false, "which is not a settings file"},
    {"AnotherUsersSettings",
     [](const fs::path& root) -> std::optional<fs::path> {
       const fs::path file = root / "dotfiles" / "theirs.conf";
       // The text is the one accepted in the first case, so the owner alone leads to the refusal.
       WriteFile(file, kOldSettings);
       // Only root can give a file away; elsewhere the case cannot be made.
       if (chown(file.c_str(), 65534, 65534) != 0) return std::nullopt;
       return file;
     },
     false, "another user's file"},
    {"AFolder", [](const fs::path& root) -> std::optional<fs::path> { return root / "dotfiles"; },
     false, "a folder"},
    {"AFifo",
     [](const fs::path& root) -> std::optional<fs::path> {
       // A plain open of a FIFO can wait for a partner, so a save that opened the target before
       // looking at its type could hang here.
       if (mkfifo((root / "dotfiles" / "fifo").c_str(), 0600) != 0) return std::nullopt;
       return root / "dotfiles" / "fifo";
     },
     false, "not a regular file"},
    // A device of the test's own: a save that went wrong must not be able
    // to replace the machine's.
    {"ADevice",
     [](const fs::path& root) -> std::optional<fs::path> {
       const fs::path node = root / "dotfiles" / "null";
       // Making a device node takes privilege; for an ordinary user mknod fails and the case is
       // skipped.
       if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::nullopt;
       return node;
     },
     false, "not a regular file"},
};

// Adds the parameter through WithParamInterface because SettingsFileTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class SettingsLinkTest : public SettingsFileTest, public testing::WithParamInterface<LinkCase> {};

// Everything under a folder, with each regular file's text: what a save
// may have changed.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // Links are tested first because is_regular_file follows them: a link to a file would
    // otherwise be recorded with its target's text, and replacing it by a copy would go unnoticed.
    if (entry.is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    } else {
      // Folders, FIFOs and devices are recorded by presence alone; reading a FIFO here would
      // block.
      tree[name] = "(not a file)";
    }
  }
  return tree;
}

TEST_P(SettingsLinkTest, ASaveWritesThroughALinkOnlyToSettingsOfMine) {
  const LinkCase& c = GetParam();
  fs::create_directories(root_ / "dotfiles");
  fs::create_directories(root_ / "haybop");
  const std::optional<fs::path> target = c.make(root_);
  if (!target) GTEST_SKIP() << "this user cannot make the case";
  fs::create_symlink(*target, path_);
  // Taken once the target and the link both exist, so that the save is the one thing between the
  // two snapshots.
  const std::map<std::string, std::string> before = Tree(root_);

  const HostSettings settings = Windowed(800, 600, 50, false);
  const std::optional<std::string> problem = SaveHostSettings(path_, settings);

  // The link itself stays either way, and nothing is left beside anything.
  std::map<std::string, std::string> expected = before;
  if (c.followed) {
    EXPECT_EQ(problem, std::nullopt);
    // Follows the chain to its end: for a link to a link the entry that changes is real.conf,
    // while haybop.conf keeps its '-> ' text. root_ is resolved too, because the temporary folder
    // may itself be reached through a link and lexically_relative compares names without looking
    // at the disk.
    const fs::path written = fs::canonical(*target);
    expected[written.lexically_relative(fs::canonical(root_)).string()] =
        FormatHostSettings(settings);
    struct stat status {};
    ASSERT_EQ(stat(written.c_str(), &status), 0);
    // The written file must end up with mode 0600, whatever mode WriteFile gave it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
  } else {
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, "not saving the settings: '" + path_ + "' is a link to '" +
                            fs::canonical(*target).string() + "', " + c.why +
                            "; it is left as it is");
  }
  // One comparison covers a changed target, a replaced link and a temporary file left in either
  // folder, for followed and refused links alike.
  EXPECT_EQ(Tree(root_), expected);
}

INSTANTIATE_TEST_SUITE_P(Targets, SettingsLinkTest, testing::ValuesIn(kLinkCases),
                         [](const testing::TestParamInfo<LinkCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(SettingsFileTest, ALinkToNothingIsNotFollowed) {
  fs::create_directories(root_ / "haybop");
  // Followed, a link to nothing would make a new file wherever it points.
  fs::create_symlink(root_ / "dotfiles" / "haybop.conf", path_);
  const std::optional<std::string> problem = SaveHostSettings(path_, HostSettings{});
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, "not saving the settings: '" + path_ +
                          "' is a link to nothing that can be reached (No such file or "
                          "directory); it is left as it is");
  // dotfiles was never made, so its presence would mean that the save had followed the link and
  // created the way to it.
  EXPECT_FALSE(fs::exists(root_ / "dotfiles"));
  EXPECT_TRUE(fs::is_symlink(path_));
}

// --- a save cut short -------------------------------------------------------

TEST_F(SettingsFileTest, WhatAKilledSaveLeftIsClearedByTheNext) {
  fs::create_directories(root_ / "haybop");
  // A process saving over and over, killed at some moment: sooner or later
  // in the middle of a save, with its new file made and not yet renamed.
  bool leftOver = false;
  for (int round = 0; round < 500 && !leftOver; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it can't fall through into the rest of the test; the
      // signal from the parent ends it.
      for (int volume = 0;; volume = (volume + 1) % 100) {
        SaveHostSettings(path_, Windowed(800, 600, volume, false));
      }
    }
    // The pause steps from 0.1 ms in round 0 to 1.9 ms in round 9 and then starts over, so that
    // the kill lands at different points of a save.
    const timespec pause{0, (round % 10) * 200'000L + 100'000L};
    nanosleep(&pause, nullptr);
    // SIGKILL can't be caught, so no code of the child runs to tidy up its half-made file.
    kill(child, SIGKILL);
    // Once the child is reaped its files no longer change and its locks are gone, so the listing
    // below is settled.
    waitpid(child, nullptr, 0);
    // Two names mean settings.conf and a leftover beside it. A child killed during the very first
    // save may leave one name alone, which doesn't count, and the loop goes on.
    leftOver = Names(root_ / "haybop").size() > 1;
  }
  ASSERT_TRUE(leftOver) << "no save was ever cut short";
  const HostSettings settings = Windowed(1024, 768, 20, true);
  EXPECT_EQ(SaveHostSettings(path_, settings), std::nullopt);
  EXPECT_EQ(Names(root_ / "haybop"), std::set<std::string>{"settings.conf"});
  EXPECT_EQ(Read(path_), FormatHostSettings(settings));
}

// A save that waited a second for the folder and went on without it still
// has its new file: the next save clears only files nobody holds, those a
// killed run left, and never one whose maker is still writing it.
TEST_F(SettingsFileTest, ASaveClearsWhatKilledRunsLeftButNotAFileBeingWritten) {
  fs::create_directories(root_ / "haybop");
  const std::string live = "settings.conf.saving-Live01";
  const std::string dead = "settings.conf.saving-Dead01";
  const int writing = open((root_ / "haybop" / live).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(writing, 0);
  // A flock lock belongs to the open file, not to the process, so the save's own open of this file
  // conflicts with it even though both run in this test. A POSIX fcntl lock would not, as it is
  // held per process.
  ASSERT_EQ(flock(writing, LOCK_EX), 0);
  // The stream closes at the end of this statement and takes no lock, so this file looks like one
  // whose maker has died.
  std::ofstream(root_ / "haybop" / dead) << "volume = 3\n";
  const HostSettings settings = Windowed(1024, 768, 20, true);
  EXPECT_EQ(SaveHostSettings(path_, settings), std::nullopt);
  EXPECT_EQ(Names(root_ / "haybop"), (std::set<std::string>{"settings.conf", live}));
  // Closing the descriptor drops the lock, so the next save may clear this file as well.
  close(writing);
  EXPECT_EQ(SaveHostSettings(path_, settings), std::nullopt);
  EXPECT_EQ(Names(root_ / "haybop"), std::set<std::string>{"settings.conf"});
  EXPECT_EQ(Read(path_), FormatHostSettings(settings));
}

TEST_F(SettingsFileTest, TwoGamesSavingAtOnceLeaveOneWholeFile) {
  const HostSettings mine = Windowed(800, 600, 10, false);
  const HostSettings theirs = Windowed(1024, 768, 90, true);
  // Stops at the first save that reports a problem and returns 1, a value the child can pass on as
  // its exit status.
  const auto saveMany = [this](const HostSettings& settings) {
    for (int i = 0; i < 300; ++i) {
      if (SaveHostSettings(path_, settings)) return 1;
    }
    return 0;
  };
  // Nobody has made the haybop folder yet, so the two processes may also meet while creating it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child here: returning would run TearDown, which deletes the folder in use by
  // the parent, and then the remaining tests a second time. A failed EXPECT in the child would not
  // reach the parent, hence the exit status.
  if (child == 0) _exit(saveMany(theirs));
  // Neither clears away the other's new file while it is being written.
  EXPECT_EQ(saveMany(mine), 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Names(root_ / "haybop"), std::set<std::string>{"settings.conf"});
  const std::string text = Read(path_);
  // Which process saves last is left to chance, so either text is right, but a mix of the two is
  // not.
  EXPECT_TRUE(text == FormatHostSettings(mine) || text == FormatHostSettings(theirs)) << text;
}

// --- outside text in the messages -------------------------------------------

TEST_F(SettingsFileTest, APathIsQuotedInEveryMessage) {
  // A newline or an escape in XDG_CONFIG_HOME must not split the one line
  // or reach the terminal.
  const fs::path odd = root_ / "new\nline\x1b[2J";
  path_ = (odd / "haybop" / "settings.conf").string();
  // The newline and the escape byte each turn into one '?', while the printable '[2J' stays.
  const std::string shown = "'" + (root_ / "new?line?[2J").string() + "/haybop/settings.conf'";
  // From here path_ is in turn a damaged file, a file with an unknown key, a folder and a dangling
  // link, so that each kind of message is produced once with the odd path in it.
  Write("volume = loud\n");
  const std::string damaged = LoadHostSettings(path_).problem;
  Write("colour = red\nvolume = 20\n");
  const std::string skipped = LoadHostSettings(path_).skipped;
  fs::remove(path_);
  fs::create_directory(path_);
  const std::string notAFile = LoadHostSettings(path_).problem;
  // If the save reported nothing, value_or gives an empty string, and the search for the path
  // below fails with a plain message.
  const std::string notSaved = SaveHostSettings(path_, HostSettings{}).value_or("");
  fs::remove(path_);
  fs::create_symlink(odd / "gone", path_);
  const std::string link = SaveHostSettings(path_, HostSettings{}).value_or("");
  for (const std::string& message : {damaged, skipped, notAFile, notSaved, link}) {
    EXPECT_NE(message.find(shown), std::string::npos) << message;
    EXPECT_EQ(message.find_first_of("\n\x1b"), std::string::npos) << message;
  }
  // With a single unknown line there is no 'more' part after the key.
  EXPECT_EQ(skipped, shown + ": skipping line 1: unknown key 'colour'");
}

}  // namespace
}  // namespace haybop
