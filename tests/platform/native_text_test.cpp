// OS names (UTF-8) to GBK: the lossy form writes "?" for what GBK lacks; the
// exact form says instead that the name cannot be held.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/native_text.h"
#include "support/utf8.h"

namespace zorvek::platform {
namespace {

TEST(NativeText, ExactFormRefusesWhatGbkCannotHold) {
  struct Case {
    std::string utf8;
    std::string lossy;
    std::optional<std::string> exact;
  };
  const Case cases[] = {
      {test::Utf8(u8"/srv/游戏 · 一/"), "/srv/游戏 · 一/", "/srv/游戏 · 一/"},
      {"", "", ""},
      {test::Utf8(u8"/srv/游戏😀"), "/srv/游戏????", std::nullopt},  // an emoji
      {test::Utf8(u8"/srv/𠀀库"), "/srv/????库", std::nullopt},      // CJK Extension B
      {"/srv/\xFF", "/srv/?", std::nullopt},                         // no UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lossy);
    EXPECT_EQ(GbkFromNative(c.utf8), c.lossy);
    EXPECT_EQ(ExactGbkFromNative(c.utf8), c.exact);
  }
}

}  // namespace
}  // namespace zorvek::platform
