// The runtime's folder chooser: returns the chosen folder (GBK) without a
// trailing "/" unless it is the root, or an empty text when cancelled.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "platform/qt/service_seam.h"

namespace zorvek::platform {

// The dialog itself: the folder as the OS names it, empty when cancelled.
class FolderChooserService {
 public:
  virtual ~FolderChooserService() = default;
  virtual QString Choose(std::string_view title) = 0;
};

template <>
FolderChooserService& Seam<FolderChooserService>::Real();

std::string ChooseFolder(std::string_view title);

}  // namespace zorvek::platform
