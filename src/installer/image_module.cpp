/*
 * Loads a shared library from a byte span by writing it into an anonymous memory file and letting
 * dlopen map it through that file's /proc/self/fd path. LoadImageFromMemory creates the
 * ImageModule that FindExportInImage searches and ReleaseImageModule closes, and the descriptor
 * stays open between the two.
 */
#include "installer/image_module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/whole_file.h"

namespace zorvek {

namespace {

constexpr unsigned char kElfMagic[] = {0x7F, 'E', 'L', 'F'};

bool LooksLikeElf(std::span<const std::uint8_t> image) {
  // More than the four magic bytes are required, so a bare magic is refused before any memory file
  // is made.
  return image.size() > sizeof kElfMagic && std::memcmp(image.data(), kElfMagic, sizeof kElfMagic) == 0;
}

link_map* LinkMapOf(void* handle) {
  link_map* map = nullptr;
  return ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

}  // namespace

ImageModule* LoadImageFromMemory(std::span<const std::uint8_t> image) {
  if (!LooksLikeElf(image)) return nullptr;
  int fd = ::memfd_create("zorvek_archiver", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* handle = nullptr;
  if (platform::WriteAllTo(fd, image)) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // Reached when writing or dlopen fails; the memory file is closed here, so a failed load keeps
  // no descriptor.
  if (handle == nullptr) {
    ::close(fd);
    return nullptr;
  }
  return new ImageModule{handle, fd};
}

void* FindExportInImage(const ImageModule* module, const char* name) {
  if (module == nullptr || module->handle == nullptr || name == nullptr) return nullptr;
  void* address = ::dlsym(module->handle, name);
  if (address == nullptr) return nullptr;
  // dlsym also searches the library's dependencies; only its own count.
  Dl_info info{};
  link_map* owner = nullptr;
  // dladdr1 finds the loaded object that holds the address, and a failed lookup is treated as no
  // export.
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) return nullptr;
  return owner == LinkMapOf(module->handle) ? address : nullptr;
}

void ReleaseImageModule(ImageModule* module) {
  if (module == nullptr) return;
  if (module->handle != nullptr) ::dlclose(module->handle);
  if (module->memoryFile >= 0) ::close(module->memoryFile);
  delete module;
}

}  // namespace zorvek
