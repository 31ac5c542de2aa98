// The HTML reader's services an HTML element kept as an object uses: tag codes by name,
// attribute values of one tag's text, and URLs decoded from their 7-bit form. Only the
// elements the document shows as objects are in this tag table.
#pragma once

#include <cstdint>

#include "ebase/HString.h"

class CHtmlStream {
public:
    // The tag code of a name, ignoring case; -1 for a name not in the table.
    static int32_t Search_Tag(const char* name);
};

class CHtmlTagSpliter {
public:
    // The text of one tag, "<name attribute=value ...>".
    explicit CHtmlTagSpliter(const char* tagText) : text_(tagText) {}
    // The attribute's value (quotes taken off), ignoring the name's case; empty without it.
    CHString getAttribute(const char* name) const;

private:
    CHString text_;
};

class CHtmlUtil {
public:
    // %XX escapes decoded; a malformed escape is kept as it stands.
    static CHString ConvertUrlFrom7bit(const char* url);
};
