/*
 * Maps each share service name to its resolver and to functions that produce the engine's referer
 * and header text. Several of these functions read State() when they are called. A caller must
 * therefore call them after the resolver has stored its referer, cookies or device id. Called
 * earlier, they return stale or empty values.
 */
#include "resolvers/share_service_table.h"

#include "resolvers/service_hosts.h"
#include "state/program_state.h"

namespace zorvek {

// This text is also the last line of the muse云盘 and 奶牛快传 header texts, so a change here changes
// theirs.
const char* const kDefaultEngineHeaderText =
    "user-agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/86.0.4240.198 Safari/537.36";

namespace {

// 飞书 serves the file only to a mobile browser that brings the share
// page's cookies; they are appended to the last line.
constexpr const char* kFeishuBrowserHeader =
    "Connection: keep-alive\r\nUpgrade-Insecure-Requests: 1\r\nUser-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS "
    "13_2_3 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/13.0.3 Mobile/15E148 Safari/604.1 "
    "Edg/91.0.4472.77\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/"
    "apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.9\r\nAccept-Encoding: gzip, deflate\r\n"
    "Accept-Language: zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6\r\ncookie: ";

constexpr const char* kYiersanHeader =
    "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/116.0.0.0 Safari/537.36 Edg/116.0.1938.76";

Text NoReferer() { return {}; }
Text ChaoxingReferer() { return State().resolvedReferer; }
Text MuseReferer() { return Text("https://") + kMuseDriveWebHost + "/"; }

Text DefaultHeaders() { return kDefaultEngineHeaderText; }
// No CRLF is added, because the constant ends with "cookie: ", so the cookies saved by the
// resolver become that line's value.
Text FeishuHeaders() { return kFeishuBrowserHeader + State().feishuCookies; }
Text MuseHeaders() {
  // The cookie must carry the same device id that signed the resolver's request, so it is read
  // only after ResolveMuseDriveShare has run.
  return "cookie: transfer_device_id=" + State().museDeviceId + "\r\n" + kDefaultEngineHeaderText;
}
Text CowTransferHeaders() {
  return Text("Referer:https://") + kCowTransferHost + "/mobile\r\n" + kDefaultEngineHeaderText;
}
Text YiersanHeaders() { return kYiersanHeader; }

// The 直连 row has no resolver. FindShareService returns the first matching row, so a duplicate name
// would hide any later row.
const ShareService kServices[] = {
    {"超星云", ResolveChaoxingShare, ChaoxingReferer, DefaultHeaders},
    {"云解析", ResolveCloudParseShare, NoReferer, DefaultHeaders},
    {"直连", nullptr, NoReferer, DefaultHeaders},
    {"飞书", ResolveFeishuShare, NoReferer, FeishuHeaders},
    {"ec网盘", ResolveEcDriveShare, NoReferer, DefaultHeaders},
    {"muse云盘", ResolveMuseDriveShare, MuseReferer, MuseHeaders},
    {"pixeldrain", ResolvePixeldrainShare, NoReferer, DefaultHeaders},
    {"奶牛快传", ResolveCowTransferShare, NoReferer, CowTransferHeaders},
    {"亿方云", ResolveYifangyunShare, NoReferer, DefaultHeaders},
    {"一二三", ResolveYiersanShare, NoReferer, YiersanHeaders},
    {"钛盘", ResolveTaipanShare, NoReferer, DefaultHeaders},
};

}  // namespace

std::span<const ShareService> ShareServiceTable() { return kServices; }

const ShareService* FindShareService(std::string_view serviceName) {
  for (const ShareService& service : kServices) {
    // The comparison is exact, with no trimming or case folding, so serviceName must hold the same
    // GBK bytes as the row's name.
    if (serviceName == service.name) return &service;
  }
  return nullptr;
}

}  // namespace zorvek
