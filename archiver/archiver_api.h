// The archiver library's interface: three C entry points with the arguments
// of the classic "SevenZip" command interface, and the progress record it
// hands to a registered callback. The program loads the library from its own
// data and looks these names up one by one; this header only describes
// their shapes.
//
// Texts (command line, output, names in the progress record) are GBK.
// Window handles are the platform layer's top-level window handles.
#pragma once

#include <cstdint>

namespace zorvek::archiver {

// Called during a command for its owner: (owner, message, state, record).
// A zero result asks the archiver to stop.
using ArchiverProc = int (*)(std::uint32_t owner, std::uint32_t message, std::uint32_t state, void* record);

// The message number passed with every progress call.
inline constexpr std::uint32_t kExtractMessage = 0xC0A7;

// States of a progress call.
inline constexpr std::uint32_t kExtractBegin = 0;      // an entry starts
inline constexpr std::uint32_t kExtractInProcess = 1;  // bytes of it were written
inline constexpr std::uint32_t kExtractEnd = 2;        // the command is done

// The record of a progress call. Sizes are of the entry being extracted, in
// uncompressed bytes; entries of 2 GiB and more are reported scaled down so
// that the two sizes keep their ratio.
struct ExtractProgressInfo {
  std::int32_t fileSize;
  std::int32_t writtenSize;
  char sourceName[513];
  char filler1[3];
  char destinationName[513];
  char filler2[3];
  std::uint32_t compressedSize;
  std::uint32_t crc;
  std::uint32_t osType;
  std::uint32_t ratio;
  std::uint32_t date;
  std::uint32_t time;
  char attribute[8];
  char mode[8];
};
static_assert(sizeof(ExtractProgressInfo) == 1080);

// Entry point names and shapes, for lookups.
inline constexpr char kSevenZipName[] = "SevenZip";
inline constexpr char kSetOwnerWindowName[] = "SevenZipSetOwnerWindowEx";
inline constexpr char kKillOwnerWindowName[] = "SevenZipKillOwnerWindowEx";

using SevenZipFunction = int (*)(std::uint32_t owner, const char* commandLine, char* output,
                                 std::uint32_t outputSize);
using SetOwnerWindowFunction = int (*)(std::uint32_t owner, ArchiverProc proc);
using KillOwnerWindowFunction = int (*)(std::uint32_t owner);

}  // namespace zorvek::archiver
