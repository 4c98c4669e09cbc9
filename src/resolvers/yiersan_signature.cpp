#include "resolvers/yiersan_signature.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/crc32.h"
#include "core/hex_text.h"
#include "core/random_text.h"
#include "core/symmetric_cipher.h"
#include "core/text_cut.h"
#include "core/text_pad.h"
#include "core/text_split.h"
#include "core/time_stamp.h"
#include "state/settings.h"

namespace zorvek {
namespace {

// Only the first ten entries are reachable: a digit d picks entry d.
constexpr const char* kLetterTable = "a,d,e,f,g,h,l,m,y,i,j,n,o,p,k,q,r,s,t,u,b,c,v,w,s,z";

// The random fraction times 10000000, truncated: its first seven decimals,
// read exactly from the text instead of through floating point.
Text RandomNumber(const Text& randomText) {
  Text digits = GetTextAfter(randomText, ".", -1);
  digits = (digits + "0000000").substr(0, 7);
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) return "0";
  return std::to_string(std::stol(digits));
}

// The URL without its scheme's "//" and without the host: "a/api/...".
Text SignedPath(const Text& url) {
  Text joined = ReplaceTextPairs(url, std::nullopt, 1, true, {{"//", ""}});
  return GetTextAfter(joined, "/", -1);
}

Text TwoDigits(int value) { return PadLeftZeros(std::to_string(value), 2); }

}  // namespace

Text YiersanTimeLetters(const std::tm& t) {
  Text digits = std::to_string(t.tm_year + 1900) + TwoDigits(t.tm_mon + 1) + TwoDigits(t.tm_mday) +
                TwoDigits(t.tm_hour) + TwoDigits(t.tm_min);
  std::vector<Text> letters = SplitText(kLetterTable, ",");
  Text out;
  for (char d : digits) out += letters[static_cast<std::size_t>(d - '0')];
  return out;
}

Text SignYiersanUrlWith(const Text& url, const YiersanSignInput& input) {
  Text r = RandomNumber(input.randomText);
  Text ts = FormatUnixTimestamp(input.unixSeconds, true);
  Text key = ComputeCrc32Decimal(YiersanTimeLetters(input.localTime));
  Text check = ComputeCrc32Decimal(ts + "|" + r + "|/" + SignedPath(url) + "|web|3|" + key);
  return url + "?" + key + "=" + ts + "-" + r + "-" + check;
}

Text SignYiersanUrl(const Text& url) {
  YiersanSignInput input;
  input.randomText = GetScriptRandomText();
  // One reading of the clock serves both the time stamp and the key.
  std::time_t now = std::time(nullptr);
  input.unixSeconds = static_cast<std::int64_t>(now);
  localtime_r(&now, &input.localTime);
  return SignYiersanUrlWith(url, input);
}

Text MakeYiersanLoginUuid() {
  Bytes key = ToBytes(Settings().yiersanLoginUuidKey);
  Text hex = EncodeHexUpper(EncryptSymmetric(ToBytes(MakeUuidV4Text()), key, "AES-CBC", 7, key));
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
  return hex;
}

}  // namespace zorvek
