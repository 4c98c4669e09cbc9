// The resolvers that turn a configured share link into a direct download URL.
//
// A resolver takes the share link (GBK) and returns the URL; it reports no
// failure: when a reply lacks what it looks for, the cuts give empty pieces
// and the result is what its last step makes of them (an empty text for most
// services). Three resolvers leave a value for the download request that
// follows: 超星云 sets resolvedReferer, 飞书 feishuCookies and muse云盘
// museDeviceId in State(). Every request goes through SendCurlRequest, one
// fresh client per request.
#pragma once

#include "core/text.h"

namespace zorvek {

using ShareResolver = Text (*)(const Text& shareLink);

Text ResolveChaoxingShare(const Text& shareLink);     // 超星云
Text ResolveCloudParseShare(const Text& shareLink);   // 云解析
Text ResolvePixeldrainShare(const Text& shareLink);   // pixeldrain, no request
Text ResolveYifangyunShare(const Text& shareLink);    // 亿方云
Text ResolveFeishuShare(const Text& shareLink);       // 飞书
Text ResolveEcDriveShare(const Text& shareLink);      // ec网盘, "获取失败" on failure
Text ResolveMuseDriveShare(const Text& shareLink);    // muse云盘
Text ResolveCowTransferShare(const Text& shareLink);  // 奶牛快传
Text ResolveYiersanShare(const Text& shareLink);      // 一二三, "https" on failure
Text ResolveTaipanShare(const Text& shareLink);       // 钛盘

}  // namespace zorvek
