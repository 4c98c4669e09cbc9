#include "core/random_text.h"

#include <sys/random.h>

#include <cstdio>
#include <mutex>
#include <random>

namespace zorvek {

namespace {

// One generator for the process, seeded once from the OS, so that texts made
// within the same clock tick still differ.
class SharedGenerator {
 public:
  static SharedGenerator& Get() {
    static SharedGenerator instance;
    return instance;
  }
  int Between(int low, int high) {
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<int>(low, high)(engine_);
  }
  double Unit() {
    std::lock_guard lock(mutex_);
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
  }

 private:
  SharedGenerator() {
    std::seed_seq::result_type seed[8] = {};
    if (getrandom(seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
      std::random_device device;
      for (auto& word : seed) word = device();
    }
    std::seed_seq sequence(std::begin(seed), std::end(seed));
    engine_.seed(sequence);
  }
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

Text BuildPool(int classes) {
  if ((classes & 15) == 0) classes = kRandomDigits;
  Text pool;
  if (classes & kRandomDigits) pool += "0123456789";
  if (classes & kRandomLower) pool += "abcdefghijklmnopqrstuvwxyz";
  if (classes & kRandomUpper) pool += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (classes & kRandomPunctuation) {
    for (int c = 0x20; c <= 0x7E; ++c) {
      bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (!alnum) pool.push_back(static_cast<char>(c));
    }
  }
  return pool;
}

}  // namespace

Text MakeRandomText(int length, int classes) {
  if (length <= 0) return {};
  Text pool = BuildPool(classes);
  Text out;
  out.reserve(static_cast<std::size_t>(length));
  int last = static_cast<int>(pool.size()) - 1;
  for (int i = 0; i < length; ++i) out.push_back(pool[SharedGenerator::Get().Between(0, last)]);
  return out;
}

Text MakeUuidV4Text() {
  static constexpr char kTemplate[] = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text out;
  for (const char* c = kTemplate; *c; ++c) {
    if (*c == 'x') out.push_back(kHex[SharedGenerator::Get().Between(0, 15)]);
    else if (*c == 'y') out.push_back(kHex[SharedGenerator::Get().Between(8, 11)]);
    else out.push_back(*c);
  }
  return out;
}

// Draws until the number reads with fifteen significant digits right after
// "0.", the form the services expect (shorter or longer readings are drawn
// again, as a script engine's number-to-text conversion would give them).
Text GetScriptRandomText() {
  Text current;
  while (current.size() != 17) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", SharedGenerator::Get().Unit());
    current = buffer;
    if (current.empty() || current[0] != '0') current.insert(0, "0");
  }
  return current;
}

}  // namespace zorvek
