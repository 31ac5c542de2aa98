// A worksheet's drawing part: the anchored shapes collected while the sheet's parts are read
// (xlsxObject, one an anchor) and, when the sheet part is whole, turned into the model's
// drawing objects with their formatting (xlsxObjects::ConvertReadObject): preset shapes,
// connectors, free forms, pictures, groups, WordArt and chart frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ooxml/drawingml_shape.h"
#include "opc/xml_glue.h"

class BCOfficeXColorSchemeAtom;
class BCOfficeXEffectStyle;
class BCOfficeXFillStyle;
class BCOfficeXLineStyle;
class BCOfficeXShapeStyle;
class FennikPackage;
class xlsBrush;
class xlsGRObject;
class xlsPen;
struct xlsShadow;
class xlsxBook;
class xlsxSheet;

// One anchor: its cells and offsets (twips) and the shape it holds.
class xlsxObject : public TqCallbackBase {
public:
    enum Kind : uint8_t { kTwoCell, kOneCell, kAbsolute };
    struct Edge {
        int32_t col = 0;
        int64_t colOffset = 0;  // twips
        int32_t row = 0;
        int64_t rowOffset = 0;
    };

    xlsxObject(FennikPackage* package, Kind kind) : m_kind(kind), m_shapes(package) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    // An OLE object's preview: the picture and the cells of its VML client anchor.
    void SetPicture(std::unique_ptr<BCOfficeXShape> picture, const Edge& from, const Edge& to);
    BCOfficeXShape* shape() const { return m_shapes.children.empty() ? nullptr : m_shapes.children.front().get(); }
    const Edge& from() const { return m_from; }
    const Edge& to() const { return m_to; }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
    Edge m_from;
    Edge m_to;
    // The anchor's shape as a group's child is read: the group's reader makes it.
    BCOfficeXShapeGroup m_shapes;
};

class xlsxObjects : public TqCallbackBase {
public:
    // Installs the DrawingML text body reader, so that the shapes read keep their text.
    xlsxObjects(FennikPackage* package, xlsxSheet* sheet);
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    // An `oleObject` of the sheet part: its preview, the picture of its shape in the sheet's
    // VML drawing part, is looked up when the objects are converted.
    void ReadOleObject(const TQ_XML_Parser_Callback_Info* info, const std::string& sheetPart);
    // Every anchor collected into the sheet's objects; the records are freed afterwards.
    void ConvertReadObject(xlsxBook* book);
    int objectCount() const { return static_cast<int>(m_objects.size()); }

    // The DrawingML fill, line and shape formatting onto the model's brush, pen and object.
    static void SetObjectBrush(xlsxBook* book, xlsBrush* brush, BCOfficeXFillStyle* fill);
    static void SetObjectPen(xlsxBook* book, xlsPen* pen, BCOfficeXLineStyle* line);
    // With `wordArt` the formatting of a WordArt object: its text, line, fill and shadow those
    // of its first run.
    static void SetShapeProperty(xlsxBook* book, xlsGRObject* object, BCOfficeXShape* shape,
                                 BCOfficeXShapeProperty* property, bool wordArt);
    // The property's line onto the pen (none: no line) and its fill onto the brush (none: no
    // fill); nothing without a property.
    static void SetObjectBrushPen(xlsxBook* book, BCOfficeXShapeProperty* property, xlsBrush* brush, xlsPen* pen);
    // The outer and preset shadows of the effects (their own list, else their second) onto
    // the shadow, made when absent; a colour only with a scheme.
    static void SetObjectShadow(BCOfficeXColorSchemeAtom* scheme, std::unique_ptr<xlsShadow>& shadow,
                                const BCOfficeXEffectStyle* effects);
    // A shape whose text body warps its text along a WordArt preset (or has no body
    // properties at all).
    static bool IsWordArt(BCOfficeXShape* shape);
    // The dash of a DrawingML line (its code as the shape model reads it) as a pen style.
    static int Convert2007LineStyleTo97LineStyle(int dash);
    // A DrawingML line end's type code as the arrow record's kind.
    static int ConvertXlsxArrawTypeToXlsArrowType(int type);

private:
    xlsGRObject* ConvertxlsxObjectToxlsObject(xlsxBook* book, BCOfficeXShape* shape, bool wordArt);
    // The paragraphs and runs of the shape's text body into the object's text, its runs'
    // fonts into the book; the body's insets and the paragraphs' alignment with it.
    static void SetShapeText(xlsxBook* book, xlsGRObject* object, BCOfficeXShape* shape, bool wordArt);
    // A WordArt object's line, fill and shadow: its first run's.
    static void SetWordArtFormat(xlsxBook* book, xlsGRObject* object, BCOfficeXShape* shape);
    void Anchor(xlsGRObject* object, const xlsxObject& anchor);
    void AnchorByRect(xlsGRObject* object, const BCOfficeXShapeProperty& property);
    // A group's members, each placed by its own box on the sheet, in the list behind it.
    void AddMembers(xlsxBook* book, xlsGRObject* group, BCOfficeXShapeGroup& shapes, int depth);

    // The previews of the OLE objects read, each at its place among the anchors.
    void AddOlePictures();

    struct OleObject {
        size_t position;  // the anchors collected before it
        std::string shapeId;
    };
    FennikPackage* m_package;
    xlsxSheet* m_sheet;
    std::vector<std::unique_ptr<xlsxObject>> m_objects;
    std::vector<OleObject> m_oleObjects;
    std::string m_sheetPart;
};
