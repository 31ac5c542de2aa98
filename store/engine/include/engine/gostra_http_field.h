#pragma once

#include "kwd/base/string.h"
#include "kwd/net/http/http_header.h"

// The last value of a header field (a field may come more than once; the last one counts).
// False when the header has no such field.
bool GostraLastFieldValue(const Kwd::Net::Http::HttpHeader& header, const Kwd::Base::String& name,
                          Kwd::Base::String& value);
