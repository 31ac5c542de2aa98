// Series, data sources with their formula texts and cached points, data points, markers,
// labels, trend lines and error bars.
#include "chartimport/xlsx_chart_import_series.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "xlsx_chart_import_open.h"

using chart_import::Append;
using chart_import::Code;
using chart_import::Named;
using chart_import::Open;
using chart_import::TakeText;
using chart_import::Util;

namespace {

// A point's "idx": the characters before the first digit are passed over, a "-" among them
// makes the number negative; the digits are held to 32 bits.
int32_t PointIndex(const char* text)
{
    bool negative = false;
    while (*text != '\0' && (*text < '0' || *text > '9')) {
        negative = negative || *text == '-';
        ++text;
    }
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t{INT32_MAX} + 1);
    }
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}

// A text child: its text comes back at its end.
int WantText(TQ_XML_Parser_Callback_Info* info)
{
    Util::WantText(info);
    return 1;
}

}  // namespace

// ---- points and data ----

void BCOfficeXNumericPoint::StartObject(TQ_XML_Parser_Callback_Info* info)
{
    const char** pairs = info->element->attributes;
    if (pairs != nullptr && pairs[0] != nullptr) {
        if (std::strcmp(pairs[0], "idx") == 0) {
            index = PointIndex(pairs[1]);
        } else if (std::strcmp(pairs[0], "formatCode") == 0) {
            formatCode = BString(pairs[1]);
        }
    }
    info->handler = this;
}

int BCOfficeXNumericPoint::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return Named(info, "v") ? WantText(info) : 0;
}

int BCOfficeXNumericPoint::CallbackEndElement(TQ_XML_Parser_Callback_Info* info) { return TakeText(info, "v", value); }

void BCOfficeXStringPoint::StartObject(TQ_XML_Parser_Callback_Info* info)
{
    const char** pairs = info->element->attributes;
    if (pairs != nullptr && pairs[0] != nullptr && std::strcmp(pairs[0], "idx") == 0) {
        index = PointIndex(pairs[1]);
    }
    info->handler = this;
}

int BCOfficeXStringPoint::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return Named(info, "v") ? WantText(info) : 0;
}

int BCOfficeXStringPoint::CallbackEndElement(TQ_XML_Parser_Callback_Info* info) { return TakeText(info, "v", value); }

namespace {
const char* const kNumDataChildren[] = {"formatCode", "ptCount", "pt"};
const char* const kStringDataChildren[] = {"ptCount", "pt"};
const char* const kReferenceChildren[] = {"f", "numCache"};
const char* const kStringReferenceChildren[] = {"f", "strCache"};
const char* const kAxSourceChildren[] = {"numLit", "numRef", "strLit", "strRef", "multiLvlStrRef"};
const char* const kNumSourceChildren[] = {"numLit", "numRef"};
const char* const kSeriesTextChildren[] = {"strRef", "v"};
}  // namespace

int BCOfficeXNumData::GetElement(const char* localName) { return Util::GetElement(kNumDataChildren, localName); }

int BCOfficeXNumData::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kNumDataChildren)) {
        case 1: return WantText(info);
        case 2: Util::GetNumVal(info, pointCount); return 1;
        case 3: {
            auto point = std::make_unique<BCOfficeXNumericPoint>();
            point->StartObject(info);
            points.push_back(std::move(point));
            return 1;
        }
        default: return 0;
    }
}

int BCOfficeXNumData::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    return TakeText(info, "formatCode", formatCode);
}

int BCOfficeXStringData::GetElement(const char* localName) { return Util::GetElement(kStringDataChildren, localName); }

int BCOfficeXStringData::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kStringDataChildren)) {
        case 1: Util::GetNumVal(info, pointCount); return 1;
        case 2: {
            auto point = std::make_unique<BCOfficeXStringPoint>();
            point->StartObject(info);
            points.push_back(std::move(point));
            return 1;
        }
        default: return 0;
    }
}

int BCOfficeXNumRef::GetElement(const char* localName) { return Util::GetElement(kReferenceChildren, localName); }

int BCOfficeXNumRef::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kReferenceChildren)) {
        case 1: return WantText(info);
        case 2: Open<BCOfficeXNumData>(info, cache); return 1;
        default: return 0;
    }
}

int BCOfficeXNumRef::CallbackEndElement(TQ_XML_Parser_Callback_Info* info) { return TakeText(info, "f", formula); }

int BCOfficeXStringReference::GetElement(const char* localName)
{
    return Util::GetElement(kStringReferenceChildren, localName);
}

int BCOfficeXStringReference::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kStringReferenceChildren)) {
        case 1: return WantText(info);
        case 2: Open<BCOfficeXStringData>(info, cache); return 1;
        default: return 0;
    }
}

int BCOfficeXStringReference::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    return TakeText(info, "f", formula);
}

int BCOfficeXAxDataSource::GetElement(const char* localName) { return Util::GetElement(kAxSourceChildren, localName); }

int BCOfficeXAxDataSource::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kAxSourceChildren)) {
        case 1: Open<BCOfficeXNumData>(info, numberLiteral); return 1;
        case 2: Open<BCOfficeXNumRef>(info, numberReference); return 1;
        case 3: Open<BCOfficeXStringData>(info, stringLiteral); return 1;
        case 4: Open<BCOfficeXStringReference>(info, stringReference); return 1;
        case 5: info->flags |= kTqXmlSkip; return 1;  // multi-level categories are not kept
        default: return 0;
    }
}

int BCOfficeXNumDataSource::GetElement(const char* localName)
{
    return Util::GetElement(kNumSourceChildren, localName);
}

int BCOfficeXNumDataSource::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kNumSourceChildren)) {
        case 1: Open<BCOfficeXNumData>(info, numberLiteral); return 1;
        case 2: Open<BCOfficeXNumRef>(info, numberReference); return 1;
        default: return 0;
    }
}

int BCOfficeXSeriesText::GetElement(const char* localName) { return Util::GetElement(kSeriesTextChildren, localName); }

int BCOfficeXSeriesText::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kSeriesTextChildren)) {
        case 1: Open<BCOfficeXStringReference>(info, stringReference); return 1;
        case 2: return WantText(info);
        default: return 0;
    }
}

int BCOfficeXSeriesText::CallbackEndElement(TQ_XML_Parser_Callback_Info* info) { return TakeText(info, "v", value); }

// ---- markers, points, labels ----

namespace {
const char* const kMarkerChildren[] = {"symbol", "size", "spPr"};
const char* const kPointChildren[] = {"idx",  "invertIfNegative", "marker", "bubble3D", "explosion",
                                      "spPr", "pictureOptions"};
const char* const kLabelsChildren[] = {"dLbl",        "delete",          "numFmt",        "spPr",
                                       "txPr",        "dLblPos",         "showLegendKey", "showVal",
                                       "showCatName", "showSerName",     "showPercent",   "showBubbleSize",
                                       "separator",   "showLeaderLines", "leaderLines"};
const char* const kLabelChildren[] = {
    "idx",           "delete",  "layout",      "tx",          "numFmt",      "spPr",           "txPr",     "dLblPos",
    "showLegendKey", "showVal", "showCatName", "showSerName", "showPercent", "showBubbleSize", "separator"};
const char* const kTrendChildren[] = {"name",     "spPr",      "trendlineType", "order",  "period",      "forward",
                                      "backward", "intercept", "dispRSqr",      "dispEq", "trendlineLbl"};
const char* const kTrendLabelChildren[] = {"layout", "numFmt", "spPr", "tx", "txPr"};
const char* const kErrorChildren[] = {"errDir", "errBarType", "errValType", "noEndCap", "plus", "minus", "val", "spPr"};

// The six "show" flags, from the code of "showLegendKey" on in a label's list.
void ReadShowFlag(TQ_XML_Parser_Callback_Info* info, int step, BCOfficeXLabelFlags& flags)
{
    bool* const order[] = {&flags.showLegendKey,  &flags.showValue,   &flags.showCategoryName,
                           &flags.showSeriesName, &flags.showPercent, &flags.showBubbleSize};
    Util::GetBoolVal(info, *order[step]);
}

// A label's "numFmt": read by its attributes, without taking its children.
void ReadNumberFormat(TQ_XML_Parser_Callback_Info* info, std::unique_ptr<BCOfficeXNumberFormat>& slot)
{
    slot = std::make_unique<BCOfficeXNumberFormat>();
    slot->ReadAttributes(info);
}

}  // namespace

BCOfficeXMarker::BCOfficeXMarker(FennikPackage* p) : package(p) {}
BCOfficeXMarker::~BCOfficeXMarker() = default;
int BCOfficeXMarker::GetElement(const char* localName) { return Util::GetElement(kMarkerChildren, localName); }

int BCOfficeXMarker::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kMarkerChildren)) {
        case 1:
            automatic = false;
            Util::GetTypeVal(info, s_TSBOfficeXMarkerStyle, symbol);
            return 1;
        case 2: Util::GetNumVal(info, size); return 1;
        case 3: OpenShapeProperty(info, package, shapeProperties); return 1;
        default: return 0;
    }
}

BCOfficeXDataPoint::BCOfficeXDataPoint(FennikPackage* p) : package(p) {}
BCOfficeXDataPoint::~BCOfficeXDataPoint() = default;
int BCOfficeXDataPoint::GetElement(const char* localName) { return Util::GetElement(kPointChildren, localName); }

int BCOfficeXDataPoint::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kPointChildren)) {
        case 1: Util::GetNumVal(info, index); return 1;
        case 2: Util::GetBoolVal(info, invertIfNegative); return 1;
        case 3: Open<BCOfficeXMarker>(info, marker, package); return 1;
        case 4: Util::GetBoolVal(info, bubble3D); return 1;
        case 5: Util::GetNumVal(info, explosion); return 1;
        case 6: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 7: Open<BCOfficeXPictureOptions>(info, pictureOptions); return 1;
        default: return 0;
    }
}

void BCOfficeXNumberFormat::ReadAttributes(const TQ_XML_Parser_Callback_Info* info)
{
    if (const char* code = TqXmlAttribute(info, "formatCode")) {
        formatCode = Util::FromUtf8(code);
    }
    const char* linked = TqXmlAttribute(info, "sourceLinked");
    if (linked != nullptr && (std::strcmp(linked, "1") == 0 || std::strcmp(linked, "0") == 0)) {
        sourceLinked = linked[0] == '1';
    }
}

int BCOfficeXNumberFormat::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    return TakeText(info, "formatCode", formatCode);
}

BCOfficeXLeaderLines::BCOfficeXLeaderLines(FennikPackage* p) : package(p) {}
BCOfficeXLeaderLines::~BCOfficeXLeaderLines() = default;

int BCOfficeXLeaderLines::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return OpenShapePropertyChild(info, package, shapeProperties);
}

BCOfficeXDataLabels::BCOfficeXDataLabels(FennikPackage* p) : package(p) {}
BCOfficeXDataLabels::~BCOfficeXDataLabels() = default;
int BCOfficeXDataLabels::GetElement(const char* localName) { return Util::GetElement(kLabelsChildren, localName); }

int BCOfficeXDataLabels::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const int code = Code(info, kLabelsChildren);
    switch (code) {
        case 1: Append<BCOfficeXDataLabel>(info, labels, package); return 1;
        case 2: Util::GetBoolVal(info, deleted); return 1;
        case 3: ReadNumberFormat(info, numberFormat); return 1;
        case 4: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 5: OpenShapeText(info, package, textProperties); return 1;
        case 6: Util::GetTypeVal(info, s_TSBOfficeXDataLabelPosition, position); return 1;
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12: ReadShowFlag(info, code - 7, *this); return 1;
        case 13: return WantText(info);
        case 14: Util::GetBoolVal(info, showLeaderLines); return 1;
        case 15: Open<BCOfficeXLeaderLines>(info, leaderLines, package); return 1;
        default: return 0;
    }
}

int BCOfficeXDataLabels::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    return TakeText(info, "separator", separator);
}

BCOfficeXDataLabel::BCOfficeXDataLabel(FennikPackage* p) : package(p) {}
BCOfficeXDataLabel::~BCOfficeXDataLabel() = default;
int BCOfficeXDataLabel::GetElement(const char* localName) { return Util::GetElement(kLabelChildren, localName); }

int BCOfficeXDataLabel::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const int code = Code(info, kLabelChildren);
    switch (code) {
        case 1: Util::GetNumVal(info, index); return 1;
        case 2: Util::GetBoolVal(info, deleted); return 1;
        case 3: Open<BCOfficeXLayout>(info, layout); return 1;
        case 4: Open<BCOfficeXChartText>(info, text, package); return 1;
        case 5: ReadNumberFormat(info, numberFormat); return 1;
        case 6: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 7: OpenShapeText(info, package, textProperties); return 1;
        case 8: Util::GetTypeVal(info, s_TSBOfficeXDataLabelPosition, position); return 1;
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14: ReadShowFlag(info, code - 9, *this); return 1;
        case 15: return WantText(info);
        default: return 0;
    }
}

int BCOfficeXDataLabel::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    return TakeText(info, "separator", separator);
}

// ---- trend lines and error bars ----

BCOfficeXTrendLineLabel::BCOfficeXTrendLineLabel(FennikPackage* p) : package(p) {}
BCOfficeXTrendLineLabel::~BCOfficeXTrendLineLabel() = default;
int BCOfficeXTrendLineLabel::GetElement(const char* localName)
{
    return Util::GetElement(kTrendLabelChildren, localName);
}

int BCOfficeXTrendLineLabel::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kTrendLabelChildren)) {
        case 1: Open<BCOfficeXLayout>(info, layout); return 1;
        // The label's format is recognised and keeps its defaults.
        case 2: numberFormat = std::make_unique<BCOfficeXNumberFormat>(); return 1;
        case 3: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 4: Open<BCOfficeXChartText>(info, text, package); return 1;
        case 5: OpenShapeText(info, package, textProperties); return 1;
        default: return 0;
    }
}

BCOfficeXTrendLine::BCOfficeXTrendLine(FennikPackage* p) : package(p) {}
BCOfficeXTrendLine::~BCOfficeXTrendLine() = default;
int BCOfficeXTrendLine::GetElement(const char* localName) { return Util::GetElement(kTrendChildren, localName); }

int BCOfficeXTrendLine::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kTrendChildren)) {
        case 1: return WantText(info);
        case 2: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 3: Util::GetTypeVal(info, s_TSBOfficeXTrendlineType, type); return 1;
        case 4: Util::GetNumVal(info, order); return 1;
        case 5: Util::GetNumVal(info, period); return 1;
        case 6: Util::GetNumVal(info, forward); return 1;
        case 7: Util::GetNumVal(info, backward); return 1;
        case 8: Util::GetNumVal(info, intercept); return 1;
        case 9: Util::GetBoolVal(info, dispRSqr); return 1;
        case 10: Util::GetBoolVal(info, dispEq); return 1;
        case 11: Open<BCOfficeXTrendLineLabel>(info, label, package); return 1;
        default: return 0;
    }
}

int BCOfficeXTrendLine::CallbackEndElement(TQ_XML_Parser_Callback_Info* info) { return TakeText(info, "name", name); }

BCOfficeXErrorBars::BCOfficeXErrorBars(FennikPackage* p) : package(p) {}
BCOfficeXErrorBars::~BCOfficeXErrorBars() = default;
int BCOfficeXErrorBars::GetElement(const char* localName) { return Util::GetElement(kErrorChildren, localName); }

int BCOfficeXErrorBars::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kErrorChildren)) {
        case 1: Util::GetTypeVal(info, s_TSBOfficeXErrBarDir, direction); return 1;
        case 2: Util::GetTypeVal(info, s_TSBOfficeXErrBarType, barType); return 1;
        case 3: Util::GetTypeVal(info, s_TSBOfficeXErrBarValType, valueType); return 1;
        case 4: Util::GetBoolVal(info, noEndCap); return 1;
        case 5: Open<BCOfficeXNumDataSource>(info, plus); return 1;
        case 6: Open<BCOfficeXNumDataSource>(info, minus); return 1;
        case 7: Util::GetNumVal(info, value); return 1;
        case 8: OpenShapeProperty(info, package, shapeProperties); return 1;
        default: return 0;
    }
}

// ---- series ----

namespace {
const char* const kSeriesChildren[] = {"dLbls", "dPt", "idx", "order", "tx", "spPr"};
const char* const kAreaSeriesChildren[] = {"cat", "val", "errBars", "pictureOptions", "trendline"};
const char* const kBarSeriesChildren[] = {
    "invertIfNegative", "pictureOptions", "trendline", "errBars", "cat", "val", "shape"};
const char* const kBubbleSeriesChildren[] = {"xVal",    "yVal",     "bubbleSize", "bubble3D", "invertIfNegative",
                                             "errBars", "trendline"};
const char* const kLineSeriesChildren[] = {"cat", "val", "errBars", "marker", "smooth", "trendline"};
const char* const kPieSeriesChildren[] = {"cat", "val", "explosion"};
const char* const kScatterSeriesChildren[] = {"xVal", "yVal", "errBars", "marker", "smooth", "trendline"};
const char* const kSurfaceSeriesChildren[] = {"cat", "val"};
}  // namespace

BCOfficeXSeriesTypeBase::BCOfficeXSeriesTypeBase(FennikPackage* p) : package(p) {}
BCOfficeXSeriesTypeBase::~BCOfficeXSeriesTypeBase() = default;
int BCOfficeXSeriesTypeBase::GetElement(const char* localName) { return Util::GetElement(kSeriesChildren, localName); }

int BCOfficeXSeriesTypeBase::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kSeriesChildren)) {
        case 1: Open<BCOfficeXDataLabels>(info, dataLabels, package); return 1;
        case 2: Append<BCOfficeXDataPoint>(info, dataPoints, package); return 1;
        case 3: Util::GetNumVal(info, index); return 1;
        case 4: Util::GetNumVal(info, order); return 1;
        case 5: Open<BCOfficeXSeriesText>(info, text); return 1;
        case 6: OpenShapeProperty(info, package, shapeProperties); return 1;
        default: return 0;
    }
}

BCOfficeXAreaSeries::~BCOfficeXAreaSeries() = default;
int BCOfficeXAreaSeries::GetElement(const char* localName) { return Util::GetElement(kAreaSeriesChildren, localName); }

int BCOfficeXAreaSeries::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXSeriesTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kAreaSeriesChildren)) {
        case 1: Open<BCOfficeXAxDataSource>(info, categories); return 1;
        case 2: Open<BCOfficeXNumDataSource>(info, values); return 1;
        case 3: Open<BCOfficeXErrorBars>(info, errorBars, package); return 1;
        case 4: Open<BCOfficeXPictureOptions>(info, pictureOptions); return 1;
        case 5: Open<BCOfficeXTrendLine>(info, trendline, package); return 1;
        default: return 0;
    }
}

BCOfficeXBarSeries::~BCOfficeXBarSeries() = default;
int BCOfficeXBarSeries::GetElement(const char* localName) { return Util::GetElement(kBarSeriesChildren, localName); }

int BCOfficeXBarSeries::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXSeriesTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kBarSeriesChildren)) {
        case 1: Util::GetBoolVal(info, invertIfNegative); return 1;
        case 2: Open<BCOfficeXPictureOptions>(info, pictureOptions); return 1;
        case 3: Open<BCOfficeXTrendLine>(info, trendline, package); return 1;
        case 4: Open<BCOfficeXErrorBars>(info, errorBars, package); return 1;
        case 5: Open<BCOfficeXAxDataSource>(info, categories); return 1;
        case 6: Open<BCOfficeXNumDataSource>(info, values); return 1;
        case 7: Util::GetTypeVal(info, s_TSBOfficeXShape, shape); return 1;
        default: return 0;
    }
}

BCOfficeXBubbleSeries::~BCOfficeXBubbleSeries() = default;
int BCOfficeXBubbleSeries::GetElement(const char* localName)
{
    return Util::GetElement(kBubbleSeriesChildren, localName);
}

int BCOfficeXBubbleSeries::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXSeriesTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kBubbleSeriesChildren)) {
        case 1: Open<BCOfficeXAxDataSource>(info, xValues); return 1;
        case 2: Open<BCOfficeXAxDataSource>(info, yValues); return 1;
        case 3: Open<BCOfficeXNumDataSource>(info, bubbleSize); return 1;
        case 4: Util::GetBoolVal(info, bubble3D); return 1;
        case 5: Util::GetBoolVal(info, invertIfNegative); return 1;
        case 6: Open<BCOfficeXErrorBars>(info, errorBars, package); return 1;
        case 7: Open<BCOfficeXTrendLine>(info, trendline, package); return 1;
        default: return 0;
    }
}

BCOfficeXLineSeries::~BCOfficeXLineSeries() = default;
int BCOfficeXLineSeries::GetElement(const char* localName) { return Util::GetElement(kLineSeriesChildren, localName); }

int BCOfficeXLineSeries::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXSeriesTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kLineSeriesChildren)) {
        case 1: Open<BCOfficeXAxDataSource>(info, categories); return 1;
        case 2: Open<BCOfficeXNumDataSource>(info, values); return 1;
        case 3: Open<BCOfficeXErrorBars>(info, errorBars, package); return 1;
        case 4: Open<BCOfficeXMarker>(info, marker, package); return 1;
        case 5: Util::GetBoolVal(info, smooth); return 1;
        case 6: Open<BCOfficeXTrendLine>(info, trendline, package); return 1;
        default: return 0;
    }
}

BCOfficeXPieSeries::~BCOfficeXPieSeries() = default;
int BCOfficeXPieSeries::GetElement(const char* localName) { return Util::GetElement(kPieSeriesChildren, localName); }

int BCOfficeXPieSeries::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXSeriesTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kPieSeriesChildren)) {
        case 1: Open<BCOfficeXAxDataSource>(info, categories); return 1;
        case 2: Open<BCOfficeXNumDataSource>(info, values); return 1;
        case 3: Util::GetNumVal(info, explosion); return 1;
        default: return 0;
    }
}

BCOfficeXScatterSeries::~BCOfficeXScatterSeries() = default;
int BCOfficeXScatterSeries::GetElement(const char* localName)
{
    return Util::GetElement(kScatterSeriesChildren, localName);
}

int BCOfficeXScatterSeries::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXSeriesTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kScatterSeriesChildren)) {
        case 1: Open<BCOfficeXAxDataSource>(info, xValues); return 1;
        case 2: Open<BCOfficeXAxDataSource>(info, yValues); return 1;
        case 3: Open<BCOfficeXErrorBars>(info, errorBars, package); return 1;
        case 4: Open<BCOfficeXMarker>(info, marker, package); return 1;
        case 5: Util::GetBoolVal(info, smooth); return 1;
        case 6: Open<BCOfficeXTrendLine>(info, trendline, package); return 1;
        default: return 0;
    }
}

BCOfficeXSurfaceSeries::~BCOfficeXSurfaceSeries() = default;
int BCOfficeXSurfaceSeries::GetElement(const char* localName)
{
    return Util::GetElement(kSurfaceSeriesChildren, localName);
}

int BCOfficeXSurfaceSeries::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXSeriesTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kSurfaceSeriesChildren)) {
        case 1: Open<BCOfficeXAxDataSource>(info, categories); return 1;
        case 2: Open<BCOfficeXNumDataSource>(info, values); return 1;
        default: return 0;
    }
}
