// What the DrawingML writer's members share in making elements: attributes written only
// when their record holds a value (-1, an empty text and a clear flag hold none), and
// doubles from the records turned into the integers the format wants.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ebase/bstring.h"
#include "opc/xml_writer.h"

namespace dml_write {

// A child that never holds children of its own ("<a:alpha val=\"..\" />").
inline CTqXmlElement* Leaf(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name)
{
    return writer != nullptr ? writer->createElement(parent, name, 1) : nullptr;
}

inline CTqXmlElement* Branch(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name)
{
    return writer != nullptr ? writer->createElement(parent, name, 0) : nullptr;
}

inline void NumberUnlessNone(CTqXmlElement* element, const char* name, int32_t value)
{
    if (value != -1) {
        element->addAttributeNode(name, value, 10);
    }
}

inline void NumberUnlessZero(CTqXmlElement* element, const char* name, int32_t value)
{
    if (value != 0) {
        element->addAttributeNode(name, value, 10);
    }
}

// Code page 949 bytes, escaped by the attribute.
inline void TextUnlessEmpty(CTqXmlElement* element, const char* name, const std::string& value)
{
    if (!value.empty()) {
        element->addAttributeNode(name, value.c_str());
    }
}

inline void TextUnlessEmpty(CTqXmlElement* element, const char* name, const BString& value)
{
    if (!value.isEmpty()) {
        element->addAttributeNode(name, value);
    }
}

inline void OneWhenSet(CTqXmlElement* element, const char* name, uint8_t flag)
{
    if (flag != 0) {
        element->addAttributeNode(name, "1");
    }
}

// Toward zero, held to the 32-bit range; NaN gives 0.
inline int32_t Truncated(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    return value >= kMax   ? std::numeric_limits<int32_t>::max()
           : value <= kMin ? std::numeric_limits<int32_t>::min()
                           : static_cast<int32_t>(value);
}

}  // namespace dml_write
