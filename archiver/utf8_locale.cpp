/*
 * Tries three UTF-8 locale names in order and switches only this thread to the first that loads.
 */
#include "archiver/utf8_locale.h"

#include <initializer_list>

namespace zorvek::archiver {

ScopedUtf8Locale::ScopedUtf8Locale() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    utf8_ = newlocale(LC_CTYPE_MASK, name, nullptr);
    if (utf8_ != nullptr) break;
  }
  if (utf8_ != nullptr) previous_ = uselocale(utf8_);
}

ScopedUtf8Locale::~ScopedUtf8Locale() {
  // No locale loaded, so nothing was switched and nothing needs restoring.
  if (utf8_ == nullptr) return;
  uselocale(previous_);
  freelocale(utf8_);
}

}  // namespace zorvek::archiver
