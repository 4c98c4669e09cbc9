#include "core/time_stamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/text_pad.h"

namespace zorvek {
namespace {

TEST(FormatUnixTimestamp, ExplicitTimes) {
  EXPECT_EQ(FormatUnixTimestamp(1700000000), "1700000000000");
  EXPECT_EQ(FormatUnixTimestamp(1700000000, true), "1700000000");
  // Before 2001-09-09 the count has nine digits.
  EXPECT_EQ(FormatUnixTimestamp(999999999, true, false), "999999999");
  EXPECT_EQ(FormatUnixTimestamp(999999999, true, true), "0999999999");
  EXPECT_EQ(FormatUnixTimestamp(999999999, false, true), "0999999999000");
  // More than ten digits: the ten-digit form cuts, the long form keeps all.
  EXPECT_EQ(FormatUnixTimestamp(12345678901, true), "1234567890");
  EXPECT_EQ(FormatUnixTimestamp(12345678901), "12345678901000");
}

// The count is the true Unix time whatever the local zone (a count from
// local 1970-01-01 08:00 would be right only at UTC+8 and be rejected by
// services that check signed time stamps elsewhere).
TEST(FormatUnixTimestamp, NowIsUnixTimeInAnyZone) {
  for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York"}) {
    setenv("TZ", zone, 1);
    tzset();
    std::time_t before = std::time(nullptr);
    long long stamp = std::atoll(FormatUnixTimestamp(std::nullopt, true).c_str());
    std::time_t after = std::time(nullptr);
    EXPECT_GE(stamp, before) << zone;
    EXPECT_LE(stamp, after) << zone;
    Text thirteen = FormatUnixTimestamp();
    EXPECT_EQ(thirteen.size(), 13u);
    EXPECT_EQ(thirteen.substr(10), "000");
  }
  unsetenv("TZ");
  tzset();
}

TEST(PadLeftZeros, Cases) {
  EXPECT_EQ(PadLeftZeros("7", 2), "07");
  EXPECT_EQ(PadLeftZeros("456", 2), "456");
  EXPECT_EQ(PadLeftZeros("", 3), "000");
  EXPECT_EQ(PadLeftZeros("5", -1), "5");
}

}  // namespace
}  // namespace zorvek
