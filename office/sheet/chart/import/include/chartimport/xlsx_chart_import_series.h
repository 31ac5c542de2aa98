// The records below a chart group: series of each kind, their data sources (formula texts
// and cached points kept as the part writes them), data points, markers, data labels with
// their number formats, trend lines and error bars.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chartimport/xlsx_chart_import_groups.h"

class BCOfficeXNumericPoint : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    // The attributes of the "pt" being started; the point becomes its handler.
    void StartObject(TQ_XML_Parser_Callback_Info* info);

    BString value;
    BString formatCode;
    int32_t index = 0;
};

class BCOfficeXStringPoint : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void StartObject(TQ_XML_Parser_Callback_Info* info);

    BString value;
    int32_t index = 0;
};

// "numCache" and "numLit".
class BCOfficeXNumData : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    BString formatCode;
    std::vector<std::unique_ptr<BCOfficeXNumericPoint>> points;
    int32_t pointCount = 0;
};

// "strCache" and "strLit".
class BCOfficeXStringData : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::vector<std::unique_ptr<BCOfficeXStringPoint>> points;
    int32_t pointCount = 0;
};

class BCOfficeXNumRef : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    BString formula;
    std::unique_ptr<BCOfficeXNumData> cache;
};

class BCOfficeXStringReference : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    BString formula;
    std::unique_ptr<BCOfficeXStringData> cache;
};

// Categories and x values: numbers or texts, referenced or literal.
class BCOfficeXAxDataSource : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXNumData> numberLiteral;
    std::unique_ptr<BCOfficeXNumRef> numberReference;
    std::unique_ptr<BCOfficeXStringData> stringLiteral;
    std::unique_ptr<BCOfficeXStringReference> stringReference;
};

// Values, bubble sizes and error amounts: numbers only.
class BCOfficeXNumDataSource : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXNumData> numberLiteral;
    std::unique_ptr<BCOfficeXNumRef> numberReference;
};

class BCOfficeXSeriesText : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXStringReference> stringReference;
    BString value;
};

class BCOfficeXMarker : public TqCallbackBase {
public:
    explicit BCOfficeXMarker(FennikPackage* p);
    ~BCOfficeXMarker() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    int32_t size = 5;
    BCOfficeXShapePropertyPtr shapeProperties;
    uint8_t symbol = 0;  // "circle"
    bool automatic = true;
    FennikPackage* package;
};

class BCOfficeXDataPoint : public TqCallbackBase {
public:
    explicit BCOfficeXDataPoint(FennikPackage* p);
    ~BCOfficeXDataPoint() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    bool bubble3D = true;
    int32_t explosion = 0;
    uint32_t index = 0;
    bool invertIfNegative = true;
    std::unique_ptr<BCOfficeXMarker> marker;
    std::unique_ptr<BCOfficeXPictureOptions> pictureOptions;
    BCOfficeXShapePropertyPtr shapeProperties;
    FennikPackage* package;
};

// The number format of data labels and trend-line labels.
class BCOfficeXNumberFormat : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info*) override { return 0; }
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    // "formatCode" and "sourceLinked" by name, wherever they stand.
    void ReadAttributes(const TQ_XML_Parser_Callback_Info* info);

    BString formatCode;
    bool sourceLinked = true;
};

class BCOfficeXLeaderLines : public TqCallbackBase {
public:
    explicit BCOfficeXLeaderLines(FennikPackage* p);
    ~BCOfficeXLeaderLines() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    BCOfficeXShapePropertyPtr shapeProperties;
    FennikPackage* package;
};

// What a single label and the labels of a series or group share.
struct BCOfficeXLabelFlags {
    bool showBubbleSize = false;
    bool showCategoryName = false;
    bool showLegendKey = false;
    bool showPercent = false;
    bool showSeriesName = false;
    bool showValue = false;
};

class BCOfficeXDataLabel : public TqCallbackBase, public BCOfficeXLabelFlags {
public:
    explicit BCOfficeXDataLabel(FennikPackage* p);
    ~BCOfficeXDataLabel() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    bool deleted = false;
    uint8_t position = 255;
    uint32_t index = 0;
    std::unique_ptr<BCOfficeXLayout> layout;
    std::unique_ptr<BCOfficeXNumberFormat> numberFormat;
    BString separator;
    BCOfficeXShapePropertyPtr shapeProperties;
    std::unique_ptr<BCOfficeXChartText> text;
    BCOfficeXShapeTextPtr textProperties;
    FennikPackage* package;
};

class BCOfficeXDataLabels : public TqCallbackBase, public BCOfficeXLabelFlags {
public:
    explicit BCOfficeXDataLabels(FennikPackage* p);
    ~BCOfficeXDataLabels() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    bool deleted = false;
    std::vector<std::unique_ptr<BCOfficeXDataLabel>> labels;
    uint8_t position = 255;
    std::unique_ptr<BCOfficeXLeaderLines> leaderLines;
    std::unique_ptr<BCOfficeXNumberFormat> numberFormat;
    BString separator;
    bool showLeaderLines = false;
    BCOfficeXShapePropertyPtr shapeProperties;
    BCOfficeXShapeTextPtr textProperties;
    FennikPackage* package;
};

class BCOfficeXTrendLineLabel : public TqCallbackBase {
public:
    explicit BCOfficeXTrendLineLabel(FennikPackage* p);
    ~BCOfficeXTrendLineLabel() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    std::unique_ptr<BCOfficeXLayout> layout;
    std::unique_ptr<BCOfficeXNumberFormat> numberFormat;
    BCOfficeXShapePropertyPtr shapeProperties;
    std::unique_ptr<BCOfficeXChartText> text;
    BCOfficeXShapeTextPtr textProperties;
    FennikPackage* package;
};

class BCOfficeXTrendLine : public TqCallbackBase {
public:
    explicit BCOfficeXTrendLine(FennikPackage* p);
    ~BCOfficeXTrendLine() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    float backward = 0;
    bool dispEq = true;
    bool dispRSqr = true;
    float forward = 0;
    float intercept = 0;
    BString name;
    int32_t order = 2;
    int32_t period = 2;
    BCOfficeXShapePropertyPtr shapeProperties;
    std::unique_ptr<BCOfficeXTrendLineLabel> label;
    uint8_t type = 1;  // "linear"
    FennikPackage* package;
};

class BCOfficeXErrorBars : public TqCallbackBase {
public:
    explicit BCOfficeXErrorBars(FennikPackage* p);
    ~BCOfficeXErrorBars() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);

    uint8_t barType = 0;  // "both"
    uint8_t direction = 255;
    uint8_t valueType = 1;  // "fixedVal"
    std::unique_ptr<BCOfficeXNumDataSource> minus;
    bool noEndCap = true;
    std::unique_ptr<BCOfficeXNumDataSource> plus;
    BCOfficeXShapePropertyPtr shapeProperties;
    float value = 0;
    FennikPackage* package;
};

// ---- series ----

class BCOfficeXSeriesTypeBase : public TqCallbackBase {
public:
    explicit BCOfficeXSeriesTypeBase(FennikPackage* p);
    ~BCOfficeXSeriesTypeBase() override;
    // "dLbls", "dPt", "idx", "order", "tx", "spPr"; 0 for the kind's own children.
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    // The chart-type code of the kind: 2 area, 4 bar, 5 bubble, 8 line, 11 pie, 13 scatter, 16 surface.
    virtual int GetType() const = 0;
    virtual BCOfficeXAxDataSource* GetxValAxDataSource() const { return nullptr; }
    virtual BCOfficeXAxDataSource* GetyValAxDataSource() const { return nullptr; }
    virtual BCOfficeXAxDataSource* GetCatAxDataSource() const { return nullptr; }
    virtual BCOfficeXNumDataSource* GetNumValAxDataSource() const { return nullptr; }

    FennikPackage* package;
    std::unique_ptr<BCOfficeXDataLabels> dataLabels;
    std::vector<std::unique_ptr<BCOfficeXDataPoint>> dataPoints;
    uint32_t index = 0;
    uint32_t order = 0;
    std::unique_ptr<BCOfficeXSeriesText> text;
    BCOfficeXShapePropertyPtr shapeProperties;
};

class BCOfficeXAreaSeries : public BCOfficeXSeriesTypeBase {
public:
    using BCOfficeXSeriesTypeBase::BCOfficeXSeriesTypeBase;
    ~BCOfficeXAreaSeries() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return BCOfficeXPlotArea::kArea; }
    BCOfficeXAxDataSource* GetCatAxDataSource() const override { return categories.get(); }
    BCOfficeXNumDataSource* GetNumValAxDataSource() const override { return values.get(); }

    std::unique_ptr<BCOfficeXAxDataSource> categories;
    std::unique_ptr<BCOfficeXErrorBars> errorBars;
    std::unique_ptr<BCOfficeXPictureOptions> pictureOptions;
    std::unique_ptr<BCOfficeXTrendLine> trendline;
    std::unique_ptr<BCOfficeXNumDataSource> values;
};

class BCOfficeXBarSeries : public BCOfficeXSeriesTypeBase {
public:
    using BCOfficeXSeriesTypeBase::BCOfficeXSeriesTypeBase;
    ~BCOfficeXBarSeries() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return BCOfficeXPlotArea::kBar; }
    BCOfficeXAxDataSource* GetCatAxDataSource() const override { return categories.get(); }
    BCOfficeXNumDataSource* GetNumValAxDataSource() const override { return values.get(); }

    bool invertIfNegative = true;
    std::unique_ptr<BCOfficeXPictureOptions> pictureOptions;
    std::unique_ptr<BCOfficeXTrendLine> trendline;
    std::unique_ptr<BCOfficeXErrorBars> errorBars;
    std::unique_ptr<BCOfficeXAxDataSource> categories;
    std::unique_ptr<BCOfficeXNumDataSource> values;
    uint8_t shape = 255;
};

class BCOfficeXBubbleSeries : public BCOfficeXSeriesTypeBase {
public:
    using BCOfficeXSeriesTypeBase::BCOfficeXSeriesTypeBase;
    ~BCOfficeXBubbleSeries() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return BCOfficeXPlotArea::kBubble; }
    BCOfficeXAxDataSource* GetxValAxDataSource() const override { return xValues.get(); }
    BCOfficeXAxDataSource* GetyValAxDataSource() const override { return yValues.get(); }

    bool bubble3D = false;
    std::unique_ptr<BCOfficeXNumDataSource> bubbleSize;
    std::unique_ptr<BCOfficeXErrorBars> errorBars;
    bool invertIfNegative = true;
    std::unique_ptr<BCOfficeXTrendLine> trendline;
    std::unique_ptr<BCOfficeXAxDataSource> xValues;
    std::unique_ptr<BCOfficeXAxDataSource> yValues;
};

class BCOfficeXLineSeries : public BCOfficeXSeriesTypeBase {
public:
    using BCOfficeXSeriesTypeBase::BCOfficeXSeriesTypeBase;
    ~BCOfficeXLineSeries() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return BCOfficeXPlotArea::kLine; }
    BCOfficeXAxDataSource* GetCatAxDataSource() const override { return categories.get(); }
    BCOfficeXNumDataSource* GetNumValAxDataSource() const override { return values.get(); }

    std::unique_ptr<BCOfficeXAxDataSource> categories;
    std::unique_ptr<BCOfficeXErrorBars> errorBars;
    std::unique_ptr<BCOfficeXMarker> marker;
    bool smooth = false;
    std::unique_ptr<BCOfficeXTrendLine> trendline;
    std::unique_ptr<BCOfficeXNumDataSource> values;
};

class BCOfficeXPieSeries : public BCOfficeXSeriesTypeBase {
public:
    using BCOfficeXSeriesTypeBase::BCOfficeXSeriesTypeBase;
    ~BCOfficeXPieSeries() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return BCOfficeXPlotArea::kPie; }
    BCOfficeXAxDataSource* GetCatAxDataSource() const override { return categories.get(); }
    BCOfficeXNumDataSource* GetNumValAxDataSource() const override { return values.get(); }

    std::unique_ptr<BCOfficeXAxDataSource> categories;
    int32_t explosion = 0;
    std::unique_ptr<BCOfficeXNumDataSource> values;
};

class BCOfficeXScatterSeries : public BCOfficeXSeriesTypeBase {
public:
    using BCOfficeXSeriesTypeBase::BCOfficeXSeriesTypeBase;
    ~BCOfficeXScatterSeries() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return BCOfficeXPlotArea::kScatter; }
    BCOfficeXAxDataSource* GetxValAxDataSource() const override { return xValues.get(); }
    BCOfficeXAxDataSource* GetyValAxDataSource() const override { return yValues.get(); }

    std::unique_ptr<BCOfficeXErrorBars> errorBars;
    std::unique_ptr<BCOfficeXMarker> marker;
    bool smooth = false;
    std::unique_ptr<BCOfficeXTrendLine> trendline;
    std::unique_ptr<BCOfficeXAxDataSource> xValues;
    std::unique_ptr<BCOfficeXAxDataSource> yValues;
};

class BCOfficeXSurfaceSeries : public BCOfficeXSeriesTypeBase {
public:
    using BCOfficeXSeriesTypeBase::BCOfficeXSeriesTypeBase;
    ~BCOfficeXSurfaceSeries() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    static int GetElement(const char* localName);
    int GetType() const override { return BCOfficeXPlotArea::kSurface; }
    BCOfficeXAxDataSource* GetCatAxDataSource() const override { return categories.get(); }
    BCOfficeXNumDataSource* GetNumValAxDataSource() const override { return values.get(); }

    std::unique_ptr<BCOfficeXAxDataSource> categories;
    std::unique_ptr<BCOfficeXNumDataSource> values;
};
