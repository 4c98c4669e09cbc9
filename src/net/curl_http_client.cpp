/*
 * Wraps one libcurl easy handle in a shared Transfer, which also owns the write, header and read
 * holders and the header list the handle points at. Init creates the handle and the Transfer, and
 * InstallCallbacks stores the Transfer as the handle's private pointer and wires each callback to
 * a holder with a fresh buffer. A process-wide set of live Transfers, guarded by a mutex, lets
 * AdoptHandle turn a raw handle back into its Transfer without dereferencing a stale pointer. The
 * getters read the holders' buffers, Reset either empties them or rebuilds the handle's options,
 * and the cookie calls forward to the jar.
 */
#include "net/curl_http_client.h"

#include <mutex>
#include <set>

#include "core/code_page.h"
#include "net/curl_transfer.h"
#include "net/network_settings.h"

namespace zorvek {
namespace {

// Function-local statics are built on first use, so the registry exists before any Transfer can
// register, whatever the static initialisation order.
std::mutex& LiveMutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<const CurlHttpClient::Transfer*>& LiveTransfers() {
  static std::set<const CurlHttpClient::Transfer*> live;
  return live;
}

// Each holder starts with a 4096-byte buffer. If that block cannot be had, the buffer stays null,
// and every getter and setter checks for that.
std::unique_ptr<CallbackHolder> NewHolder() {
  auto holder = std::make_unique<CallbackHolder>();
  holder->buffer = NewGrowBuffer(kGrowBufferDefaultSize);
  return holder;
}

}  // namespace

// A Transfer is registered for as long as it lives and unregistered before its handle is cleaned
// up. FromHandle therefore only hands out Transfers whose handles are still valid.
CurlHttpClient::Transfer::Transfer(CURL* handle) : easyHandle(handle) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  LiveTransfers().insert(this);
}

CurlHttpClient::Transfer::~Transfer() {
  {
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveTransfers().erase(this);
  }
  curl_easy_cleanup(easyHandle);  // before the holders and the list it uses go
}

// The private pointer of an arbitrary handle may not name a Transfer, or may name one already
// destroyed. It is compared against the live set under the lock before it is used.
std::shared_ptr<CurlHttpClient::Transfer> CurlHttpClient::Transfer::FromHandle(CURL* handle) {
  char* priv = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_PRIVATE, &priv) != CURLE_OK || !priv) return nullptr;
  auto* transfer = reinterpret_cast<Transfer*>(priv);
  std::lock_guard<std::mutex> lock(LiveMutex());
  if (!LiveTransfers().count(transfer)) return nullptr;
  return transfer->shared_from_this();
}

CurlHttpClient::CurlHttpClient() : requestHeaders_(std::make_shared<std::vector<Text>>()) {}

CurlHttpClient::~CurlHttpClient() { Release(); }

// Close only drops this client's share of the Transfer. A new header vector replaces the old one,
// so a copy or adopter holding the old vector keeps its lines.
void CurlHttpClient::Release() {
  Close();
  requestHeaders_ = std::make_shared<std::vector<Text>>();
  cookieJar_ = CookieJar();
}

// The copy gets its own copy of the header lines, but it shares the Transfer and header list. Both
// clients then drive the same handle and read the same buffers.
std::unique_ptr<CurlHttpClient> CurlHttpClient::Copy(const CurlHttpClient& other) {
  auto copy = std::make_unique<CurlHttpClient>();
  *copy->requestHeaders_ = *other.requestHeaders_;
  copy->autoCookies_ = other.autoCookies_;
  copy->cookieJar_ = other.cookieJar_;
  copy->transfer_ = other.transfer_;
  copy->headerList_ = other.headerList_;
  return copy;
}

bool CurlHttpClient::InitDefault() { return Init(true, true); }

void CurlHttpClient::Close() {
  Cleanup();
  headerList_.reset();
}

CURL* CurlHttpClient::GetHandle() const { return transfer_ ? transfer_->easyHandle : nullptr; }

// Close runs first, so on a null or unknown handle the client ends with no handle at all. The
// maker's header lines are taken over only while that maker's vector still exists.
void CurlHttpClient::AdoptHandle(CURL* handle) {
  Close();
  if (!handle) return;
  std::shared_ptr<Transfer> transfer = Transfer::FromHandle(handle);
  if (!transfer) return;
  transfer_ = transfer;
  if (auto lines = transfer->requestHeaders.lock()) requestHeaders_ = lines;
}

CURL* CurlHttpClient::DuplicateHandle() const {
  CURL* handle = GetHandle();
  return handle ? curl_easy_duphandle(handle) : nullptr;
}

// Requires transfer_ to be set. New holders replace any old ones, which drops their buffered data
// and any routines set on them. Network settings are applied last, on top of these options.
void CurlHttpClient::InstallCallbacks() {
  CURL* h = transfer_->easyHandle;
  curl_easy_setopt(h, CURLOPT_PRIVATE, transfer_.get());
  transfer_->writeHolder = NewHolder();
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnWriteData);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, transfer_->writeHolder.get());
  transfer_->headerHolder = NewHolder();
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeaderData);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, transfer_->headerHolder.get());
  transfer_->readHolder = NewHolder();
  curl_easy_setopt(h, CURLOPT_READFUNCTION, OnReadData);
  curl_easy_setopt(h, CURLOPT_READDATA, transfer_->readHolder.get());
  ApplyNetworkSettings(h);
}

// Any current Transfer is dropped first, so a failed curl_easy_init leaves the client with no
// handle and returns false.
bool CurlHttpClient::Init(bool followLocation, bool noSignal) {
  if (GetHandle()) Cleanup();
  CURL* handle = curl_easy_init();
  if (!handle) return false;
  transfer_ = std::make_shared<Transfer>(handle);
  transfer_->requestHeaders = requestHeaders_;
  if (noSignal) curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  if (followLocation) curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  InstallCallbacks();
  return true;
}

// Open uses the clearOnly form: the three buffers are emptied and every option is kept. The full
// form wipes all options with curl_easy_reset, which is why appliedList can then be released. It
// always turns NOSIGNAL and FOLLOWLOCATION on, whatever Init was given, and installs fresh
// holders.
void CurlHttpClient::Reset(bool clearOnly) {
  if (clearOnly) {
    for (auto which : {&Transfer::writeHolder, &Transfer::headerHolder, &Transfer::readHolder}) {
      CallbackHolder* holder = Holder(which);
      if (holder && holder->buffer) BufferClear(*holder->buffer);
    }
    return;
  }
  CURL* handle = GetHandle();
  if (!handle) return;
  curl_easy_reset(handle);
  transfer_->appliedList.reset();
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  InstallCallbacks();
}

// The handle is cleaned up only when the last client sharing the Transfer lets go.
void CurlHttpClient::Cleanup() { transfer_.reset(); }

// `which` is a pointer to a Transfer member, so one helper serves all three holders.
CallbackHolder* CurlHttpClient::Holder(std::unique_ptr<CallbackHolder> Transfer::*which) const {
  return transfer_ ? ((*transfer_).*which).get() : nullptr;
}

Bytes CurlHttpClient::GetBodyBytes() const {
  CallbackHolder* h = Holder(&Transfer::writeHolder);
  return h && h->buffer ? BufferToBytes(*h->buffer) : Bytes();
}

// The text stops at the first zero byte, so binary bodies need GetBodyBytes.
Text CurlHttpClient::GetBodyText() const {
  CallbackHolder* h = Holder(&Transfer::writeHolder);
  return h && h->buffer ? BufferToText(*h->buffer) : Text();
}

Bytes CurlHttpClient::GetHeaderBytes() const {
  CallbackHolder* h = Holder(&Transfer::headerHolder);
  return h && h->buffer ? BufferToBytes(*h->buffer) : Bytes();
}

Text CurlHttpClient::GetHeaderText() const {
  CallbackHolder* h = Holder(&Transfer::headerHolder);
  return h && h->buffer ? BufferToText(*h->buffer) : Text();
}

// BufferClear also rewinds the read position, so the next upload starts at the first new byte.
bool CurlHttpClient::SetUploadBytes(const Bytes& bytes) {
  CallbackHolder* h = Holder(&Transfer::readHolder);
  if (!h || !h->buffer) return false;
  BufferClear(*h->buffer);
  BufferAppendBytes(*h->buffer, bytes);
  return true;
}

bool CurlHttpClient::AppendUploadBytes(const Bytes& bytes) {
  CallbackHolder* h = Holder(&Transfer::readHolder);
  if (!h || !h->buffer) return false;
  BufferAppendBytes(*h->buffer, bytes);
  return true;
}

// The pointer is valid only until the holders are replaced by Init or a full Reset, or until the
// Transfer is released.
GrowBuffer* CurlHttpClient::GetUploadBytes() const {
  CallbackHolder* h = Holder(&Transfer::readHolder);
  return h ? h->buffer.get() : nullptr;
}

// NOPROGRESS must be switched off, or libcurl never calls the routine. Only the routine setting's
// result is returned.
CURLcode CurlHttpClient::SetProgressRoutine(curl_xferinfo_callback routine, void* data) {
  CURL* handle = GetHandle();
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, data);
  CURLcode code = curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, routine);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  return code;
}

namespace {

// The routine is ignored when the holder or its buffer is missing.
void SetRoutine(CallbackHolder* holder, CurlDataRoutine routine, std::int32_t data) {
  if (!holder || !holder->buffer) return;
  holder->userRoutine = routine;
  holder->userData = data;
}

}  // namespace

void CurlHttpClient::SetWriteRoutine(CurlDataRoutine routine, std::int32_t data) {
  SetRoutine(Holder(&Transfer::writeHolder), routine, data);
}

void CurlHttpClient::SetReadRoutine(CurlDataRoutine routine, std::int32_t data) {
  SetRoutine(Holder(&Transfer::readHolder), routine, data);
}

void CurlHttpClient::SetHeaderRoutine(CurlDataRoutine routine, std::int32_t data) {
  SetRoutine(Holder(&Transfer::headerHolder), routine, data);
}

Text CurlHttpClient::GetCookies() { return cookieJar_.GetOrSetText("", false); }

Text CurlHttpClient::GetOrSetCookies(std::string_view text, bool set) { return cookieJar_.GetOrSetText(text, set); }

// An empty body returns an empty text without any conversion.
Text CurlHttpClient::GetResponseAnsiText() const {
  Bytes body = GetBodyBytes();
  return body.empty() ? Text() : ConvertUtf8BytesToGbk(body);
}

}  // namespace zorvek
