// The drawing records of Excel 97 workbooks: the OfficeArt records of one MSODRAWING (or
// MSODRAWINGGROUP) record walked into the settings of the current shape (type, flags,
// anchors, fill, line, shadow, WordArt text, geometry, picture references), and the
// picture store's entries kept in the workbook.
//
// Every count and size the records give is bounded by the bytes the record holds: a
// record or property that does not fit ends its walk, and no array is made larger than its
// data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ebase/tq_units.h"
#include "model/kdw_template.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_obj.h"
#include "sheetshapes/xls_shape.h"

class xlsBifReader;
class xlsBook;
class xlsBrush;
class xlsDrawArrow;
class xlsPen;
class xlsSheet;

// Ten adjust values and whether the file gave each.
using AdjustValue = _AdjustValue;

// The shadow of the current shape, made on first use.
struct xlsBifShadow {
    static constexpr int kNone = 255;
    int type = kNone;
    int32_t colour = -1;
    int32_t highlight = -1;
    int32_t defaultColour = 0x808080;
    int32_t defaultHighlight = 0xCBCBCB;
    int opacity = 255;
    int32_t offsetX = 0, offsetY = 0, secondOffsetX = 0, secondOffsetY = 0;
    // x to x, y to x, x to y, y to y, perspective x, y; absent, the shadow keeps its shape's size.
    std::array<int32_t, 6> scales{{xlsShadow::kUnitScale, 0, 0, xlsShadow::kUnitScale, 0, 0}};
    int32_t originX = 0, originY = 0;
    int32_t weight = 4095;  // no property changes these two
    int32_t alpha = 255;
};

// WordArt: the text effect of the current shape.
struct xlsBifTextEffect {
    BString text;
    BString fontName;
    int alignment = 0;
    int size = 36;
    bool bold = false, italic = false, underline = false, strikethrough = false, vertical = false;
};

class xlsBifObjectReader : public xlsBaseObj {
public:
    // How deep groups nest before the walk stops following them.
    static constexpr int kMaxGroupDepth = 64;
    // Picture-store entries the workbook takes: the picture index of a shape is 16 bits.
    static constexpr int kMaxPictures = 65535;

    xlsBifObjectReader(xlsBifReader* reader, xlsSheet* sheet);
    ~xlsBifObjectReader() override;
    const char* className() const override { return "xlsBifObjectReader"; }

    // Walks the OfficeArt records of `data`; the shape settings return to their defaults
    // first. The picture store goes into the workbook (`book`, may be null in tests).
    void readMSODrawing(const uint8_t* data, int length, xlsBook* book);
    void readGelFrame(const uint8_t* data, int length, xlsBook* book) { readMSODrawing(data, length, book); }

    // ---- what the object takes ----
    void getPen(xlsPen* pen) const;
    // `swapped` picks (fill, back) for a found pattern, else (back, fill).
    void getBrush(xlsBrush* brush, bool swapped) const;
    void setColors(xlsBrush* brush, int32_t fill, int32_t pattern, int32_t defaultFill, int32_t defaultPattern) const;
    int getColor(int32_t colour, int32_t defaultColour) const;
    void setGsList(xlsBrush* brush) const;
    // A new arrow (the caller's) or null without arrowheads.
    xlsDrawArrow* getArrow() const;
    void getAdjustValue(AdjustValue* out) const { *out = m_adjust; }
    int getRotation() const { return m_rotation; }
    // The fill's opacity, 0 to 255.
    int getOpacity() const { return m_opacity; }
    int getQuadrant() const;
    void getShapeInfo(tagFSP& out) const { out = m_fsp; }
    int getShapeID() const { return static_cast<int>(m_fsp.words[0]); }
    int getShapeType() const { return m_shapeType; }
    // The geometry list, handed over once (the caller frees it with `freeGeometryAtts`).
    BArray<_tagShapeProperty>* getShapeProperty();
    bool hasGeometry() const { return m_geometry != nullptr; }
    // The geometry arrays the shape keeps for a save only, handed over once.
    std::vector<xlsShape::KeptGeometryArray> takeKeptGeometryArrays() { return std::move(m_keptArrays); }
    BString getImageName() const { return m_pictureName; }
    BString getPatternName() const { return m_patternName; }
    BString getShapeName() const { return m_shapeName; }
    BString getWordArtText() const { return m_textEffect.text; }
    BString getFaceName() const { return m_textEffect.fontName; }
    const xlsBifTextEffect& getTextEffect() const { return m_textEffect; }
    const xlsBifShadow* getShadow() const { return m_shadow.get(); }
    void applyDefaultShapeStyle(int shapeType);

    int getPictureIndex() const { return m_pictureIndex; }
    int getFillPictureIndex() const { return m_fillPicture; }
    int getFillType() const { return m_fillType; }
    int getDashing() const { return m_dashing; }
    int32_t getLineWidth() const { return m_lineWidth; }
    bool isGroup() const { return m_isGroup; }
    bool isChild() const { return m_isChild; }
    bool hasShape() const { return m_hasShape; }
    bool hasConnectionSites() const { return m_connectionSites; }
    // Whether the walk stopped at a record that did not fit.
    bool wasCut() const { return m_cut; }
    // The open groups' remaining byte counts, innermost last.
    const std::vector<int64_t>& getGroupRemaining() const { return m_groups; }
    const xlsPosRange& getClientAnchor() const { return m_anchor; }
    bool hasClientAnchor() const { return m_hasAnchor; }
    const BRect& getChildAnchor() const { return m_childAnchor; }
    bool hasChildAnchor() const { return m_hasChildAnchor; }
    const BRect& getGeometryRect() const { return m_geometryRect; }
    bool isPatriarch() const { return (m_fsp.words[1] & 4) != 0; }

    static BArray<_tagShapeProperty>* copyGeometryAtts(const BArray<_tagShapeProperty>* props);
    static void freeGeometryAtts(BArray<_tagShapeProperty>* props);
    // An anchor's offsets, as either version stores them, kept inside their cells (1024
    // across a column, 256 down a row): a file's larger ones would place the object past
    // the cell its anchor names.
    static void setAnchorOffsets(xlsPosRange& anchor, int left, int top, int right, int bottom);

    // ---- record helpers over the current data ----
    // The 8-byte header: false when it does not fit.
    bool readHeader(int* verInstance, int* type, int64_t* length);
    int readByte();
    int readWord();
    int readShort();
    int32_t readInt();
    int readChar() { return readByte(); }
    bool skip(int64_t n);
    bool Read(uint8_t* out, int64_t n);
    // `bytes` of 16-bit characters, trimmed of the white space around them.
    BString readUniCodeString(int64_t bytes);
    // Takes `length` from `remaining`, or sets it to -1 and answers false.
    static bool checkRecordLength(int64_t& remaining, int64_t length);

private:
    void resetShape();
    bool walkRecord(int64_t& remaining, xlsBook* book);
    bool enterGroup(int64_t length);
    void takeFromGroup(int64_t length);
    void readShape(int verInstance);
    void readProperties(int count, int64_t length);
    // The bytes an array property's data takes from here, its header counted or not.
    int64_t arrayDataSize(int64_t size, int64_t left) const;
    void setProperty(int id, int32_t value);
    void readComplex(int id, int64_t size);
    void readPictureEntry(int64_t length, xlsBook* book);
    bool readEmbeddedPicture(int64_t length, std::vector<uint8_t>& bytes, int* instance);
    void readChildAnchor(int64_t length);
    void readClientAnchor(int64_t length);

    // Geometry (complex properties).
    bool isComputedPreset() const;
    void startGeometry();
    void readVertices(int64_t size);
    void readSegments(int64_t size);
    void readGuides(int64_t size);
    void readAdjustHandles(int64_t size);
    void readLimo(int kind, int32_t value);
    // The array header of a complex property: element count bounded by the data.
    bool readArrayHeader(int64_t size, int* count, int* elementSize);
    // Whether the entry was added; a caller keeps what `value` points at until it was, so
    // that a refused request (answered or unwound) loses nothing.
    bool addGeometry(int kind, intptr_t value);
    template <class T>
    void addOwnedGeometry(int kind, std::unique_ptr<T> value)
    {
        if (addGeometry(kind, reinterpret_cast<intptr_t>(value.get()))) {
            value.release();
        }
    }
    static int segmentCommand(int raw, int* count);

    int systemColour(int index) const;
    int32_t brushFromFill(xlsBrush* brush, bool swapped) const;

    xlsBifReader* m_reader;
    xlsSheet* m_sheet;
    const uint8_t* m_data = nullptr;
    int64_t m_length = 0;
    int64_t m_at = 0;
    bool m_cut = false;
    xlsBook* m_book = nullptr;

    // The current shape.
    int m_pictureIndex = -1;
    BString m_pictureName;
    tagFSP m_fsp{};  // shape id, flags
    int m_shapeType = 0;
    bool m_hasShape = false;
    bool m_isGroup = false;
    bool m_isChild = false;
    int m_flips = 0;
    int m_rotation = 0;
    BString m_shapeName;
    int m_fillType = 0;
    int32_t m_fillColour = 0xFFFFFF;
    int32_t m_fillBackColour = 0xFFFFFF;
    bool m_fillColourGiven = false;
    int m_opacity = 255;
    int m_fillPicture = 0;
    int32_t m_fillAngle = 0;
    int32_t m_fillFocus = 0;
    std::array<int32_t, 4> m_fillTo{};  // left, top, right, bottom
    BString m_patternName;
    int m_dashing = 0;
    int32_t m_lineColour = 0;
    bool m_lineColourGiven = false;
    int32_t m_lineWidth = 9525;
    std::array<int, 2> m_arrowHead{};              // start, end
    std::array<int, 4> m_arrowSize{{1, 1, 1, 1}};  // start width, length, end width, length
    std::unique_ptr<xlsBifShadow> m_shadow;
    xlsBifTextEffect m_textEffect;
    BRect m_geometryRect{0, 0, 21600, 21600};
    AdjustValue m_adjust{};
    uint32_t m_fixedPointMarks = 0;
    BArray<_tagShapeProperty>* m_geometry = nullptr;
    std::vector<xlsShape::KeptGeometryArray> m_keptArrays;
    bool m_hasVertices = false;
    bool m_connectionSites = false;
    xlsPosRange m_anchor;
    bool m_hasAnchor = false;
    BRect m_childAnchor{0, 0, 0, 0};
    bool m_hasChildAnchor = false;
    // Remaining byte counts of the open groups, the innermost last; lives across records.
    std::vector<int64_t> m_groups;
};
