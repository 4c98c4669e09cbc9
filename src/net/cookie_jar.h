// The cookies of one libcurl client as a single text: "; " followed by one
// "name=value; " entry per cookie. No domains, paths or expiry: a cookie is
// a name and a value, names compare exactly, and entries keep the order in
// which their names first arrived.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace zorvek {

class CookieJar {
 public:
  CookieJar() = default;
  CookieJar(const CookieJar& other) = default;  // Copy
  CookieJar& operator=(const CookieJar& other) = default;

  // set: stores `text` in the jar's form and returns it unchanged;
  // get: the cookies as name=value pairs joined by "; ".
  Text GetOrSetText(std::string_view text, bool set);
  bool IsEmpty() const { return cookieLength_ < 3; }
  // The value (or name=value), empty when the name is absent.
  Text GetValue(std::string_view name, bool withName = false) const;
  // Removes the named cookies ("a; c" or "a=1; c"); true when one went.
  bool Delete(std::string_view names);
  // Adds, replaces and (with an empty value) removes cookies of a
  // ";"-separated list; true when the jar changed.
  bool Merge(std::string_view list);
  // Merges the first pair of every Set-Cookie line (any letter case) that
  // ends with a line end; true when the jar changed.
  bool MergeSetCookie(std::string_view headers);

  const Text& cookieText() const { return cookieText_; }
  std::int32_t cookieLength() const { return cookieLength_; }

 private:
  bool MergeItem(std::string_view item);
  void StartIfEmpty();
  void UpdateLength() { cookieLength_ = static_cast<std::int32_t>(cookieText_.size()); }

  Text cookieText_;
  std::int32_t cookieLength_ = 0;
};

}  // namespace zorvek
