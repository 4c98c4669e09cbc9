// Progress callbacks registered per owner window, for the commands that run
// on that owner's behalf.
#pragma once

#include <cstdint>

#include "archiver/archiver_api.h"

namespace zorvek::archiver {

void RegisterOwner(std::uint32_t owner, ArchiverProc proc);

// False when the owner had no registration.
bool UnregisterOwner(std::uint32_t owner);

// The owner's callback, or nullptr.
ArchiverProc OwnerCallback(std::uint32_t owner);

}  // namespace zorvek::archiver
