// The chart-space import model: a tree of small records mirroring one DrawingML chart part,
// each record the parse handler of its own element. A record hands a known child element to
// a new record or stores its value; an element it does not know is passed over and its
// children offered to the same record, so that extension lists and alternate-content blocks
// are transparent. Values missing from the part keep the format's defaults. This header
// holds the chart space, the chart, titles, layouts, the 3-D view, walls, the legend, the
// data table and the plot area; chart groups and axes, series and labels have their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"

class FennikPackage;
class BCOfficeXShapeProperty;
class BCOfficeXShapeText;
class BCOfficeXChartTypeBase;
class BCOfficeXAxShared;
class BCOfficeXValAx;
class BCOfficeXStringReference;

class BCOfficeXChartText;
class BCOfficeXLayout;
class BCOfficeXManualLayout;
class BCOfficeXPictureOptions;
class BCOfficeXLegendEntry;

// Shape and text property records of the package's DrawingML model, destroyed by their type.
struct BCOfficeXShapePropertyDeleter {
    void operator()(BCOfficeXShapeProperty* property) const;
};
struct BCOfficeXShapeTextDeleter {
    void operator()(BCOfficeXShapeText* text) const;
};
using BCOfficeXShapePropertyPtr = std::unique_ptr<BCOfficeXShapeProperty, BCOfficeXShapePropertyDeleter>;
using BCOfficeXShapeTextPtr = std::unique_ptr<BCOfficeXShapeText, BCOfficeXShapeTextDeleter>;

// "spPr" and "txPr"/"rich" children: a new DrawingML record made the element's handler.
BCOfficeXShapeProperty* OpenShapeProperty(TQ_XML_Parser_Callback_Info* info, FennikPackage* package,
                                          BCOfficeXShapePropertyPtr& slot);
BCOfficeXShapeText* OpenShapeText(TQ_XML_Parser_Callback_Info* info, FennikPackage* package,
                                  BCOfficeXShapeTextPtr& slot);
// A record whose one child is "spPr": 1 when the element is it (now the handler), else 0.
int OpenShapePropertyChild(TQ_XML_Parser_Callback_Info* info, FennikPackage* package, BCOfficeXShapePropertyPtr& slot);

class BCOfficeXExternalData : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The relationship id and the part being parsed, read at the element's start.
    void StartObject(TQ_XML_Parser_Callback_Info* info);
    static int GetElement(const char* localName);

    bool autoUpdate = true;
    BString relationshipId;
    BString partName;
};

class BCOfficeXManualLayout : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    uint8_t layoutTarget = 1;  // 0 inner, 1 outer
    uint8_t xMode = 1;         // 0 edge, 1 factor
    uint8_t yMode = 1;
    uint8_t wMode = 1;
    uint8_t hMode = 1;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

class BCOfficeXLayout : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXManualLayout> manualLayout;
};

// The "tx" of titles and labels: rich text or a reference to a cell's text.
class BCOfficeXChartText : public TqCallbackBase {
public:
    explicit BCOfficeXChartText(FennikPackage* p);
    ~BCOfficeXChartText() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    BCOfficeXShapeTextPtr richText;
    std::unique_ptr<BCOfficeXStringReference> stringReference;
    FennikPackage* package;
};

class BCOfficeXTitle : public TqCallbackBase {
public:
    explicit BCOfficeXTitle(FennikPackage* p);
    ~BCOfficeXTitle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXLayout> layout;
    bool overlay = true;
    BCOfficeXShapePropertyPtr shapeProperties;
    std::unique_ptr<BCOfficeXChartText> text;
    BCOfficeXShapeTextPtr textProperties;
    FennikPackage* package;
};

class BCOfficeXView3D : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    int8_t rotX = 15;
    uint16_t hPercent = 100;
    uint16_t rotY = 20;
    uint16_t depthPercent = 100;
    bool rAngAx = false;
    uint8_t perspective = 30;
};

class BCOfficeXPictureOptions : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    bool applyToFront = true;
    bool applyToSides = true;
    bool applyToEnd = true;
    uint8_t pictureFormat = 255;
    double pictureStackUnit = 0;
};

// "floor", "sideWall", "backWall".
class BCOfficeXSurface : public TqCallbackBase {
public:
    explicit BCOfficeXSurface(FennikPackage* p);
    ~BCOfficeXSurface() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    uint32_t thickness = 0;
    BCOfficeXShapePropertyPtr shapeProperties;
    std::unique_ptr<BCOfficeXPictureOptions> pictureOptions;
    FennikPackage* package;
};

class BCOfficeXLegendEntry : public TqCallbackBase {
public:
    explicit BCOfficeXLegendEntry(FennikPackage* p) : package(p) {}
    ~BCOfficeXLegendEntry() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    bool deleted = true;
    uint32_t index = 0;
    BCOfficeXShapeTextPtr textProperties;
    FennikPackage* package;
};

class BCOfficeXLegend : public TqCallbackBase {
public:
    explicit BCOfficeXLegend(FennikPackage* p);
    ~BCOfficeXLegend() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXLayout> layout;
    std::vector<std::unique_ptr<BCOfficeXLegendEntry>> entries;
    uint8_t legendPos = 2;  // "r"
    bool overlay = true;
    BCOfficeXShapePropertyPtr shapeProperties;
    BCOfficeXShapeTextPtr textProperties;
    FennikPackage* package;
};

class BCOfficeXDataTable : public TqCallbackBase {
public:
    explicit BCOfficeXDataTable(FennikPackage* p);
    ~BCOfficeXDataTable() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    bool showHorzBorder = true;
    bool showVertBorder = true;
    bool showOutline = true;
    bool showKeys = true;
    BCOfficeXShapePropertyPtr shapeProperties;
    BCOfficeXShapeTextPtr textProperties;
    FennikPackage* package;
};

class BCOfficeXPlotArea : public TqCallbackBase {
public:
    // The chart-type codes of the sixteen group elements, then the plot area's other children.
    enum ChartTypeCode : uint8_t {
        kArea3D = 1,
        kArea,
        kBar3D,
        kBar,
        kBubble,
        kDoughnut,
        kLine3D,
        kLine,
        kOfPie,
        kPie3D,
        kPie,
        kRadar,
        kScatter,
        kStock,
        kSurface3D,
        kSurface,
        kCatAx,
        kDateAx,
        kDataTable,
        kLayout,
        kSerAx,
        kValAx,
        kShape
    };

    explicit BCOfficeXPlotArea(FennikPackage* p);
    ~BCOfficeXPlotArea() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    // A new chart group for codes 1 to 16, else null.
    std::unique_ptr<BCOfficeXChartTypeBase> CreateChartType(int code) const;

    std::vector<std::unique_ptr<BCOfficeXChartTypeBase>> chartTypes;
    std::vector<std::unique_ptr<BCOfficeXAxShared>> axes;
    BCOfficeXChartTypeBase* lastChartType = nullptr;
    BCOfficeXAxShared* lastCatAx = nullptr;
    BCOfficeXAxShared* lastDateAx = nullptr;
    BCOfficeXAxShared* lastSerAx = nullptr;
    std::unique_ptr<BCOfficeXDataTable> dataTable;
    std::unique_ptr<BCOfficeXLayout> layout;
    std::vector<BCOfficeXValAx*> valueAxes;
    BCOfficeXShapePropertyPtr shapeProperties;
    uint8_t lastChartTypeCode = kBar;
    FennikPackage* package;

    // The axis of that id, or null.
    BCOfficeXAxShared* FindAxis(uint32_t id) const;
};

class BCOfficeXChart : public TqCallbackBase {
public:
    explicit BCOfficeXChart(FennikPackage* p);
    ~BCOfficeXChart() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXSurface> backWall;
    std::unique_ptr<BCOfficeXSurface> floor;
    std::unique_ptr<BCOfficeXSurface> sideWall;
    std::unique_ptr<BCOfficeXLegend> legend;
    std::unique_ptr<BCOfficeXTitle> title;
    std::unique_ptr<BCOfficeXView3D> view3D;
    std::unique_ptr<BCOfficeXPlotArea> plotArea;
    bool plotVisOnly = true;
    bool autoTitleDeleted = false;
    FennikPackage* package;
};

// The root handler of a chart part.
class BCOfficeXChartSpace : public TqCallbackBase {
public:
    explicit BCOfficeXChartSpace(FennikPackage* p);
    ~BCOfficeXChartSpace() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    FennikPackage* package;
    std::unique_ptr<BCOfficeXChart> chart;
    bool date1904 = true;
    std::unique_ptr<BCOfficeXExternalData> externalData;
    BString lang;
    BCOfficeXShapePropertyPtr shapeProperties;
    uint32_t style = 2;
    BCOfficeXShapeTextPtr textProperties;
};

// Parses a chart part's text (tests, the fuzz harness) into the chart space; false when the
// XML is refused (what was read before stays).
bool ParseChartSpaceText(BCOfficeXChartSpace* space, const char* xml, size_t length, const char* partName);
