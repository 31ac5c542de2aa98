// What the DrawingML and theme handlers share in reading an element: integer attributes
// as the engine reads them (0 when absent), the element's name after its prefix, codes
// looked up by name, and the hand-over of an element's children.
#pragma once

#include <cstdint>
#include <cstring>

#include "ebase/tq_numtext.h"
#include "opc/xml_glue.h"

namespace ooxml_read {

inline int32_t Int(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return TqAtoi(TqXmlAttribute(info, name));
}

inline int32_t Long(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return TqAtol(TqXmlAttribute(info, name));
}

inline bool Named(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return std::strcmp(trimNamespace(info->element->name), name) == 0;
}

// The children of the element go to `handler`, starting again at child state 0.
inline void HandChildrenTo(TQ_XML_Parser_Callback_Info* info, TqCallbackBase* handler)
{
    info->handler = handler;
    info->word2 = 0;
}

struct NamedCode {
    const char* name;
    uint8_t code;
};

// The code of `value` in `table`, or `otherwise` (also for an absent value).
template <size_t N>
uint8_t CodeOf(const char* value, const NamedCode (&table)[N], uint8_t otherwise)
{
    for (const NamedCode& entry : table) {
        if (value != nullptr && std::strcmp(value, entry.name) == 0) {
            return entry.code;
        }
    }
    return otherwise;
}

}  // namespace ooxml_read
