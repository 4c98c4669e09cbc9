// The runtime's folder chooser: returns the chosen folder (GBK) without a
// trailing "/" unless it is the root, or an empty text when cancelled.
// A folder whose name holds a character that GBK cannot represent comes
// back as nothing: in GBK it would name another folder. The chooser belongs
// to `owner`: it opens over that window and the window manager keeps it
// with it.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

#include "platform/qt/service_seam.h"

namespace zorvek::platform {

// The dialog itself: the folder as the OS names it, empty when cancelled.
class FolderChooserService {
 public:
  virtual ~FolderChooserService() = default;
  virtual QString Choose(QWidget* owner, std::string_view title) = 0;
};

template <>
FolderChooserService& Seam<FolderChooserService>::Real();

std::optional<std::string> ChooseFolder(QWidget* owner, std::string_view title);

}  // namespace zorvek::platform
