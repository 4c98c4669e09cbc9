// A throw-away certificate authority made at test time, and the server
// certificates it signs for whatever host name a client asks for.
#pragma once

#include <openssl/ssl.h>

#include <map>
#include <mutex>
#include <string>

namespace zorvek::test {

class TestAuthority {
 public:
  explicit TestAuthority(const std::string& commonName);
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  // The CA certificate as a PEM file in a temporary folder.
  const std::string& PemFile() const { return pemFile_; }

  // A server TLS context whose certificate fits the SNI name of each
  // connection ("localhost" and 127.0.0.1 without one). Owned by the caller.
  SSL_CTX* NewServerContext();

  // Puts a certificate for `host` (made once, then cached) on `ssl`.
  void UseCertificateFor(SSL* ssl, const std::string& host);

 private:
  X509* CertificateFor(const std::string& host);

  EVP_PKEY* caKey_ = nullptr;
  X509* caCert_ = nullptr;
  EVP_PKEY* leafKey_ = nullptr;
  std::string pemFile_;
  std::mutex mutex_;
  std::map<std::string, X509*> leaves_;
  long serial_ = 1;
};

// The authority that ZORVEK_CA_FILE names, and one that nobody trusts.
TestAuthority& TrustedTestAuthority();
TestAuthority& UnknownTestAuthority();

}  // namespace zorvek::test
