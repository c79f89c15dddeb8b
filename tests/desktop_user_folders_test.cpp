// The home folder the player's files go under, also where a service manager
// started the game without HOME. The XDG rules themselves are held by the
// settings and replay folder tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "device/desktop/user_folders.h"

namespace haybop {
namespace {

class HomeFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* home = std::getenv("HOME")) saved_ = home;
  }
  void TearDown() override { saved_ ? setenv("HOME", saved_->c_str(), 1) : unsetenv("HOME"); }

 private:
  std::optional<std::string> saved_;
};

TEST_F(HomeFolderTest, IsHomeWhenSet) {
  setenv("HOME", "/home/dan", 1);
  EXPECT_EQ(HomeFolder(), "/home/dan");
}

TEST_F(HomeFolderTest, FallsBackToThePasswordDatabaseWithoutHome) {
  unsetenv("HOME");
  const std::string unset = HomeFolder();
  setenv("HOME", "", 1);
  const std::string empty = HomeFolder();
  ASSERT_FALSE(unset.empty()) << "this user has no home in the password database";
  EXPECT_EQ(unset.front(), '/') << unset;
  EXPECT_EQ(empty, unset);
}

}  // namespace
}  // namespace haybop
