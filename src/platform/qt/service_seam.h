// A platform service that tests replace: the code calls Seam<S>::Get(), which
// is the replacement while one is installed and the real service otherwise.
// Each service defines its real implementation with
//   template <> S& Seam<S>::Real() { ... }
// in its own source file.
#pragma once

#include <atomic>

namespace zorvek::platform {

template <class Service>
class Seam {
 public:
  static Service& Get() {
    Service* replacement = Slot().load();
    return replacement != nullptr ? *replacement : Real();
  }

  // Installs `replacement` (nullptr brings the real service back) and
  // returns the one it displaces.
  static Service* Replace(Service* replacement) { return Slot().exchange(replacement); }

  static Service& Real();

 private:
  static std::atomic<Service*>& Slot() {
    static std::atomic<Service*> slot{nullptr};
    return slot;
  }
};

// Replaces a service for the lifetime of this object.
template <class Service>
class ScopedServiceReplacement {
 public:
  explicit ScopedServiceReplacement(Service& replacement) : previous_(Seam<Service>::Replace(&replacement)) {}
  ~ScopedServiceReplacement() { Seam<Service>::Replace(previous_); }
  ScopedServiceReplacement(const ScopedServiceReplacement&) = delete;
  ScopedServiceReplacement& operator=(const ScopedServiceReplacement&) = delete;

 private:
  Service* previous_;
};

}  // namespace zorvek::platform
