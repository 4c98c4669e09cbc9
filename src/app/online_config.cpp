/*
 * Builds the document URL from a fixed service prefix plus the id and fetches it with a size cap.
 * The body is converted from UTF-8 to GBK and passed to the field parser.
 */
#include "app/online_config.h"

#include "app/online_config_fields.h"
#include "core/code_page.h"
#include "net/curl_request.h"

namespace zorvek {

void FetchConfigFromUrl(const Text& url) {
  CurlRequestOptions request;
  request.url = url;
  request.bodyLimit = kOnlineConfigBodyLimit;
  Bytes body = SendCurlRequest(request);
  ApplyOnlineConfigPage(ConvertUtf8BytesToGbk(body));
}

// The id comes from the program's own configuration and goes in unencoded.
void FetchConfigFromTencentDocs(const Text& documentId) {
  FetchConfigFromUrl(Text(kTencentDocsUrlPrefix) + documentId);
}

void FetchConfigFromShimo(const Text& documentId) {
  FetchConfigFromUrl(Text(kShimoUrlPrefix) + documentId);
}

void FetchConfigFromDocumentService(const Text& documentService, const Text& documentId) {
  // Only an exact match selects Tencent Docs; any other value, even an empty one, falls to Shimo.
  if (documentService == kTencentDocsService) {
    FetchConfigFromTencentDocs(documentId);
  } else {
    FetchConfigFromShimo(documentId);
  }
}

}  // namespace zorvek
