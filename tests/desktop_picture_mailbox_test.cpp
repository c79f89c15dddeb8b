#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "device/desktop/picture_mailbox.h"

namespace haybop {
namespace {

// A picture whose every pixel says which one it is.
Picture Numbered(int n) {
  Picture picture;
  picture.mode = PictureMode::kGraphics;
  picture.page.fill(static_cast<std::uint8_t>(n));
  picture.palette.fill(static_cast<std::uint8_t>(n % 64));
  return picture;
}

TEST(PictureMailboxTest, NothingToTakeBeforeThePlayerHandsAPictureOver) {
  PictureMailbox mailbox;
  auto mine = std::make_unique<Picture>();
  EXPECT_FALSE(mailbox.Take(mine));
  EXPECT_EQ(mine->mode, PictureMode::kNone);
}

TEST(PictureMailboxTest, TheWindowTakesOnlyTheNewestPictureAndOnlyOnce) {
  PictureMailbox mailbox;
  auto mine = std::make_unique<Picture>();
  for (int n = 1; n <= 3; ++n) mailbox.Publish(Numbered(n));
  ASSERT_TRUE(mailbox.Take(mine));
  EXPECT_EQ(mine->page[0], 3);
  EXPECT_EQ(mine->serial, 3U);
  EXPECT_FALSE(mailbox.Take(mine));
  EXPECT_EQ(mine->page[0], 3);
  // The picture the window gave back is filled afresh by the next one.
  mailbox.Publish(Numbered(4));
  ASSERT_TRUE(mailbox.Take(mine));
  EXPECT_EQ(mine->page[12345], 4);
  EXPECT_EQ(mine->serial, 4U);
}

TEST(PictureMailboxTest, APictureTakenStaysWholeWhileThePlayerDrawsOn) {
  // Nothing of the mailbox is held while the window shows what it took.
  PictureMailbox mailbox;
  auto mine = std::make_unique<Picture>();
  mailbox.Publish(Numbered(1));
  ASSERT_TRUE(mailbox.Take(mine));
  for (int n = 2; n < 200; ++n) mailbox.Publish(Numbered(n));
  EXPECT_TRUE(std::all_of(mine->page.begin(), mine->page.end(), [](auto v) { return v == 1; }));
}

TEST(PictureMailboxTest, AParkedWindowIsWokenByTheNextPictureOnly) {
  PictureMailbox mailbox;
  auto mine = std::make_unique<Picture>();
  EXPECT_FALSE(mailbox.Publish(Numbered(1)));  // not parked: nobody to wake
  ASSERT_TRUE(mailbox.Take(mine));
  ASSERT_TRUE(mailbox.Park(mine->serial));
  EXPECT_TRUE(mailbox.Publish(Numbered(2)));
  EXPECT_FALSE(mailbox.Publish(Numbered(3)));  // woken once is enough
  // A window about to park with a newer picture waiting takes it instead.
  EXPECT_FALSE(mailbox.Park(mine->serial));
  ASSERT_TRUE(mailbox.Take(mine));
  ASSERT_TRUE(mailbox.Park(mine->serial));
  mailbox.Unpark();
  EXPECT_FALSE(mailbox.Publish(Numbered(4)));
}

TEST(PictureMailboxTest, EveryPictureTakenIsWholeAndNewerThanTheLast) {
  PictureMailbox mailbox;
  std::atomic<bool> done{false};
  std::thread player([&] {
    for (int n = 1; n <= 2000; ++n) mailbox.Publish(Numbered(n));
    done = true;
  });
  auto mine = std::make_unique<Picture>();
  std::uint64_t last = 0;
  int taken = 0;
  for (;;) {
    const bool finished = done.load();
    if (!mailbox.Take(mine)) {
      if (finished) break;
      continue;
    }
    const std::uint8_t n = mine->page[0];
    const bool whole =
        std::all_of(mine->page.begin(), mine->page.end(), [n](std::uint8_t v) { return v == n; });
    const bool inOrder = static_cast<std::uint8_t>(mine->serial) == n && mine->serial > last;
    if (!whole || !inOrder) {
      ADD_FAILURE() << "picture " << mine->serial << " after " << last
                    << (whole ? " out of order" : " torn between two of the player's");
      break;
    }
    last = mine->serial;
    ++taken;
  }
  player.join();
  mailbox.Take(mine);
  EXPECT_EQ(mine->serial, 2000U);
  EXPECT_GE(taken, 1);
}

}  // namespace
}  // namespace haybop
