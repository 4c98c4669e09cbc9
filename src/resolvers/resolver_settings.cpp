/*
 * One function-local static table, built on first call and shared process-wide.
 */
#include "resolvers/resolver_settings.h"

namespace zorvek {

ResolverSettings& GetResolverSettings() {
  static ResolverSettings settings;
  return settings;
}

}  // namespace zorvek
