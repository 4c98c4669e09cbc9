/*
 * Tests the Feishu and EC drive share resolvers against the fixture's recording web stub. Feishu
 * visits the share page twice: the second visit carries the cookies set by the first, and only the
 * second page's first space_api host and file token build the address, while the cookies stay in
 * the shared program state. The EC drive resolver first GETs a file record for the link, then
 * POSTs that record back as a form body in the service's JSON shape. It returns the reply's
 * downloadUrl, or 获取失败.
 */
#include <gtest/gtest.h>

#include "json/json_leaf_document.h"
#include "resolvers/resolver_fixture.h"
#include "resolvers/share_resolvers.h"
#include "support/utf8.h"

namespace zorvek {
namespace {

using test::CannedReply;
using test::RecordedRequest;

class FeishuResolver : public test::ResolverTest {};

TEST_F(FeishuResolver, SecondVisitBringsTheFirstVisitsCookies) {
  const Text link = "https://example.feishu.test/file/boxcnAbc";
  Web().Handle("/file/boxcnAbc", [](const RecordedRequest& r) {
    // The stub tells the two visits apart by whether a Cookie header came.
    if (!r.HasHeader("Cookie")) {
      // The first page's body is never read: its host must not win.
      return CannedReply{.status = 200,
                         .headers = {{"Set-Cookie", "sid=s1; Path=/"}, {"Set-Cookie", "lang=zh; Path=/"}},
                         .body = R"({"space_api":["first.test"],"file":{"token":"first"}})"};
    }
    return CannedReply{.status = 200, .headers = {},
                       .body = R"(window.DATA = {"space_api":["box.feishu.test","box2.feishu.test"],)"
                               R"("file":{"token":"boxTok9","name":"a"}};)"};
  });
  // Built from the first space_api entry and the token boxTok9.
  EXPECT_EQ(ResolveFeishuShare(link), "https://box.feishu.test/space/api/box/stream/download/all/boxTok9");
  // The two Set-Cookie values are joined with "; ", and their Path attributes are dropped.
  EXPECT_EQ(State().feishuCookies, "sid=s1; lang=zh");
  std::vector<RecordedRequest> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(sent[0].HasHeader("Cookie"));
  EXPECT_EQ(sent[1].Header("Cookie"), "sid=s1; lang=zh");
  for (const RecordedRequest& r : sent) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/file/boxcnAbc");
  }
}

TEST_F(FeishuResolver, FailedVisitsKeepTheFixedPartsAndClearTheCookies) {
  State().feishuCookies = "old=1";
  // No handler serves /file/gone, so both visits fail; the address keeps its fixed parts with an
  // empty host and token.
  EXPECT_EQ(ResolveFeishuShare("https://example.feishu.test/file/gone"),
            "https:///space/api/box/stream/download/all/");
  // The old cookies are cleared rather than kept, so the second visit sends no Cookie header.
  EXPECT_EQ(State().feishuCookies, "");
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_FALSE(Sent()[1].HasHeader("Cookie"));
}

class EcDriveResolver : public test::ResolverTest {
 protected:
  static constexpr const char* kRecordPath = "/drive/fileextoverrid.do";
  static constexpr const char* kDownloadPath = "/drive/sharedownload.do";

  // A record reply with every field filled, the file name inserted verbatim.
  static std::string Record(const std::string& fileName) {
    return R"({"var":{"chainFileInfo":{"shareId":5021,"cloudpFile":{"groupId":"g-1","appFileId":"af-2",)"
           R"("dfsFileId":"dfs-3","fileName":")" + fileName + R"(","filePath":"/p/q","fileSize":1073741824,)"
           R"("uploadSize":1073741824,"parentId":"pa-4","usn":77,"userName":"li","corpId":9,)"
           R"("createDate":1690000000123,"modifyDate":1690000000456,"rootUsn":12,"fileMd5":"md5x",)"
           R"("fileNamePinyin":"bao","modifyUser":"wang"}}}})";
  }
  static std::string DownloadReply(const std::string& url) {
    return R"({"code":0,"var":{"downloadUrl":")" + url + R"(","x":1}})";
  }
  // Pads the address with 'k' to exactly n characters; n must be at least 24, the prefix's length.
  static std::string UrlOfLength(std::size_t n) {
    std::string url = "https://dl.ecpan.test/f?";
    return url + std::string(n - url.size(), 'k');
  }
};

TEST_F(EcDriveResolver, PostsTheFileRecordBackAndReturnsTheAddress) {
  Answer(kRecordPath, Record(test::Utf8(u8"安装包.zip")));
  Answer(kDownloadPath, DownloadReply(UrlOfLength(80)));
  EXPECT_EQ(ResolveEcDriveShare("https://www.ecpan.cn/web/#/yunpanProxy?path=%2F&data=Xy9&isShare=1"),
            UrlOfLength(80));

  std::vector<RecordedRequest> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].Header("Host"), "www.ecpan.cn");
  // Traced: the "#/" is cut from after /web/, and "&isShare=1" is dropped, leaving
  // .../web/yunpanProxy?path=%2F&data=Xy9; then &parentId=-1 is appended.
  EXPECT_EQ(sent[0].target,
            "/drive/fileextoverrid.do?chainUrlTemplate=https://www.ecpan.cn/web/yunpanProxy?path=%2F&data=Xy9"
            "&parentId=-1");
  EXPECT_EQ(sent[1].method, "POST");
  EXPECT_EQ(sent[1].target, kDownloadPath);
  EXPECT_EQ(sent[1].Header("Content-Type"), "application/x-www-form-urlencoded");

  // The body is the service's own JSON shape: every value at its place, the
  // numbers unquoted in the script engine's decimal form, groupId twice.
  const std::string& body = sent[1].body;
  // rfind at position 0 equal to 0 is a starts-with check on the body.
  EXPECT_EQ(body.rfind(R"({"extCodeFlag":0,"isIp":0,"shareId":5021,"groupId":"g-1","fileIdList":[{)", 0), 0u);
  EXPECT_NE(body.find(R"("createDate":1690000000123,"modifyDate":1690000000456,)"), std::string::npos);
  // The name goes out in the program's own code page, as the service's old client sends it.
  EXPECT_NE(body.find(std::string("\"fileName\":\"") + "安装包.zip" + "\""), std::string::npos);
  // The body is parsed back, and each leaf is checked for text and type: tableName is the fixed
  // cloudp_file_10, userId an empty string, and downloadUrl has type 0 with empty text.
  JsonLeafDocument doc;
  ASSERT_TRUE(doc.Parse(body));
  struct Field {
    const char* path;
    Text value;
    int type;  // 2 number, 6 string
  } fields[] = {
      {"shareId", "5021", 2},
      {"groupId", "g-1", 6},
      {"fileIdList[0].tableName", "cloudp_file_10", 6},
      {"fileIdList[0].appFileId", "af-2", 6},
      {"fileIdList[0].dfsFileId", "dfs-3", 6},
      {"fileIdList[0].filePath", "/p/q", 6},
      {"fileIdList[0].fileSize", "1073741824", 2},
      {"fileIdList[0].uploadSize", "1073741824", 2},
      {"fileIdList[0].parentId", "pa-4", 6},
      {"fileIdList[0].usn", "77", 2},
      {"fileIdList[0].userName", "li", 6},
      {"fileIdList[0].userId", "", 6},
      {"fileIdList[0].corpId", "9", 2},
      {"fileIdList[0].groupId", "g-1", 6},
      {"fileIdList[0].rootUsn", "12", 2},
      {"fileIdList[0].fileMd5", "md5x", 6},
      {"fileIdList[0].fileNamePinyin", "bao", 6},
      {"fileIdList[0].modifyUser", "wang", 6},
      {"fileIdList[0].downloadUrl", "", 0},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(doc.GetText(f.path), f.value) << f.path;
    EXPECT_EQ(doc.TypeOf(f.path), f.type) << f.path;
  }
}

TEST_F(EcDriveResolver, LinkFragmentsAreRemovedWhateverTheirCase) {
  // "&ISSHARE=1" is removed despite its case; with no replies set, the result is 获取失败.
  EXPECT_EQ(ResolveEcDriveShare("https://www.ecpan.cn/web/#/p?d=1&ISSHARE=1&x=2"), "获取失败");
  EXPECT_EQ(Sent().at(0).target,
            "/drive/fileextoverrid.do?chainUrlTemplate=https://www.ecpan.cn/web/p?d=1&x=2&parentId=-1");
}

TEST_F(EcDriveResolver, ValuesGoInUnescapedAndMissingOnesLeaveGaps) {
  Answer(kRecordPath, Record(R"(a\"b)"));
  ResolveEcDriveShare("https://www.ecpan.cn/web/#/p?d=1");
  // The record's escaped quote reaches the body as a bare quote, because values are inserted
  // unescaped.
  EXPECT_NE(Sent().at(1).body.find(R"("fileName":"a"b","filePath")"), std::string::npos);

  Web().Clear();
  // A record that is not JSON gives empty values: numbers leave nothing between the colon and the
  // comma, and strings leave "".
  Answer(kRecordPath, "<html>busy</html>");
  ResolveEcDriveShare("https://www.ecpan.cn/web/#/p?d=1");
  const std::string body = Sent().at(1).body;
  EXPECT_EQ(body.rfind(R"({"extCodeFlag":0,"isIp":0,"shareId":,"groupId":"","fileIdList")", 0), 0u);
  EXPECT_NE(body.find(R"("fileSize":,"uploadSize":,"parentId":"","usn":,)"), std::string::npos);
}

TEST_F(EcDriveResolver, ShortOrMissingAddressesReadAsFailure) {
  struct Case {
    std::string reply;
    Text result;
  } cases[] = {
      {DownloadReply(UrlOfLength(65)), UrlOfLength(65)},
      {DownloadReply(UrlOfLength(64)), "获取失败"},
      {R"({"code":1,"msg":"expired"})", "获取失败"},
  };
  for (const Case& c : cases) {
    Answer(kRecordPath, Record("a.zip"));
    Answer(kDownloadPath, c.reply);
    EXPECT_EQ(ResolveEcDriveShare("https://www.ecpan.cn/web/#/p?d=1"), c.result) << c.reply;
  }
}

}  // namespace
}  // namespace zorvek
