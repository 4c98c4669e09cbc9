// Submitting one download by URL (aria2.addUri).
#pragma once

#include "core/text.h"

namespace zorvek {

// Every field but `uri` may stay empty: out selects the template without
// "out"; split, continueDownload, fileAllocation and maxTries take "32",
// "true", "prealloc" and "0" (no limit); the others are sent empty.
struct AddUriRequest {
  Text uri;
  Text out;
  Text dir;
  Text referer;
  Text header;  // one or more header lines separated by CRLF
  Text userAgent;
  Text split;
  Text continueDownload;
  Text fileAllocation;
  Text maxTries;
};

// The request body as it goes to the engine, in UTF-8: tab-indented lines
// joined by CRLF. Every value is converted to UTF-8 and then written as
// exactly one JSON string, whatever its bytes; a backslash in dir is sent as
// "\/" (a forward slash to the engine), and a header of several lines
// becomes the array of its lines.
Text BuildAddUriBody(AddUriRequest request);

// Sends the body and returns the new task's id, or an empty text when the
// engine gives none.
Text PostAria2AddUri(const AddUriRequest& request);

}  // namespace zorvek
