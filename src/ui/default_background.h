// The background picture of the main window when no other is configured.
#pragma once

#include "core/text.h"

namespace zorvek {

// The PNG file's bytes.
Bytes DefaultBackgroundPng();

}  // namespace zorvek
