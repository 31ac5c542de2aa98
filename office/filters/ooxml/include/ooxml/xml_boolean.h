// The one reader of an XML boolean attribute, shared by every OOXML reader: "1" and "true"
// are on, "0" and "false" off, and anything else is the caller's default.
#pragma once

#include <cstdint>
#include <cstring>

#include "opc/xml_glue.h"

namespace ooxml_read {

// 1 for "1" and "true", 0 for "0" and "false"; `otherwise` for an absent value or one that
// is neither.
inline uint8_t Flag(const char* value, uint8_t otherwise)
{
    if (value == nullptr) {
        return otherwise;
    }
    if (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0) {
        return 1;
    }
    if (std::strcmp(value, "0") == 0 || std::strcmp(value, "false") == 0) {
        return 0;
    }
    return otherwise;
}

inline uint8_t Flag(const TQ_XML_Parser_Callback_Info* info, const char* name, uint8_t otherwise)
{
    return Flag(TqXmlAttribute(info, name), otherwise);
}

}  // namespace ooxml_read
