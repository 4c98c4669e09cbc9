/*
 * Opens the folder dialog on the UI thread through a service tests can replace, then turns the
 * answer into GBK, dropping trailing slashes while more than the root remains.
 */
#include "platform/qt/folder_chooser.h"

#include <QFileDialog>

#include "platform/qt/qt_text.h"
#include "platform/qt/ui_thread.h"

namespace zorvek::platform {

namespace {

class QtFolderChooser : public FolderChooserService {
 public:
  QString Choose(QWidget* owner, std::string_view title) override {
    return ReadOnUiThread<QString>([&] { return QFileDialog::getExistingDirectory(owner, QStringFromGbk(title)); });
  }
};

}  // namespace

template <>
FolderChooserService& Seam<FolderChooserService>::Real() {
  static QtFolderChooser service;
  return service;
}

std::optional<std::string> ChooseFolder(QWidget* owner, std::string_view title) {
  QString folder = Seam<FolderChooserService>::Get().Choose(owner, title);
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return ExactGbkFromQString(folder);
}

}  // namespace zorvek::platform
