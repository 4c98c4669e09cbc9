// The fixed hosts of the share services' web APIs. Tests reach local copies
// of these services by routing the names (ZORVEK_CONNECT_TO), never by
// changing them.
#pragma once

namespace zorvek {

inline constexpr const char* kPixeldrainApiHost = "pixeldrain.com";
inline constexpr const char* kEcDriveApiHost = "www.ecpan.cn";
inline constexpr const char* kMuseDriveApiHost = "service.tezign.com";
inline constexpr const char* kMuseDriveWebHost = "musetransfer.com";
// Serves both the API and the web pages, whose address the engine sends as referer.
inline constexpr const char* kCowTransferHost = "cowtransfer.com";
inline constexpr const char* kYiersanApiHost = "www.123pan.com";
inline constexpr const char* kTaipanApiHost = "tmp-api.vx-cdn.com";

}  // namespace zorvek
