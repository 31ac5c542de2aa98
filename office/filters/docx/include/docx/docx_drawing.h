// The DrawingML drawing of a run (`w:drawing` with `wp:inline` or `wp:anchor`) and the frame
// properties of a paragraph (`w:framePr`): records that only keep what the XML says. The
// drawing's content is read by the DrawingML shape model (filters/ooxml); at the drawing's
// end the converter (docx_drawing_conv.cpp) turns the record into frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ebase/brect.h"
#include "ooxml/drawingml_shape.h"
#include "opc/xml_glue.h"

class CDocxConv;
class CDocxDrawStyle;
class BCOfficeXShapeNormal;
class BCOfficeXShapePic;
class BCOfficeXShapeGroup;
class BCOfficeXGraphicChart;
class BCOfficeXGraphicDiagram;
class BCOfficeXShapeGraphicFrame;
class BCOfficeXTextBodyProp;

// Wrap kinds of `CDocxDrawing::wrap`.
namespace docx_wrap {
constexpr int32_t kNotGiven = 0;
constexpr int32_t kTopAndBottom = 1;
constexpr int32_t kSquare = 2;
constexpr int32_t kNone = 3;
constexpr int32_t kTight = 4;
constexpr int32_t kThrough = 5;
}  // namespace docx_wrap

class CDocxDrawing : public TqCallbackBase, public BCOfficeXTextBoxReader {
public:
    explicit CDocxDrawing(CDocxConv* converter);
    ~CDocxDrawing() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    // The text box of a shape inside a group or canvas: its paragraphs read as a text box's.
    std::unique_ptr<TqCallbackBase> MakeTextBox(TQ_XML_Parser_Callback_Info* info) override;
    void readDrawingInfo(TQ_XML_Parser_Callback_Info* info);

    CDocxConv* converter;
    std::unique_ptr<BCOfficeXShapePic> picture;
    // A locked canvas, a drawing canvas (`wpc:wpc`) or a shape group (`wpg:wgp`).
    std::unique_ptr<BCOfficeXShapeGroup> canvas;
    std::unique_ptr<BCOfficeXGraphicChart> chart;
    // A word-processing shape (`wps:wsp`), its text box's paragraphs and body properties.
    std::unique_ptr<BCOfficeXShapeNormal> shape;
    std::unique_ptr<CDocxDrawStyle> shapeText;
    std::unique_ptr<BCOfficeXTextBodyProp> shapeBody;
    uint8_t anchored = 0;
    int32_t horizontalRelative = 0;
    int32_t verticalRelative = 0;
    int32_t horizontalAlign = 0;
    int32_t verticalAlign = 0;
    int32_t xOffset = 0;  // twips
    int32_t yOffset = 0;
    int32_t wrap = docx_wrap::kNotGiven;
    int32_t behindDoc = 0;
    BRect distance{180, 0, 180, 0};  // twips; not read from the XML
    BRect effectExtent{0, 0, 0, 0};  // twips
    int32_t extentCx = -1;           // EMU
    int32_t extentCy = -1;
    int32_t zOrder = 0;  // `relativeHeight`
    uint8_t allowOverlap = 1;
    uint8_t inPositionH = 0;
    uint8_t inPositionV = 0;
    uint8_t converted = 0;
    int32_t convertedValue = 0;
    std::unique_ptr<BCOfficeXShapeGraphicFrame> diagramFrame;
    BCOfficeXGraphicDiagram* diagram = nullptr;  // the frame's graphic data, when laid out

private:
    void readPosition(TQ_XML_Parser_Callback_Info* info, bool horizontal);
    void readContent(TQ_XML_Parser_Callback_Info* info);
    void readDiagram(TQ_XML_Parser_Callback_Info* info);
    void readShapeChild(TQ_XML_Parser_Callback_Info* info);
};

// The frame properties of a paragraph.
class CDocxFramePr {
public:
    CDocxFramePr() { Init(); }
    void Init();
    bool operator==(const CDocxFramePr& other) const;
    void setData(const CDocxFramePr& other) { *this = other; }
    void readFramePrDataInfo(const TQ_XML_Parser_Callback_Info* info);

    uint8_t anchorLock;
    int32_t lines, width, height, vSpace, hSpace, x, y;
    int32_t hAnchor, vAnchor;
    char dropCap[10];  // at most 9 characters
    int32_t wrap, xAlign, yAlign;
    char hRule[10];
};
