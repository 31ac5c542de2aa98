// What the DrawingML and theme handlers share in reading an element: integer attributes
// as the engine reads them (0 when absent), booleans, texts from UTF-8, the element's name
// after its prefix, codes looked up by name, and the hand-over of an element's children.
#pragma once

#include <cstdint>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_numtext.h"
#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "ooxml/xml_boolean.h"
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

// A double truncated toward zero into 32 bits, held to their range (NaN 0): what a
// converted length of untrusted text needs before it becomes an integer field, where a
// plain conversion of a value out of range would be undefined.
inline int32_t Truncated(double value)
{
    if (!(value == value)) {
        return 0;
    }
    return value <= INT32_MIN ? INT32_MIN : value >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// EMU as twips, truncated and held to 32 bits.
inline int32_t EmuToTwips(double emu) { return Truncated(TqMulDivDouble(emu, 1440, 914400)); }

inline bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

inline bool Named(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return std::strcmp(trimNamespace(info->element->name), name) == 0;
}

// Nothing below the element is delivered.
inline void Skip(TQ_XML_Parser_Callback_Info* info) { info->flags |= kTqXmlSkip; }

// An attribute's text, empty when absent.
inline std::string TextOf(const char* value) { return value != nullptr ? std::string(value) : std::string(); }
// The UTF-8 `text` as UTF-16 in `out`, replacing it; false (`out` unchanged) when it gives
// no characters.
inline bool Utf8Text(const char* text, BString& out)
{
    const int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    std::vector<uint16_t> units(static_cast<size_t>(length) + 16, 0);
    const int count = TqMultiByteToWideChar(kCodePageUtf8, text != nullptr ? text : "", length, units.data(), length);
    if (count <= 0) {
        return false;
    }
    out.setUnicodeCodes(units.data(), static_cast<uint32_t>(count));
    return true;
}

// The attribute as UTF-16 text, empty when absent.
inline BString Text(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    BString out;
    Utf8Text(TqXmlAttribute(info, name), out);
    return out;
}

// The children of the element go to `handler`, starting again at child state 0.
inline void HandChildrenTo(TQ_XML_Parser_Callback_Info* info, TqCallbackBase* handler)
{
    info->handler = handler;
    info->word2 = 0;
}

// A coordinate of a group's child space mapped into the group's box (`origin`, `extent`); a
// child extent of 0 (or less) would divide by zero, and the children keep their own scale.
inline double MappedIntoGroup(double value, double childOffset, double childExtent, double extent, double origin)
{
    const double scale = childExtent > 0 ? extent / childExtent : 1;
    return origin + (value - childOffset) * scale;
}

// Whole degrees 0 to 359 of a `rot` in 60,000ths, truncated toward zero first.
inline int32_t RotationDegrees(const char* rot)
{
    const int32_t degrees = (TqAtoi(rot) / 60000) % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

// The flips and the turn of an `xfrm`; an absent attribute (or a flip that is no boolean)
// leaves its default (255 for a flip, 0 for the turn).
inline void ReadTurn(const TQ_XML_Parser_Callback_Info* info, uint8_t& flipH, uint8_t& flipV, int32_t& rotation)
{
    flipH = Flag(info, "flipH", flipH);
    flipV = Flag(info, "flipV", flipV);
    if (const char* rot = TqXmlAttribute(info, "rot")) {
        rotation = RotationDegrees(rot);
    }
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

// The text anchors and vertical text kinds of body properties, from 2 (a table cell's codes
// are one lower).
constexpr NamedCode kTextAnchors[] = {{"b", 2}, {"ctr", 3}, {"dist", 4}, {"just", 5}, {"t", 6}};
constexpr NamedCode kTextVerticals[] = {{"eaVert", 2},  {"horz", 3},        {"mongolianVert", 4}, {"vert", 5},
                                        {"vert270", 6}, {"wordArtVert", 7}, {"wordArtVertRtl", 8}};

// Whether the element is one of the six fill elements.
inline bool IsFillElement(const TQ_XML_Parser_Callback_Info* info)
{
    for (const char* name : {"blipFill", "gradFill", "noFill", "pattFill", "solidFill", "grpFill"}) {
        if (Named(info, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace ooxml_read
