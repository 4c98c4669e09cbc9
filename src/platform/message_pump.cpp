/*
 * Keeps one process-wide pump pointer, atomic so that threads can store and load it without a
 * race.
 */
#include "platform/message_pump.h"

#include <atomic>

namespace zorvek::platform {

namespace {

std::atomic<MessagePump> installedPump{nullptr};

}  // namespace

void SetMessagePump(MessagePump pump) { installedPump.store(pump); }

void ProcessPendingMessages() {
  if (MessagePump pump = installedPump.load()) pump();
}

}  // namespace zorvek::platform
