// The graphic attributes of the selection as the interface's object dialog shows them: fill,
// gradient, line colour, weight class, dash code, arrow-head bits and the object's kind.
#pragma once

#include <cstddef>
#include <cstdint>

// Object kinds of the record.
enum WordObjectKind : int16_t {
    kObjectNothing = 0,
    kObjectCells = 2,
    kObjectTable = 4,
    kObjectPicture = 5,
    kObjectShape = 6,
    kObjectTextFrame = 7,
    kObjectLine = 9,
};

struct _tagTqBWPGRAPATTRINFO {
    // As the interface reads it: nine little-endian 32-bit words and the 16-bit kind.
    static constexpr size_t kBytes = 40;

    int32_t fillColour = -1;  // -1: no fill
    int32_t gradientStyle = 0;
    int32_t lineColour = 0;
    int32_t weightClass = 0;  // 0 none, 1 thin, 2 100 twips or more
    int32_t dashCode = 0;
    int32_t arrowBits = 0;  // start 1, 2, 4, 8; end 16, 32, 64, 128
    int16_t kind = kObjectNothing;

    void encode(uint8_t* bytes) const;
};

// The first selected frame's attributes (marked cells: the kind alone; nothing selected:
// the document's defaults, kind 0): non-zero for a table, a line, a picture or a text frame,
// 0 otherwise or without a document.
int GetZADGrapAttrInfo_ZAD(_tagTqBWPGRAPATTRINFO* info);
