#include "core/message_pump.h"

#include "platform/message_pump.h"

namespace zorvek {

// Qt offers no cheap "is input waiting" test; processing what is pending
// costs next to nothing when the queue is empty.
void PumpEventsIfInput() { platform::ProcessPendingMessages(); }

}  // namespace zorvek
