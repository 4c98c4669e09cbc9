// The pure decisions of an installation: which packages are refused, the
// package size as it is compared and shown, whether the space suffices, and
// whether the user is asked to delete the package.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace zorvek {

// True when the name's last three bytes are "rar" (so "RAR" passes).
bool IsRefusedPackageName(const Text& packageFileName);

// Bytes in MiB, rounded to two decimals with halves away from zero.
double PackageSizeMb(std::int64_t bytes);

// Enough when free minus needed is at least -1e-7.
bool HasEnoughSpace(std::int64_t freeMb, double sizeMb);

// The popup text: needed and free sizes as byte-size texts.
Text NotEnoughSpaceText(double sizeMb, std::int64_t freeMb);

// Only the exact value "是" asks.
bool ShouldOfferPackageDeletion(const Text& promptDeletePackage);

}  // namespace zorvek
