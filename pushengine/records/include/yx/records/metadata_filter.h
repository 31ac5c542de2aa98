// The engine's exported text functions for the device's viewers, with plain (unmangled)
// names: the links of a message text, its flat and XML display forms, a folding of
// characters the viewers cannot show, and XML escaping.
#pragma once

#include "yx/base/nonref_string.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"
#include "yx/base/xml.h"

extern "C" {
// Appends (start, length, code) for every e-mail (code 2), URL (4) and phone number (6) of the
// text. Each returns its output, or null with the output unchanged when the text is longer
// than the parser takes or memory ran out.
YxObjectList* metaDataGetLinksInfo(YxObjectList& links, const YxString& text);
// Appends the flat form: "nl" lines and "kind^start^length^characters" lines, XML-escaped.
YxWideString* metaDataFilterAsStr(YxWideString& out, const YxString& text);
// Adds the XML form as children of the element.
YxXMLElement* metaDataFilter(YxXMLElement& element, const YxString& text);
// Appends the input up to its first NUL, each character folded.
YxWideString* substExtendedChars(YxWideString& out, const YxWideString& in);
// Appends the input up to its first NUL with the five markup characters as entities.
YxWideString* encodeStringBuf(YxWideString& out, const YxWideString& in);
}
