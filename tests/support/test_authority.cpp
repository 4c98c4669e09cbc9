/*
 * Builds a throw-away certificate authority with OpenSSL. The constructor makes two P-256 keys,
 * one for the CA and one shared by every leaf, signs a self-made CA certificate, and writes it as
 * PEM into a fresh temporary folder. CertificateFor makes a leaf for a host name on first request,
 * signs it with the CA key and keeps it in leaves_ under mutex_. NewServerContext starts with the
 * "localhost" leaf and installs OnServerName, which puts the leaf for the client's SNI name on
 * each handshake. Two process-wide authorities live as function-local statics.
 */
#include "support/test_authority.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace zorvek::test {
namespace {

EVP_PKEY* NewKey() {
  // EVP_EC_gen gives null on failure, turned into an exception so a test never runs with a missing
  // key.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("test key generation failed");
  return key;
}

void SetName(X509_NAME* name, const std::string& commonName) {
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Subject and issuer are set here so that "hash" and "keyid:always" are computed from the right
  // certificates.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) throw std::runtime_error("test certificate extension failed");
  // X509_add_ext stores its own copy, so the made extension is freed right after.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509* NewCertificate(long serial, const std::string& commonName, EVP_PKEY* key) {
  X509* cert = X509_new();
  // The value 2 means X.509 version 3, which is needed for the extensions added later.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from one hour back to 604800 seconds (seven days) ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
  X509_set_pubkey(cert, key);
  SetName(X509_get_subject_name(cert), commonName);
  return cert;
}

bool IsIpAddress(const std::string& host) {
  unsigned char buf[16];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

int OnServerName(SSL* ssl, int*, void* arg) {
  const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
  // Without SNI the handshake gets the "localhost" leaf.
  static_cast<TestAuthority*>(arg)->UseCertificateFor(ssl, name ? name : "localhost");
  return SSL_TLSEXT_ERR_OK;
}

}  // namespace

TestAuthority::TestAuthority(const std::string& commonName) {
  caKey_ = NewKey();
  leafKey_ = NewKey();
  // serial_ starts at 1: the CA takes serial 1, and leaves take 2, 3 and so on in the order they
  // are first asked for.
  caCert_ = NewCertificate(serial_++, commonName, caKey_);
  // Issuer equal to subject makes the CA certificate self-signed.
  X509_set_issuer_name(caCert_, X509_get_subject_name(caCert_));
  AddExtension(caCert_, caCert_, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(caCert_, caCert_, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(caCert_, caCert_, NID_subject_key_identifier, "hash");
  X509_sign(caCert_, caKey_, EVP_sha256());

  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR is used when it is set and not empty, otherwise /tmp.
  std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zorvek-test-ca-XXXXXX";
  if (!mkdtemp(folder.data())) throw std::runtime_error("no temporary folder for the test CA");
  pemFile_ = folder + "/ca.pem";
  FILE* f = std::fopen(pemFile_.c_str(), "w");
  if (!f) throw std::runtime_error("cannot write the test CA");
  PEM_write_X509(f, caCert_);
  std::fclose(f);
}

TestAuthority::~TestAuthority() {
  for (auto& [host, cert] : leaves_) X509_free(cert);
  X509_free(caCert_);
  EVP_PKEY_free(caKey_);
  EVP_PKEY_free(leafKey_);
  std::remove(pemFile_.c_str());
  // The folder is the PEM path cut at its last '/', removed after its only file.
  rmdir(pemFile_.substr(0, pemFile_.rfind('/')).c_str());
}

X509* TestAuthority::CertificateFor(const std::string& host) {
  // The lock is needed because handshakes on several threads can ask for leaves at the same time.
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = leaves_.find(host);
  if (found != leaves_.end()) return found->second;
  X509* cert = NewCertificate(serial_++, host, leafKey_);
  X509_set_issuer_name(cert, X509_get_subject_name(caCert_));
  std::string names = IsIpAddress(host) ? "IP:" + host : "DNS:" + host;
  if (host == "localhost") names += ",IP:127.0.0.1,IP:::1";
  AddExtension(cert, caCert_, NID_subject_alt_name, names);
  AddExtension(cert, caCert_, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert, caCert_, NID_ext_key_usage, "serverAuth");
  // Taken from the subject key identifier that the CA certificate got from "hash".
  AddExtension(cert, caCert_, NID_authority_key_identifier, "keyid:always");
  X509_sign(cert, caKey_, EVP_sha256());
  leaves_[host] = cert;
  return cert;
}

void TestAuthority::UseCertificateFor(SSL* ssl, const std::string& host) {
  SSL_use_certificate(ssl, CertificateFor(host));
  SSL_use_PrivateKey(ssl, leafKey_);
}

SSL_CTX* TestAuthority::NewServerContext() {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  // Default leaf; OnServerName replaces it per connection when the client sends a name.
  SSL_CTX_use_certificate(ctx, CertificateFor("localhost"));
  SSL_CTX_use_PrivateKey(ctx, leafKey_);
  SSL_CTX_set_tlsext_servername_callback(ctx, OnServerName);
  SSL_CTX_set_tlsext_servername_arg(ctx, this);
  return ctx;
}

TestAuthority& TrustedTestAuthority() {
  static TestAuthority authority("Zorvek Test Authority");
  return authority;
}

TestAuthority& UnknownTestAuthority() {
  static TestAuthority authority("Unknown Authority");
  return authority;
}

}  // namespace zorvek::test
