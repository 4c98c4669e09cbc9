/*
 * Tests the random text, UUID and script-style random number generators by the form of their
 * output. Distinctness over many calls is tested as well.
 */
#include "core/random_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace zorvek {
namespace {

bool AllIn(const Text& text, const std::string& pool) {
  return text.find_first_not_of(pool) == std::string::npos;
}

// The second argument chooses the character classes: 0 and 16 both give digits only, 3 gives
// digits and lower-case letters, and 15 gives every printable character.
TEST(MakeRandomText, LengthAndClasses) {
  EXPECT_EQ(MakeRandomText(0), "");
  EXPECT_EQ(MakeRandomText(-3), "");
  EXPECT_TRUE(AllIn(MakeRandomText(200, 0), "0123456789"));
  EXPECT_TRUE(AllIn(MakeRandomText(200, 16), "0123456789"));
  Text muse = MakeRandomText(10, 3);
  EXPECT_EQ(muse.size(), 10u);
  EXPECT_TRUE(AllIn(muse, "0123456789abcdefghijklmnopqrstuvwxyz"));
  // Classes 15 draw from all 95 printable characters.
  std::set<char> seen;
  // 20000 draws make it practically certain that each of the 95 characters appears at least once.
  for (char c : MakeRandomText(20000, 15)) seen.insert(c);
  EXPECT_EQ(seen.size(), 95u);
  EXPECT_EQ(*seen.begin(), ' ');
  EXPECT_EQ(*seen.rbegin(), '~');
}

// Texts made within the same second differ (no reseeding from the clock).
TEST(MakeRandomText, ConsecutiveCallsDiffer) {
  std::set<Text> texts;
  for (int i = 0; i < 50; ++i) texts.insert(MakeRandomText(16, 3));
  EXPECT_EQ(texts.size(), 50u);
}

TEST(MakeUuidV4Text, FormAndUniqueness) {
  // The third group starts with 4 for version 4, and the fourth group starts with 8, 9, A or B for
  // the variant bits; all digits are upper case.
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::set<Text> uuids;
  for (int i = 0; i < 200; ++i) {
    Text uuid = MakeUuidV4Text();
    EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
    uuids.insert(uuid);
  }
  EXPECT_EQ(uuids.size(), 200u);
}

TEST(GetScriptRandomText, SeventeenCharactersFromZero) {
  const std::regex form("0\\.[0-9]{15}");
  for (int i = 0; i < 100; ++i) {
    Text t = GetScriptRandomText();
    EXPECT_TRUE(std::regex_match(t, form)) << t;
  }
}

}  // namespace
}  // namespace zorvek
