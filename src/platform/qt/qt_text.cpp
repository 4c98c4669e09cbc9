/*
 * Each conversion passes through the native form, which QString's std::string functions read and
 * write as UTF-8.
 */
#include "platform/qt/qt_text.h"

#include "platform/native_text.h"

namespace zorvek::platform {

QString QStringFromGbk(std::string_view gbk) { return QString::fromStdString(NativeFromGbk(gbk)); }

std::string GbkFromQString(const QString& text) { return GbkFromNative(text.toStdString()); }

std::optional<std::string> ExactGbkFromQString(const QString& text) { return ExactGbkFromNative(text.toStdString()); }

}  // namespace zorvek::platform
