// The request signature and client id that 一二三's API expects.
#pragma once

#include <cstdint>
#include <ctime>

#include "core/text.h"

namespace zorvek {

// The URL with "?" and the signature query appended: a key made from the
// local time to the minute, and a check value over the time stamp, a random
// number, the URL's path and the fixed client name and version.
Text SignYiersanUrl(const Text& url);

// What SignYiersanUrl reads from the clock and the random source.
struct YiersanSignInput {
  std::int64_t unixSeconds = 0;
  std::tm localTime{};  // the same moment as local time
  Text randomText;      // a fraction in [0, 1), "0." and its digits
};
Text SignYiersanUrlWith(const Text& url, const YiersanSignInput& input);

// The letters into which the service maps the digits of yyyyMMddHHmm.
Text YiersanTimeLetters(const std::tm& localTime);

// A fresh version-4 UUID encrypted with the client key (AES-128-CBC, PKCS#7),
// as 96 lower-case hex digits.
Text MakeYiersanLoginUuid();

}  // namespace zorvek
