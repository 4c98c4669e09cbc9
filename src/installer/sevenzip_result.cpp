/*
 * Classifies archiver output by searching it for fixed phrases after lowering its ASCII letters.
 */
#include "installer/sevenzip_result.h"

#include <string>

#include "core/text_search.h"

namespace zorvek {

namespace {

std::string LowerAsciiLetters(std::string_view text) {
  std::string lower(text);
  // Steps by GBK character width, so a trail byte in the A to Z range is never lowered.
  for (std::size_t i = 0; i < lower.size(); i += GbkCharWidth(lower, i)) {
    if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
  }
  return lower;
}

}  // namespace

int ReadSevenZipResult(std::string_view output) {
  std::string lower = LowerAsciiLetters(output);
  // The abort phrases are checked first, so output that holds both an abort and "error:" counts as
  // an abort.
  if (lower.find("operation aborted") != std::string::npos) return kExtractAborted;
  if (lower.find("break signaled") != std::string::npos) return kExtractAborted;
  if (lower.find("error:") != std::string::npos) return kExtractFailed;
  return kExtractSucceeded;
}

}  // namespace zorvek
