/*
 * Checks FormatByteSize on a table of inputs: each unit steps by 1024 from Byte up to PB, at most
 * two decimals remain, and values from 1024 to the sixth power upward, infinity included, read
 * MaxSize.
 */
#include "core/byte_size.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorvek {
namespace {

TEST(FormatByteSize, Table) {
  const struct {
    double bytes;
    const char* expected;
  } cases[] = {
      {0, "0Byte"},
      {1023, "1023Byte"},
      {1023.5, "1023.5Byte"},
      {1023.99999995, "1KB"},
      {1024, "1KB"},
      {1536, "1.5KB"},
      {1048575, "1024KB"},
      {1048576, "1MB"},
      {100000000, "95.37MB"},
      {2739.2, "2.68KB"},
      {1029.12, "1.01KB"},
      {1.5 * 1024 * 1024 * 1024, "1.5GB"},
      {std::pow(1024.0, 5) * 3.25, "3.25PB"},
      {std::pow(1024.0, 6) - 1, "MaxSize"},
      {std::pow(1024.0, 6), "MaxSize"},
      {std::pow(1024.0, 7), "MaxSize"},
      {-5, "-5Byte"},
      {HUGE_VAL, "MaxSize"},
      {1e308, "MaxSize"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.expected) << c.bytes;
}

// Negative infinity and NaN skip the MaxSize cap and keep their printed texts, with the suffixes
// Byte and KB.
TEST(FormatByteSize, NanAndNegativeInfinityKeepTheirTexts) {
  EXPECT_EQ(FormatByteSize(-HUGE_VAL), "-infByte");
  EXPECT_EQ(FormatByteSize(std::nan("")), "nanKB");
}

}  // namespace
}  // namespace zorvek
