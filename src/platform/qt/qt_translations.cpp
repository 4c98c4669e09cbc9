#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zorvek::platform {

namespace {

// "qt_zh_CN" is the catalogue that pulls in the modules' own ("qtbase_zh_CN",
// ...); some installations ship only the module files.
bool LoadCatalogue(QTranslator* translator) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qt_zh_CN", "qtbase_zh_CN"}) {
    if (translator->load(QString::fromLatin1(name), folder)) return true;
  }
  return false;
}

}  // namespace

bool InstallQtChineseTranslations() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return false;
  static bool installed = false;
  if (installed) return true;
  auto* translator = new QTranslator(application);
  if (!LoadCatalogue(translator) || !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  installed = true;
  return true;
}

}  // namespace zorvek::platform
