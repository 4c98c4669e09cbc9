/*
 * Tests loading the archiver library image from memory. The image is mapped through a memory file
 * that shows up in /proc/self/maps, and exports are looked up by exact name in that one module.
 * Freeing the library clears the program state and removes the mapping. Descriptor counts taken
 * before and after a step check that failed loads and repeated loads close what they opened.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "archiver/archiver_api.h"
#include "engine/engine_archive.h"
#include "installer/archiver_image.h"
#include "installer/archiver_library.h"
#include "installer/image_module.h"
#include "state/program_state.h"

namespace zorvek {
namespace {

std::span<const std::uint8_t> Image() { return EmbeddedPayload(SevenZipDllImage); }

// Counts the entries in /proc/self/fd, which include '.', '..' and the descriptor the listing
// itself holds; only differences between two counts are compared, so that fixed extra cancels out.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  while (::readdir(dir) != nullptr) ++count;
  ::closedir(dir);
  return count;
}

// True while this process has a mapping of the memory file named zorvek_archiver.
bool MappedFromMemoryFile() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/memfd:zorvek_archiver") != std::string::npos) return true;
  }
  return false;
}

TEST(ImageModule, LoadsFromMemoryAndFindsOnlyItsOwnExportsByExactName) {
  ASSERT_TRUE(LoadSevenZipDll());
  auto* module = static_cast<ImageModule*>(State().archiverModule);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(MappedFromMemoryFile());
  for (const char* name : {archiver::kSevenZipName, archiver::kSetOwnerWindowName, archiver::kKillOwnerWindowName}) {
    EXPECT_NE(FindExportInImage(module, name), nullptr) << name;
  }
  // Case counts, and what the library's dependencies define is not its own.
  for (const char* name : {"sevenzip", "SEVENZIP", "malloc", "archive_read_new", ""}) {
    EXPECT_EQ(FindExportInImage(module, name), nullptr) << name;
  }
  FreeSevenZipDll();
  EXPECT_EQ(State().archiverModule, nullptr);
  EXPECT_FALSE(MappedFromMemoryFile());
}

TEST(ImageModule, BadImagesLoadNothingAndLeakNoDescriptor) {
  int before = OpenDescriptors();
  std::vector<std::uint8_t> notElf(Image().begin(), Image().end());
  // Changing the first byte breaks the ELF magic, the 200-byte prefix starts validly but cuts off
  // the rest, and the empty vector has no header at all.
  notElf[0] = 'M';
  std::vector<std::uint8_t> brokenElf(Image().begin(), Image().begin() + 200);
  for (const auto& bytes : {notElf, brokenElf, std::vector<std::uint8_t>{}}) {
    EXPECT_EQ(LoadImageFromMemory(bytes), nullptr);
  }
  // An equal count shows that each failed load closed any memory file it had made.
  EXPECT_EQ(OpenDescriptors(), before);
  ReleaseImageModule(nullptr);
  EXPECT_EQ(FindExportInImage(nullptr, archiver::kSevenZipName), nullptr);
}

// Every load is a copy of its own: one copy's owner registrations are not
// the other's, and releasing one leaves the other working.
TEST(ImageModule, EachLoadIsASeparateCopy) {
  ImageModule* first = LoadImageFromMemory(Image());
  ImageModule* second = LoadImageFromMemory(Image());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->handle, second->handle);
  auto set = reinterpret_cast<archiver::SetOwnerWindowFunction>(FindExportInImage(first, archiver::kSetOwnerWindowName));
  auto killSecond =
      reinterpret_cast<archiver::KillOwnerWindowFunction>(FindExportInImage(second, archiver::kKillOwnerWindowName));
  set(7, nullptr);
  EXPECT_EQ(killSecond(7), 0);
  ReleaseImageModule(first);
  EXPECT_EQ(killSecond(7), 0);
  ReleaseImageModule(second);
}

// A failed installation keeps its module; the next attempt must not leave
// it loaded for good.
TEST(ImageModule, ReloadingReleasesTheModuleStillHeld) {
  ASSERT_TRUE(LoadSevenZipDll());
  int withOne = OpenDescriptors();
  ASSERT_TRUE(LoadSevenZipDll());
  // The count is unchanged because the module held from the first load was released when the
  // second load replaced it.
  EXPECT_EQ(OpenDescriptors(), withOne);
  FreeSevenZipDll();
}

}  // namespace
}  // namespace zorvek
