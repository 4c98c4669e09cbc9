// The engine archive compiled into the program: "Aria2.zip" with the members
// aria2.session, aria2c, dht.dat, dht6.dat and aria2.conf, in that order.
//
// Each blob is a 32-bit 1, the 32-bit length and then the archive's bytes.
// One archive serves every processor this build runs on, so the name for
// 32-bit machines refers to the same data.
#pragma once

#include <cstdint>
#include <span>

namespace zorvek {

extern const unsigned char Aria2ZipX64[];
inline constexpr const unsigned char* Aria2ZipX86 = Aria2ZipX64;

// The bytes that follow the header of an embedded blob.
std::span<const std::uint8_t> EmbeddedPayload(const unsigned char* blob);

}  // namespace zorvek
