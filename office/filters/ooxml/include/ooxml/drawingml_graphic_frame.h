// A DrawingML `graphicFrame`: its own transform, non-visual block and one graphic data record
// saying what it holds (a chart, a table, an OLE object or a diagram).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_table.h"

class BCOfficeXNonVisualGraphicFrameProperties;

// The colour of the rectangle a frame shows while its content has no drawing of its own.
constexpr uint32_t kFennikOfficeXGraphicPlaceholderColor = 0xF0F0F0;

class BCOfficeXGraphicData : public TqCallbackBase {
public:
    enum Kind : int32_t { kChart = 1, kTable = 2, kOle = 3, kDiagram = 4 };

    BCOfficeXGraphicData(FennikPackage* p, int32_t k) : package(p), kind(k) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    int32_t kind;
};

// A chart: the part holding the frame and the relationship of the chart part, which the chart
// reader loads.
class BCOfficeXGraphicChart : public BCOfficeXGraphicData {
public:
    explicit BCOfficeXGraphicChart(FennikPackage* p) : BCOfficeXGraphicData(p, kChart) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    std::string partName;
    std::string relationshipId;
};

// A table: the `tbl` element's children are read into the table record.
class BCOfficeXGraphicTable : public BCOfficeXGraphicData {
public:
    explicit BCOfficeXGraphicTable(FennikPackage* p)
        : BCOfficeXGraphicData(p, kTable), table(std::make_unique<BCOfficeXTable>(p))
    {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    std::unique_ptr<BCOfficeXTable> table;
};

class BCOfficeXGraphicOle : public BCOfficeXGraphicData {
public:
    explicit BCOfficeXGraphicOle(FennikPackage* p) : BCOfficeXGraphicData(p, kOle) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void ReadAttributes(TQ_XML_Parser_Callback_Info* info);

    std::string relationshipId;
    std::string name;
    std::string progId;
    std::string shapeId;
    int32_t imageHeight = 0;  // twips
    int32_t imageWidth = 0;
    uint8_t showAsIcon = 0;
    std::string partName;
};

// A SmartArt diagram: the four parts its `relIds` names (data, layout, quick style and
// colours), read with their importers and laid out into ordinary shapes.
class BCOfficeXDMDataProperty;
class BCOfficeXDMLayoutProperty;
class BCOfficeXDMQStyleProperty;
class BCOfficeXDMCStyleProperty;
class BCOfficeXGraphicDiagram : public BCOfficeXGraphicData {
public:
    // The frame's `a:off` and `a:ext` (EMU, as read) become the data model's box in twips.
    BCOfficeXGraphicDiagram(class BCOfficeXShapeGraphicFrame* owner, FennikPackage* p);
    ~BCOfficeXGraphicDiagram() override;
    // Reads the four parts through the relationships of `partName` (the part holding the
    // frame) and lays the diagram out; false when a part is missing or unreadable. A layout
    // refused leaves the shape list empty and still succeeds.
    bool ReadData(const char* partName);
    // 1 when shapes were built, 0 when the layout refused the diagram.
    int MakeDiagramPro();
    // The shapes, laid out in the data model's box, mapped into the box (twips) the frame
    // takes in its group's parent, as a group maps its children; the box becomes the data
    // model's.
    void MapInto(int32_t bx, int32_t by, int32_t bcx, int32_t bcy);
    // The box of a shape turned by `angle` degrees (0 to 359) about its centre.
    static void RotateBox(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy, int32_t angle);

    BCOfficeXShapeGraphicFrame* frame;
    std::string dataId;
    std::string layoutId;
    std::string quickStyleId;
    std::string colorsId;
    std::unique_ptr<BCOfficeXDMDataProperty> dataModel;
    std::unique_ptr<BCOfficeXDMLayoutProperty> layout;
    std::unique_ptr<BCOfficeXDMQStyleProperty> quickStyle;
    std::unique_ptr<BCOfficeXDMCStyleProperty> colors;
    // In drawing order, first drawn first, in twips of the page (the frame box's space); the
    // caller takes them.
    std::vector<std::unique_ptr<BCOfficeXShape>> shapes;
};

class BCOfficeXShapeGraphicFrame : public BCOfficeXShapeWithPlaceholder {
public:
    explicit BCOfficeXShapeGraphicFrame(FennikPackage* p);
    ~BCOfficeXShapeGraphicFrame() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessShapeChildElement(TQ_XML_Parser_Callback_Info* info);
    void GetPosInfo(BPoint& point, BSize& size) override;
    void SetTransform2D(BCOfficeXShape* parent) override;
    // Charts, which are not drawn here, and diagrams whose layout was refused show as a
    // rectangle of the frame's size in kFennikOfficeXGraphicPlaceholderColor.
    bool ShowsPlaceholder() const;

    std::unique_ptr<BCOfficeXGraphicData> graphicData;
    std::string graphicDataUri;
    int32_t cx = -1;
    int32_t cy = -1;
    int32_t x = -1;
    int32_t y = -1;
    int32_t rotation = 0;
    uint8_t flipH = 255;
    uint8_t flipV = 255;
    uint8_t transformLock = 0;
    std::unique_ptr<BCOfficeXNonVisualGraphicFrameProperties> nonVisual;
    // The face the page draws a diagram's text with, set before the frame is read: its
    // layout fits the text by it (empty: the layout's default).
    BString diagramTextFace;

protected:
    BCOfficeXNonVisualDrawingProperties* DrawingProperties() const override;
    BCOfficeXNonVisualProperties* ApplicationProperties() const override;
    bool Box(int32_t& bx, int32_t& by, int32_t& bcx, int32_t& bcy) override;

private:
    void ReadGraphicChild(TQ_XML_Parser_Callback_Info* info);
    BCOfficeXGraphicOle* OleRecord();
};
