#include "net/url_parts.h"

#include <cstdlib>

#include "core/text_cut.h"
#include "core/text_search.h"

namespace zorvek {
namespace {

Text AsciiLower(std::string_view text) {
  Text out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

Text UrlGetHost(std::string_view url, bool keepPort) {
  Text text = AsciiLower(url);
  if (text.empty() || text.back() != '/') text += '/';
  if (!text.starts_with("https://") && text.find("http://") == Text::npos) text = "http://" + text;
  Text host = text.starts_with("https://") ? GetTextBetween(text, "https://", "/")
                                           : GetTextBetween(text, "http://", "/");
  // For "Example.com:8080/x", the host is "example.com:8080" with keepPort and "example.com"
  // without it.
  if (!keepPort) host = host.substr(0, host.find(':'));
  return host;
}

int UrlGetPort(std::string_view url) {
  Text host = UrlGetHost(url, true);
  std::size_t colon = host.rfind(':');
  // The port is read after the last colon; atoi gives 0 for text that is not a number.
  if (colon != Text::npos) return std::atoi(host.c_str() + colon + 1);
  return AsciiLower(url).starts_with("https") ? 443 : 80;
}

Text UrlGetPath(std::string_view url) {
  // The host is looked for after the scheme, so that a host such as "h"
  // is not found inside "http" itself.
  Text host = UrlGetHost(url);
  std::size_t scheme = url.find("://");
  long long from = scheme == std::string_view::npos ? 1 : static_cast<long long>(scheme) + 4;
  long long at = FindForward(url, host, from, true);
  // When the host is not found, the slash search starts at the beginning of the URL.
  if (at < 0) at = 1;
  std::size_t slash = url.find('/', static_cast<std::size_t>(at - 1));
  if (slash == std::string_view::npos) return "/";
  return Text(url.substr(slash));
}

}  // namespace zorvek
