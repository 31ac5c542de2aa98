// What the readers of the source package's parts share: names as the rules compare them,
// texts of the parse as element content, and the frame text an edited shape takes.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"

class CCharSet;
class CFrame;
class CLineList;
class CTqXmlElement;

namespace pptx_source {

// The callback record's second word on an element's own context: the reader copied the
// element and made it its current element, which its end gives back.
constexpr int32_t kBecameCurrent = 1;

// The name without its namespace prefix.
inline const char* LocalName(const char* name)
{
    const char* colon = name != nullptr ? std::strrchr(name, ':') : nullptr;
    return colon != nullptr ? colon + 1 : (name != nullptr ? name : "");
}

inline bool IsNamed(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return info->element->name != nullptr && std::strcmp(info->element->name, name) == 0;
}

inline bool IsLocal(const TQ_XML_Parser_Callback_Info* info, const char* local)
{
    return std::strcmp(LocalName(info->element->name), local) == 0;
}

// The element's collected text (UTF-8) as its content. White space between the tags of an
// element that holds elements is layout of the source, not content, and is left out.
void AddCollectedText(CTqXmlElement* element, const char* text);

// Each character of the frame's text below, in order, until `each` says stop.
void VisitFrameText(const CLineList* lines, const std::function<bool(const CCharSet&)>& each);

// The frame's text as an edited shape's one run carries it: the characters of every line
// in order, paragraph ends and soft breaks included but the paragraph end closing the last
// line; bullets and field results (slide numbers, dates) are not the frame's typed text.
BString FrameText(const CLineList* lines);

}  // namespace pptx_source
