// Error messages written in the order of the entries they belong to, also
// where an entry's failure is known only after later entries were read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "archiver/output_text.h"

namespace zorvek::archiver {

class OrderedMessages {
 public:
  explicit OrderedMessages(OutputText& output) : output_(output) {}

  // The message `text` of the entry `order`: written at once, unless `hold`
  // (a failure of an earlier entry may yet come) or messages are held.
  void Add(std::size_t order, std::string text, bool hold);
  // Writes the messages held, in the order of their entries.
  void Release();

 private:
  struct Held {
    std::size_t order;
    std::string text;
  };
  OutputText& output_;
  std::vector<Held> held_;
};

}  // namespace zorvek::archiver
