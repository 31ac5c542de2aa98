// The XLSX writer's shapes: one drawing object of a sheet written as the spreadsheet
// drawing's DrawingML (`xdr:sp`, `xdr:cxnSp`, `xdr:pic`, `xdr:grpSp` with its members) with
// its place, geometry, fill, line, shadow and text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class BString;
class CTqXmlElement;
class CTqXmlWriter;
class xlsBook;
class xlsBrush;
class xlsGRObject;
class xlsPen;
class xlsSheet;
struct _tagFreeFormShapeAtts;

// An object's rectangle on the sheet in EMU from the sheet's top-left cell.
struct XlsxObjectBox {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
};

class CXlsxShapeWriter {
public:
    // The fill kinds of a picture tiled and stretched over the shape.
    static constexpr int kTiledPicture = 76;
    static constexpr int kStretchedPicture = 77;
    // A picture frame (the object's picture is its brush's image).
    static bool isPicture(const xlsGRObject& object);

    // Whether the drawing holds an object.
    using Saves = std::function<bool(xlsGRObject& object)>;
    // The relationship id the drawing gave a picture of the book, empty for none.
    using ImageRelation = std::function<std::string(int imageIndex)>;

    CXlsxShapeWriter(CTqXmlWriter& writer, xlsBook& book, xlsSheet& sheet, Saves saves, ImageRelation imageRelation)
        : writer(writer), book(book), sheet(sheet), saves(std::move(saves)), imageRelation(std::move(imageRelation))
    {}

    // The object under `parent`, a group with its saved members; false when the tree refused
    // an element.
    bool convertShape(xlsGRObject& object, CTqXmlElement* parent);
    // Where the object's anchor puts it.
    XlsxObjectBox boxOf(xlsGRObject& object) const;
    // The edge of the anchor as cell index and offset in EMU.
    struct AnchorEdge {
        int cell = 0;
        int64_t offset = 0;
    };
    AnchorEdge anchorEdge(xlsGRObject& object, bool column, bool last) const;

private:
    bool convertGroup(xlsGRObject& group, CTqXmlElement* parent);
    bool convertObj2DMLShape(xlsGRObject& object, CTqXmlElement* parent);
    bool convertObj2DMLDrawing(xlsGRObject& object, CTqXmlElement* parent);
    // `xdr:cNvPr` of the object under the non-visual block.
    bool setDMLNVShapeProperty(xlsGRObject& object, CTqXmlElement* nonVisual);
    bool setDMLShapeProperty(xlsGRObject& object, CTqXmlElement* shapeProperties, const char* preset);
    bool convertObj2DMLShapeCustomGeometry(const _tagFreeFormShapeAtts& geometry, CTqXmlElement* shapeProperties);
    bool convert2PathLst(const _tagFreeFormShapeAtts& geometry, CTqXmlElement* path);
    bool convert2PathLstAtt(CTqXmlElement* path, int64_t width, int64_t height, bool noFill, bool noStroke);
    bool setTransform(xlsGRObject& object, CTqXmlElement* parent, const char* name, bool group);
    bool convertObj2DMLDrawAttribute(xlsGRObject& object, CTqXmlElement* shapeProperties);
    bool convertObj2DMLDrawFill(xlsGRObject& object, CTqXmlElement* parent);
    bool convertGradientStyle(const xlsBrush& brush, CTqXmlElement* parent);
    bool convertObj2DMLDrawLine(xlsPen& pen, CTqXmlElement* shapeProperties);
    bool convertObj2DMLDrawShadow(xlsGRObject& object, CTqXmlElement* shapeProperties);
    bool setDMLTextBody(xlsGRObject& object, CTqXmlElement* shape);
    // A run in the font; a WordArt object's runs take its fill and line.
    bool writeRun(const BString& text, int font, CTqXmlElement* paragraph, xlsGRObject* wordArt);
    bool colour(CTqXmlElement* parent, int32_t value);
    bool blipFill(CTqXmlElement* parent, const char* name, int imageIndex, bool tiled);
    int64_t cellStart(bool column, int cell) const;
    // Where a group's saved members lie together; its own box when it has none.
    XlsxObjectBox membersBox(xlsGRObject& group, int nesting) const;
    // An anchor offset inside the cell in EMU: twips, or a fraction of the cell.
    int64_t offsetEmu(bool column, int cell, int64_t offset, bool twips) const;

    CTqXmlWriter& writer;
    xlsBook& book;
    xlsSheet& sheet;
    Saves saves;
    ImageRelation imageRelation;
    int depth = 0;
};
