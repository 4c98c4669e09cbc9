// muse云盘: one POST signed with a device id that the client makes up; the
// engine must present the same id as a cookie, so it stays in
// State().museDeviceId.
#include "core/base64.h"
#include "core/code_page.h"
#include "core/md5_hash.h"
#include "core/random_text.h"
#include "core/text_cut.h"
#include "resolvers/resolver_request.h"
#include "resolvers/service_hosts.h"
#include "resolvers/share_resolvers.h"
#include "state/program_state.h"

namespace zorvek {
namespace {

// Base64 of the API path "/transfer/share/download", as the service signs it.
constexpr const char* kSignedPath = "L3RyYW5zZmVyL3NoYXJlL2Rvd25sb2Fk";

Text SignRequest(const Text& body, const Text& deviceId) {
  return ComputeMd5OfText(Text(kSignedPath) + "|" + EncodeBase64(ToBytes(body)) + "|" + deviceId + "|");
}

Text RequestHeaders(const Text& deviceId, const Text& signature) {
  return Text("Content-Type: application/json;charset=UTF-8\r\nReferer: https://") + kMuseDriveWebHost +
         "/\r\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/97.0.4692.99 Safari/537.36\r\nx-transfer-device: " +
         deviceId + "\r\nx-transfer-sign: " + signature;
}

}  // namespace

Text ResolveMuseDriveShare(const Text& shareLink) {
  Text deviceId = MakeRandomText(10, kRandomDigits | kRandomLower);
  State().museDeviceId = deviceId;
  Text body = "{\"code\":\"" + GetTextAfter(shareLink, "/") + "\"}";
  Text headers = RequestHeaders(deviceId, SignRequest(body, deviceId));
  Text url = Text("https://") + kMuseDriveApiHost + "/transfer/share/download";
  Text reply = ConvertUtf8BytesToGbk(SendResolverPost(url, body, headers));
  return GetTextBetween(reply, "url\":\"", "\"},\"");
}

}  // namespace zorvek
