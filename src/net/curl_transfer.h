// The part of a CurlHttpClient that copies and adopters share: the easy
// handle, the three callback holders and the header list libcurl points at.
// Released when the last client lets go of it.
#pragma once

#include <memory>
#include <vector>

#include "net/curl_http_client.h"

namespace zorvek {

struct CurlHttpClient::Transfer : std::enable_shared_from_this<CurlHttpClient::Transfer> {
  explicit Transfer(CURL* handle);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // The live transfer whose handle this is (its private pointer), or null.
  static std::shared_ptr<Transfer> FromHandle(CURL* handle);

  CURL* easyHandle;
  std::unique_ptr<CallbackHolder> writeHolder;
  std::unique_ptr<CallbackHolder> readHolder;
  std::unique_ptr<CallbackHolder> headerHolder;
  std::shared_ptr<curl_slist> appliedList;         // what CURLOPT_HTTPHEADER points at
  std::weak_ptr<std::vector<Text>> requestHeaders;  // of the client that made it
};

}  // namespace zorvek
