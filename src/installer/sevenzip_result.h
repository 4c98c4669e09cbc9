// The outcome of an archiver command, read from its output text.
#pragma once

#include <string_view>

namespace zorvek {

inline constexpr int kExtractSucceeded = 0;
inline constexpr int kExtractFailed = 1;
inline constexpr int kExtractAborted = 2;

// ASCII letters are compared without case (the bytes of double-byte
// characters are left alone): "operation aborted" or "break signaled" is an
// abort, else "error:" a failure, else success.
int ReadSevenZipResult(std::string_view output);

}  // namespace zorvek
