/*
 * Computes the installer's gates and figures from plain values, comparing texts byte by byte
 * without folding case.
 */
#include "installer/install_decisions.h"

#include <cmath>

#include "core/byte_size.h"
#include "installer/install_texts.h"

namespace zorvek {

namespace {

constexpr double kBytesPerMb = 1048576.0;
constexpr double kSpaceTolerance = -1e-7;

}  // namespace

bool IsRefusedPackageName(const Text& name) {
  std::string_view suffix = kRefusedPackageSuffix;
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// For 1234567 bytes: 1.177375 MiB, times 100 is 117.7375, which rounds to 118, giving 1.18.
double PackageSizeMb(std::int64_t bytes) {
  return std::round(static_cast<double>(bytes) / kBytesPerMb * 100.0) / 100.0;
}

// Free MiB is whole while the size has decimals: 100 free against 100.0 needed passes, but against
// 100.01 it fails.
bool HasEnoughSpace(std::int64_t freeMb, double sizeMb) {
  return static_cast<double>(freeMb) - sizeMb >= kSpaceTolerance;
}

Text NotEnoughSpaceText(double sizeMb, std::int64_t freeMb) {
  return Text(kNoSpaceTextStart) + FormatByteSize(sizeMb * kBytesPerMb) + kNoSpaceTextMiddle +
         FormatByteSize(static_cast<double>(freeMb) * kBytesPerMb) + kNoSpaceTextEnd;
}

bool ShouldOfferPackageDeletion(const Text& promptDeletePackage) {
  return promptDeletePackage == kPromptDeleteYes;
}

}  // namespace zorvek
