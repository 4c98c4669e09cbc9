// The system's texts are GBK; Qt speaks UTF-16. Every text that crosses into
// a widget or comes back out of one goes through these two.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace zorvek::platform {

QString QStringFromGbk(std::string_view gbk);
std::string GbkFromQString(const QString& text);
// Nothing when a character of `text` has no GBK form (see ExactGbkFromNative).
std::optional<std::string> ExactGbkFromQString(const QString& text);

}  // namespace zorvek::platform
