#include "core/byte_size.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace zorvek {

namespace {

constexpr double kTolerance = 1e-7;
constexpr std::array<const char*, 6> kUnits = {"Byte", "KB", "MB", "GB", "TB", "PB"};

Text FormatG13(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.13g", v);
  return buffer;
}

// Two decimals, halves away from zero; the small addend keeps values such as
// 2.675 (stored a hair below) from rounding down.
double RoundTwoDecimals(double v) {
  double scaled = std::fabs(v) * 100.0 + 1e-12;
  double whole = std::floor(scaled);
  if (scaled - whole >= 0.5) whole += 1.0;
  return std::copysign(whole / 100.0, v);
}

}  // namespace

Text FormatByteSize(double bytes) {
  double v = bytes;
  if (v - 1024.0 < -kTolerance) return FormatG13(v) + kUnits[0];
  // Division stops at six, so +infinity (which stays infinite) ends as
  // "MaxSize" like any other value of 1024^6 or more.
  std::size_t n = 0;
  do {
    ++n;
    v /= 1024.0;
  } while (v - 1024.0 >= -kTolerance && n < kUnits.size());
  if (n >= kUnits.size()) return "MaxSize";
  return FormatG13(RoundTwoDecimals(v)) + kUnits[n];
}

}  // namespace zorvek
