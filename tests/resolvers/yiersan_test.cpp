/*
 * Tests the 123pan signature helpers and the resolver that uses them. The signature tests fix the
 * clock and the random text so the query strings are exact, and they decrypt the login uuid with
 * AES-128-CBC to check that it holds a fresh version-4 uuid. The resolver tests answer the share
 * page, the info API and the final redirect request, then check the signed POST bodies and
 * headers. ExpectSigned recomputes each signature from the timestamp carried in the request, so
 * those checks hold whenever the test runs.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <ctime>
#include <regex>

#include "resolvers/resolver_fixture.h"
#include "resolvers/share_resolvers.h"
#include "resolvers/yiersan_signature.h"

namespace zorvek {
namespace {

using test::RecordedRequest;

// zlib CRC-32 seeded with 0 and printed as an unsigned decimal, the form the signature uses for
// both its key and its check.
std::string Crc32Decimal(const std::string& text) {
  return std::to_string(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Fields left unset stay zero, tm_isdst included; the year counts from 1900 and the month from
// zero, so 2023-09-16 gives tm_year 123 and tm_mon 8.
std::tm LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

std::string Base64(const std::string& data) {
  // EVP_EncodeBlock writes four padded characters for every three bytes, plus a NUL: 5 bytes need
  // 4*2+1 = 9, and resizing to the returned 8 drops the NUL.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

TEST(YiersanSignature, KeyFromTheMinuteAndCheckOverTheRequest) {
  const std::tm at = LocalTime(2023, 9, 16, 10, 5);
  // The expected letters for two fixed minutes, taken as given.
  EXPECT_EQ(YiersanTimeLetters(at), "eaefaidldaah");
  EXPECT_EQ(YiersanTimeLetters(LocalTime(2024, 12, 31, 23, 59)), "eaegdefdefhi");

  // The query key is the CRC-32 of those letters.
  const std::string key = Crc32Decimal("eaefaidldaah");
  // Each random text maps to the r field: the expected values are its first seven digits after the
  // point read as a number, so 0000123 becomes 123 and 0000000 becomes 0.
  struct Case {
    const char* random;
    const char* r;
  } cases[] = {{"0.123456789012345", "1234567"}, {"0.000012399999999", "123"}, {"0.000000099999999", "0"}};
  for (const Case& c : cases) {
    // Seconds, local time and random text are all fixed, so the signed url is fully determined.
    YiersanSignInput input{.unixSeconds = 1694829930, .localTime = at, .randomText = c.random};
    const Text url = "https://www.123pan.com/a/api/share/download/info";
    // The path is written after "|/" with no second slash.
    const std::string check =
        Crc32Decimal(std::string("1694829930|") + c.r + "|/a/api/share/download/info|web|3|" + key);
    // The query is key=seconds-r-check, appended after a question mark.
    EXPECT_EQ(SignYiersanUrlWith(url, input), url + "?" + key + "=1694829930-" + c.r + "-" + check) << c.random;
  }
}

TEST(YiersanSignature, LoginUuidIsAnEncryptedFreshUuid) {
  // Turns 96 hex characters into 48 bytes and decrypts them with the same sixteen bytes as key and
  // IV; a failed padding check in EVP_DecryptFinal_ex gives an empty string. A 36-character uuid
  // padded to three blocks is exactly these 48 bytes.
  auto decrypt = [](const Text& hex) {
    unsigned char sealed[48];
    for (int i = 0; i < 48; ++i) sealed[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    const unsigned char* key = reinterpret_cast<const unsigned char*>("7305918264317542");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    unsigned char plain[64];
    int n = 0, tail = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, key);
    EVP_DecryptUpdate(ctx, plain, &n, sealed, 48);
    int ok = EVP_DecryptFinal_ex(ctx, plain + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    return ok == 1 ? std::string(reinterpret_cast<char*>(plain), static_cast<std::size_t>(n + tail)) : std::string();
  };
  const Text first = MakeYiersanLoginUuid();
  const Text second = MakeYiersanLoginUuid();
  for (const Text& id : {first, second}) {
    ASSERT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{96}"))) << id;
    // An upper-case uuid with version 4 and a variant nibble of 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(decrypt(id),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << decrypt(id);
  }
  // Two calls give different ids.
  EXPECT_NE(first, second);
}

class YiersanResolver : public test::ResolverTest {
 protected:
  static constexpr const char* kLink = "https://www.123pan.com/s/abc-DEF.html";
  // The share page embeds the file list as JSON; the info body takes FileId, S3KeyFlag, Size and
  // Etag from it, spelled FileID and S3keyFlag there.
  static constexpr const char* kPage =
      R"(window.g_initialProps = {"res":{"data":{"InfoList":[{"FileId":2001,"FileName":"game.zip",)"
      R"("S3KeyFlag":"1811-0","Size":734003200,"Etag":"e0a1b2","Type":0}]}}};)";
  // The download url carries the next address as Base64 in params, followed by an escaped
  // ampersand, so the resolver has to decode it to find the redirect host.
  static std::string InfoReply(const std::string& redirect) {
    return R"({"code":0,"data":{"DownloadURL":"https://download.123pan.test/a?params=)" + Base64(redirect) +
           R"(\u0026is_s3=0"}})";
  }
  // The signature query of a POST, checked against the clock reading it carries.
  static void ExpectSigned(const RecordedRequest& r, const std::string& path) {
    std::smatch m;
    std::string target = r.target;
    // The groups are path, key, ten-digit seconds, r and check.
    ASSERT_TRUE(std::regex_match(target, m, std::regex("([^?]*)\\?(\\d+)=(\\d{10})-(\\d+)-(\\d+)"))) << target;
    EXPECT_EQ(m[1], path);
    std::time_t ts = std::stol(m[3]);
    std::tm local{};
    localtime_r(&ts, &local);
    // The key is recomputed from the local time of the carried seconds, so the check stays valid
    // even when the run crosses a minute boundary.
    EXPECT_EQ(m[2], Crc32Decimal(YiersanTimeLetters(local)));
    // The check is the CRC-32 of seconds|r|path|web|3|key, the same layout as the fixed case
    // above.
    EXPECT_EQ(m[5], Crc32Decimal(m[3].str() + "|" + m[4].str() + "|" + path + "|web|3|" + m[2].str()));
  }
};

TEST_F(YiersanResolver, FollowsPageInfoAndRedirectToTheAddress) {
  Answer("/s/abc-DEF.html", kPage);
  Answer("/a/api/share/download/info", InfoReply("https://web.123pan.test/get?file=2001&k=z"));
  Answer("/get", R"({"code":0,"data":{"redirect_url":"https:\/\/cdn.123pan.test\/game.zip?v=1"}})");
  EXPECT_EQ(ResolveYiersanShare(kLink), "https://cdn.123pan.test/game.zip?v=1");

  std::vector<RecordedRequest> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].method, "GET");
  const RecordedRequest& info = sent[1];
  EXPECT_EQ(info.method, "POST");
  EXPECT_EQ(info.Header("Host"), "www.123pan.com");
  ExpectSigned(info, "/a/api/share/download/info");
  EXPECT_EQ(info.body,
            R"({"ShareKey":"abc-DEF","FileID":2001,"S3keyFlag":"1811-0","Size":734003200,"Etag":"e0a1b2"})");
  EXPECT_EQ(info.Header("platform"), "web");
  // The login uuid header has the encrypted form tested above.
  EXPECT_TRUE(std::regex_match(info.Header("LoginUuid"), std::regex("[0-9a-f]{96}")));
  EXPECT_EQ(info.Header("App-Version"), "3");
  EXPECT_EQ(info.Header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(info.Header("User-Agent"), kCurlDefaultUserAgent);
  EXPECT_EQ(sent[2].Header("Host"), "web.123pan.test");
  // The redirect request keeps the decoded query and appends auto_redirect=0.
  EXPECT_EQ(sent[2].target, "/get?file=2001&k=z&auto_redirect=0");
}

TEST_F(YiersanResolver, FallsBackOnceToTheSecondPath) {
  // A member whose name ends in Size comes first and gives the size.
  Answer("/s/abc-DEF.html", R"({"FileId":7,"FileSize":999,"S3KeyFlag":"f","Size":5,"Etag":"e",})");
  // A non-zero code on the /a/ path makes the resolver try /b/ once, with the same body and uuid.
  Answer("/a/api/share/download/info", R"({"code":5113,"message":"busy"})");
  Answer("/b/api/share/download/info", InfoReply("https://web.123pan.test/get?file=7"));
  Answer("/get", R"({"data":{"redirect_url":"https://cdn.123pan.test/7.zip"}})");
  EXPECT_EQ(ResolveYiersanShare(kLink), "https://cdn.123pan.test/7.zip");

  std::vector<RecordedRequest> sent = Sent();
  ASSERT_EQ(sent.size(), 4u);
  // Size comes from FileSize (999), not from the later Size of 5.
  EXPECT_EQ(sent[1].body, R"({"ShareKey":"abc-DEF","FileID":7,"S3keyFlag":"f","Size":999,"Etag":"e"})");
  ExpectSigned(sent[2], "/b/api/share/download/info");
  EXPECT_EQ(sent[2].body, sent[1].body);
  EXPECT_EQ(sent[2].Header("LoginUuid"), sent[1].Header("LoginUuid"));

  // A new run makes a new client id.
  const std::string earlier = sent[1].Header("LoginUuid");
  // Requests 4 and 5 are the second run's page and its first info request, so index 5 carries the
  // new uuid.
  ResolveYiersanShare(kLink);
  EXPECT_NE(Sent().at(5).Header("LoginUuid"), earlier);
}

// With no routes every cut is empty, and the result is only the bare scheme.
TEST_F(YiersanResolver, NoParamsInEitherReplyGivesTheBareScheme) {
  EXPECT_EQ(ResolveYiersanShare(kLink), "https");
  std::vector<RecordedRequest> sent = Sent();
  // The page and both info requests; the last request has no host to reach.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].Path(), "/b/api/share/download/info");
  // Empty numbers are written without quotes, leaving FileID and Size with no value.
  EXPECT_EQ(sent[1].body, R"({"ShareKey":"abc-DEF","FileID":,"S3keyFlag":"","Size":,"Etag":""})");
}

}  // namespace
}  // namespace zorvek
