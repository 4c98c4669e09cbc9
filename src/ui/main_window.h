#pragma once

namespace zorvek {

// Loads and shows the main window; its created handler runs before return.
void LoadMainWindow();

}  // namespace zorvek
