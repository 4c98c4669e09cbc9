#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zorvek::archiver
