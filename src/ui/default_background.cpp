/*
 * Reads the built-in background PNG out of the Qt resource system into a byte buffer.
 */
#include "ui/default_background.h"

#include <QFile>

#include "ui/form_loader.h"

namespace zorvek {

Bytes DefaultBackgroundPng() {
  EnsureUiResources();
  QFile file(QStringLiteral(":/images/default_background.png"));
  // A resource that cannot be opened yields no bytes.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

}  // namespace zorvek
