// libarchive converts entry names through the C library's current locale;
// in the "C" locale every non-ASCII name fails. This switches the calling
// thread to a UTF-8 character type for one extraction and back afterwards,
// leaving the rest of the process as it was.
#pragma once

#include <locale.h>

namespace zorvek::archiver {

class ScopedUtf8Locale {
 public:
  ScopedUtf8Locale();
  ~ScopedUtf8Locale();
  ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
  ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

 private:
  locale_t utf8_ = nullptr;
  locale_t previous_ = nullptr;
};

}  // namespace zorvek::archiver
