// The element shapes every DOCX part writer makes again and again: a child, a child with
// its w:val, a child with named attributes. Each answers null when the tree refused it, so
// that a writer fails its part rather than leave a hole in it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "ebase/bstring.h"
#include "opc/xml_writer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

namespace docx_write {

// The text size (twentieths of a point) the format writes no size for.
constexpr int kDefaultSize = 200;

// A proportional spacing as w:line, in 240ths of a line.
inline int32_t getDocLineSpace(const CParaAtt& att) { return att.wordLineMultiple(); }

// A tab stop's kind.
inline const char* TabKind(uint8_t kind)
{
    switch (kind) {
        case 1: return "right";
        case 2: return "center";
        case 3: return "decimal";
        default: return "left";
    }
}

// An attribute value: text or a decimal number.
struct Value {
    Value(const char* text) : text(text) {}                               // NOLINT(google-explicit-constructor)
    Value(const std::string& text) : owned(text), text(nullptr) {}        // NOLINT(google-explicit-constructor)
    Value(int number) : number(number), isNumber(true), text(nullptr) {}  // NOLINT(google-explicit-constructor)
    Value(const BString& text) : unicode(&text), text(nullptr) {}         // NOLINT(google-explicit-constructor)

    std::string owned;
    int number = 0;
    bool isNumber = false;
    const BString* unicode = nullptr;
    const char* text;
};

// The attribute added to `element`; false when refused.
inline bool Attribute(CTqXmlWriter* writer, CTqXmlElement* element, const char* name, const Value& value)
{
    if (element == nullptr) {
        return false;
    }
    if (value.isNumber) {
        return writer->createAttribute(element, name, value.number, 10) != nullptr;
    }
    if (value.unicode != nullptr) {
        return writer->createAttribute(element, name, *value.unicode) != nullptr;
    }
    return writer->createAttribute(element, name, value.text != nullptr ? value.text : value.owned.c_str()) != nullptr;
}

inline CTqXmlElement* Child(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name)
{
    return parent != nullptr ? writer->createElement(parent, name, 0) : nullptr;
}

// A child with its attributes in order; null when any was refused.
inline CTqXmlElement* Child(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name,
                            std::initializer_list<std::pair<const char*, Value>> attributes)
{
    CTqXmlElement* child = Child(writer, parent, name);
    if (child == nullptr) {
        return nullptr;
    }
    for (const auto& [attribute, value] : attributes) {
        if (!Attribute(writer, child, attribute, value)) {
            return nullptr;
        }
    }
    return child;
}

inline CTqXmlElement* ValChild(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name, const Value& value)
{
    return Child(writer, parent, name, {{"w:val", value}});
}

// A margins element (`w:tblCellMar`, `w:tcMar`) holding each side as a child with its width in
// twips: readers take the widths from the children alone, so sides written as attributes are lost.
inline CTqXmlElement* MarginsChild(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name, int32_t top,
                                   int32_t left, int32_t bottom, int32_t right)
{
    CTqXmlElement* margins = Child(writer, parent, name);
    for (const auto& [side, width] :
         {std::pair{"w:top", top}, {"w:left", left}, {"w:bottom", bottom}, {"w:right", right}}) {
        if (Child(writer, margins, side, {{"w:w", width}, {"w:type", "dxa"}}) == nullptr) {
            return nullptr;
        }
    }
    return margins;
}

// The face the document's font table holds under `id` (empty for none).
inline BString FaceName(const FennikDoc& doc, int id)
{
    BString name;
    const uint16_t* face = doc.fontArray.getFaceName(id);
    if (face != nullptr) {
        name.setUnicodeCodes(face, static_cast<uint32_t>(FaceNameLength(face)));
    }
    return name;
}

// The attribute's faces as w:rFonts: its Latin face for Latin and complex scripts, its
// East Asian face for those.
inline CTqXmlElement* FontsChild(CTqXmlWriter* writer, CTqXmlElement* rPr, const FennikDoc& doc, const CTextAtt& att)
{
    const BString latin = FaceName(doc, att.engFontId);
    const BString eastAsian = FaceName(doc, att.hanFontId);
    return Child(writer, rPr, "w:rFonts",
                 {{"w:ascii", latin}, {"w:hAnsi", latin}, {"w:eastAsia", eastAsian}, {"w:cs", latin}});
}

}  // namespace docx_write
