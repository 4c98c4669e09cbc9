/*
 * Messages go straight to the output until one is held; after that every later one queues too, so
 * that none overtakes a held one.
 */
#include "archiver/ordered_messages.h"

#include <algorithm>
#include <utility>

namespace zorvek::archiver {

void OrderedMessages::Add(std::size_t order, std::string text, bool hold) {
  if (hold || !held_.empty()) {
    held_.push_back({order, std::move(text)});
  } else {
    output_.AddError(text);
  }
}

void OrderedMessages::Release() {
  // Stable sort, so one entry's messages keep the order they came in.
  std::stable_sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) { return a.order < b.order; });
  for (const Held& message : held_) output_.AddError(message.text);
  held_.clear();
}

}  // namespace zorvek::archiver
