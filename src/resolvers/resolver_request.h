// The two request shapes that most resolvers send: a GET and a POST with the
// default header lines of SendCurlRequest, no cookies.
#pragma once

#include "core/text.h"

namespace zorvek {

Bytes SendResolverGet(const Text& url);

// `body` goes out as its own bytes; `headers` are CRLF-separated lines to
// which the missing default lines are added.
Bytes SendResolverPost(const Text& url, const Text& body, const Text& headers = {});

// A reply taken as text without conversion: its bytes up to the first zero.
Text ReplyAsText(const Bytes& reply);

}  // namespace zorvek
