/*
 * Checks how an extract command line is split into tokens and parsed into an archive, an output
 * folder, switches and selections, and which lines are refused.
 */
#include <gtest/gtest.h>

#include "archiver/extract_command.h"

namespace zorvek::archiver {
namespace {

TEST(ArchiverCommandLine, InstallerLineGivesArchiveFolderAndOverwriteAll) {
  // -aoa selects kOverwrite; -y and -mmt are accepted but change nothing checked here.
  ParsedCommand parsed = ParseExtractCommand("x \"/dl/my game.7z\" -o\"/games/my game/\" -r -aoa -y -mmt");
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.command.archive, "/dl/my game.7z");
  EXPECT_EQ(parsed.command.outputFolder, "/games/my game/");
  EXPECT_TRUE(parsed.command.recurse);
  EXPECT_EQ(parsed.command.overwrite, OverwriteMode::kOverwrite);
  EXPECT_FALSE(parsed.command.hideProgress);
  EXPECT_TRUE(parsed.command.includes.empty());
}

TEST(ArchiverCommandLine, SwitchesAndSelections) {
  ParsedCommand parsed =
      ParseExtractCommand("x a.zip -oout -psecret -i!\"data/*.txt\" -i!\"中文\" -aou -n -hide extra.bin");
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.command.password, "secret");
  EXPECT_EQ(parsed.command.includes, (std::vector<std::string>{"data/*.txt", "中文", "extra.bin"}));
  EXPECT_EQ(parsed.command.overwrite, OverwriteMode::kRenameExtracted);
  EXPECT_TRUE(parsed.command.hideProgress);
  EXPECT_FALSE(parsed.command.recurse);
}

TEST(ArchiverCommandLine, RefusedLines) {
  // Refused: an empty line, no archive, commands other than x, and an unknown switch.
  for (const char* line : {"", "x", "t a.7z", "a a.7z file", "x a.7z -zz"}) {
    EXPECT_NE(ParseExtractCommand(line).error, "") << line;
  }
}

TEST(ArchiverCommandLine, QuotesGroupBlanksAnywhereInAToken) {
  // Quotes group only the text they hold: -o"c d"e joins into "-oc de", and "" still yields an
  // empty token.
  EXPECT_EQ(SplitCommandLine("  x  \"a b\"  -o\"c d\"e \"\" "),
            (std::vector<std::string>{"x", "a b", "-oc de", ""}));
}

// Inside quotes a doubled double quote stands for one that belongs to the
// text: every name can be passed.
TEST(ArchiverCommandLine, DoubledQuotesInsideQuotesAreKept) {
  // Traced: "a""" gives a, then "" gives one quote, then the last quote closes, so the token is
  // a". Likewise -o followed by six quotes gives -o with two quotes, and a backslash stays as it
  // is.
  EXPECT_EQ(SplitCommandLine("x \"游戏 \"\"下载\"\" error:x/a.7z\" -o\"\"\"\"\"\" \"a\"\"\" \"\"\"b\\\"\"\" \"\"\"\"\"\"\"\""),
            (std::vector<std::string>{"x", "游戏 \"下载\" error:x/a.7z", "-o\"\"", "a\"", "\"b\\\"", "\"\"\""}));
}

}  // namespace
}  // namespace zorvek::archiver
