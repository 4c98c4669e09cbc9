/*
 * Keeps one progress callback per owner in a process-wide map, with every access under a single
 * mutex.
 */
#include "archiver/owner_registry.h"

#include <map>
#include <mutex>

namespace zorvek::archiver {

namespace {

// Built on first use, so the order in which statics across files are initialised does not matter.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::uint32_t, ArchiverProc>& Registry() {
  static std::map<std::uint32_t, ArchiverProc> registry;
  return registry;
}

}  // namespace

void RegisterOwner(std::uint32_t owner, ArchiverProc proc) {
  std::lock_guard guard(RegistryLock());
  // Registering an owner again replaces its callback.
  Registry()[owner] = proc;
}

bool UnregisterOwner(std::uint32_t owner) {
  std::lock_guard guard(RegistryLock());
  return Registry().erase(owner) > 0;
}

ArchiverProc OwnerCallback(std::uint32_t owner) {
  std::lock_guard guard(RegistryLock());
  auto found = Registry().find(owner);
  return found == Registry().end() ? nullptr : found->second;
}

}  // namespace zorvek::archiver
