#pragma once

#include "core/text.h"

namespace zorvek {

// "0" repeated (width - length) times in front of the text; a text at least
// as long as the width comes back unchanged, never cut.
Text PadLeftZeros(std::string_view text, int width);

}  // namespace zorvek
