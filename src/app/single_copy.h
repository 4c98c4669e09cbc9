// One copy of the program per data folder. Two copies on one working folder
// would unpack over each other's engine, fight for its port, and one would
// delete what the other runs from; so the first copy holds a lock beside the
// working folder for its life, and any later start leaves everything alone.
#pragma once

namespace zorvek {

// Claims the data folder for this process, before anything in it is made
// or changed. A copy that is ending is waited for (its end is bounded); one
// that runs on keeps the folder: the user is told that the program already
// runs, and the result is false, upon which the caller ends at once. Where
// no lock can be had at all (the lock is a link, no file, unreadable, or on
// a file system without locks), or the working folder is a link, the user is
// told why, naming the path, and the result is false as well: nothing of the
// data folder is touched.
bool ClaimDataFolder();

// Notes that this copy is ending, so that a copy started meanwhile waits for
// it instead of giving up.
void MarkDataFolderEnding();

}  // namespace zorvek
