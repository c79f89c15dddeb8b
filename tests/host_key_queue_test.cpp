#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// F10 typed into a full buffer takes the newest waiting keystroke's place;
// any other keystroke, extended keys near it included, is dropped as before.
TEST(KeyQueueTest, FTenIntoAFullBufferTakesTheNewestPlaceAndNothingElseDoes) {
  using Codes = std::vector<std::uint8_t>;
  const auto letters = [](char from, char to) {
    std::vector<KeyCodes> keys;
    for (char c = from; c <= to; ++c) keys.push_back(PlainKey(static_cast<std::uint8_t>(c)));
    return keys;
  };
  const auto join = [](std::vector<KeyCodes> a, const std::vector<KeyCodes>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Codes aToN = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n'};
  const auto then = [](Codes a, const Codes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Fourteen letters and an Up: a full buffer.
  const std::vector<KeyCodes> full = join(letters('a', 'n'), {ExtendedKey(72)});
  struct Case {
    const char* what;
    std::vector<KeyCodes> typed;  // before the last keystroke
    int read;                     // codes read after those
    std::vector<KeyCodes> more;   // typed after that read
    KeyCodes last;
    bool taken;
    Codes codes;  // everything read after the last keystroke
  };
  const Case cases[] = {
      {"F10 takes the Up's place", full, 0, {}, ExtendedKey(68), true, then(aToN, {0, 68})},
      {"F9 is dropped", full, 0, {}, ExtendedKey(67), false, then(aToN, {0, 72})},
      {"Shift+F10 is dropped", full, 0, {}, ExtendedKey(93), false, then(aToN, {0, 72})},
      {"a character is dropped", full, 0, {}, PlainKey('z'), false, then(aToN, {0, 72})},
      {"F10 with room goes last",
       full,
       1,
       {},
       ExtendedKey(68),
       true,
       then(Codes(aToN.begin() + 1, aToN.end()), {0, 72, 0, 68})},
      {"a second F10 takes the first's place",
       join(letters('a', 'n'), {ExtendedKey(68)}),
       0,
       {},
       ExtendedKey(68),
       true,
       then(aToN, {0, 68})},
      // The oldest's 0 read, its scan code still waits outside the buffer.
      {"F10 after a half-read Down",
       join(join({ExtendedKey(80)}, letters('a', 'm')), {ExtendedKey(72)}),
       1,
       {PlainKey('z')},
       ExtendedKey(68),
       true,
       then(then({80}, Codes(aToN.begin(), aToN.end() - 1)), {0, 72, 0, 68})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyQueue queue;
    for (const KeyCodes& key : c.typed) ASSERT_TRUE(queue.Push(key));
    for (int i = 0; i < c.read; ++i) queue.Pop();
    for (const KeyCodes& key : c.more) ASSERT_TRUE(queue.Push(key));
    EXPECT_EQ(queue.Push(c.last), c.taken);
    EXPECT_LE(queue.Keystrokes(), KeyQueue::kCapacity);
    Codes got;
    while (!queue.Empty()) got.push_back(queue.Pop());
    EXPECT_EQ(got, c.codes);
  }
}

}  // namespace
}  // namespace haybop
