// The installed data folder is found from the running binary's place, not
// from the current folder the game was started in.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/desktop/data_folder.h"

namespace haybop {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderTest, LeadsFromTheBinarysFolderWhereverItIsStarted) {
  const fs::path started = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const fs::path here = DataFolderFromBinary(".");
  const fs::path share = DataFolderFromBinary("../share/haybop");
  fs::current_path(started);

  ASSERT_FALSE(here.empty());
  EXPECT_TRUE(here.is_absolute()) << here;
  EXPECT_TRUE(fs::exists(here / "desktop_data_folder_test"))
      << here << " is not this test's folder";
  EXPECT_NE(fs::weakly_canonical(here), fs::weakly_canonical(fs::temp_directory_path()));
  // The way there is followed and tidied: no ".." is left in it.
  EXPECT_EQ(share, fs::canonical(here).parent_path() / "share" / "haybop") << "from " << here;
  EXPECT_EQ(share.string().find(".."), std::string::npos) << share;
}

}  // namespace
}  // namespace haybop
