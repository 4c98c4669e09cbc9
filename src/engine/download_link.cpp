/*
 * Checks a link before the engine gets it. Only an http or https prefix, matched in any case, is
 * taken. The authority, up to the first "/", "?" or "#", must use only authority bytes and have at
 * most one "@". The host and port after that "@" must hold no "%" and a well-formed port. That
 * port, written or the scheme's default, must differ from the RPC port.
 */
#include "engine/download_link.h"

#include <algorithm>
#include <optional>

#include "core/text_search.h"
#include "engine/engine_launch.h"
#include "state/program_state.h"

namespace zorvek {

namespace {

constexpr long kHighestPort = 65535;

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool IsAuthorityByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$&'()*+,;=:@[]%").find(c) != std::string_view::npos;
}

// The port of "digits", the default for none; nothing when it is no port.
std::optional<long> PortNumber(std::string_view digits, long defaultPort) {
  if (digits.empty()) return defaultPort;
  long port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
    // Checked after each digit, so a long run of digits stops before it overflows; leading zeros
    // pass, so "0080" gives 80.
    if (port > kHighestPort) return std::nullopt;
  }
  return port;
}

// "host", "host:port" or "[v6]:port", after any user information.
std::optional<long> HostPort(std::string_view hostPort, long defaultPort) {
  if (hostPort.find('%') != std::string_view::npos) return std::nullopt;
  std::size_t hostEnd = 0;
  if (hostPort.starts_with('[')) {
    hostEnd = hostPort.find(']');
    if (hostEnd == std::string_view::npos) return std::nullopt;
    ++hostEnd;
  } else {
    // With no colon, find gives npos, so the minimum makes the whole text the host.
    hostEnd = std::min(hostPort.find(':'), hostPort.size());
  }
  std::string_view host = hostPort.substr(0, hostEnd);
  std::string_view rest = hostPort.substr(hostEnd);
  if (host.empty()) return std::nullopt;
  // A bracket outside a leading "[...]" form, as in "a]b", is refused.
  if (!host.starts_with('[') && host.find_first_of("[]") != std::string_view::npos) return std::nullopt;
  if (rest.empty()) return defaultPort;
  if (rest.front() != ':') return std::nullopt;
  return PortNumber(rest.substr(1), defaultPort);
}

// The port that a link's authority names, written or implied.
std::optional<long> AuthorityPort(std::string_view authority, long defaultPort) {
  if (!std::all_of(authority.begin(), authority.end(), IsAuthorityByte)) return std::nullopt;
  std::size_t at = authority.find('@');
  // The first and last "@" differ only when there are two or more.
  if (at != authority.rfind('@')) return std::nullopt;
  return HostPort(at == std::string_view::npos ? authority : authority.substr(at + 1), defaultPort);
}

}  // namespace

bool EngineMayDownload(std::string_view link) {
  if (HasControlByte(link)) return false;
  const struct {
    std::string_view prefix;
    long defaultPort;
  } schemes[] = {{"http://", 80}, {"https://", 443}};
  for (const auto& scheme : schemes) {
    if (!MatchesAt(link, 0, scheme.prefix, true)) continue;
    std::string_view rest = link.substr(scheme.prefix.size());
    std::optional<long> port = AuthorityPort(rest.substr(0, rest.find_first_of("/?#")), scheme.defaultPort);
    return port.has_value() && *port != RpcPortNumber(State().rpcPort);
  }
  return false;
}

}  // namespace zorvek
