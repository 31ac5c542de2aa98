// The Office drawing records that the drawing import and export share: the record header,
// the property entry and its sets, the picture store entry and the record types, read and
// written through the writers' little-endian accessors (fcommon/tqutil.h).
#pragma once

#include <cstdint>

#include "fcommon/tqutil.h"
#include "wordproc/drawing/picture_record.h"

class SvStream;

// Record types of the drawing format.
enum MSDrawRecordType : uint16_t {
    kMsofbtDggContainer = 0xF000,
    kMsofbtBstoreContainer = 0xF001,
    kMsofbtDgContainer = 0xF002,
    kMsofbtSpgrContainer = 0xF003,
    kMsofbtSpContainer = 0xF004,
    kMsofbtSolverContainer = 0xF005,
    kMsofbtDgg = 0xF006,
    kMsofbtBSE = 0xF007,
    kMsofbtDg = 0xF008,
    kMsofbtSpgr = 0xF009,
    kMsofbtSp = 0xF00A,
    kMsofbtOPT = 0xF00B,
    kMsofbtClientTextbox = 0xF00D,
    kMsofbtChildAnchor = 0xF00F,
    kMsofbtClientAnchor = 0xF010,
    kMsofbtClientData = 0xF011,
    kMsofbtBlipFirst = 0xF018,
    kMsofbtBlipEMF = 0xF01A,
    kMsofbtBlipWMF = 0xF01B,
    kMsofbtBlipJPEG = 0xF01D,
    kMsofbtBlipPNG = 0xF01E,
    kMsofbtBlipDIB = 0xF01F,
    kMsofbtBlipLast = 0xF117,
    kMsofbtSelection = 0xF119,
    kMsofbtSecondaryOPT = 0xF121,
    kMsofbtTertiaryOPT = 0xF122,
};

// Shape flags of the shape record.
enum MSShapeFlag : uint32_t {
    kShapeGroup = 0x1,
    kShapeChild = 0x2,
    kShapePatriarch = 0x4,
    kShapeFlipH = 0x40,
    kShapeFlipV = 0x80,
    kShapeBackground = 0x400,
    kShapeHaveAnchor = 0x200,
    kShapeHaveSpt = 0x800,
};

// The first shape id of a drawing's objects (the patriarch and one reserved id come first):
// 1026 for drawing 1, 2050 for drawing 2.
constexpr int32_t kShapeIdsPerDrawing = 1024;
constexpr int32_t FirstShapeId(int32_t drawingId) { return drawingId * kShapeIdsPerDrawing + 2; }

// The 8-byte record header, kept as two words: version, instance and type; the body length.
struct CMSRecordHeader {
    static constexpr uint32_t kSize = 8;
    uint32_t m_nFirst = 0;
    uint32_t m_nLength = 0;

    // From the buffer's first 8 bytes; 8.
    int readHeader(const uint8_t* data);
    // From the stream's position; 8, or 0 on a short read.
    int readHeader(SvStream* stream);
    uint16_t type() const { return static_cast<uint16_t>(m_nFirst >> 16); }
    uint16_t instance() const { return static_cast<uint16_t>((m_nFirst >> 4) & 0xFFF); }
    uint8_t version() const { return static_cast<uint8_t>(m_nFirst & 0xF); }
    uint32_t length() const { return m_nLength; }
    // The 8 bytes of a header with these fields.
    static void write(uint8_t* data, uint8_t version, uint16_t instance, uint16_t type, uint32_t length);
};

// One property entry: id bits 0-13, fBid bit 14, fComplex bit 15, and its value.
struct _FOPTE {
    static constexpr uint32_t kSize = 6;
    static constexpr uint16_t kBid = 0x4000;
    static constexpr uint16_t kComplex = 0x8000;
    static constexpr uint32_t kNoComplexData = 0xFFFFFFFF;
    uint16_t id = 0;
    int32_t value = 0;
    // In memory only: where a complex entry's data starts in its table's complex data;
    // kNoComplexData when the table's complex data does not hold all of it.
    uint32_t complexOffset = kNoComplexData;

    uint16_t propertyId() const { return id & 0x3FFF; }
    bool isBid() const { return (id & kBid) != 0; }
    bool isComplex() const { return (id & kComplex) != 0; }
};

// The property sets, in the order the import reads and the export writes them.
enum MSPropertySet : uint8_t {
    kSetTransform,
    kSetProtection,
    kSetText,
    kSetGeoText,
    kSetPicture,
    kSetGeometry,
    kSetFill,
    kSetLine,
    kSetShadow,
    kSetPerspective,
    kSet3DObject,
    kSet3DStyle,
    kSetShape,
    kSetCallout,
    kSetGroupShape,
    kSetOther,
    kSetUnknownHtml,
    kSetDiagram,
    kSetWebComponent,
    kSetClip,
    kSetInk,
    kSetSignature,
    kSetGroupShape2,
    kSetRest,
    kPropertySetCount
};

// The set whose range holds the property id.
MSPropertySet PropertySetOf(uint16_t propertyId);

// The picture types of a picture store entry (btWin32).
enum MSBlipType : uint8_t {
    kBlipEMF = 2,
    kBlipWMF = 3,
    kBlipPICT = 4,
    kBlipJPEG = 5,
    kBlipPNG = 6,
    kBlipDIB = 7,
    kBlipCMYKJPEG = 17,
    kBlipTIFF = 18,
};

// The 36-byte picture store entry, its bytes kept in file order.
struct CMSFBSE {
    static constexpr uint32_t kSize = 36;
    uint8_t m_data[kSize] = {};

    // The 36 bytes at `pos` of the buffer.
    void setData(const uint8_t* data, int pos);
    uint8_t btWin32() const { return m_data[0]; }
    uint8_t btMacOS() const { return m_data[1]; }
    const uint8_t* rgbUid() const { return m_data + 2; }
    uint16_t tag() const { return static_cast<uint16_t>(TqUtil::getShort(m_data, 18)); }
    uint32_t size() const { return static_cast<uint32_t>(TqUtil::getInt(m_data, 20)); }
    uint32_t cRef() const { return static_cast<uint32_t>(TqUtil::getInt(m_data, 24)); }
    uint32_t foDelay() const { return static_cast<uint32_t>(TqUtil::getInt(m_data, 28)); }
};
