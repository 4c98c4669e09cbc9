/*
 * Writes the count in decimal, optionally zero-padded to ten, then keeps ten characters or appends
 * "000": 1700000000 gives "1700000000000".
 */
#include "core/time_stamp.h"

#include <ctime>
#include <string>

#include "core/text_pad.h"

namespace zorvek {

Text FormatUnixTimestamp(std::optional<std::int64_t> unixSeconds, bool tenDigits, bool pad) {
  std::int64_t seconds = unixSeconds ? *unixSeconds : static_cast<std::int64_t>(std::time(nullptr));
  Text count = std::to_string(seconds);
  if (pad) count = PadLeftZeros(count, 10);
  return tenDigits ? count.substr(0, 10) : count + "000";
}

}  // namespace zorvek
