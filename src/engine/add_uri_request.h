// Submitting one download by URL (aria2.addUri).
#pragma once

#include "core/text.h"
#include "state/download_request.h"

namespace zorvek {

// The request body as it goes to the engine, in UTF-8: tab-indented lines
// joined by CRLF. Every value is converted to UTF-8 and then written as
// exactly one JSON string, whatever its bytes; a backslash in dir is sent as
// "\/" (a forward slash to the engine), and a header of several lines
// becomes the array of its lines.
Text BuildAddUriBody(AddUriRequest request);

// Sends the body and returns the new task's id, or an empty text when the
// engine gives none. A link that the engine may not download (see
// download_link.h) is not sent at all.
Text PostAria2AddUri(const AddUriRequest& request);

}  // namespace zorvek
