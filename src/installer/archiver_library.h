// The archiver library of this program: loaded from the program's own data
// before an extraction, released after a successful one. The loaded module
// lives in ProgramState::archiverModule.
#pragma once

namespace zorvek {

// Loads the embedded archiver library into ProgramState::archiverModule
// (nullptr when that fails). A module still held from an earlier attempt is
// released first. True when the library was loaded.
bool LoadSevenZipDll();

// Releases ProgramState::archiverModule and clears the field.
void FreeSevenZipDll();

}  // namespace zorvek
