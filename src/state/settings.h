// The program's built-in keys, in one table. Each entry keeps the value the
// shipped build was made with; a build that changes one must re-encode what
// depends on it (see the comment of each entry).
#pragma once

#include <cstdint>
#include <string_view>

namespace zorvek {

struct AppSettings {
  // Key whose MD5 gives the check tag of the enciphered document id. 11
  // characters, three of them Chinese (14 GBK bytes); the tool that enciphers
  // a build's document id must use the same key.
  std::string_view documentIdKey = "Zorv文档钥Keys";
  // Every byte of the enciphered document id is combined with this by
  // exclusive or; shared with the same tool.
  std::uint8_t documentIdXorByte = 0x5A;
  // AES-128 key and initialisation vector (both these sixteen bytes) with
  // which the 一二三 service expects its client id to be encrypted; the
  // service's own web client uses the same value.
  std::string_view yiersanLoginUuidKey = "7305918264317542";
};

// The one table the program reads; values are fixed for the process.
inline const AppSettings& Settings() {
  static const AppSettings settings;
  return settings;
}

}  // namespace zorvek
