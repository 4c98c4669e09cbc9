/*
 * Zero-pads on the left, computing the shortfall in long long so that a negative width or a long
 * text adds nothing.
 */
#include "core/text_pad.h"

namespace zorvek {

Text PadLeftZeros(std::string_view text, int width) {
  long long missing = static_cast<long long>(width) - static_cast<long long>(text.size());
  Text out(missing > 0 ? static_cast<std::size_t>(missing) : 0, '0');
  out.append(text);
  return out;
}

}  // namespace zorvek
