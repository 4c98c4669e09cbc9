/*
 * Checks the share-service table against an expected list of rows, comparing each row's name,
 * resolver, engine referer and engine headers, and checking that looking up a name returns that
 * same row. Rows read the program state that the resolvers fill, so the test sets those fields
 * first, then clears feishuCookies to see the headers change on the next call. A second test shows
 * that lookup matches only the exact bytes of a name.
 */
#include <gtest/gtest.h>

#include "resolvers/share_service_table.h"
#include "state/program_state.h"

namespace zorvek {
namespace {

// The headers of rows that add nothing of their own: one user-agent line with no trailing CRLF.
const Text kDefault =
    "user-agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/86.0.4240.198 Safari/537.36";

TEST(ShareServiceTable, RowsGiveResolverRefererAndEngineHeaders) {
  ProgramState& state = State();
  // Set before the table is read, so the rows that draw on state show these exact values.
  state.resolvedReferer = "http://s3.cldisk.test";
  state.feishuCookies = "sid=1; lang=zh";
  state.museDeviceId = "a1b2c3d4e5";
  struct Row {
    Text name;
    ShareResolver resolve;
    Text referer;
    Text headers;
  } rows[] = {
      {"超星云", ResolveChaoxingShare, "http://s3.cldisk.test", kDefault},
      {"云解析", ResolveCloudParseShare, "", kDefault},
      {"直连", nullptr, "", kDefault},
      {"飞书", ResolveFeishuShare, "",
       "Connection: keep-alive\r\nUpgrade-Insecure-Requests: 1\r\nUser-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS "
       "13_2_3 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/13.0.3 Mobile/15E148 "
       "Safari/604.1 Edg/91.0.4472.77\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,"
       "image/webp,image/apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.9\r\nAccept-Encoding: gzip, "
       "deflate\r\nAccept-Language: zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6\r\ncookie: sid=1; lang=zh"},
      {"ec网盘", ResolveEcDriveShare, "", kDefault},
      {"muse云盘", ResolveMuseDriveShare, "https://musetransfer.com/",
       "cookie: transfer_device_id=a1b2c3d4e5\r\n" + kDefault},
      {"pixeldrain", ResolvePixeldrainShare, "", kDefault},
      {"奶牛快传", ResolveCowTransferShare, "", "Referer:https://cowtransfer.com/mobile\r\n" + kDefault},
      {"亿方云", ResolveYifangyunShare, "", kDefault},
      {"一二三", ResolveYiersanShare, "",
       "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/116.0.0.0 Safari/537.36 Edg/116.0.1938.76"},
      {"钛盘", ResolveTaipanShare, "", kDefault},
  };
  auto table = ShareServiceTable();
  // The expected rows are in table order, and the counts must match before both are indexed
  // together.
  ASSERT_EQ(table.size(), std::size(rows));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Row& want = rows[i];
    EXPECT_EQ(table[i].name, want.name) << i;
    EXPECT_EQ(table[i].resolve, want.resolve) << want.name;
    // Referer and headers are functions, evaluated here against the state set above.
    EXPECT_EQ(table[i].engineReferer(), want.referer) << want.name;
    EXPECT_EQ(table[i].engineHeaders(), want.headers) << want.name;
    // Lookup by name must give the address of the same element as table[i].
    EXPECT_EQ(FindShareService(want.name), &table[i]) << want.name;
  }
  // Referer and headers follow what the resolvers leave, read when asked.
  state.feishuCookies.clear();
  // An empty cookie value still leaves the cookie line, ending in a bare "cookie: ".
  EXPECT_TRUE(FindShareService("飞书")->engineHeaders().ends_with("\r\ncookie: "));
}

TEST(ShareServiceTable, NamesCompareByteForByte) {
  // A case change, a trailing space, an empty name and a prefix of a longer name each find
  // nothing.
  for (const char* name : {"Pixeldrain", "钛盘 ", "", "MUSE云盘", "直"}) {
    EXPECT_EQ(FindShareService(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace zorvek
