#include "platform/file_delete.h"

#include <unistd.h>

#include "platform/native_text.h"

namespace zorvek::platform {

bool DeleteFile(std::string_view path) { return ::unlink(NativeFromGbk(path).c_str()) == 0; }

}  // namespace zorvek::platform
