#pragma once

#include "core/text.h"

namespace zorvek {

// A byte count as the user reads it: divided by 1024 while at least 1024,
// rounded to two decimals, "%.13g", then "Byte", "KB" ... "PB"; "MaxSize"
// from 1024^6 on, +infinity included. The unit is chosen before rounding
// (1048575 is "1024KB").
Text FormatByteSize(double bytes);

}  // namespace zorvek
