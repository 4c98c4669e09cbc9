// Fetching the online configuration document once at start-up and storing
// its fields in the program state. No failure is reported: a request that
// fails gives an empty page and so empty fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace zorvek {

// The value of the built-in "文档名称" that selects Tencent Docs; any other
// value selects Shimo.
inline constexpr std::string_view kTencentDocsService = "腾讯文档id";

inline constexpr std::string_view kTencentDocsUrlPrefix = "https://docs.qq.com/dop-api/opendoc?normal=1&id=";
inline constexpr std::string_view kShimoUrlPrefix = "https://shimo.im/docs/";

// Bound of the document's body: a page of a few fields. A longer one is a
// failed request.
inline constexpr std::int64_t kOnlineConfigBodyLimit = 8 << 20;

// GETs `url` with the request function's defaults, reads the body as UTF-8
// and stores the document's fields.
void FetchConfigFromUrl(const Text& url);

void FetchConfigFromTencentDocs(const Text& documentId);
void FetchConfigFromShimo(const Text& documentId);

// Chooses the service as the built-in configuration selects it.
void FetchConfigFromDocumentService(const Text& documentService, const Text& documentId);

}  // namespace zorvek
