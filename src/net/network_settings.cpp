#include "net/network_settings.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <string>

namespace zorvek {
namespace {

struct LocalNetworkSettings {
  curl_slist* connectTo = nullptr;  // kept for the whole process
  std::string caFile;
};

const LocalNetworkSettings& Settings() {
  static const LocalNetworkSettings settings = [] {
    LocalNetworkSettings s;
    if (const char* file = std::getenv("ZORVEK_CA_FILE")) s.caFile = file;
    if (const char* routes = std::getenv("ZORVEK_CONNECT_TO")) {
      std::string all = routes;
      std::size_t start = 0;
      while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        std::string entry = all.substr(start, comma - start);
        if (!entry.empty()) s.connectTo = curl_slist_append(s.connectTo, entry.c_str());
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    return s;
  }();
  return settings;
}

// Runs after libcurl has loaded the system bundle into the context, so the
// extra authorities add to it instead of replacing it.
CURLcode AddExtraAuthorities(CURL*, void* sslContext, void* caFile) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (X509_STORE_load_file(store, static_cast<const char*>(caFile)) != 1) return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

}  // namespace

void ApplyRoutingAndTrust(CURL* handle) {
  const LocalNetworkSettings& s = Settings();
  if (s.connectTo) curl_easy_setopt(handle, CURLOPT_CONNECT_TO, s.connectTo);
  if (!s.caFile.empty()) {
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, AddExtraAuthorities);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, const_cast<char*>(s.caFile.c_str()));
  }
}

void ApplyNetworkSettings(CURL* handle) {
  // Addresses come from share services' replies: never let one read a local
  // file or speak another protocol, directly or through a redirect.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A redirect loop would otherwise go on until the time-out.
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  ApplyRoutingAndTrust(handle);
}

}  // namespace zorvek
