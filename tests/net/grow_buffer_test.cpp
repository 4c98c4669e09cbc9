/*
 * Tests GrowBuffer, a byte buffer with a capacity and a length. NewGrowBuffer creates it;
 * BufferAppend and BufferAppendBytes fill it; it is read back whole as Bytes or Text, or consumed
 * in pieces by BufferRead. Also tests OnWriteData, a write callback that hands data either to a
 * CallbackHolder's buffer or to its userRoutine.
 */
#include <gtest/gtest.h>

#include "net/callback_holder.h"
#include "net/grow_buffer.h"

namespace zorvek {
namespace {

TEST(GrowBuffer, GrowsOnlyWhenTheDataDoesNotFit) {
  // A size of 0, like -5 below, still yields the 4096-byte starting capacity.
  auto buffer = NewGrowBuffer(0);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->capacity, 4096);
  std::string exact(4096, 'x');
  // Data exactly as long as the capacity fits without growth.
  ASSERT_TRUE(BufferAppend(*buffer, exact.data(), 4096));
  EXPECT_EQ(buffer->capacity, 4096);
  EXPECT_EQ(BufferToText(*buffer).size(), 4096u);

  auto fresh = NewGrowBuffer(-5);
  std::string big(5000, 'y');
  ASSERT_TRUE(BufferAppend(*fresh, big.data(), 5000));
  // Growth goes to twice the needed length, not twice the old capacity: 5000 bytes give 10000, not
  // 8192.
  EXPECT_EQ(fresh->capacity, 10000);
  EXPECT_EQ(fresh->data[5000], 0);  // zero-filled behind the data
}

TEST(GrowBuffer, ZeroBytesKeptInBytesViewOnly) {
  auto buffer = NewGrowBuffer();
  const char data[] = {'a', 0, 'b'};
  BufferAppend(*buffer, data, 3);
  EXPECT_EQ(BufferToBytes(*buffer), (Bytes{'a', 0, 'b'}));
  // The text view ends at the first zero byte; only the bytes view keeps all three bytes.
  EXPECT_EQ(BufferToText(*buffer), "a");
}

TEST(GrowBuffer, ReadHandsOutEveryByteOnceThenZero) {
  auto buffer = NewGrowBuffer();
  char out[8];
  EXPECT_EQ(BufferRead(*buffer, out, 8), 0);
  BufferAppendBytes(*buffer, ToBytes("hello"));
  // Reads advance a position: 3 bytes, then the remaining 2 ("lo"), then 0 once all are consumed.
  EXPECT_EQ(BufferRead(*buffer, out, 3), 3);
  EXPECT_EQ(BufferRead(*buffer, out, 8), 2);
  EXPECT_EQ(std::string(out, 2), "lo");
  EXPECT_EQ(BufferRead(*buffer, out, 8), 0);
}

TEST(GrowBuffer, ClearKeepsCapacityAndZeroesData) {
  auto buffer = NewGrowBuffer();
  std::string big(5000, 'z');
  BufferAppend(*buffer, big.data(), 5000);
  // Clear resets the length and zeroes the data but keeps the 10000 capacity grown above.
  BufferClear(*buffer);
  EXPECT_EQ(buffer->capacity, 10000);
  EXPECT_EQ(buffer->length, 0);
  EXPECT_EQ(buffer->data[0], 0);
  BufferAppend(*buffer, "q", 1);
  EXPECT_EQ(BufferToText(*buffer), "q");
}

TEST(GrowBuffer, GrowthBeyondThe32BitRangeFailsAndKeepsTheBuffer) {
  auto buffer = NewGrowBuffer();
  BufferAppend(*buffer, "abc", 3);
  // 0x40000000 is 2^30; doubled, it reaches 2^31, past the largest std::int32_t. The failed growth
  // leaves both content and capacity as they were.
  EXPECT_FALSE(BufferGrow(*buffer, 0x40000000));
  EXPECT_EQ(BufferToText(*buffer), "abc");
  EXPECT_EQ(buffer->capacity, 4096);
}

// Matches the userRoutine signature and reports only half of the bytes as taken.
std::int32_t TakeHalf(std::int32_t, std::uint8_t*, std::int32_t count) { return count / 2; }

TEST(CallbackHolder, UserRoutineReplacesTheBuffer) {
  CallbackHolder holder;
  holder.buffer = NewGrowBuffer();
  char data[10] = {};
  // The callback returns size × count when all is stored: 1 × 10 = 10 bytes appended.
  EXPECT_EQ(OnWriteData(data, 1, 10, &holder), 10u);
  EXPECT_EQ(holder.buffer->length, 10);
  holder.userRoutine = TakeHalf;
  // With a userRoutine set, the 2 × 5 = 10 bytes go to it instead of the buffer. Its result, 10 /
  // 2 = 5, is passed back, and the buffer length stays 10.
  EXPECT_EQ(OnWriteData(data, 2, 5, &holder), 5u);
  EXPECT_EQ(holder.buffer->length, 10);
}

}  // namespace
}  // namespace zorvek
