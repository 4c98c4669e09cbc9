/*
 * Asks the engine about one task with aria2.tellStatus and turns the reply into the texts of a
 * TaskStatus. QueryAria2TaskStatus sends the query through AskEngine and follows a followedBy id
 * once with a second query. It then fills the status words, progress, connection summary and file
 * name in turn from the same parsed document. The document holds the reply converted to GBK, and
 * the raw UTF-8 bytes are kept beside it for the torrent name.
 */
#include "engine/task_status.h"

#include <cstdlib>

#include "core/byte_size.h"
#include "core/code_page.h"
#include "core/text_cut.h"
#include "engine/engine_endpoint.h"
#include "engine/json_string.h"
#include "engine/task_status_text.h"
#include "json/json_document.h"

namespace zorvek {

namespace {

// Empty or non-numeric text reads as 0, which is how an engine that does not answer ends up with
// zero sizes.
double NumberOf(const Text& decimal) { return std::strtod(decimal.c_str(), nullptr); }

// Sends the query and parses the reply, converted to GBK; returns the raw
// reply bytes, which the torrent name is cut from.
Bytes AskEngine(const Text& gid, JsonDocument& document) {
  Bytes reply = SendEngineRequest(BuildTellStatusBody(gid));
  document.Parse(ConvertUtf8TextToGbk(EngineReplyText(reply)));
  return reply;
}

// A torrent's name is cut from the raw UTF-8 reply and converted straight to UTF-16 rather than
// taken from the GBK document. Other tasks take the part of the first file's path after "/", or
// the whole path when it has none.
Bytes FileNameOf(JsonDocument& document, const Bytes& reply) {
  if (!document.GetText("result.bittorrent.info.name").empty()) {
    Bytes name = GetBytesBetween(reply, ToBytes("\"info\":{\"name\":\""), ToBytes("\"},\"mode\""));
    return ConvertUtf8BytesToUtf16(name);
  }
  Text path = document.GetText("result.files[0].path");
  Text name = GetTextAfter(path, "/");
  return ConvertAnsiToUtf16(path.find('/') == Text::npos ? path : name);
}

void FillStatusWords(JsonDocument& document, TaskStatus& status) {
  Text engineStatus = document.GetText("result.status");
  status.statusText = StatusWordOf(engineStatus);
  // The error fields are set only for a failed task; otherwise they keep what the caller's status
  // held.
  if (engineStatus == "error") {
    status.errorCode = std::atoll(document.GetText("result.errorCode").c_str());
    status.errorText = EngineErrorText(status.errorCode);
    status.errorMessage = document.GetText("result.errorMessage");
  }
}

void FillProgress(JsonDocument& document, TaskStatus& status) {
  status.totalLength = document.GetText("result.totalLength");
  double total = NumberOf(status.totalLength);
  double completed = NumberOf(document.GetText("result.completedLength"));
  double downloadSpeed = NumberOf(document.GetText("result.downloadSpeed"));
  double uploadSpeed = NumberOf(document.GetText("result.uploadSpeed"));
  status.completedText = FormatByteSize(completed);
  status.downloadSpeedText = FormatByteSize(downloadSpeed);
  status.uploadSpeedText = FormatByteSize(uploadSpeed);
  status.percentText = PercentText(completed, total);
  status.remainingText = RemainingTimeText(total, completed, downloadSpeed);
  status.speedSummary = "下载速度;" + status.downloadSpeedText + "\r\n上传速度;" + status.uploadSpeedText;
}

void FillConnections(JsonDocument& document, TaskStatus& status) {
  Text connections = document.GetText("result.connections");
  // Kinds 11 and 12, and 99, which a followed task gets, show connections and seeders; any other
  // kind shows only the connection count.
  bool seeding = status.taskKind == 11 || status.taskKind == 12 || status.taskKind == 99;
  status.connectionSummary = seeding ? "连接数;" + connections + "\r\n供种数;" + document.GetText("result.numSeeders")
                                     : "线程数;" + connections;
}

}  // namespace

Text BuildTellStatusBody(const Text& gid) {
  // The whitespace does not matter to the parser. The engine returns only the listed fields, and
  // followedBy must be among them for the follow in QueryAria2TaskStatus to work.
  const Text keyIndent(24, ' ');
  return "{\r\n"
         "\t\"jsonrpc\": \"2.0\",\r\n"
         "\t\"method\": \"aria2.tellStatus\",\r\n"
         "\t\"id\": 1,\r\n"
         "\t\"params\": [\r\n"
         "\t\t" + EngineTokenParameter() + ",\r\n"
         "\t\t" + QuoteJsonString(gid) + ", [\r\n"
         "\t\t\t\"gid\",\r\n"
         "\t\t\t\"status\",\r\n"
         "\t\t\t\"errorCode\",\r\n"
         "\t\t\t\"errorMessage\",\r\n"
         "\t\t\t\"totalLength\",\r\n"
         "\t\t\t\"completedLength\",\r\n"
         "\t\t\t\"connections\",\r\n"
         "\t\t\t\"numSeeders\",\r\n"
         "\t\t\t\"downloadSpeed\",\r\n"
         "\t\t\t\"uploadSpeed\",\r\n" +
         keyIndent + "\"followedBy\",\r\n" +
         keyIndent + "\"dir\",\r\n" +
         keyIndent + "\"files\",\r\n" +
         keyIndent + "\"bittorrent\"\r\n"
         "\t\t]\r\n"
         "\t]\r\n"
         "}";
}

// No window events run here: on the window's thread, a progress answer
// handled in the middle of a query could replace the task asked about.
Text QueryAria2TaskStatus(TaskStatus& status) {
  JsonDocument document;
  Bytes reply = AskEngine(status.gid, document);
  Text follower = document.GetText("result.followedBy");
  // Only one hop is followed: the second reply's own followedBy is not looked at, and the gid
  // returned is the follower's.
  if (!follower.empty()) {
    status.gid = follower;
    status.taskKind = 99;
    document.Clear();
    reply = AskEngine(status.gid, document);
  }
  FillStatusWords(document, status);
  FillProgress(document, status);
  FillConnections(document, status);
  status.fileName = FileNameOf(document, reply);
  document.Clear();
  return status.gid;
}

}  // namespace zorvek
