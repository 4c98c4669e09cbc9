// The arguments of an engine launch. Every text left empty takes its default
// when the launch fills them in.
#pragma once

#include "core/text.h"

namespace zorvek {

struct EngineLaunchOptions {
  Text exePath;      // path of aria2c; the engine folder is the text before "aria2c"
  Text confPath;     // default: engine folder + "aria2.conf"
  Text sessionPath;  // default: engine folder + "aria2.session"
  Text rpcPort;      // default: "7022"
  Text listenPort;   // default: "7055"
  Text dhtPort;      // default: "7033"
  Text rpcSecret;    // default: the launch's fresh secret
  bool showWindow = false;
};

}  // namespace zorvek
