#include "net/wininet_request.h"

namespace zorvek {

const char* WinInetMethodName(int methodIndex) {
  static const char* const kNames[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
  if (methodIndex < 0 || methodIndex > 7) return kNames[0];
  return kNames[methodIndex];
}

}  // namespace zorvek
