// What the readers of legacy VML drawings share: lengths and style declarations as VML
// writes them, and the importer that finds one shape of a VML drawing part (a sheet's OLE
// object shown by its preview) with its picture, place and cell anchor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "opc/xml_glue.h"

class FennikPackage;

// Twips of a VML length: "pt" points x 20 (truncated), "in" inches x 1440 (the fraction
// kept: 1.5in is 2160), a plain number as it stands; held well inside 32 bits.
int32_t FennikVmlLength(const char* value);

// The text from begin to end without its leading and trailing blanks and tabs.
std::string FennikVmlTrimmed(const char* begin, const char* end);

// Each "name: value" declaration of a VML style attribute ("a:b;c:d"), both trimmed of
// blanks; declarations without a colon are passed over.
void FennikVmlEachStyle(const char* style, const std::function<void(const char* name, const char* value)>& take);

class FennikVMLImporter : public TqCallbackBase {
public:
    // The shape whose `id` or `o:spid` is `shapeId` ("_x0000_s1025") is looked for.
    FennikVMLImporter(FennikPackage* package, std::string shapeId);
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The elements below the shape found: its picture, its client data and the anchor in it.
    int ProcessChildElement(TQ_XML_Parser_Callback_Info* info);
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    // Reads the VML part: true when it was read and held the shape.
    bool Read(const char* partName);
    // Stores anchor value `index` in the order of the `Anchor` text (0 first column, 1 its
    // offset, 2 first row, 3 its offset, 4 to 7 the same of the last cell); offsets are held
    // to 16 bits, cells to what a sheet's twips can reach; any other index is ignored.
    void setRCInfo(int index, int64_t value);

    bool found = false;
    std::string imageRelationshipId;  // the shape's `imagedata`, empty without one
    // The shape's place and size from its style, twips.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The client anchor: from column, its offset, from row, its offset, then the same of the
    // bottom-right corner (offsets in pixels); only with `hasAnchor` (all eight given).
    std::array<int32_t, 8> anchor{};
    bool hasAnchor = false;

private:
    enum State : int32_t { kOutside = 0, kInShape = 1, kClientData = 2 };
    void ReadShape(TQ_XML_Parser_Callback_Info* info);

    FennikPackage* m_package;
    std::string m_shapeId;
};
