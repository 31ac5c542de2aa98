// What the PPTX readers share of reading elements: names compared without their prefix,
// a subtree skipped, the children handed to another receiver.
#pragma once

#include <cstring>

#include "ebase/tq_numtext.h"
#include "opc/xml_glue.h"

namespace pptx_read {

inline const char* Name(const TQ_XML_Parser_Callback_Info* info) { return trimNamespace(info->element->name); }

inline bool Named(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return std::strcmp(Name(info), name) == 0;
}

inline int Skip(TQ_XML_Parser_Callback_Info* info)
{
    info->flags |= kTqXmlSkip;
    return 1;
}

inline int HandChildrenTo(TQ_XML_Parser_Callback_Info* info, TqCallbackBase* handler)
{
    info->handler = handler;
    info->word2 = 0;
    return 1;
}

// The attribute as an integer; `otherwise` when absent.
inline int32_t Int(const TQ_XML_Parser_Callback_Info* info, const char* name, int32_t otherwise = 0)
{
    const char* value = TqXmlAttribute(info, name);
    return value != nullptr ? TqAtoi(value) : otherwise;
}

}  // namespace pptx_read
