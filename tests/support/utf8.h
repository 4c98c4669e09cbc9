// Test helper: narrow literals are GBK in this project, so texts that must
// be UTF-8 are written u8"..." and turned into std::string here.
#pragma once

#include <string>

namespace zorvek::test {

inline std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace zorvek::test
