// Basic value types shared by every subsystem.
//
// A Text is a GBK byte string (code page 936) that never holds a zero byte;
// lengths and positions count bytes, positions are 1-based and a search that
// finds nothing yields -1. A Bytes value is a counted block of raw bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

using Text = std::string;
using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Text ToText(const Bytes& b) { return Text(b.begin(), b.end()); }

}  // namespace zorvek
