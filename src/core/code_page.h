// Conversions among GBK, UTF-8 and UTF-16LE, all through UTF-16 in two steps.
//
// Code pages keep their Windows numbers: 65001 is UTF-8, 936 is GBK and 0,
// the ANSI code page, is GBK too. "UTF-16 bytes" are UTF-16LE units that end
// with one zero unit (an empty input gives an empty array). Every conversion
// stops at the first zero byte (or zero unit) of its input.
#pragma once

#include "core/text.h"

namespace zorvek {

constexpr int kCodePageAnsi = 0;
constexpr int kCodePageGbk = 936;
constexpr int kCodePageUtf8 = 65001;

// The two steps.
Bytes ConvertBytesToUtf16(const Bytes& data, int codePage);
Bytes ConvertTextToUtf16(std::string_view text, int codePage = kCodePageUtf8);
Bytes ConvertUtf8BytesToUtf16(const Bytes& data, int codePage = kCodePageUtf8);
Bytes ConvertUtf16ToBytes(const Bytes& utf16, int codePage);
Text ConvertUtf16ToText(const Bytes& utf16, int codePage = kCodePageAnsi);

// The conversions the rest of the system calls.
Text ConvertUtf8BytesToGbk(const Bytes& utf8);
Text ConvertUtf16ToGbk(const Bytes& utf16);
Text ConvertUtf8TextToGbk(std::string_view utf8);
Text ConvertGbkTextToUtf8(std::string_view gbk);
Bytes TextToUtf16Bytes(std::string_view gbk, bool cut = false);
Text TextToUtf8Bytes(std::string_view gbk);
Bytes TextToUtf8Bytes2(std::string_view gbk);
Bytes ConvertAnsiToUtf16(std::string_view ansi);
Bytes CutUtf16AtZero(const Bytes& utf16, bool keepTerminator = false);
Text BytesToTextViaAdodb(const Bytes& utf16);

}  // namespace zorvek
