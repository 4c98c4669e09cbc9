#include "archiver/output_text.h"

#include <cstring>

namespace zorvek::archiver {

namespace {

// A single line never crowds out the rest.
constexpr std::size_t kMaxLine = 1024;
constexpr std::string_view kCut = "...\n";

}  // namespace

void OutputText::AddLine(std::string_view line) {
  std::string text(line.substr(0, kMaxLine));
  for (char& c : text) {
    if (c == '\0' || c == '\n' || c == '\r') c = ' ';
  }
  lines_.push_back(std::move(text));
}

void OutputText::AddError(std::string_view message) {
  AddLine("ERROR: " + std::string(message));
  ++errors_;
}

std::string OutputText::Render(std::size_t capacity) const {
  if (capacity == 0) return {};
  std::size_t room = capacity - 1;
  std::string all;
  for (const std::string& line : lines_) all += line + "\n";
  if (all.size() <= room) return all;
  // Keep whole lines from the end behind a mark that text was cut.
  std::string tail;
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
    if (kCut.size() + tail.size() + line->size() + 1 > room) break;
    tail = *line + "\n" + tail;
  }
  // Not one whole line fits: the last bytes then.
  if (tail.empty()) return all.substr(all.size() - room);
  return std::string(kCut) + tail;
}

void OutputText::CopyTo(char* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return;
  std::string text = Render(size);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

}  // namespace zorvek::archiver
