// Keys that the share services expect from their own web clients, kept in one
// table instead of scattered through the resolvers. The defaults are the
// values those services' clients use; change them here when a service does.
#pragma once

#include "core/text.h"

namespace zorvek {

struct ResolverSettings {
  // AES-128 key and initialisation vector (both these sixteen bytes) with
  // which 一二三 expects its client id to be encrypted.
  Text yiersanLoginUuidKey = "7305918264317542";
};

// The process-wide table; tests may change it.
ResolverSettings& GetResolverSettings();

}  // namespace zorvek
