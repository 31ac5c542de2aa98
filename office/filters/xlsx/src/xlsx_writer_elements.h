// The element shapes the XLSX part writers make again and again. Each answers null or false
// when the tree refused it, so that a writer fails its part rather than leave a hole in it.
#pragma once

#include <charconv>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>

#include "ebase/bstring.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetmodel/xls_palette.h"

namespace xlsx_write {

// The XML writer's kind for the SpreadsheetML main namespace.
constexpr int kSpreadsheetSpace = 102;
// The relationship types of the format, each this and its last path segment.
constexpr const char* kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// An attribute value: text, a Unicode text or a decimal number.
struct Value {
    Value(const char* text) : text(text) {}                              // NOLINT(google-explicit-constructor)
    Value(const std::string& text) : text(nullptr), owned(text) {}       // NOLINT(google-explicit-constructor)
    Value(const BString& text) : text(nullptr), unicode(&text) {}        // NOLINT(google-explicit-constructor)
    Value(int number) : text(nullptr), owned(std::to_string(number)) {}  // NOLINT(google-explicit-constructor)

    const char* text;
    std::string owned;
    const BString* unicode = nullptr;
};

inline bool Attribute(CTqXmlElement* element, const char* name, const Value& value)
{
    if (element == nullptr) {
        return false;
    }
    if (value.unicode != nullptr) {
        return element->addAttributeNode(name, *value.unicode) != nullptr;
    }
    return element->addAttributeNode(name, value.text != nullptr ? value.text : value.owned.c_str()) != nullptr;
}

// A child with its attributes in order; null when any was refused.
inline CTqXmlElement* Child(CTqXmlWriter& writer, CTqXmlElement* parent, const char* name,
                            std::initializer_list<std::pair<const char*, Value>> attributes = {})
{
    CTqXmlElement* child = parent != nullptr ? writer.createElement(parent, name, 0) : nullptr;
    for (const auto& [attribute, value] : attributes) {
        if (!Attribute(child, attribute, value)) {
            return nullptr;
        }
    }
    return child;
}

// A child holding `text`.
inline CTqXmlElement* TextChild(CTqXmlWriter& writer, CTqXmlElement* parent, const char* name, const Value& text)
{
    CTqXmlElement* child = Child(writer, parent, name);
    if (child != nullptr) {
        child->setContent(text.unicode != nullptr ? *text.unicode
                                                  : BString(text.text != nullptr ? text.text : text.owned.c_str()));
    }
    return child;
}

// "FFRRGGBB" of a palette value 0x00RRGGBB.
inline std::string Argb(int32_t rgb)
{
    char text[16];
    std::snprintf(text, sizeof(text), "FF%06X", static_cast<unsigned>(rgb) & 0xFFFFFFu);
    return text;
}

// 0xRRGGBB of a model colour: a direct colour (bit 24 or 25 set, red in the low byte) or an
// index into the palette.
inline int32_t RgbOf(int32_t value, const xlsPalette* palette)
{
    constexpr int32_t kRgbFlags = 0x03000000;
    if ((value & kRgbFlags) != 0) {
        return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
    }
    return palette != nullptr ? palette->getRGB(value) & 0xFFFFFF : 0;
}

// The preset dash of a pen's style: solid, round and square dots, dash, dash-dot, long dash,
// long dash-dot, long dash-dot-dot, dash-dot-dot; null for none.
inline const char* DashName(int style)
{
    static constexpr const char* kNames[] = {nullptr,   "solid",  "dot",       "sysDot",       "dash",
                                             "dashDot", "lgDash", "lgDashDot", "lgDashDotDot", "sysDashDotDot"};
    return style >= 0 && style < static_cast<int>(std::size(kNames)) ? kNames[style] : nullptr;
}

// A real number as "%f" writes it.
inline std::string Fixed(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", value);
    return text;
}

// A number as the shortest text that reads back as the same double.
inline std::string PlainNumber(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, end.ptr);
}

// The yields of a long loop: every k-th pass, k from 3 doubling up to 50.
class YieldPace {
public:
    void pass()
    {
        if (++passes_ < every_) {
            return;
        }
        passes_ = 0;
        every_ = std::min(every_ * 2, 50);
        FennikThreadYield(Tqcontext);
    }

private:
    int passes_ = 0;
    int every_ = 3;
};

}  // namespace xlsx_write
