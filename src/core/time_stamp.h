// Unix time stamps as texts, for engine requests and signed service requests.
#pragma once

#include <cstdint>
#include <optional>

#include "core/text.h"

namespace zorvek {

// Seconds since the Unix epoch for `unixSeconds` (default: now). With
// `tenDigits` the first ten characters of the count; otherwise the count
// followed by three millisecond digits, always "000" because the clock is
// read to the whole second. `pad` left-pads a shorter count to ten digits.
Text FormatUnixTimestamp(std::optional<std::int64_t> unixSeconds = std::nullopt, bool tenDigits = false,
                         bool pad = false);

}  // namespace zorvek
