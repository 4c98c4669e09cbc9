// Names of the temporaries that an extraction gives a file for a moment:
// ".extracting-" followed by the maker's machine id, boot id, process
// namespace, process id and start time, and a counter. Such a name proves
// who made the file, so that the temporaries of a killed extraction, or of
// one that a power cut ended, can be told from a running extraction's (also
// another machine's, on a shared folder) and from a user's or a package's
// file that only looks alike.
#pragma once

#include <string>
#include <string_view>

namespace zorvek::archiver {

// A name that this process has not given before.
std::string NewTemporaryName();

// True when `name` is a temporary whose maker is known to be gone: made by
// this machine during an earlier boot, or during this boot in this process
// namespace by a process that no longer runs. A name of another machine, of
// another namespace, of a running process, or of any other form proves
// nothing and is false.
bool NamesTemporaryOfAGoneProcess(std::string_view name);

}  // namespace zorvek::archiver
