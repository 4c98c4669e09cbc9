// The links that the engine may be asked to download.
#pragma once

#include <string_view>

namespace zorvek {

// True for an http or https link (the scheme in any case) whose port,
// written or implied, is not the engine's own RPC port
// (ProgramState.rpcPort). Whatever else the engine understands (local
// files, ftp, magnet links that would join a swarm) is refused, and so is
// every link on the RPC port, whatever its host: a name, a number or an
// IPv6 form may lead to loopback. A link that is not plainly one authority
// (control bytes, two "@", a "%" or a stray ":" in the host, a port that
// is no number) is refused too, as the engine might read it otherwise.
bool EngineMayDownload(std::string_view link);

}  // namespace zorvek
