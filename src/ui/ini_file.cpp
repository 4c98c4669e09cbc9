/*
 * Keeps the whole file as a list of lines: a read finds the key and cuts its value out, and a
 * write edits that list in memory and writes every line back, so each write rewrites the whole
 * file. Only the first section bearing the name counts; a key is the first in it with that name,
 * and a line starting with ';' is never one.
 */
#include "ui/ini_file.h"

#include <optional>
#include <sstream>
#include <vector>

#include "platform/whole_file.h"

namespace zorvek {

namespace {

using Lines = std::vector<std::string>;

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A missing or unreadable file gives nullopt and an empty one an empty list; a last line without a
// line end is still kept, and the '\r' of a "\r\n" end is dropped.
std::optional<Lines> ReadLines(std::string_view path) {
  std::optional<std::string> content = platform::ReadWholeFile(path);
  if (!content) return std::nullopt;
  std::istringstream file(*content);
  Lines lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The section's name when `line` is a section header.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  std::size_t close = line.rfind(']');  // a GBK trail byte may be ']'
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// The key's name when `line` is a key line.
std::optional<std::string_view> KeyOf(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || Trim(line).starts_with(';')) return std::nullopt;
  return Trim(line.substr(0, equals));
}

struct Place {
  std::optional<std::size_t> section;  // header line
  std::size_t sectionEnd = 0;          // one past the section's last non-blank line
  std::optional<std::size_t> key;      // key line
};

Place Locate(const Lines& lines, std::string_view section, std::string_view key) {
  Place place;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<std::string_view> name = SectionOf(lines[i])) {
      if (inside) break;
      inside = *name == section;
      if (inside) place.section = i, place.sectionEnd = i + 1;
      continue;
    }
    if (!inside) continue;
    // Trailing blank lines stay out of sectionEnd: for "[a]", "x=1", "", "[b]" it is 2, so a new
    // key goes after x=1 and before the blank line.
    if (!Trim(lines[i]).empty()) place.sectionEnd = i + 1;
    if (!place.key && KeyOf(lines[i]) == key) place.key = i;
  }
  return place;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

bool WriteLines(std::string_view path, const Lines& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  return platform::WriteWholeFile(path, ToBytes(content));
}

}  // namespace

Text ReadIniValue(std::string_view path, std::string_view section, std::string_view key, std::string_view fallback) {
  std::optional<Lines> lines = ReadLines(path);
  if (!lines) return Text(fallback);
  Place place = Locate(*lines, section, key);
  if (!place.key) return Text(fallback);
  std::string_view line = (*lines)[*place.key];
  // The value is everything after the first '=', so "a = b=c" gives "b=c"; KeyOf already proved
  // that the '=' is there.
  return Text(Unquote(Trim(line.substr(line.find('=') + 1))));
}

bool WriteIniValue(std::string_view path, std::string_view section, std::string_view key, std::string_view value) {
  // A missing or unreadable file starts from no lines, so the write creates it.
  Lines lines = ReadLines(path).value_or(Lines{});
  Place place = Locate(lines, section, key);
  // The entry is written unquoted and without blanks around '=', replacing whatever layout the old
  // line had.
  std::string entry = std::string(key) + "=" + std::string(value);
  if (place.key) {
    lines[*place.key] = entry;
  } else if (place.section) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.sectionEnd), entry);
  } else {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
  }
  return WriteLines(path, lines);
}

}  // namespace zorvek
