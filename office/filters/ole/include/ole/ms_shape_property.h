// A shape's property table, read and written: one entry list per property set and the
// complex data behind the entries. The import fills it from a property table record, the
// export from a frame of the editable document and serialises it as a record body.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ole/ms_draw_records.h"

class CFrame;
class CGrapAtt;
class CImageObject;
class CShape;
namespace shape_geometry {
struct _tagShapeProperty;
}

class CMSShapeProperty {
public:
    CMSShapeProperty() = default;
    virtual ~CMSShapeProperty();
    CMSShapeProperty(const CMSShapeProperty&) = delete;
    CMSShapeProperty& operator=(const CMSShapeProperty&) = delete;

    // The entry counted and appended to the list of its set; 0 when memory is short.
    int AddOneOPT(const _FOPTE& entry);
    // One 6-byte entry read from `data` and added: 6, or 0 when memory is short.
    int setData(const uint8_t* data);
    // `count` entries from a record body of `length` bytes; the bytes behind them become the
    // complex data, shared out to the complex entries in table order. Entries that pass the
    // body are not read: 0 then, else 1.
    int setTable(const uint8_t* body, uint32_t length, uint32_t count);
    void deleteAll();

    // The entries of a set in table order; null when the set has none.
    const BArray<_FOPTE>* entries(MSPropertySet set) const { return m_pSets[set]; }
    // The last entry of the property; null when the table has none.
    const _FOPTE* find(uint16_t propertyId) const;
    // The entry of the lowest set that has any, its first; null for an empty table.
    const _FOPTE* first() const;
    int32_t entryCount() const { return m_nCount; }
    const BArray<uint8_t>& complexData() const { return m_complex; }
    // The complex data of the entry; null (length 0) when it has none or the table's complex
    // data does not hold it.
    const uint8_t* complexOf(const _FOPTE& entry, uint32_t& length) const;
    bool hasPicture() const { return m_bHasPicture != 0; }

    // Export. The entry built from its parts (id bits 0-13, fBid, fComplex) and added; 0
    // when memory is short. `complex` bytes are appended to the complex data.
    int AddData(int id, short fBid, short fComplex, int value);
    int AddComplex(int id, short fBid, const uint8_t* bytes, uint32_t length);
    // The table filled from the frame: 0 when a step fails, else 1. `hasText` tells whether
    // the shape carries text; `connection` marks a shape a connector joins.
    int convertZadDrawToMsDraw(CFrame* frame, char& hasText, char connection);
    // The fill properties of the frame drawing's brush alone (a page background's): 0 when
    // the frame has no drawing attributes or memory is short.
    int saveShapeFillStyle(CFrame* frame);
    // The shape type of the frame's shape record.
    static int16_t getShapeType(CFrame* frame);
    // The flips of the frame's drawing (vertical, horizontal) as the shape record's flags
    // (kShapeFlipV, kShapeFlipH), which is where the records keep them; a line of two points
    // its direction's; 0 without a drawing.
    static uint32_t getShapeFlipFlags(CFrame* frame);
    // Every entry as 16-bit id and 32-bit value, the sets in order, then the complex data: a
    // new TqMalloc block the caller frees (null when empty or memory is short), its length.
    uint8_t* writeData(uint32_t& length);
    // 6 × entries + complex bytes.
    uint32_t GetTotalLength();

    // The default text insets the export leaves out follow the document kind (11 and 20:
    // 144 and 72 twips; others 142 and 74).
    int32_t m_nDocKind = 0;
    // The text the shape shows, by the identifier its record's client text box gives it
    // (the text id, 128): 0 when the caller names none.
    uint32_t m_nTextId = 0;
    // The store entry (from 1) of the fill's picture when the caller stored one for a
    // pattern brush; 0: the frame's own picture.
    int32_t m_nFillPictureId = 0;
    // Set when the export wrote a picture (the caller then writes its store entry).
    uint8_t m_bPictureWritten = 0;

private:
    int saveTransform(const CGrapAtt& attribute);
    int saveTextBoxAttributes(CFrame* frame);
    int saveShapeBlipAttributes(CImageObject* image);
    int saveImageCrop(const CImageObject* image);
    int savePolyFrameData(CFrame* frame);
    int saveShapeGeometryAttributes(const CShape& shape);
    // A limit or a block of bytes the import kept; 1 for the other kinds.
    int saveKeptGeometry(const shape_geometry::_tagShapeProperty& property);
    int saveShapeFillStyleAttributes(CFrame* frame, const CGrapAtt& attribute);
    int saveShapeLineStyleAttributes(const CGrapAtt& attribute, bool flipped);
    int saveShapeShadowAttributes(CGrapAtt& attribute);
    int saveGroupShapeAttributes(CFrame* frame);
    int savePlacement(CFrame* frame);

    BArray<_FOPTE>* m_pSets[kPropertySetCount] = {};  // owned, each made on its first entry
    BArray<uint8_t> m_complex;
    int32_t m_nCount = 0;
    uint8_t m_bHasPicture = 0;
    uint8_t m_bFillPictureWritten = 0;
};
