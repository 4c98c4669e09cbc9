#include "archiver/output_text.h"

#include <algorithm>
#include <cstring>

namespace zorvek::archiver {

namespace {

// A single line never crowds out the rest.
constexpr std::size_t kMaxLine = 1024;
constexpr std::string_view kCut = "...\n";

// The texts the caller reads the outcome by, and in each the byte that an
// echo gets in another form: the colon as a full-width colon, the blank as
// an ideographic space (GBK). Neither form holds an ASCII byte, so it can
// never complete another occurrence, whatever stands around it.
struct OutcomeText {
  std::string_view lower;
  std::size_t key;
  std::string_view stand_in;
};
constexpr OutcomeText kOutcomeTexts[] = {
    {"error:", 5, "\xA3\xBA"},
    {"operation aborted", 9, "\xA1\xA1"},
    {"break signaled", 5, "\xA1\xA1"},
};

// The caller folds the ASCII letters that are no second byte of a
// double-byte character: folding every one of them finds each occurrence
// the caller could see, and perhaps a few more.
std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// `text` with the key byte of every occurrence of `outcome` in its other
// form. An occurrence that overlaps one already found holds its key byte.
std::string WithoutOutcomeText(const std::string& text, const OutcomeText& outcome) {
  std::string folded = FoldAscii(text);
  std::string result;
  std::size_t from = 0;
  for (std::size_t at; (at = folded.find(outcome.lower, from)) != std::string::npos; from = at + outcome.key + 1) {
    result.append(text, from, at + outcome.key - from);
    result += outcome.stand_in;
  }
  return result.append(text, from);
}

// An echo on one line, none of the outcome texts left in it.
std::string Echo(std::string_view text) {
  std::string echo(text.substr(0, kMaxLine));
  for (char& c : echo) {
    if (c == '\0' || c == '\n' || c == '\r') c = ' ';
  }
  for (const OutcomeText& outcome : kOutcomeTexts) echo = WithoutOutcomeText(echo, outcome);
  return echo;
}

}  // namespace

void OutputText::AddLine(std::string_view line) { Push(Echo(line)); }

void OutputText::AddError(std::string_view message) {
  Push("ERROR: " + Echo(message));
  ++errors_;
}

void OutputText::AddAbort() { Push("Operation Aborted"); }

void OutputText::Push(std::string line) {
  line.resize(std::min(line.size(), kMaxLine));
  lines_.push_back(std::move(line));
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
