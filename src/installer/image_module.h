// Loading a shared library from bytes in memory, without writing it to any
// file: the image goes into an anonymous memory file (memfd) and the dynamic
// loader maps it from there, so relocation, imports and the library's
// constructors are the system loader's work.
#pragma once

#include <cstdint>
#include <span>

namespace zorvek {

// One library loaded from memory.
struct ImageModule {
  void* handle = nullptr;  // the dynamic loader's handle
  int memoryFile = -1;     // kept open while loaded: the loader knows the
                           // library by its /proc/self/fd name, and a reused
                           // descriptor number would make it hand back this one
};

// Loads the ELF shared library whose bytes are `image`; nullptr when the
// bytes are not a loadable library or the loader refuses them.
ImageModule* LoadImageFromMemory(std::span<const std::uint8_t> image);

// The address of the function the library itself exports under exactly
// `name` (case counts); nullptr when it has none. Names that only the
// library's own dependencies define are not its exports.
void* FindExportInImage(const ImageModule* module, const char* name);

// Unloads the library and frees the record; nullptr does nothing.
void ReleaseImageModule(ImageModule* module);

}  // namespace zorvek
