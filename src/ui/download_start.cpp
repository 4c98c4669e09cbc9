#include "ui/download_start.h"

namespace zorvek {

// Measuring the drive, remembering the folder, resolving the share and
// submitting it to the engine come with the download start itself; until
// then the button does nothing.
void OnStartButtonClicked() {}

}  // namespace zorvek
