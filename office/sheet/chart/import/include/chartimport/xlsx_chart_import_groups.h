// The chart groups of a plot area (one record per chart-type element, the series records
// they make decided by their chart-type code) and the axes, with scaling, number formats,
// display units, chart lines, up/down bars and custom pie splits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chartimport/xlsx_chart_import_space.h"

class BCOfficeXSeriesTypeBase;
class BCOfficeXDataLabels;

class BCOfficeXChartLines : public TqCallbackBase {
public:
    explicit BCOfficeXChartLines(FennikPackage* p);
    ~BCOfficeXChartLines() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    BCOfficeXShapePropertyPtr shapeProperties;
    FennikPackage* package;
};

class BCOfficeXUpDownBar : public TqCallbackBase {
public:
    explicit BCOfficeXUpDownBar(FennikPackage* p);
    ~BCOfficeXUpDownBar() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    BCOfficeXShapePropertyPtr shapeProperties;
    FennikPackage* package;
};

class BCOfficeXUpDownBars : public TqCallbackBase {
public:
    explicit BCOfficeXUpDownBars(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXUpDownBar> downBars;
    uint16_t gapWidth = 150;
    std::unique_ptr<BCOfficeXUpDownBar> upBars;
    FennikPackage* package;
};

class BCOfficeXCustSplit : public TqCallbackBase {
public:
    explicit BCOfficeXCustSplit(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::vector<int32_t> points;
    FennikPackage* package;
};

// ---- chart groups ----

class BCOfficeXChartTypeBase : public TqCallbackBase {
public:
    explicit BCOfficeXChartTypeBase(FennikPackage* p);
    ~BCOfficeXChartTypeBase() override;
    // "ser" and "dLbls"; 0 for anything else, which the group's own class then tries.
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    virtual bool GetVaryColors() const = 0;
    // The axis ids in document order; null for the pie family.
    virtual const std::vector<uint32_t>* GetAxIDs() const { return nullptr; }
    virtual int GetChartType() const = 0;
    // A new series record of the kind a group of that chart-type code holds; null outside 1 to 16.
    std::unique_ptr<BCOfficeXSeriesTypeBase> CreateSeriesType(int code) const;

    std::vector<std::unique_ptr<BCOfficeXSeriesTypeBase>> series;
    std::unique_ptr<BCOfficeXDataLabels> dataLabels;
    BCOfficeXPlotArea* plotArea = nullptr;
    FennikPackage* package;

protected:
    // An "axId" child appended to `ids`; false for any other element.
    static bool ReadAxisId(TQ_XML_Parser_Callback_Info* info, std::vector<uint32_t>& ids);
};

class BCOfficeXAreaChartShared : public BCOfficeXChartTypeBase {
public:
    using BCOfficeXChartTypeBase::BCOfficeXChartTypeBase;
    ~BCOfficeXAreaChartShared() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    bool GetVaryColors() const override { return varyColors; }
    int GetChartType() const override { return BCOfficeXPlotArea::kArea; }

    std::unique_ptr<BCOfficeXChartLines> dropLines;
    uint8_t grouping = 3;     // "standard"
    bool varyColors = false;  // an absent element varies nothing
};

class BCOfficeXAreaChart : public BCOfficeXAreaChartShared {
public:
    using BCOfficeXAreaChartShared::BCOfficeXAreaChartShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }

    std::vector<uint32_t> axisIds;
};

class BCOfficeXArea3DChart : public BCOfficeXAreaChartShared {
public:
    using BCOfficeXAreaChartShared::BCOfficeXAreaChartShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }
    int GetChartType() const override { return BCOfficeXPlotArea::kArea3D; }

    std::vector<uint32_t> axisIds;
    uint16_t gapDepth = 150;
};

class BCOfficeXBarChartShared : public BCOfficeXChartTypeBase {
public:
    using BCOfficeXChartTypeBase::BCOfficeXChartTypeBase;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    bool GetVaryColors() const override { return varyColors; }
    int GetChartType() const override { return BCOfficeXPlotArea::kBar; }

    uint8_t barDir = 1;       // "col"
    uint8_t grouping = 0;     // "clustered"
    bool varyColors = false;  // an absent element varies nothing
};

class BCOfficeXBarChart : public BCOfficeXBarChartShared {
public:
    using BCOfficeXBarChartShared::BCOfficeXBarChartShared;
    ~BCOfficeXBarChart() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }

    std::vector<uint32_t> axisIds;
    uint16_t gapWidth = 150;
    int32_t overlap = 0;
    std::unique_ptr<BCOfficeXChartLines> serLines;
};

class BCOfficeXBar3DChart : public BCOfficeXBarChartShared {
public:
    using BCOfficeXBarChartShared::BCOfficeXBarChartShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }
    int GetChartType() const override { return BCOfficeXPlotArea::kBar3D; }

    std::vector<uint32_t> axisIds;
    uint16_t gapWidth = 150;
    uint16_t gapDepth = 150;
    uint8_t shape = 0;  // "box"
};

class BCOfficeXLineChartShared : public BCOfficeXChartTypeBase {
public:
    using BCOfficeXChartTypeBase::BCOfficeXChartTypeBase;
    ~BCOfficeXLineChartShared() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    bool GetVaryColors() const override { return varyColors; }
    int GetChartType() const override { return BCOfficeXPlotArea::kLine; }

    std::unique_ptr<BCOfficeXChartLines> dropLines;
    uint8_t grouping = 3;     // "standard"
    bool varyColors = false;  // an absent element varies nothing
};

class BCOfficeXLineChart : public BCOfficeXLineChartShared {
public:
    using BCOfficeXLineChartShared::BCOfficeXLineChartShared;
    ~BCOfficeXLineChart() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }

    std::unique_ptr<BCOfficeXChartLines> hiLowLines;
    std::unique_ptr<BCOfficeXUpDownBars> upDownBars;
    bool marker = true;
    bool smooth = false;
    std::vector<uint32_t> axisIds;
};

class BCOfficeXLine3DChart : public BCOfficeXLineChartShared {
public:
    using BCOfficeXLineChartShared::BCOfficeXLineChartShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }
    int GetChartType() const override { return BCOfficeXPlotArea::kLine3D; }

    std::vector<uint32_t> axisIds;
    uint16_t gapDepth = 150;
};

class BCOfficeXPieChartShared : public BCOfficeXChartTypeBase {
public:
    using BCOfficeXChartTypeBase::BCOfficeXChartTypeBase;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    bool GetVaryColors() const override { return varyColors; }
    int GetChartType() const override { return BCOfficeXPlotArea::kPie; }

    bool varyColors = false;  // an absent element varies nothing
};

// "pieChart" and "ofPieChart" alike; the plot area's last chart-type code tells them apart.
class BCOfficeXPieChart : public BCOfficeXPieChartShared {
public:
    using BCOfficeXPieChartShared::BCOfficeXPieChartShared;
    ~BCOfficeXPieChart() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    uint16_t firstSliceAng = 0;
    int16_t ofPieType = -1;  // 0 "bar", 1 "pie"
    int32_t gapWidth = 0;
    int32_t secondPieSize = 5;
    bool serLines = false;
    uint8_t splitType = 0;  // "auto"
    std::unique_ptr<BCOfficeXCustSplit> custSplit;
};

class BCOfficeXPie3DChart : public BCOfficeXPieChartShared {
public:
    using BCOfficeXPieChartShared::BCOfficeXPieChartShared;
    int GetChartType() const override { return BCOfficeXPlotArea::kPie3D; }
};

class BCOfficeXDoughnutChart : public BCOfficeXPieChartShared {
public:
    using BCOfficeXPieChartShared::BCOfficeXPieChartShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int GetChartType() const override { return BCOfficeXPlotArea::kDoughnut; }

    uint16_t firstSliceAng = 0;
    uint16_t holeSize = 10;
};

class BCOfficeXScatterChart : public BCOfficeXChartTypeBase {
public:
    using BCOfficeXChartTypeBase::BCOfficeXChartTypeBase;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    bool GetVaryColors() const override { return varyColors; }
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }
    int GetChartType() const override { return BCOfficeXPlotArea::kScatter; }

    std::vector<uint32_t> axisIds;
    uint8_t scatterStyle = 2;  // "marker"
    bool varyColors = false;   // an absent element varies nothing
};

class BCOfficeXRadarChart : public BCOfficeXChartTypeBase {
public:
    using BCOfficeXChartTypeBase::BCOfficeXChartTypeBase;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    bool GetVaryColors() const override { return varyColors; }
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }
    int GetChartType() const override { return BCOfficeXPlotArea::kRadar; }

    std::vector<uint32_t> axisIds;
    uint8_t radarStyle = 2;   // "standard"
    bool varyColors = false;  // an absent element varies nothing
};

class BCOfficeXBubbleChart : public BCOfficeXChartTypeBase {
public:
    using BCOfficeXChartTypeBase::BCOfficeXChartTypeBase;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    bool GetVaryColors() const override { return varyColors; }
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }
    int GetChartType() const override { return BCOfficeXPlotArea::kBubble; }

    std::vector<uint32_t> axisIds;
    bool bubble3D = true;
    uint32_t bubbleScale = 100;
    bool showNegBubbles = true;
    uint8_t sizeRepresents = 0;  // "area"
    bool varyColors = false;
};

class BCOfficeXStockChart : public BCOfficeXChartTypeBase {
public:
    using BCOfficeXChartTypeBase::BCOfficeXChartTypeBase;
    ~BCOfficeXStockChart() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    bool GetVaryColors() const override { return false; }
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }
    int GetChartType() const override { return BCOfficeXPlotArea::kStock; }

    std::unique_ptr<BCOfficeXChartLines> hiLowLines;
    std::unique_ptr<BCOfficeXUpDownBars> upDownBars;
    std::vector<uint32_t> axisIds;
};

// "surfaceChart" and "surface3DChart"; its axis ids are never kept.
class BCOfficeXSurfaceChart : public BCOfficeXChartTypeBase {
public:
    BCOfficeXSurfaceChart(FennikPackage* p, char threeD) : BCOfficeXChartTypeBase(p), is3D(threeD != 0) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    bool GetVaryColors() const override { return varyColors; }
    const std::vector<uint32_t>* GetAxIDs() const override { return &axisIds; }
    int GetChartType() const override { return BCOfficeXPlotArea::kSurface3D; }

    std::vector<uint32_t> axisIds;
    bool wireframe = false;
    bool is3D;
    bool varyColors = false;  // an absent element varies nothing
};

// ---- axes ----

class BCOfficeXScaling : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    double logBase = 2;
    double max = 0;
    double min = 0;
    bool minGiven = false;
    bool maxGiven = false;
    uint8_t orientation = 1;  // "minMax"
};

// An axis "numFmt", filled from its attributes.
class BCOfficeXNumFmt {
public:
    virtual ~BCOfficeXNumFmt() = default;
    void StartObject(TQ_XML_Parser_Callback_Info* info);
    static int GetAttribute(const char* name);

    BString formatCode;
    bool sourceLinked = false;
};

class BCOfficeXDispUnitsLbl : public TqCallbackBase {
public:
    explicit BCOfficeXDispUnitsLbl(FennikPackage* p);
    ~BCOfficeXDispUnitsLbl() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXLayout> layout;
    std::unique_ptr<BCOfficeXChartText> text;
    BCOfficeXShapePropertyPtr shapeProperties;
    BCOfficeXShapeTextPtr textProperties;
    FennikPackage* package;
};

class BCOfficeXDispUnits : public TqCallbackBase {
public:
    explicit BCOfficeXDispUnits(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    uint8_t builtInUnit = 7;  // "thousands"
    double customUnit = 0;
    std::unique_ptr<BCOfficeXDispUnitsLbl> label;
    FennikPackage* package;
};

class BCOfficeXAxShared : public TqCallbackBase {
public:
    enum Kind : int { kCategory = 0, kValue = 1, kSeries = 2, kDate = 3 };

    explicit BCOfficeXAxShared(FennikPackage* p);
    ~BCOfficeXAxShared() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    virtual int GetType() const { return kValue; }

    FennikPackage* package;
    uint32_t axisId = 0;
    uint8_t axisPos = 255;
    uint32_t crossAxisId = 0;
    uint8_t crosses = 255;
    double crossesAt = 0;
    bool deleted = false;
    std::unique_ptr<BCOfficeXChartLines> majorGridlines;
    uint8_t majorTickMark = 3;  // "out"
    std::unique_ptr<BCOfficeXChartLines> minorGridlines;
    uint8_t minorTickMark = 2;  // "none"
    std::unique_ptr<BCOfficeXNumFmt> numberFormat;
    std::unique_ptr<BCOfficeXScaling> scaling;
    BCOfficeXShapePropertyPtr shapeProperties;
    uint8_t tickLabelPos = 2;  // "nextTo"
    std::unique_ptr<BCOfficeXTitle> title;
    BCOfficeXShapeTextPtr textProperties;
};

class BCOfficeXCatAx : public BCOfficeXAxShared {
public:
    using BCOfficeXAxShared::BCOfficeXAxShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return kCategory; }

    bool autoLabel = true;
    uint8_t labelAlign = 255;
    uint16_t labelOffset = 100;
    uint16_t tickLabelSkip = 1;
    uint16_t tickMarkSkip = 1;
    bool noMultiLevelLabel = true;
};

class BCOfficeXDateAx : public BCOfficeXAxShared {
public:
    using BCOfficeXAxShared::BCOfficeXAxShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return kDate; }

    bool autoLabel = true;
    uint16_t labelOffset = 0;
    uint8_t baseTimeUnit = 0;
    double majorUnit = 0;
    uint8_t majorTimeUnit = 0;
    double minorUnit = 0;
    uint8_t minorTimeUnit = 0;
};

class BCOfficeXSerAx : public BCOfficeXAxShared {
public:
    using BCOfficeXAxShared::BCOfficeXAxShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return kSeries; }

    uint16_t tickLabelSkip = 1;
    uint16_t tickMarkSkip = 1;
};

class BCOfficeXValAx : public BCOfficeXAxShared {
public:
    using BCOfficeXAxShared::BCOfficeXAxShared;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return kValue; }

    uint8_t crossBetween = 255;
    double majorUnit = 0;
    double minorUnit = 0;
    std::unique_ptr<BCOfficeXDispUnits> displayUnits;
};
