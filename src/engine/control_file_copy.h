// A copy of the engine's control file, kept on another disk than the
// download. The engine saves its control file beside the package every
// second; a save on a full disk leaves it empty, and the engine can then no
// longer resume the partial package (or, once room is back, it records bytes
// that never reached the package). Put back, the copy lets it go on from
// where the copy was made. The copy names the control file that it was made
// of, so that it never stands in for another one.
#pragma once

#include "core/text.h"

namespace zorvek {

// True when the control file is whole and every part that it records as
// written (a finished piece, a written block of a piece under way) lies in
// data of the package at `packagePath` (GBK), not in a hole: a package
// written where its bytes arrive holds data only where they were written.
// The engine writes the package's data before its control file, but a save
// whose data found no room on the disk still writes a control file that
// records it, when those few bytes fit. Where the file system does not say
// where a file's data lies, only the room the package takes is held
// against what the control file records.
bool ControlFileMatchesPackage(const Text& controlPath, const Text& packagePath);

// What KeepControlFileCopy found at the control file's path (GBK): no
// file (or a link), an empty one as a save on a full disk leaves it, one
// that is cut off or records what the package does not hold, or one that
// the package bears out.
enum class ControlFileFound { kNone, kEmpty, kNotMatchingPackage, kMatchingPackage };

// Copies the control file to `copyPath` when it matches the package and
// differs from the copy there; otherwise the copy stays as it was. Reads
// the control file once, and says what it found.
ControlFileFound KeepControlFileCopy(const Text& controlPath, const Text& packagePath, const Text& copyPath);

// True when `copyPath` holds a whole copy of the control file at
// `controlPath`.
bool HasControlFileCopy(const Text& controlPath, const Text& copyPath);

// Makes the copy the control file again, without the parts that the
// package (the control file's path without ".aria2") does not hold: the
// engine fetches those again. Without a copy, the control file itself
// loses such parts. False when there is neither a copy nor a whole control
// file, or the control file could not be written (the disk may still be
// full, and then the file stays as it was).
bool RestoreControlFileCopy(const Text& controlPath, const Text& copyPath);

}  // namespace zorvek
