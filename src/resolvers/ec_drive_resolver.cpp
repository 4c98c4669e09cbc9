// ec网盘: the API gives the file record behind the share link; posting the
// record back, in the form the service's web client sends it, yields the
// download address.
#include <array>

#include "core/code_page.h"
#include "core/text_cut.h"
#include "json/json_leaf_document.h"
#include "resolvers/resolver_request.h"
#include "resolvers/service_hosts.h"
#include "resolvers/share_resolvers.h"

namespace zorvek {
namespace {

// Members of the record in the order of reading; groupId goes into the body twice.
enum RecordField {
  kShareId, kGroupId, kAppFileId, kDfsFileId, kFileName, kFilePath, kFileSize, kUploadSize,
  kParentId, kUsn, kUserName, kCorpId, kCreateDate, kModifyDate, kRootUsn, kFileMd5,
  kFileNamePinyin, kModifyUser, kRecordFieldCount
};

constexpr std::array<const char*, kRecordFieldCount> kRecordPaths = {
    "shareId",                  "cloudpFile.groupId",    "cloudpFile.appFileId",
    "cloudpFile.dfsFileId",     "cloudpFile.fileName",   "cloudpFile.filePath",
    "cloudpFile.fileSize",      "cloudpFile.uploadSize", "cloudpFile.parentId",
    "cloudpFile.usn",           "cloudpFile.userName",   "cloudpFile.corpId",
    "cloudpFile.createDate",    "cloudpFile.modifyDate", "cloudpFile.rootUsn",
    "cloudpFile.fileMd5",       "cloudpFile.fileNamePinyin", "cloudpFile.modifyUser",
};

struct BodySegment {
  const char* fixed;
  int field;  // value that follows the segment; -1 after the last
};

// The values are inserted as they are, unescaped: the service takes the
// body in exactly the form its own client writes.
constexpr BodySegment kBodySegments[] = {
    {"{\"extCodeFlag\":0,\"isIp\":0,\"shareId\":", kShareId},
    {",\"groupId\":\"", kGroupId},
    {"\",\"fileIdList\":[{\"tableName\":\"cloudp_file_10\",\"appFileId\":\"", kAppFileId},
    {"\",\"dfsFileId\":\"", kDfsFileId},
    {"\",\"fileName\":\"", kFileName},
    {"\",\"filePath\":\"", kFilePath},
    {"\",\"fileLevel\":0,\"fileCount\":0,\"fileType\":2,\"fileSort\":99,\"fileSize\":", kFileSize},
    {",\"uploadSize\":", kUploadSize},
    {",\"parentId\":\"", kParentId},
    {"\",\"usn\":", kUsn},
    {",\"userName\":\"", kUserName},
    {"\",\"userId\":\"\",\"corpId\":", kCorpId},
    {",\"createDate\":", kCreateDate},
    {",\"modifyDate\":", kModifyDate},
    {",\"status\":1,\"version\":0,\"comeFrom\":21,\"isShare\":0,\"folderType\":0,\"groupDesc\":null,"
     "\"groupId\":\"",
     kGroupId},
    {"\",\"groupName\":null,\"permission\":null,\"userInfo\":null,\"diskType\":1,\"historyKey\":null,"
     "\"oldAppFileId\":null,\"fileRealPath\":null,\"fileExt\":null,\"oldFileName\":null,\"key\":null,"
     "\"isUpperCase\":null,\"isSubDir\":null,\"isViewFolder\":null,\"uploadTimeType\":null,"
     "\"startUploadTime\":null,\"endUploadTime\":null,\"sizeOperator\":null,\"orderField\":null,"
     "\"orderBy\":null,\"oldFilePath\":null,\"statusStr\":null,\"rootUsn\":",
     kRootUsn},
    {",\"createdByUsn\":null,\"attentionCount\":0,\"fileMd5\":\"", kFileMd5},
    {"\",\"fileLabel\":null,\"fileDesc\":null,\"fileExtends\":\"<fileExtends><shareRoot></shareRoot>"
     "<isLock>0</isLock><isEncrypt>0</isEncrypt></fileExtends>\",\"deviceId\":null,\"fileNamePinyin\":\"",
     kFileNamePinyin},
    {"\",\"modifyUser\":\"", kModifyUser},
    {"\",\"fileExFileds\":{\"shareRoot\":\"\",\"isLock\":0,\"isEncrypt\":0},\"security\":0,"
     "\"createdDate\":null,\"modifiedDate1\":null,\"modifiedDate2\":null,\"createdDate1\":null,"
     "\"createdDate2\":null,\"deleteUsn\":null,\"opType\":0,\"toShares\":null,\"firstLevel\":null,"
     "\"downloadUrl\":null}]}",
     -1},
};

// A real address is longer than 64 bytes; anything shorter means the service refused.
constexpr std::size_t kShortestUrl = 65;

Text ApiUrl(const char* path) { return Text("https://") + kEcDriveApiHost + path; }

std::array<Text, kRecordFieldCount> ReadFileRecord(JsonLeafDocument& reply) {
  std::array<Text, kRecordFieldCount> record;
  for (int i = 0; i < kRecordFieldCount; ++i) {
    record[i] = reply.GetText(Text("['var'].chainFileInfo.") + kRecordPaths[i]);
  }
  return record;
}

Text BuildDownloadBody(const std::array<Text, kRecordFieldCount>& record) {
  Text body;
  for (const BodySegment& segment : kBodySegments) {
    body += segment.fixed;
    if (segment.field >= 0) body += record[segment.field];
  }
  return body;
}

}  // namespace

Text ResolveEcDriveShare(const Text& shareLink) {
  JsonLeafDocument reply;
  Text link = ReplaceTextPairs(shareLink, std::nullopt, 1, false, {{"/#", ""}, {"&isShare=1", ""}});
  Text recordUrl = ApiUrl("/drive/fileextoverrid.do?chainUrlTemplate=") + link + "&parentId=-1";
  reply.Parse(ConvertUtf8BytesToGbk(SendResolverGet(recordUrl)));
  Text body = BuildDownloadBody(ReadFileRecord(reply));
  Text answer = ConvertUtf8BytesToGbk(SendResolverPost(ApiUrl("/drive/sharedownload.do"), body));
  Text url = GetTextBetween(answer, "downloadUrl\":\"", "\"");
  reply.Release();
  return url.size() >= kShortestUrl ? url : Text("获取失败");
}

}  // namespace zorvek
