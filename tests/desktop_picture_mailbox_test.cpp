/*
 * Checks the handover of pictures from the game, which publishes, to the window, which takes them
 * into a Picture of its own. Pages are filled with one value, so a pixel tells which publication
 * it came from, and the serial tells how many changed pictures there have been. The taker clears
 * the changed area once it has used it, and parks with the serial it holds. All but the last test
 * run both sides in turn on one thread; the last one sets a publishing thread against a taking
 * one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "device/desktop/picture_mailbox.h"

namespace haybop {
namespace {

// A page whose every pixel says which one it is.
Page Numbered(int n) {
  // The value wraps at 256, so page 257 looks like page 1.
  Page page;
  page.fill(static_cast<std::uint8_t>(n));
  return page;
}
EgaPalette Colours(int n) {
  EgaPalette palette;
  // Keeps the entries within the 64 colours of EGA; 64 therefore gives the same palette as 0.
  palette.fill(static_cast<std::uint8_t>(n % 64));
  return palette;
}

TEST(PictureMailboxTest, NothingToTakeBeforeThePlayerHandsAPictureOver) {
  PictureMailbox mailbox;
  Picture mine;
  EXPECT_FALSE(mailbox.Take(mine));
  EXPECT_EQ(mine.mode, PictureMode::kNone);
}

TEST(PictureMailboxTest, TheWindowTakesOnlyTheNewestPictureAndOnlyOnce) {
  PictureMailbox mailbox;
  Picture mine;
  for (int n = 1; n <= 3; ++n) mailbox.PublishPage(Numbered(n), Colours(n), Area::Whole());
  ASSERT_TRUE(mailbox.Take(mine));
  EXPECT_EQ(mine.page[0], 3);
  EXPECT_EQ(mine.palette[0], 3);
  // The serial counts pictures published, not taken: two of the three were passed over.
  EXPECT_EQ(mine.serial, 3U);
  EXPECT_EQ(mine.changed, Area::Whole());
  mine.changed = Area{};
  EXPECT_FALSE(mailbox.Take(mine));
  EXPECT_TRUE(mine.changed.Empty());
  // The edges of an Area are inclusive, so 639 and 349 are the last column and row.
  mailbox.PublishPage(Numbered(4), Colours(3), Area{0, 0, 639, 349});
  ASSERT_TRUE(mailbox.Take(mine));
  EXPECT_EQ(mine.page[12345], 4);
  EXPECT_EQ(mine.serial, 4U);
}

TEST(PictureMailboxTest, OnlyTheChangedPartMovesAndChangesAddUpUntilTaken) {
  PictureMailbox mailbox;
  Picture mine;
  mailbox.PublishPage(Numbered(1), Colours(1), Area::Whole());
  ASSERT_TRUE(mailbox.Take(mine));
  mine.changed = Area{};
  // The player's page changed everywhere, but says only two boxes did.
  mailbox.PublishPage(Numbered(2), Colours(1), Area{10, 10, 19, 19});
  mailbox.PublishPage(Numbered(3), Colours(1), Area{100, 200, 101, 201});
  ASSERT_TRUE(mailbox.Take(mine));
  // The two boxes add up to the smallest box around both: from 10,10 of the first to 101,201 of
  // the second.
  EXPECT_EQ(mine.changed, (Area{10, 10, 101, 201}));
  EXPECT_EQ(mine.page[10 * kScreenWidth + 10], 2);
  EXPECT_EQ(mine.page[201 * kScreenWidth + 101], 3);
  EXPECT_EQ(mine.page[0], 1) << "outside what changed, the page is left alone";
  // Column 50, row 150 lies inside the joined box but in neither of the two published, so it still
  // holds the first page's value.
  EXPECT_EQ(mine.page[150 * kScreenWidth + 50], 1);
}

TEST(PictureMailboxTest, OnlyRowsThatDifferFromTheLastPictureAreHandedOver) {
  PictureMailbox mailbox;
  Picture mine;
  Page page = Numbered(1);
  mailbox.PublishPage(page, Colours(1), Area::Whole());
  ASSERT_TRUE(mailbox.Take(mine));
  mine.changed = Area{};
  // Drawn over in the same colours: nothing new, nothing to take.
  EXPECT_FALSE(mailbox.PublishPage(page, Colours(1), Area{0, 0, 100, 100}).changed);
  EXPECT_FALSE(mailbox.Take(mine));
  page[50 * kScreenWidth + 7] = 9;
  page[60 * kScreenWidth + 90] = 9;
  EXPECT_TRUE(mailbox.PublishPage(page, Colours(1), Area{0, 0, 100, 100}).changed);
  ASSERT_TRUE(mailbox.Take(mine));
  // Rows are trimmed to the first and last that differ, here 50 and 60, while the columns stay 0
  // to 100 as published, though the pixels changed were at 7 and 90.
  EXPECT_EQ(mine.changed, (Area{0, 50, 100, 60}));
  EXPECT_TRUE(mine.page == page);
}

TEST(PictureMailboxTest, ANewPaletteOrModeChangesTheWholePicture) {
  PictureMailbox mailbox;
  Picture mine;
  mailbox.PublishPage(Numbered(1), Colours(1), Area::Whole());
  ASSERT_TRUE(mailbox.Take(mine));
  mine.changed = Area{};
  // The page is the same and the area empty, so only the palette can make this a change.
  EXPECT_TRUE(mailbox.PublishPage(Numbered(1), Colours(2), Area{}).changed);
  ASSERT_TRUE(mailbox.Take(mine));
  EXPECT_EQ(mine.changed, Area::Whole()) << "a new palette";
  mine.changed = Area{};
  TextConsole console;
  console.WriteLine("Attn");
  mailbox.PublishConsole(console);
  ASSERT_TRUE(mailbox.Take(mine));
  EXPECT_EQ(mine.mode, PictureMode::kConsole);
  EXPECT_EQ(mine.console.At(0, 0).ch, 'A');
  mine.changed = Area{};
  // Drawn while the console showed, and back to the page.
  mailbox.PublishPage(Numbered(5), Colours(2), Area{0, 0, 0, 0});
  ASSERT_TRUE(mailbox.Take(mine));
  EXPECT_EQ(mine.mode, PictureMode::kGraphics);
  // The box named a single pixel, but the console had covered everything, so the window has to
  // draw it all again.
  EXPECT_EQ(mine.changed, Area::Whole());
  EXPECT_EQ(mine.page[0], 5);
}

TEST(PictureMailboxTest, APictureTakenStaysWholeWhileThePlayerDrawsOn) {
  // Nothing of the mailbox is held while the window shows what it took.
  PictureMailbox mailbox;
  Picture mine;
  mailbox.PublishPage(Numbered(1), Colours(1), Area::Whole());
  ASSERT_TRUE(mailbox.Take(mine));
  for (int n = 2; n < 200; ++n) mailbox.PublishPage(Numbered(n), Colours(n), Area::Whole());
  // None of the pages 2 to 199 wraps round to 1, so a single pixel overwritten later would show.
  EXPECT_TRUE(std::all_of(mine.page.begin(), mine.page.end(), [](auto v) { return v == 1; }));
}

TEST(PictureMailboxTest, AParkedWindowIsWokenByTheNextPictureOnly) {
  PictureMailbox mailbox;
  Picture mine;
  const Area all = Area::Whole();
  EXPECT_FALSE(mailbox.PublishPage(Numbered(1), Colours(1), all).wake);  // nobody to wake
  ASSERT_TRUE(mailbox.Take(mine));
  // Parking works only with the serial of the newest picture.
  ASSERT_TRUE(mailbox.Park(mine.serial));
  EXPECT_FALSE(mailbox.PublishPage(Numbered(1), Colours(1), all).changed) << "nothing new";
  EXPECT_TRUE(mailbox.PublishPage(Numbered(2), Colours(1), all).wake);
  EXPECT_FALSE(mailbox.PublishPage(Numbered(3), Colours(1), all).wake);  // woken once is enough
  // A window about to park with a newer picture waiting takes it instead.
  EXPECT_FALSE(mailbox.Park(mine.serial));
  ASSERT_TRUE(mailbox.Take(mine));
  ASSERT_TRUE(mailbox.Park(mine.serial));
  // Withdraws the parking, so the next picture has nobody to wake.
  mailbox.Unpark();
  EXPECT_FALSE(mailbox.PublishPage(Numbered(4), Colours(1), all).wake);
}

TEST(PictureMailboxTest, EveryPictureTakenIsWholeAndNewerThanTheLast) {
  PictureMailbox mailbox;
  std::atomic<bool> done{false};
  std::thread player([&] {
    for (int n = 1; n <= 2000; ++n) mailbox.PublishPage(Numbered(n), Colours(1), Area::Whole());
    done = true;
  });
  Picture mine;
  std::uint64_t last = 0;
  int taken = 0;
  for (;;) {
    // Read before the take: if the player had finished by then and the take still finds nothing,
    // no picture is left. Read the other way round, the last one could slip in between.
    const bool finished = done.load();
    if (!mailbox.Take(mine)) {
      if (finished) break;
      continue;
    }
    const std::uint8_t n = mine.page[0];
    const bool whole =
        std::all_of(mine.page.begin(), mine.page.end(), [n](std::uint8_t v) { return v == n; });
    // Neighbouring pages differ even where the value wraps, so each publication counts and serial
    // and page agree modulo 256: picture 300 is filled with 44.
    const bool inOrder = static_cast<std::uint8_t>(mine.serial) == n && mine.serial > last;
    if (!whole || !inOrder) {
      // Not an ASSERT, which would return with the thread unjoined, and destroying a joinable
      // std::thread ends the whole program.
      ADD_FAILURE() << "picture " << mine.serial << " after " << last
                    << (whole ? " out of order" : " torn between two of the player's");
      break;
    }
    last = mine.serial;
    ++taken;
  }
  player.join();
  mailbox.Take(mine);
  EXPECT_EQ(mine.serial, 2000U);
  // One is all that can be asked, as the player may finish before the window first looks.
  EXPECT_GE(taken, 1);
}

}  // namespace
}  // namespace haybop
