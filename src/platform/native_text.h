// The OS speaks UTF-8 (file names, argv, environment) while the system's texts
// are GBK: every platform call converts at this boundary, as Windows converts
// its "A" calls through the ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace zorvek::platform {

std::string NativeFromGbk(std::string_view gbk);
std::string GbkFromNative(std::string_view utf8);

}  // namespace zorvek::platform
