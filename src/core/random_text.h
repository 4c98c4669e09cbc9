// Random texts for device ids, request ids and signatures.
#pragma once

#include "core/text.h"

namespace zorvek {

// Character classes of MakeRandomText, combined as a bit set.
enum RandomTextClass : int {
  kRandomDigits = 1,
  kRandomLower = 2,
  kRandomUpper = 4,
  kRandomPunctuation = 8,
};

// `length` characters drawn from the selected classes (none selected: digits).
Text MakeRandomText(int length, int classes = 0);

// A version-4 UUID in upper case, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
Text MakeUuidV4Text();

// A random number in [0, 1) written as "0." and fifteen digits (17 characters).
Text GetScriptRandomText();

}  // namespace zorvek
