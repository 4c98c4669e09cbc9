/*
 * Keeps one process-wide secret behind a mutex. It is made on first read and replaced on renewal,
 * each time from 16 random bytes written as 32 lowercase hex characters.
 */
#include "engine/rpc_secret.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace zorvek {

namespace {

std::mutex secretMutex;
Text secret;

Text MakeSecret() {
  std::array<std::uint8_t, 16> bytes{};
  // A short or failed read from the kernel's source falls back to std::random_device for all 16
  // bytes.
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
  }
  static const char kHex[] = "0123456789abcdef";
  Text text;
  for (std::uint8_t byte : bytes) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

}  // namespace

Text CurrentRpcSecret() {
  std::lock_guard lock(secretMutex);
  if (secret.empty()) secret = MakeSecret();
  return secret;
}

Text RenewRpcSecret() {
  std::lock_guard lock(secretMutex);
  secret = MakeSecret();
  return secret;
}

}  // namespace zorvek
