// The engine's control file beside a partial download ("<file>.aria2").
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"

namespace zorvek {

// The engine keeps this control file beside a download until it is done.
inline constexpr char kEngineControlSuffix[] = ".aria2";

// The package length that the control file at `controlPath` (GBK) was made
// for; empty when there is no such file, it is a link, or it is not of the
// engine's format version 1 (a big-endian 16-bit version 1, then 4 bytes of
// extension flags, the info-hash length 0 of a plain download, then the
// piece length and, at byte 14, the total length as a big-endian u64).
std::optional<std::uint64_t> ControlFileLength(const Text& controlPath);

// True when `bytes` are a whole control file of a plain download, as the
// engine reads one back: the header above, the upload length, the bitfield
// of the finished pieces, then the pieces under way, each with its index,
// its length and the bitfield of its blocks, and nothing after them. An
// engine whose save met a full disk leaves an empty or cut-off file.
bool IsWholeControlFile(std::string_view bytes);

// Whether the package holds the `length` bytes at `offset`.
using PartTest = std::function<bool(std::uint64_t offset, std::uint64_t length)>;

// A whole control file with every part that it records as written (a
// finished piece, a written block of a piece under way) taken out where
// `keep` says no: the engine then fetches that part again. Empty when the
// file is not whole.
std::optional<std::string> ControlFileKeeping(std::string_view bytes, const PartTest& keep);

// The bytes of the package that a whole control file records as written:
// its finished pieces and the written blocks of the pieces under way (16
// KiB each, the last ones of a piece and of the package shorter); empty
// when the file is not whole.
std::optional<std::uint64_t> ControlFileRecordedBytes(std::string_view bytes);

}  // namespace zorvek
