// The desktop's replay folder: where it is, files written whole, the newest
// 50 kept and nothing else touched, the newest found, and every way a file
// can be wrong told in one line naming it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/desktop/replay_store.h"

namespace haybop {
namespace {

namespace fs = std::filesystem;

// A null pointer stands for a variable that is not set, as against one set to an empty text; no
// folder means that neither variable gives a usable place.
struct FolderCase {
  const char* xdg;
  const char* home;
  std::optional<std::string> folder;
};

TEST(ReplayStoreTest, FolderFollowsTheXdgRules) {
  // Only an absolute path counts, for either variable: an empty or relative first one falls back
  // to the home, and a relative home leaves no folder. A trailing slash is not doubled.
  const std::vector<FolderCase> cases = {
      {"/data", "/home/u", "/data/haybop/replays"},
      {"/data/", "/home/u", "/data/haybop/replays"},
      {"", "/home/u", "/home/u/.local/share/haybop/replays"},
      {"relative", "/home/u", "/home/u/.local/share/haybop/replays"},
      {nullptr, "/home/u/", "/home/u/.local/share/haybop/replays"},
      {nullptr, "/", "/.local/share/haybop/replays"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "home", std::nullopt},
  };
  for (const FolderCase& c : cases) {
    EXPECT_EQ(ReplaysFolderFor(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(ReplayStoreTest, NamesSortByAge) {
  EXPECT_EQ(ReplayFileName(0, 7), "19700101-000000-7.replay");
  // The name is in UTC: this time is 3832 seconds past midnight, which is 01:03:52.
  EXPECT_EQ(ReplayFileName(1798765432, 123), "20270101-010352-123.replay");
  // One second later sorts later although 99999 is the larger number, since the time stands first
  // in the name.
  EXPECT_LT(ReplayFileName(1798765432, 99999), ReplayFileName(1798765433, 1));
}

class ReplayFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "haybop-replays-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // mkdtemp writes the real name over the X's in pattern itself, so root_ is taken only
    // afterwards. The replay folder is not made here: saving has to make it, and tests that write
    // files into it directly make it first.
    root_ = pattern;
    folder_ = root_ + "/data/haybop/replays";
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  std::string root_, folder_;
};

// Kept in the exact form the writer gives, since a test reads it, writes it again and compares the
// two texts byte for byte.
const char* const kGood =
    "haybop-replay 1\ngame 1.0\nseed 5\nkey 3 0 0d\nturn 1 9 00000001 00000002\nend 1\n";

TEST_F(ReplayFolderTest, SavesWholeAndReadsBack) {
  ASSERT_EQ(SaveReplayFile(folder_, "a.replay", kGood), std::nullopt);
  // Saved again in its place, as after every turn.
  ASSERT_EQ(SaveReplayFile(folder_, "a.replay", kGood), std::nullopt);
  EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder_))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"a.replay"}) << "no file left half-way";
  const LoadedReplay loaded = LoadReplayFile(folder_ + "/a.replay");
  ASSERT_TRUE(loaded.replay) << loaded.problem;
  EXPECT_EQ(WriteReplay(*loaded.replay), kGood);
}

TEST_F(ReplayFolderTest, KeepsTheNewestFiftyAndNothingElseIsTouched) {
  fs::create_directories(folder_);
  // Times run from 1'000'000 to 1'000'052, so the three oldest, up to 1'000'002, must go.
  for (int i = 0; i < 53; ++i) Write(folder_ + "/" + ReplayFileName(1'000'000 + i, 1), kGood);
  Write(folder_ + "/notes.txt", "mine");
  // This name and the link's begin with 0 and sort before the 1 that starts the replays' names
  // here, so a cleanup going by name alone would remove them first. The link points at nothing,
  // which is why it is checked as a link and not by whether it exists.
  fs::create_directory(folder_ + "/0-folder.replay");
  fs::create_symlink(root_ + "/elsewhere", folder_ + "/0-link.replay");
  KeepNewestReplays(folder_);
  int replays = 0;
  for (const auto& e : fs::directory_iterator(folder_)) {
    replays += e.is_regular_file() && !e.is_symlink() && e.path().extension() == ".replay";
  }
  EXPECT_EQ(replays, 50);
  EXPECT_FALSE(fs::exists(folder_ + "/" + ReplayFileName(1'000'002, 1)));
  EXPECT_TRUE(fs::exists(folder_ + "/" + ReplayFileName(1'000'003, 1)));
  EXPECT_TRUE(fs::exists(folder_ + "/notes.txt"));
  EXPECT_TRUE(fs::is_directory(folder_ + "/0-folder.replay"));
  EXPECT_TRUE(fs::is_symlink(folder_ + "/0-link.replay"));
  EXPECT_EQ(NewestReplay(folder_), folder_ + "/" + ReplayFileName(1'000'052, 1));
  EXPECT_EQ(NewestReplay(root_), std::nullopt);
}

TEST_F(ReplayFolderTest, EveryBadFileIsOneLineNamingIt) {
  fs::create_directories(folder_);
  const std::string damaged = folder_ + "/damaged.replay";
  Write(damaged, "haybop-replay 1\ngame 1.0\nkey 3 0 0d\nkey 2 0 0d\nend 0\n");
  const std::string large = folder_ + "/large.replay";
  Write(large, "");
  // One byte over the limit. The file holds only zeros, so a complaint about its size shows that
  // the size is judged before the contents.
  fs::resize_file(large, kMaxReplayBytes + 1);
  const std::string other = folder_ + "/other.replay";
  Write(other, "haybop-replay 9\n");
  struct Case {
    std::string path, problem;
  };
  const std::vector<Case> cases = {
      {root_ + "/none.replay",
       "'" + root_ + "/none.replay': cannot read it (No such file or directory)"},
      {folder_, "'" + folder_ + "': not a replay (not a file)"},
      {damaged, "'" + damaged + "': damaged at line 4: a key out of order"},
      {large,
       "'" + large + "': too large for a replay (1048577 bytes; a replay is at most 1048576)"},
      {other, "'" + other + "': a replay of format version 9; this game reads version 1"},
  };
  for (const Case& c : cases) {
    const LoadedReplay loaded = LoadReplayFile(c.path);
    EXPECT_FALSE(loaded.replay) << c.path;
    EXPECT_EQ(loaded.problem, c.problem);
  }
}

TEST_F(ReplayFolderTest, AFolderThatCannotBeMadeIsSaid) {
  // A plain file at this place makes the folders below it impossible to create; the message names
  // the replay that was to be saved, not the folder.
  Write(root_ + "/data", "a file where the folder would be");
  const std::optional<std::string> problem = SaveReplayFile(folder_, "a.replay", kGood);
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, "cannot save the replay '" + folder_ + "/a.replay': Not a directory");
}

}  // namespace
}  // namespace haybop
