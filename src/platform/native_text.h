// The OS speaks UTF-8 (file names, argv, environment) while the system's texts
// are GBK: every platform call converts at this boundary, as Windows converts
// its "A" calls through the ANSI code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvek::platform {

std::string NativeFromGbk(std::string_view gbk);
// A character that GBK cannot represent (an emoji, most of CJK Extension B)
// and a byte that is no UTF-8 each become "?".
std::string GbkFromNative(std::string_view utf8);
// The same conversion where nothing may be lost: nothing when a character
// would have become "?". A name that must reach the OS as it was given (a
// folder to download or install into) cannot go through the lossy form,
// which would name another file.
std::optional<std::string> ExactGbkFromNative(std::string_view utf8);

}  // namespace zorvek::platform
