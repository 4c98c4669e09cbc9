// The fields of the online configuration document: each written anywhere in
// the page as its label (ending in "：【"), the value and "】".
#pragma once

#include <string_view>

#include "core/text.h"

namespace zorvek {

// Where 超星云 files live: the document holds only the file id for that
// service, and the share link becomes this prefix + id.
inline constexpr std::string_view kChaoxingFilePrefix = "https://pan-yz.chaoxing.com/external/m/file/";
inline constexpr std::string_view kChaoxingServiceName = "超星云";

// Stores the nine online fields of `page` (GBK) in the program state,
// replacing what they held: an absent field becomes empty. Six fields turn
// "&amp;" into "&"; the announcement turns every "。" into a line break.
void ApplyOnlineConfigPage(std::string_view page);

}  // namespace zorvek
