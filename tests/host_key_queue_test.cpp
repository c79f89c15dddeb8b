#include <gtest/gtest.h>

#include "device/host/key_queue.h"

namespace haybop {
namespace {

KeyCodes Plain(std::uint8_t code) {
  return KeyCodes{{code, 0}, 1};
}
KeyCodes Extended(std::uint8_t scan) {
  return KeyCodes{{0, scan}, 2};
}

TEST(KeyQueueTest, GivesCodesInTypingOrder) {
  KeyQueue queue;
  EXPECT_TRUE(queue.Push(Plain('4')));
  EXPECT_TRUE(queue.Push(Extended(68)));
  EXPECT_TRUE(queue.Push(Plain(13)));
  EXPECT_TRUE(queue.Push(KeyCodes{}));  // nothing to add
  ASSERT_EQ(queue.Size(), 4U);
  EXPECT_EQ(queue.Pop(), '4');
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_EQ(queue.Pop(), 68);
  EXPECT_EQ(queue.Pop(), 13);
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueueTest, KeepsTheFirstKeysOfAFlood) {
  KeyQueue queue;
  for (int i = 0; i < 10000; ++i) queue.Push(Plain(static_cast<std::uint8_t>('0' + i % 10)));
  ASSERT_EQ(queue.Size(), KeyQueue::kCapacity);
  for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) {
    ASSERT_EQ(queue.Pop(), '0' + i % 10) << i;
  }
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueueTest, NeverKeepsHalfAnExtendedKey) {
  KeyQueue queue;
  for (std::size_t i = 0; i + 1 < KeyQueue::kCapacity; ++i) queue.Push(Plain('x'));
  EXPECT_FALSE(queue.Push(Extended(72)));  // one place left: the pair is refused whole
  EXPECT_EQ(queue.Size(), KeyQueue::kCapacity - 1);
  EXPECT_TRUE(queue.Push(Plain('y')));
  EXPECT_FALSE(queue.Push(Plain('z')));
  // Room again after reading, and the ring wraps around cleanly.
  queue.Pop();
  queue.Pop();
  EXPECT_TRUE(queue.Push(Extended(80)));
  for (std::size_t i = 0; i + 4 < KeyQueue::kCapacity; ++i) queue.Pop();
  EXPECT_EQ(queue.Pop(), 'x');
  EXPECT_EQ(queue.Pop(), 'y');
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_EQ(queue.Pop(), 80);
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueueTest, ReadingAnEmptyQueueGivesZeroAndKeepsItEmpty) {
  KeyQueue queue;
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_TRUE(queue.Empty());
  queue.Push(Plain('a'));
  EXPECT_EQ(queue.Pop(), 'a');
}

}  // namespace
}  // namespace haybop
