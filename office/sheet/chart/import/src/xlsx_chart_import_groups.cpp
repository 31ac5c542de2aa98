// Chart groups and their auxiliary records: each leaf lets its shared class and the chart-type
// base try an element first and stops where one of them knows it.
#include "chartimport/xlsx_chart_import_groups.h"

#include <cstring>

#include "chartimport/xlsx_chart_import_series.h"
#include "xlsx_chart_import_open.h"

using chart_import::Code;
using chart_import::Named;
using chart_import::Open;
using chart_import::Util;

// ---- lines, bars and splits ----

namespace {
const char* const kShapeOnly[] = {"spPr"};
const char* const kUpDownChildren[] = {"gapWidth", "upBars", "downBars"};
const char* const kSplitChildren[] = {"secondPiePt"};
}  // namespace

BCOfficeXChartLines::BCOfficeXChartLines(FennikPackage* p) : package(p) {}
BCOfficeXChartLines::~BCOfficeXChartLines() = default;
int BCOfficeXChartLines::GetElement(const char* localName) { return Util::GetElement(kShapeOnly, localName); }

int BCOfficeXChartLines::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return OpenShapePropertyChild(info, package, shapeProperties);
}

BCOfficeXUpDownBar::BCOfficeXUpDownBar(FennikPackage* p) : package(p) {}
BCOfficeXUpDownBar::~BCOfficeXUpDownBar() = default;
int BCOfficeXUpDownBar::GetElement(const char* localName) { return Util::GetElement(kShapeOnly, localName); }

int BCOfficeXUpDownBar::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return OpenShapePropertyChild(info, package, shapeProperties);
}

int BCOfficeXUpDownBars::GetElement(const char* localName) { return Util::GetElement(kUpDownChildren, localName); }

int BCOfficeXUpDownBars::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kUpDownChildren)) {
        case 1: Util::GetNumVal(info, gapWidth); return 1;
        case 2: Open<BCOfficeXUpDownBar>(info, upBars, package); return 1;
        case 3: Open<BCOfficeXUpDownBar>(info, downBars, package); return 1;
        default: return 0;
    }
}

int BCOfficeXCustSplit::GetElement(const char* localName) { return Util::GetElement(kSplitChildren, localName); }

int BCOfficeXCustSplit::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Code(info, kSplitChildren) != 1) {
        return 0;
    }
    int32_t point = -1;
    Util::GetNumVal(info, point);
    if (point >= 0) {
        points.push_back(point);
    }
    return 1;
}

// ---- the chart-type base ----

namespace {
const char* const kGroupChildren[] = {"ser", "dLbls"};
}

BCOfficeXChartTypeBase::BCOfficeXChartTypeBase(FennikPackage* p) : package(p) {}
BCOfficeXChartTypeBase::~BCOfficeXChartTypeBase() = default;
int BCOfficeXChartTypeBase::GetElement(const char* localName) { return Util::GetElement(kGroupChildren, localName); }

std::unique_ptr<BCOfficeXSeriesTypeBase> BCOfficeXChartTypeBase::CreateSeriesType(int code) const
{
    using P = BCOfficeXPlotArea;
    switch (code) {
        case P::kArea3D:
        case P::kArea: return std::make_unique<BCOfficeXAreaSeries>(package);
        case P::kBar3D:
        case P::kBar: return std::make_unique<BCOfficeXBarSeries>(package);
        case P::kBubble: return std::make_unique<BCOfficeXBubbleSeries>(package);
        case P::kDoughnut:
        case P::kOfPie:
        case P::kPie3D:
        case P::kPie: return std::make_unique<BCOfficeXPieSeries>(package);
        case P::kLine3D:
        case P::kLine:
        case P::kRadar:
        case P::kStock: return std::make_unique<BCOfficeXLineSeries>(package);
        case P::kScatter: return std::make_unique<BCOfficeXScatterSeries>(package);
        case P::kSurface3D:
        case P::kSurface: return std::make_unique<BCOfficeXSurfaceSeries>(package);
        default: return nullptr;
    }
}

int BCOfficeXChartTypeBase::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kGroupChildren)) {
        case 1: {
            std::unique_ptr<BCOfficeXSeriesTypeBase> made = CreateSeriesType(GetChartType());
            info->handler = made.get();
            series.push_back(std::move(made));
            return 1;
        }
        case 2: Open<BCOfficeXDataLabels>(info, dataLabels, package); return 1;
        default: return 0;
    }
}

bool BCOfficeXChartTypeBase::ReadAxisId(TQ_XML_Parser_Callback_Info* info, std::vector<uint32_t>& ids)
{
    if (std::strcmp(Util::LocalName(info), "axId") != 0) {
        return false;
    }
    Util::GetArrayVal(info, ids);
    return true;
}

// ---- area and bar ----

namespace {
const char* const kAreaChildren[] = {"grouping", "dropLines", "varyColors"};
const char* const kBarChildren[] = {"barDir", "grouping", "varyColors"};
const char* const kBarOwnChildren[] = {"gapWidth", "overlap", "serLines"};
const char* const kBar3DOwnChildren[] = {"gapWidth", "gapDepth", "shape"};
}  // namespace

BCOfficeXAreaChartShared::~BCOfficeXAreaChartShared() = default;
int BCOfficeXAreaChartShared::GetElement(const char* localName) { return Util::GetElement(kAreaChildren, localName); }

int BCOfficeXAreaChartShared::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kAreaChildren)) {
        case 1: Util::GetTypeVal(info, s_TSBOfficeXBarGrouping, grouping); return 1;
        case 2: Open<BCOfficeXChartLines>(info, dropLines, package); return 1;
        case 3: Util::GetBoolVal(info, varyColors); return 1;
        default: return 0;
    }
}

int BCOfficeXAreaChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return BCOfficeXAreaChartShared::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds) ? 1 : 0;
}

int BCOfficeXArea3DChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXAreaChartShared::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    return Named(info, "gapDepth") ? (Util::GetNumVal(info, gapDepth), 1) : 0;
}

int BCOfficeXBarChartShared::GetElement(const char* localName) { return Util::GetElement(kBarChildren, localName); }

int BCOfficeXBarChartShared::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kBarChildren)) {
        case 1: Util::GetTypeVal(info, s_TSBOfficeXBarDir, barDir); return 1;
        case 2: Util::GetTypeVal(info, s_TSBOfficeXBarGrouping, grouping); return 1;
        case 3: Util::GetBoolVal(info, varyColors); return 1;
        default: return 0;
    }
}

BCOfficeXBarChart::~BCOfficeXBarChart() = default;
int BCOfficeXBarChart::GetElement(const char* localName) { return Util::GetElement(kBarOwnChildren, localName); }

int BCOfficeXBarChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXBarChartShared::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    switch (Code(info, kBarOwnChildren)) {
        case 1: Util::GetNumVal(info, gapWidth); return 1;
        case 2: Util::GetNumVal(info, overlap); return 1;
        case 3: Open<BCOfficeXChartLines>(info, serLines, package); return 1;
        default: return 0;
    }
}

int BCOfficeXBar3DChart::GetElement(const char* localName) { return Util::GetElement(kBar3DOwnChildren, localName); }

int BCOfficeXBar3DChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXBarChartShared::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    switch (Code(info, kBar3DOwnChildren)) {
        case 1: Util::GetNumVal(info, gapWidth); return 1;
        case 2: Util::GetNumVal(info, gapDepth); return 1;
        case 3: Util::GetTypeVal(info, s_TSBOfficeXShape, shape); return 1;
        default: return 0;
    }
}

// ---- line ----

namespace {
const char* const kLineOwnChildren[] = {"hiLowLines", "upDownBars", "marker", "smooth"};
}

BCOfficeXLineChartShared::~BCOfficeXLineChartShared() = default;
int BCOfficeXLineChartShared::GetElement(const char* localName) { return Util::GetElement(kAreaChildren, localName); }

int BCOfficeXLineChartShared::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kAreaChildren)) {
        case 1: Util::GetTypeVal(info, s_TSBOfficeXBarGrouping, grouping); return 1;
        case 2: Open<BCOfficeXChartLines>(info, dropLines, package); return 1;
        case 3: Util::GetBoolVal(info, varyColors); return 1;
        default: return 0;
    }
}

BCOfficeXLineChart::~BCOfficeXLineChart() = default;
int BCOfficeXLineChart::GetElement(const char* localName) { return Util::GetElement(kLineOwnChildren, localName); }

int BCOfficeXLineChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXLineChartShared::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    switch (Code(info, kLineOwnChildren)) {
        case 1: Open<BCOfficeXChartLines>(info, hiLowLines, package); return 1;
        case 2: Open<BCOfficeXUpDownBars>(info, upDownBars, package); return 1;
        case 3: Util::GetBoolVal(info, marker); return 1;
        case 4: Util::GetBoolVal(info, smooth); return 1;
        default: return 0;
    }
}

int BCOfficeXLine3DChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXLineChartShared::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    return Named(info, "gapDepth") ? (Util::GetNumVal(info, gapDepth), 1) : 0;
}

// ---- the pie family ----

namespace {
const char* const kPieOwnChildren[] = {"firstSliceAng", "ofPieType", "gapWidth", "secondPieSize",
                                       "serLines",      "splitType", "custSplit"};
const char* const kDoughnutOwnChildren[] = {"firstSliceAng", "holeSize"};
}  // namespace

int BCOfficeXPieChartShared::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    return Named(info, "varyColors") ? (Util::GetBoolVal(info, varyColors), 1) : 0;
}

BCOfficeXPieChart::~BCOfficeXPieChart() = default;
int BCOfficeXPieChart::GetElement(const char* localName) { return Util::GetElement(kPieOwnChildren, localName); }

int BCOfficeXPieChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXPieChartShared::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kPieOwnChildren)) {
        case 1: Util::GetNumVal(info, firstSliceAng); return 1;
        case 2: Util::GetTypeVal(info, s_TSBOfficeXOfPieType, ofPieType); return 1;
        case 3: Util::GetNumVal(info, gapWidth); return 1;
        case 4: Util::GetNumVal(info, secondPieSize); return 1;
        case 5: serLines = true; return 1;  // its lines' children come here and are passed over
        case 6: Util::GetTypeVal(info, s_TSBOfficeXSplitType, splitType); return 1;
        case 7: Open<BCOfficeXCustSplit>(info, custSplit, package); return 1;
        default: return 0;
    }
}

int BCOfficeXDoughnutChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXPieChartShared::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kDoughnutOwnChildren)) {
        case 1: Util::GetNumVal(info, firstSliceAng); return 1;
        case 2: Util::GetNumVal(info, holeSize); return 1;
        default: return 0;
    }
}

// ---- scatter, radar, bubble, stock and surface ----

namespace {
const char* const kBubbleOwnChildren[] = {"bubble3D", "bubbleScale", "showNegBubbles", "sizeRepresents", "varyColors"};
const char* const kStockOwnChildren[] = {"hiLowLines", "upDownBars"};
}  // namespace

int BCOfficeXScatterChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    if (Named(info, "scatterStyle")) {
        Util::GetTypeVal(info, s_TSBOfficeXScatterStyle, scatterStyle);
        return 1;
    }
    return Named(info, "varyColors") ? (Util::GetBoolVal(info, varyColors), 1) : 0;
}

int BCOfficeXRadarChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    if (Named(info, "radarStyle")) {
        Util::GetTypeVal(info, s_TSBOfficeXRadarStyle, radarStyle);
        return 1;
    }
    return Named(info, "varyColors") ? (Util::GetBoolVal(info, varyColors), 1) : 0;
}

int BCOfficeXBubbleChart::GetElement(const char* localName) { return Util::GetElement(kBubbleOwnChildren, localName); }

int BCOfficeXBubbleChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    switch (Code(info, kBubbleOwnChildren)) {
        case 1: Util::GetBoolVal(info, bubble3D); return 1;
        case 2: Util::GetNumVal(info, bubbleScale); return 1;
        case 3: Util::GetBoolVal(info, showNegBubbles); return 1;
        case 4: Util::GetTypeVal(info, s_TSBOfficeXSizeRepresents, sizeRepresents); return 1;
        case 5: Util::GetBoolVal(info, varyColors); return 1;
        default: return 0;
    }
}

BCOfficeXStockChart::~BCOfficeXStockChart() = default;

int BCOfficeXStockChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0 || ReadAxisId(info, axisIds)) {
        return 1;
    }
    switch (Code(info, kStockOwnChildren)) {
        case 1: Open<BCOfficeXChartLines>(info, hiLowLines, package); return 1;
        case 2: Open<BCOfficeXUpDownBars>(info, upDownBars, package); return 1;
        default: return 0;
    }
}

int BCOfficeXSurfaceChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXChartTypeBase::CallbackStartElement(info) != 0) {
        return 1;
    }
    if (Named(info, "axId")) {
        return 1;  // a surface group keeps no axis ids
    }
    return Named(info, "wireframe") ? (Util::GetBoolVal(info, wireframe), 1) : 0;
}

// ---- axes ----

namespace {
const char* const kAxisChildren[] = {"axId",           "scaling",        "delete",     "axPos",
                                     "majorGridlines", "minorGridlines", "title",      "numFmt",
                                     "majorTickMark",  "minorTickMark",  "tickLblPos", "spPr",
                                     "txPr",           "crossAx",        "crosses",    "crossesAt"};
const char* const kCatAxChildren[] = {"auto", "lblAlgn", "lblOffset", "tickLblSkip", "tickMarkSkip", "noMultiLvlLbl"};
const char* const kDateAxChildren[] = {"auto",          "lblOffset", "baseTimeUnit", "majorTimeUnit",
                                       "minorTimeUnit", "majorUnit", "minorUnit"};
const char* const kSerAxChildren[] = {"tickLblSkip", "tickMarkSkip"};
const char* const kValAxChildren[] = {"crossBetween", "majorUnit", "minorUnit", "dispUnits"};
const char* const kScalingChildren[] = {"logBase", "orientation", "max", "min"};
const char* const kDispUnitsChildren[] = {"builtInUnit", "custUnit", "dispUnitsLbl"};
const char* const kDispUnitsLblChildren[] = {"layout", "tx", "spPr", "txPr"};
}  // namespace

BCOfficeXAxShared::BCOfficeXAxShared(FennikPackage* p) : package(p) {}
BCOfficeXAxShared::~BCOfficeXAxShared() = default;
int BCOfficeXAxShared::GetElement(const char* localName) { return Util::GetElement(kAxisChildren, localName); }

int BCOfficeXAxShared::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kAxisChildren)) {
        case 1: Util::GetNumVal(info, axisId); return 1;
        case 2: Open<BCOfficeXScaling>(info, scaling); return 1;
        case 3: Util::GetBoolVal(info, deleted); return 1;
        case 4: Util::GetTypeVal(info, s_TSBOfficeXAxPos, axisPos); return 1;
        case 5: Open<BCOfficeXChartLines>(info, majorGridlines, package); return 1;
        case 6: Open<BCOfficeXChartLines>(info, minorGridlines, package); return 1;
        case 7: Open<BCOfficeXTitle>(info, title, package); return 1;
        case 8:
            numberFormat = std::make_unique<BCOfficeXNumFmt>();
            numberFormat->StartObject(info);
            return 1;
        case 9: Util::GetTypeVal(info, s_TSBOfficeXTickMark, majorTickMark); return 1;
        case 10: Util::GetTypeVal(info, s_TSBOfficeXTickMark, minorTickMark); return 1;
        case 11: Util::GetTypeVal(info, s_TSBOfficeXTickLblPos, tickLabelPos); return 1;
        case 12: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 13: OpenShapeText(info, package, textProperties); return 1;
        case 14: Util::GetNumVal(info, crossAxisId); return 1;
        case 15: Util::GetTypeVal(info, s_TSBOfficeXCrosses, crosses); return 1;
        case 16: Util::GetNumVal(info, crossesAt); return 1;
        default: return 0;
    }
}

int BCOfficeXCatAx::GetElement(const char* localName) { return Util::GetElement(kCatAxChildren, localName); }

int BCOfficeXCatAx::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXAxShared::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kCatAxChildren)) {
        case 1: Util::GetBoolVal(info, autoLabel); return 1;
        case 2: Util::GetTypeVal(info, s_TSBOfficeXLblAlgn, labelAlign); return 1;
        case 3: Util::GetNumVal(info, labelOffset); return 1;
        case 4: Util::GetNumVal(info, tickLabelSkip); return 1;
        case 5: Util::GetNumVal(info, tickMarkSkip); return 1;
        case 6: Util::GetBoolVal(info, noMultiLevelLabel); return 1;
        default: return 0;
    }
}

int BCOfficeXDateAx::GetElement(const char* localName) { return Util::GetElement(kDateAxChildren, localName); }

int BCOfficeXDateAx::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXAxShared::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kDateAxChildren)) {
        case 1: Util::GetBoolVal(info, autoLabel); return 1;
        case 2: Util::GetNumVal(info, labelOffset); return 1;
        case 3: Util::GetTypeVal(info, s_TSBOfficeXTimeUnit, baseTimeUnit); return 1;
        case 4: Util::GetTypeVal(info, s_TSBOfficeXTimeUnit, majorTimeUnit); return 1;
        case 5: Util::GetTypeVal(info, s_TSBOfficeXTimeUnit, minorTimeUnit); return 1;
        case 6: Util::GetNumVal(info, majorUnit); return 1;
        case 7: Util::GetNumVal(info, minorUnit); return 1;
        default: return 0;
    }
}

int BCOfficeXSerAx::GetElement(const char* localName) { return Util::GetElement(kSerAxChildren, localName); }

int BCOfficeXSerAx::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXAxShared::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kSerAxChildren)) {
        case 1: Util::GetNumVal(info, tickLabelSkip); return 1;
        case 2: Util::GetNumVal(info, tickMarkSkip); return 1;
        default: return 0;
    }
}

int BCOfficeXValAx::GetElement(const char* localName) { return Util::GetElement(kValAxChildren, localName); }

int BCOfficeXValAx::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXAxShared::CallbackStartElement(info) != 0) {
        return 1;
    }
    switch (Code(info, kValAxChildren)) {
        case 1: Util::GetTypeVal(info, s_TSBOfficeXCrossBetween, crossBetween); return 1;
        case 2: Util::GetNumVal(info, majorUnit); return 1;
        case 3: Util::GetNumVal(info, minorUnit); return 1;
        case 4: Open<BCOfficeXDispUnits>(info, displayUnits, package); return 1;
        default: return 0;
    }
}

int BCOfficeXScaling::GetElement(const char* localName) { return Util::GetElement(kScalingChildren, localName); }

int BCOfficeXScaling::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kScalingChildren)) {
        case 1: Util::GetNumVal(info, logBase); return 1;
        case 2: Util::GetTypeVal(info, s_TSBOfficeXOrientation, orientation); return 1;
        case 3: maxGiven = Util::GetNumVal(info, max) || maxGiven; return 1;
        case 4: minGiven = Util::GetNumVal(info, min) || minGiven; return 1;
        default: return 0;
    }
}

int BCOfficeXNumFmt::GetAttribute(const char* name)
{
    return std::strcmp(name, "formatCode") == 0 ? 1 : std::strcmp(name, "sourceLinked") == 0 ? 2 : 0;
}

void BCOfficeXNumFmt::StartObject(TQ_XML_Parser_Callback_Info* info)
{
    const char** pairs = info->element->attributes;
    for (int i = 0; pairs != nullptr && pairs[i] != nullptr; i += 2) {
        switch (GetAttribute(pairs[i])) {
            case 1: formatCode += Util::FromUtf8(pairs[i + 1]); break;
            case 2:
                if (std::strcmp(pairs[i + 1], "1") == 0 || std::strcmp(pairs[i + 1], "0") == 0) {
                    sourceLinked = pairs[i + 1][0] == '1';
                }
                break;
            default: break;
        }
    }
}

int BCOfficeXDispUnits::GetElement(const char* localName) { return Util::GetElement(kDispUnitsChildren, localName); }

int BCOfficeXDispUnits::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kDispUnitsChildren)) {
        case 1: Util::GetTypeVal(info, s_TSBOfficeXBuiltInUnit, builtInUnit); return 1;
        case 2: Util::GetNumVal(info, customUnit); return 1;
        case 3: Open<BCOfficeXDispUnitsLbl>(info, label, package); return 1;
        default: return 0;
    }
}

BCOfficeXDispUnitsLbl::BCOfficeXDispUnitsLbl(FennikPackage* p) : package(p) {}
BCOfficeXDispUnitsLbl::~BCOfficeXDispUnitsLbl() = default;
int BCOfficeXDispUnitsLbl::GetElement(const char* localName)
{
    return Util::GetElement(kDispUnitsLblChildren, localName);
}

int BCOfficeXDispUnitsLbl::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kDispUnitsLblChildren)) {
        case 1: Open<BCOfficeXLayout>(info, layout); return 1;
        case 2: Open<BCOfficeXChartText>(info, text, package); return 1;
        case 3: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 4: OpenShapeText(info, package, textProperties); return 1;
        default: return 0;
    }
}
