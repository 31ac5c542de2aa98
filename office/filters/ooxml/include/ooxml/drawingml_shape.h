// DrawingML shapes (`sp`, `pic`, `cxnSp`, `grpSp`, `graphicFrame`) read into a tree that keeps
// what the XML says: the shape properties (transform, preset or custom geometry, fill, line,
// effects), the style references, the text body and the non-visual block. The filters walk
// the tree into their own models after converting it once with SetTransform2D.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ebase/tq_geometry.h"
#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_text_body.h"

class FennikPackage;
class BCCustomGeometry;
class BCOfficeXShapeText;
class BCOfficeXNonVisualShapeProperties;
class BCOfficeXNonVisualPictureProperties;
class BCOfficeXPlaceholderShape;

// The text body of a shape is read by the text body's reader, which installs itself here: it
// makes the body for a `txBody` (the handler of its children) and frees one. Until it is
// installed a shape's `txBody` is skipped and the shape has no text.
struct FennikOfficeXShapeTextReader {
    BCOfficeXShapeText* (*make)(FennikPackage* package, TQ_XML_Parser_Callback_Info* info) = nullptr;
    void (*destroy)(BCOfficeXShapeText* text) = nullptr;
};
extern FennikOfficeXShapeTextReader gFennikOfficeXShapeTextReader;

// The child states the shape handlers hand their children.
namespace drawingml_state {
constexpr int32_t kTransform = 23;
constexpr int32_t kGuides = 24;
constexpr int32_t kPresetGeometry = 25;
constexpr int32_t kPaths = 26;
constexpr int32_t kPathPoints = 27;
constexpr int32_t kAdjustValues = 28;
constexpr int32_t kConnectorBlock = 29;
constexpr int32_t kGraphic = 37;
}  // namespace drawingml_state

// The nesting of groups read: deeper groups are skipped with everything in them, so that no
// walk of the tree (conversion, destruction) recurses without bound.
constexpr int kFennikOfficeXGroupDepth = 128;

// A preset geometry as the engine's shape number (1 rectangle, 2 rounded rectangle, 3 ellipse
// and so on; -1 a preset the engine does not draw).
class BCPresetShape {
public:
    explicit BCPresetShape(int16_t number) : shapeNumber(number) {}
    BCPresetShape(const BCPresetShape&) = delete;
    BCPresetShape& operator=(const BCPresetShape&) = delete;
    virtual ~BCPresetShape() = default;
    int16_t shapeNumber;
};

// The shape number of a preset name: exact, by bisection; 1 (rectangle) for a name not known.
int16_t FennikOfficeXPresetShapeNumber(const char* name);
// The preset name of a shape number: the first name of that number in name order ("rect"
// for 1); null for a number no preset has.
const char* FennikOfficeXPresetShapeName(int16_t number);

class BCOfficeXShapeProperty : public TqCallbackBase {
public:
    static constexpr uint8_t kSharedFill = 1 << 3;
    static constexpr uint8_t kSharedLine = 1 << 4;

    explicit BCOfficeXShapeProperty(FennikPackage* p);
    ~BCOfficeXShapeProperty() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessEffectChildElement(TQ_XML_Parser_Callback_Info* info);
    int ProcessShapeChildElement(TQ_XML_Parser_Callback_Info* info);

    int16_t SetPresetType(const char* name);
    int16_t GetPresetType() const { return preset != nullptr ? preset->shapeNumber : -1; }
    void AddAdjustment(const char** attributes);
    void SetAdjustment(const std::vector<int32_t>& values);
    static int32_t GetNameCode(const char* name, int length);
    // The token of a formula in `text` copied into `buffer` (at most `capacity` characters, the
    // rest of a longer token passed over) with its length; the rest of the text after it, or
    // null when the token ended the text.
    static const char* GetFormulaToken(const char* text, char* buffer, int capacity, int& length);
    // EMU as read become twips; with a parent group, the box is mapped into the group's space.
    void SetTransform2D(class BCOfficeXShape* parent);
    // A box mapped from the child space of `group` (not yet converted) into the group's box,
    // made twips in the same step when `toTwips`; a field the group lacks (-1) stays.
    static void MapIntoGroup(const BCOfficeXShapeProperty& group, int32_t& x, int32_t& y, int32_t& cx, int32_t& cy,
                             bool toTwips);
    // Each value that is not -1 made twips from EMU.
    static void ToTwips(std::initializer_list<int32_t*> values);

    FennikPackage* package;
    std::unique_ptr<BCCustomGeometry> customGeometry;
    std::unique_ptr<BCOfficeXEffectStyle> effects;
    BCOfficeXFillStyle* fill = nullptr;
    BCOfficeXLineStyle* line = nullptr;
    std::unique_ptr<BCPresetShape> preset;
    int32_t cx = -1;
    int32_t cy = -1;
    int32_t x = -1;
    int32_t y = -1;
    int32_t childExtentCx = -1;
    int32_t childExtentCy = -1;
    int32_t childOffsetX = -1;
    int32_t childOffsetY = -1;
    int32_t rotation = 0;      // whole degrees, 0 to 359
    uint8_t sidesSwapped = 0;  // 1 while SwapPosAndWH holds the box across
    uint8_t flipH = 255;
    uint8_t flipV = 255;
    uint8_t noFill = 0;
    int32_t textRotation = 0;
    uint8_t ownership = 0;
    std::vector<int32_t> adjustValues;
    std::vector<int32_t> adjustNameCodes;

private:
    void ReplaceFill(BCOfficeXFillStyle* made);
};

// Whole degrees 0 to 359 of a `rot` in 60,000ths, truncated toward zero first.
int32_t FennikOfficeXRotationDegrees(const char* rot);

// FennikOfficeXSpStyleRefType
enum FennikOfficeXSpStyleRefType : uint8_t {
    kSpStyleRefFill = 0,
    kSpStyleRefEffect = 1,
    kSpStyleRefLine = 2,
    kSpStyleRefFont = 3,
};

class BCOfficeXShapeStyleRef {
public:
    BCOfficeXShapeStyleRef(FennikPackage* p, uint8_t k) : kind(k), color(p) {}
    BCOfficeXShapeStyleRef(const BCOfficeXShapeStyleRef&) = delete;
    BCOfficeXShapeStyleRef& operator=(const BCOfficeXShapeStyleRef&) = delete;
    virtual ~BCOfficeXShapeStyleRef() = default;

    uint8_t kind;
    BCOfficeXSolidFillStyle color;
    int32_t idx = -1;
    std::string fontIndex;
};

class BCOfficeXShapeStyle : public TqCallbackBase {
public:
    static constexpr uint8_t kLineIndexZero = 1 << 0;
    static constexpr uint8_t kFillIndexZero = 1 << 1;
    static constexpr uint8_t kEffectIndexZero = 1 << 2;

    explicit BCOfficeXShapeStyle(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    std::vector<std::unique_ptr<BCOfficeXShapeStyleRef>> references;
    uint8_t flags = 0;
};

class BCOfficeXShape : public TqCallbackBase {
public:
    enum Kind : int32_t { kNormal = 1, kPicture = 2, kGraphicFrame = 3, kConnection = 4, kGroup = 5 };

    BCOfficeXShape(FennikPackage* p, int32_t k) : shapeKind(k), package(p) {}
    virtual BCOfficeXShapeStyle* GetShapeStyle() { return nullptr; }
    virtual BCOfficeXShapeProperty* GetShapeProperty() { return nullptr; }
    virtual BCOfficeXShapeText* GetShapeText() { return nullptr; }
    virtual BCOfficeXFillStyle* GetShapeBlipFillStyle() { return nullptr; }
    virtual void GetPosInfo(BPoint& point, BSize& size);
    virtual void SetTransform2D(BCOfficeXShape* parent);
    virtual int UseBackgroundColor() { return 0; }
    virtual int GetPlaceHolderAnchor(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy);
    virtual int IsPlaceHolder() { return 0; }
    virtual int NeedToDrillUpPlaceHolderAnchor() { return 0; }
    virtual int IsMyFamilyPlaceHolder(int type, int size, int index, int widen);
    virtual int GetPlaceHolderInfo(int& type, int& size, int& index);
    virtual int IsHidden() { return 0; }
    virtual void SetMediaLink(std::string& path, int& kind);

    // Width and height swapped about the box's centre.
    static void SwapPosAndWH(BCOfficeXShapeProperty* properties);

    int32_t shapeKind;
    uint8_t flags[2] = {0, 0};
    FennikPackage* package;
};

// The placeholder answers of a shape with a non-visual block: its placeholder and its box.
class BCOfficeXShapeWithPlaceholder : public BCOfficeXShape {
public:
    using BCOfficeXShape::BCOfficeXShape;
    int GetPlaceHolderAnchor(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy) override;
    int IsPlaceHolder() override { return Placeholder() != nullptr ? 1 : 0; }
    int NeedToDrillUpPlaceHolderAnchor() override;
    int IsMyFamilyPlaceHolder(int type, int size, int index, int widen) override;
    int GetPlaceHolderInfo(int& type, int& size, int& index) override;
    int IsHidden() override;
    void SetMediaLink(std::string& path, int& kind) override;

protected:
    // The pieces of the non-visual block the answers read; null where absent.
    virtual class BCOfficeXNonVisualDrawingProperties* DrawingProperties() const = 0;
    virtual class BCOfficeXNonVisualProperties* ApplicationProperties() const = 0;
    // The box: false when the shape has none.
    virtual bool Box(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy) = 0;
    BCOfficeXPlaceholderShape* Placeholder() const;
    // The exact match of the picture's rule.
    int SamePlaceholder(int type, int size, int index) const;
};

// The reader of the text boxes a host format nests in its shapes (a word-processing shape's
// `txbx`, whose paragraphs are the host's own): it makes the handler of the box's content,
// which the shape then owns.
class BCOfficeXTextBoxReader {
public:
    virtual ~BCOfficeXTextBoxReader() = default;
    virtual std::unique_ptr<TqCallbackBase> MakeTextBox(TQ_XML_Parser_Callback_Info* info) = 0;
};

class BCOfficeXShapeNormal : public BCOfficeXShapeWithPlaceholder {
public:
    static constexpr uint8_t kSharedStyle = 1 << 0;
    static constexpr uint8_t kSharedNonVisual = 1 << 1;

    explicit BCOfficeXShapeNormal(FennikPackage* p) : BCOfficeXShapeWithPlaceholder(p, kNormal) {}
    ~BCOfficeXShapeNormal() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    BCOfficeXShapeStyle* GetShapeStyle() override { return style; }
    BCOfficeXShapeProperty* GetShapeProperty() override { return properties.get(); }
    BCOfficeXShapeText* GetShapeText() override { return textBody; }
    int UseBackgroundColor() override { return useBgFill; }
    int IsMyFamilyPlaceHolder(int type, int size, int index, int widen) override;

    uint8_t ownership = 0;
    uint8_t useBgFill = 0;
    BCOfficeXShapeStyle* style = nullptr;
    std::unique_ptr<BCOfficeXShapeProperty> properties;
    BCOfficeXShapeText* textBody = nullptr;  // made and freed by the text body's reader
    BCOfficeXNonVisualShapeProperties* nonVisual = nullptr;
    // A host's text box (`txbx`) and its body properties (`bodyPr`), read only with a reader.
    BCOfficeXTextBoxReader* textBoxReader = nullptr;
    std::unique_ptr<TqCallbackBase> textBox;
    std::unique_ptr<BCOfficeXTextBodyProp> textBoxBody;

protected:
    BCOfficeXNonVisualDrawingProperties* DrawingProperties() const override;
    BCOfficeXNonVisualProperties* ApplicationProperties() const override;
    bool Box(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy) override;
};

class BCOfficeXShapePic : public BCOfficeXShapeWithPlaceholder {
public:
    explicit BCOfficeXShapePic(FennikPackage* p);
    ~BCOfficeXShapePic() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    BCOfficeXShapeStyle* GetShapeStyle() override { return style.get(); }
    BCOfficeXShapeProperty* GetShapeProperty() override { return properties.get(); }
    // The picture fill, whose picture the package's picture loader attaches.
    BCOfficeXFillStyle* GetShapeBlipFillStyle() override { return blipFill.get(); }

    std::unique_ptr<BCOfficeXShapeStyle> style;
    std::unique_ptr<BCOfficeXShapeProperty> properties;
    std::unique_ptr<BCOfficeXFillStyle> blipFill;
    std::unique_ptr<BCOfficeXNonVisualPictureProperties> nonVisual;

protected:
    BCOfficeXNonVisualDrawingProperties* DrawingProperties() const override;
    BCOfficeXNonVisualProperties* ApplicationProperties() const override;
    bool Box(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy) override;
};

struct FennikOfficeXConnection {
    int32_t shapeId = 0;
    int32_t siteIndex = 0;
};

class BCOfficeXShapeConnection : public BCOfficeXShape {
public:
    explicit BCOfficeXShapeConnection(FennikPackage* p) : BCOfficeXShape(p, kConnection) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    BCOfficeXShapeStyle* GetShapeStyle() override { return style.get(); }
    BCOfficeXShapeProperty* GetShapeProperty() override { return properties.get(); }

    std::unique_ptr<BCOfficeXShapeStyle> style;
    std::unique_ptr<BCOfficeXShapeProperty> properties;
    FennikOfficeXConnection start;
    FennikOfficeXConnection end;
    int32_t id = 0;
    std::string name;

private:
    void ReadConnectorBlock(TQ_XML_Parser_Callback_Info* info);
};

class BCOfficeXShapeGroup : public BCOfficeXShape {
public:
    // `depth`: the groups above this one.
    explicit BCOfficeXShapeGroup(FennikPackage* p, int depth = 0);
    ~BCOfficeXShapeGroup() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    BCOfficeXShapeProperty* GetShapeProperty() override { return properties.get(); }
    void SetTransform2D(BCOfficeXShape* parent) override;
    // The child offset and extent become the children's bounding box.
    void SetChildOffset();

    std::vector<std::unique_ptr<BCOfficeXShape>> children;
    std::unique_ptr<BCOfficeXShapeProperty> properties;
    std::unique_ptr<BCOfficeXNonVisualShapeProperties> nonVisual;
    int depth;
    // Handed to the member shapes and nested groups as they are read.
    BCOfficeXTextBoxReader* textBoxReader = nullptr;
    // Handed to the member frames and nested groups as they are read.
    BString diagramTextFace;
};

// The points turned by whole degrees about the centre, each coordinate truncated.
void rotatePointsBynDegree(BPoint* points, int count, const BPoint& centre, int degrees);
