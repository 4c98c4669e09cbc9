/*
 * Drives the two resolvers against canned replies from the fake HTTPS server, then checks what
 * they return and every field of the requests they sent. The Muse test resolves twice, so it can
 * compare device ids across runs and confirm that the id kept in the program state is the one each
 * request carries. The Cow tests answer the record request and the links request separately, then
 * read the recorded targets to see how the guid, title and file id were cut out of the record
 * reply.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <regex>

#include "resolvers/resolver_fixture.h"
#include "resolvers/share_resolvers.h"
#include "support/utf8.h"

namespace zorvek {
namespace {

using test::RecordedRequest;

// Lower-case hex of the MD5 digest, high nibble first, so a byte 0xa5 becomes "a5"; it rebuilds
// the expected x-transfer-sign value.
std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

class MuseDriveResolver : public test::ResolverTest {
 protected:
  static constexpr const char* kApiPath = "/transfer/share/download";
};

TEST_F(MuseDriveResolver, SignsTheRequestWithAFreshDeviceId) {
  Answer(kApiPath, R"({"code":0,"data":{"name":"a.zip","url":"https://cdn.muse.test/a.zip?sig=1"},"message":"ok"})");
  EXPECT_EQ(ResolveMuseDriveShare("https://musetransfer.com/s/abc"), "https://cdn.muse.test/a.zip?sig=1");
  const Text firstId = State().museDeviceId;
  // The id is exactly ten digits or lower-case letters, read back from the state the resolver
  // writes.
  EXPECT_TRUE(std::regex_match(firstId, std::regex("[0-9a-z]{10}"))) << firstId;

  RecordedRequest r = Web().LastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, kApiPath);
  EXPECT_EQ(r.Header("Host"), "service.tezign.com");
  // The share code is the path segment after /s/, sent as the only JSON member.
  EXPECT_EQ(r.body, R"({"code":"abc"})");
  EXPECT_EQ(r.Header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(r.Header("Referer"), "https://musetransfer.com/");
  EXPECT_EQ(r.Header("User-Agent"),
            "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
            "Chrome/97.0.4692.99 Safari/537.36");
  // The device header and the signature both carry the id just stored; the sign is the MD5 of four
  // bar-separated fields: a fixed encoded token, the Base64 body, the id and an empty last field.
  EXPECT_EQ(r.Header("x-transfer-device"), firstId);
  // Base64 of {"code":"abc"} is eyJjb2RlIjoiYWJjIn0=.
  EXPECT_EQ(r.Header("x-transfer-sign"),
            Md5Hex("L3RyYW5zZmVyL3NoYXJlL2Rvd25sb2Fk|eyJjb2RlIjoiYWJjIn0=|" + firstId + "|"));
  EXPECT_EQ(r.Header("Accept-Language"), "zh-cn");

  // Every run makes a new id; the last one stays for the engine's cookie,
  // even when the reply holds no address.
  Answer(kApiPath, R"({"code":0,"data":{"url":"https://cdn.muse.test/a.zip"}})");
  // With a trailing slash the code comes out empty (checked below), and this reply, which has a
  // url but no name, resolves to an empty string.
  EXPECT_EQ(ResolveMuseDriveShare("https://musetransfer.com/s/abc/"), "");
  EXPECT_NE(State().museDeviceId, firstId);
  EXPECT_EQ(Web().LastRequest().Header("x-transfer-device"), State().museDeviceId);
  EXPECT_EQ(Web().LastRequest().body, R"({"code":""})");
}

class CowTransferResolver : public test::ResolverTest {
 protected:
  static constexpr const char* kRecordPath = "/core/api/transfer/share";
  static constexpr const char* kLinksPath = "/core/api/transfer/share/download/links";
};

TEST_F(CowTransferResolver, AsksForTheLinksOfTheTransfersFile) {
  // The capitalised TransferName key still supplies the title.
  Answer(kRecordPath, test::Utf8(u8R"({"guid":"g-77","TransferName":"游戏 包(1)*","files":[{"id":"f-9","size":1}]})"));
  Answer(kLinksPath, R"({"code":0,"data":["https://dl.cow.test/f-9.zip?t=1"]})");
  EXPECT_EQ(ResolveCowTransferShare("https://cowtransfer.com/s/u123"), "https://dl.cow.test/f-9.zip?t=1");

  std::vector<RecordedRequest> sent = Sent();
  // Exactly two requests are sent: the record lookup, then the links request built from its
  // fields.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Header("Host"), "cowtransfer.com");
  // The unique url is the path segment after /s/.
  EXPECT_EQ(sent[0].target, "/core/api/transfer/share?uniqueUrl=u123");
  EXPECT_EQ(sent[1].Header("Host"), "cowtransfer.com");
  // The name's own UTF-8 bytes, percent-encoded; a blank becomes "+", marks stay.
  EXPECT_EQ(sent[1].target,
            "/core/api/transfer/share/download/links?transferGuid=g-77"
            "&title=%E6%B8%B8%E6%88%8F+%E5%8C%85(1)*&fileId=f-9");
}

// The reply stays UTF-8: a name that ends in a character of three bytes
// still ends at its own closing quote.
TEST_F(CowTransferResolver, ANameEndingInAChineseCharacterEndsAtItsQuote) {
  Answer(kRecordPath, test::Utf8(u8R"({"guid":"g-1","transferName":"安装包","files":[{"id":"f-2","size":1}]})"));
  ResolveCowTransferShare("https://cowtransfer.com/s/u1");
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1].target,
            "/core/api/transfer/share/download/links?transferGuid=g-1"
            "&title=%E5%AE%89%E8%A3%85%E5%8C%85&fileId=f-2");
}

// Each field is cut at the first place its marker appears: transferGuid comes before guid and
// gives tg-1, and the top-level id x comes before the file's id f.
TEST_F(CowTransferResolver, CutsMatchTheFirstMarkerAndKeepTheWholeList) {
  Answer(kRecordPath, R"({"transferGuid":"tg-1","guid":"g-2","transferName":"a","id":"x","files":[{"id":"f"}]})");
  Answer(kLinksPath, R"({"data":["https://a.test/1","https://b.test/2"]})");
  // The data list is returned from its first opening quote to its last closing quote, so two
  // addresses come back with the quotes and comma between them.
  EXPECT_EQ(ResolveCowTransferShare("https://cowtransfer.com/s/u1"), R"(https://a.test/1","https://b.test/2)");
  EXPECT_EQ(Web().LastRequest().target,
            "/core/api/transfer/share/download/links?transferGuid=tg-1&title=a&fileId=x");
}

// With no route answered, every cut is empty, yet the links request is still sent with those empty
// fields and the result is empty.
TEST_F(CowTransferResolver, MissingMembersStillSendTheSecondRequest) {
  EXPECT_EQ(ResolveCowTransferShare("https://cowtransfer.com/s/u1"), "");
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1].target, "/core/api/transfer/share/download/links?transferGuid=&title=&fileId=");
}

}  // namespace
}  // namespace zorvek
