#include "engine/add_uri_request.h"

#include "core/text_split.h"
#include "engine/download_link.h"
#include "engine/engine_endpoint.h"
#include "engine/json_string.h"
#include "json/json_document.h"

namespace zorvek {

namespace {

constexpr char kCrlf[] = "\r\n";

void Default(Text& value, const char* fallback) {
  if (value.empty()) value = fallback;
}

// The engine takes several header lines only as an array, and would put a
// line break inside one of them into its request as a line of its own: the
// text is split at every CR and LF byte, whatever byte precedes it (a GBK
// lead byte must not take a CR along). Empty lines (a trailing CRLF) are
// left out.
Text HeaderValue(const Text& header) {
  if (header.find_first_of("\r\n") == Text::npos) return QuoteJsonString(header);
  Text array;
  for (const Text& line : SplitAtLineBreaks(header)) {
    if (!line.empty()) array += (array.empty() ? "" : ", ") + QuoteJsonString(line);
  }
  return "[" + array + "]";
}

struct OptionValues {
  Text dir, referer, header, userAgent, split, continueDownload, fileAllocation, maxTries;
  Text startOver;  // the options that start the file over, each line ended, or nothing
};

// Sent only when asked for: a resumed download must keep its control file.
Text StartOverOptions(const AddUriRequest& request, const Text& indent, const Text& colon) {
  Text lines;
  if (!request.removeControlFile.empty()) {
    lines += indent + "\"remove-control-file\"" + colon + QuoteJsonString(request.removeControlFile) + "," + kCrlf;
  }
  if (!request.allowOverwrite.empty()) {
    lines += indent + "\"allow-overwrite\"" + colon + QuoteJsonString(request.allowOverwrite) + "," + kCrlf;
  }
  return lines;
}

OptionValues QuoteOptions(const AddUriRequest& request, const Text& indent, const Text& colon) {
  return {QuoteJsonString(request.dir, true),      QuoteJsonString(request.referer),
          HeaderValue(request.header),             QuoteJsonString(request.userAgent),
          QuoteJsonString(request.split),          QuoteJsonString(request.continueDownload),
          QuoteJsonString(request.fileAllocation), QuoteJsonString(request.maxTries),
          StartOverOptions(request, indent, colon)};
}

Text BodyWithoutOut(const Text& uri, const OptionValues& v) {
  return Text("{") + kCrlf +
         "\t\"jsonrpc\": \"2.0\"," + kCrlf +
         "\t\"method\": \"aria2.addUri\"," + kCrlf +
         "\t\"params\": [" + EngineTokenParameter() + ", [" + uri + "], {" + kCrlf +
         "\t\t\"dir\": " + v.dir + "," + kCrlf +
         "\t\t\"referer\": " + v.referer + "," + kCrlf +
         "\t\t\"header\": " + v.header + "," + kCrlf +
         "\t\t\"user-agent\": " + v.userAgent + "," + kCrlf +
         "\t\t\"split\": " + v.split + "," + kCrlf +
         "\t\t\"continue\": " + v.continueDownload + "," + kCrlf +
         "\t\t\"file-allocation\": " + v.fileAllocation + "," + kCrlf + v.startOver +
         "\t\t\"max-tries\": " + v.maxTries + kCrlf +
         "\t}]," + kCrlf +
         "\t\"id\": 1" + kCrlf +
         "}";
}

Text BodyWithOut(const Text& uri, const Text& out, const OptionValues& v) {
  return Text("{") + kCrlf +
         "\t\"jsonrpc\":\t\"2.0\"," + kCrlf +
         "\t\"method\":\t\"aria2.addUri\"," + kCrlf +
         "\t\"params\":\t" + kCrlf +
         "\t[" + kCrlf +
         "\t\t" + EngineTokenParameter() + "," + kCrlf +
         "\t\t[" + kCrlf +
         "\t\t\t" + uri + kCrlf +
         "\t\t]," + kCrlf +
         "\t\t{" + kCrlf +
         "\t\t\t\"out\":\t" + out + "," + kCrlf +
         "\t\t\t\"dir\":\t" + v.dir + "," + kCrlf +
         "\t\t\t\"referer\":\t" + v.referer + "," + kCrlf +
         "\t\t\t\"header\":\t" + v.header + "," + kCrlf +
         "\t\t\t\"user-agent\":\t" + v.userAgent + "," + kCrlf +
         "\t\t\t\"split\":\t" + v.split + "," + kCrlf +
         "\t\t\t\"continue\":\t" + v.continueDownload + "," + kCrlf +
         "\t\t\t\"file-allocation\":\t" + v.fileAllocation + "," + kCrlf + v.startOver +
         "\t\t\t\"max-tries\":\t" + v.maxTries + kCrlf +
         "\t\t}" + kCrlf +
         "\t]," + kCrlf +
         "\t\"id\":\t1" + kCrlf +
         "}";
}

}  // namespace

Text BuildAddUriBody(AddUriRequest request) {
  Default(request.continueDownload, "true");
  Default(request.fileAllocation, "prealloc");
  Default(request.split, "32");
  Default(request.maxTries, "0");
  Text uri = QuoteJsonString(request.uri);
  if (request.out.empty()) return BodyWithoutOut(uri, QuoteOptions(request, "\t\t", ": "));
  return BodyWithOut(uri, QuoteJsonString(request.out), QuoteOptions(request, "\t\t\t", ":\t"));
}

Text PostAria2AddUri(const AddUriRequest& request) {
  if (!EngineMayDownload(request.uri)) return {};
  JsonDocument document;
  Text reply = EngineReplyText(SendEngineRequest(BuildAddUriBody(request)));
  document.Parse(reply);
  return document.GetText("result");
}

}  // namespace zorvek
