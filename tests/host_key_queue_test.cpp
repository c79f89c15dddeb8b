#include <gtest/gtest.h>

#include "device/host/key_queue.h"

namespace haybop {
namespace {

TEST(KeyQueueTest, GivesCodesInTypingOrder) {
  KeyQueue queue;
  EXPECT_TRUE(queue.Push(PlainKey('4')));
  EXPECT_TRUE(queue.Push(ExtendedKey(68)));
  EXPECT_TRUE(queue.Push(PlainKey(13)));
  EXPECT_TRUE(queue.Push(KeyCodes{}));  // nothing to add
  ASSERT_EQ(queue.Keystrokes(), 3U);
  EXPECT_EQ(queue.Pop(), '4');
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_FALSE(queue.Empty());  // the scan code still waits
  EXPECT_EQ(queue.Pop(), 68);
  EXPECT_EQ(queue.Pop(), 13);
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueueTest, HoldsFifteenKeystrokesAndDropsTheRestOfAFlood) {
  KeyQueue queue;
  int taken = 0;
  for (int i = 0; i < 300; ++i) {
    // Every third an extended key: it takes one place, as a character does.
    const KeyCodes key =
        i % 3 == 2 ? ExtendedKey(72) : PlainKey(static_cast<std::uint8_t>('a' + i % 26));
    taken += queue.Push(key) ? 1 : 0;
  }
  EXPECT_EQ(taken, 15);
  ASSERT_EQ(queue.Keystrokes(), 15U);
  for (int i = 0; i < 15; ++i) {
    if (i % 3 == 2) {
      ASSERT_EQ(queue.Pop(), 0) << i;
      ASSERT_EQ(queue.Pop(), 72) << i;
    } else {
      ASSERT_EQ(queue.Pop(), 'a' + i % 26) << i;
    }
  }
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueueTest, ReadingTheZeroOfAnExtendedKeyMakesRoomButKeepsItsScanCodeNext) {
  KeyQueue queue;
  EXPECT_TRUE(queue.Push(ExtendedKey(80)));
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(queue.Push(PlainKey('x')));
  EXPECT_FALSE(queue.Push(PlainKey('y')));
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_TRUE(queue.Push(PlainKey('z')));  // the freed place
  EXPECT_FALSE(queue.Push(PlainKey('w')));
  EXPECT_EQ(queue.Pop(), 80);  // the pair is never split by what came after
  for (int i = 0; i < 14; ++i) EXPECT_EQ(queue.Pop(), 'x');
  EXPECT_EQ(queue.Pop(), 'z');
  EXPECT_TRUE(queue.Empty());
  // The ring wraps around cleanly.
  for (int round = 0; round < 40; ++round) {
    EXPECT_TRUE(queue.Push(PlainKey(static_cast<std::uint8_t>('0' + round % 10))));
    EXPECT_EQ(queue.Pop(), '0' + round % 10);
  }
}

TEST(KeyQueueTest, ReadingAnEmptyQueueGivesZeroAndKeepsItEmpty) {
  KeyQueue queue;
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_TRUE(queue.Empty());
  queue.Push(ExtendedKey(72));
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  queue.Push(ExtendedKey(72));
  queue.Pop();
  queue.Clear();  // a half-read key goes too
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Pop(), 0);
}

}  // namespace
}  // namespace haybop
