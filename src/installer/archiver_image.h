// The archiver library compiled into the program: a 32-bit 1, the 32-bit
// length, then the bytes of the shared library's image.
#pragma once

namespace zorvek {

extern const unsigned char SevenZipDllImage[];

}  // namespace zorvek
