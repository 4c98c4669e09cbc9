#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "archiver/output_text.h"

namespace zorvek::archiver {
namespace {

TEST(ArchiverOutputText, FitsWhole) {
  OutputText text;
  text.AddLine("Extracting archive: a.7z");
  text.AddError("a.txt : CRC Failed");
  EXPECT_EQ(text.Render(100), "Extracting archive: a.7z\nERROR: a.txt : CRC Failed\n");
  EXPECT_EQ(text.errorCount(), 1);
}

// A small buffer must still carry the outcome: lines give way from the
// front, and a line never holds a zero byte or breaks into two.
TEST(ArchiverOutputText, SmallBufferKeepsTheLastLines) {
  OutputText text;
  for (int i = 0; i < 200; ++i) text.AddLine("Extracting file number " + std::to_string(i));
  text.AddError(std::string("bad\0name\nx", 10));
  text.AddLine("Sub items Errors: 1");
  std::string rendered = text.Render(128);
  EXPECT_LT(rendered.size(), 128u);
  EXPECT_EQ(rendered.rfind("...\n", 0), 0u);
  EXPECT_NE(rendered.find("ERROR: bad name x\nSub items Errors: 1\n"), std::string::npos);

  char buffer[16];
  std::memset(buffer, 'z', sizeof buffer);
  text.CopyTo(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer).size(), 15u);
}

// The outcome is read from the text: "error:", "operation aborted" and
// "break signaled", in any case of letters, byte for byte. Only the
// archiver's own marks may carry them, never an echoed path, name or
// message, also when a line break or a double-byte character is around.
TEST(ArchiverOutputText, EchoedTextsNeverCarryTheOutcomeTexts) {
  const std::string echoes[] = {
      "/dl/游戏 \"下载\" error:x/a.7z", "ERROR: x", "Operation Aborted", "BREAK SIGNALED", "operation\naborted",
      "break\r\nsignaled", "\xC5" "error:", "游戏eRRor:::error:", "operation aborted break signaled error:",
  };
  for (const std::string& echo : echoes) {
    OutputText text;
    text.AddLine("Extracting archive: " + echo);
    text.AddError(echo + " : Can not open the file");
    text.AddLine("Everything is Ok");
    std::string lower = text.Render(4096);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find("operation aborted"), std::string::npos) << text.Render(4096);
    EXPECT_EQ(lower.find("break signaled"), std::string::npos) << text.Render(4096);
    EXPECT_EQ(lower.find("error:"), lower.find("\nerror: ") + 1) << text.Render(4096);  // the one mark alone
    EXPECT_EQ(lower.find("error:", lower.find("\nerror: ") + 2), std::string::npos) << text.Render(4096);
  }
  OutputText aborted;
  aborted.AddAbort();
  EXPECT_EQ(aborted.Render(100), "Operation Aborted\n");
}

}  // namespace
}  // namespace zorvek::archiver
