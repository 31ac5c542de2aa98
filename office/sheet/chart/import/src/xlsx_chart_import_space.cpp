// The chart space, chart, titles, layouts, 3-D view, walls, legend, data table and plot area.
#include "chartimport/xlsx_chart_import_space.h"

#include <cstring>

#include "chartimport/xlsx_chart_import_groups.h"
#include "chartimport/xlsx_chart_import_series.h"
#include "model/kdw_stream.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_text_body.h"
#include "xlsx_chart_import_open.h"

using chart_import::Code;
using chart_import::Open;
using chart_import::Util;

void BCOfficeXShapePropertyDeleter::operator()(BCOfficeXShapeProperty* property) const { delete property; }
void BCOfficeXShapeTextDeleter::operator()(BCOfficeXShapeText* text) const { delete text; }

BCOfficeXShapeProperty* OpenShapeProperty(TQ_XML_Parser_Callback_Info* info, FennikPackage* package,
                                          BCOfficeXShapePropertyPtr& slot)
{
    slot.reset(new BCOfficeXShapeProperty(package));
    info->handler = slot.get();
    info->word2 = 0;
    return slot.get();
}

int OpenShapePropertyChild(TQ_XML_Parser_Callback_Info* info, FennikPackage* package, BCOfficeXShapePropertyPtr& slot)
{
    if (std::strcmp(Util::LocalName(info), "spPr") != 0) {
        return 0;
    }
    OpenShapeProperty(info, package, slot);
    return 1;
}

BCOfficeXShapeText* OpenShapeText(TQ_XML_Parser_Callback_Info* info, FennikPackage* package,
                                  BCOfficeXShapeTextPtr& slot)
{
    slot.reset(new BCOfficeXShapeText(package));
    info->handler = slot.get();
    info->word2 = 0;
    return slot.get();
}

// ---- chart space ----

namespace {
const char* const kSpaceChildren[] = {"date1904", "lang", "style", "chart", "spPr", "txPr", "externalData"};
}

BCOfficeXChartSpace::BCOfficeXChartSpace(FennikPackage* p) : package(p), chart(std::make_unique<BCOfficeXChart>(p)) {}
BCOfficeXChartSpace::~BCOfficeXChartSpace() = default;

int BCOfficeXChartSpace::GetElement(const char* localName) { return Util::GetElement(kSpaceChildren, localName); }

int BCOfficeXChartSpace::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kSpaceChildren)) {
        case 1: Util::GetBoolVal(info, date1904); return 1;
        case 2: Util::GetStringVal(info, lang); return 1;
        case 3: Util::GetNumVal(info, style); return 1;
        case 4: info->handler = chart.get(); return 1;
        case 5: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 6: OpenShapeText(info, package, textProperties); return 1;
        case 7: Open<BCOfficeXExternalData>(info, externalData)->StartObject(info); return 1;
        default: return 0;
    }
}

namespace {
const char* const kExternalChildren[] = {"autoUpdate"};
}

int BCOfficeXExternalData::GetElement(const char* localName) { return Util::GetElement(kExternalChildren, localName); }

int BCOfficeXExternalData::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Code(info, kExternalChildren) == 1) {
        Util::GetBoolVal(info, autoUpdate);
        return 1;
    }
    return 0;
}

void BCOfficeXExternalData::StartObject(TQ_XML_Parser_Callback_Info* info)
{
    if (const char* id = TqXmlAttribute(info, "r:id")) {
        relationshipId = BString(id);
    }
    partName = BString(info->partName != nullptr ? info->partName : "");
    info->handler = this;
}

// ---- chart ----

namespace {
const char* const kChartChildren[] = {"title",    "autoTitleDeleted", "view3D", "floor",      "sideWall",
                                      "backWall", "plotArea",         "legend", "plotVisOnly"};
}

BCOfficeXChart::BCOfficeXChart(FennikPackage* p) : package(p) {}
BCOfficeXChart::~BCOfficeXChart() = default;

int BCOfficeXChart::GetElement(const char* localName) { return Util::GetElement(kChartChildren, localName); }

int BCOfficeXChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kChartChildren)) {
        case 1: Open<BCOfficeXTitle>(info, title, package); return 1;
        case 2: Util::GetBoolVal(info, autoTitleDeleted); return 1;
        case 3: Open<BCOfficeXView3D>(info, view3D); return 1;
        case 4: Open<BCOfficeXSurface>(info, floor, package); return 1;
        case 5: Open<BCOfficeXSurface>(info, sideWall, package); return 1;
        case 6: Open<BCOfficeXSurface>(info, backWall, package); return 1;
        case 7: Open<BCOfficeXPlotArea>(info, plotArea, package); return 1;
        case 8: Open<BCOfficeXLegend>(info, legend, package); return 1;
        case 9: Util::GetBoolVal(info, plotVisOnly); return 1;
        default: return 0;
    }
}

// ---- title, text and layout ----

namespace {
const char* const kTitleChildren[] = {"tx", "layout", "overlay", "spPr", "txPr"};
const char* const kChartTextChildren[] = {"rich", "strRef"};
const char* const kLayoutChildren[] = {"manualLayout"};
const char* const kManualLayoutChildren[] = {"layoutTarget", "xMode", "yMode", "wMode", "hMode", "x", "y", "w", "h"};
}  // namespace

BCOfficeXTitle::BCOfficeXTitle(FennikPackage* p) : package(p) {}
BCOfficeXTitle::~BCOfficeXTitle() = default;

int BCOfficeXTitle::GetElement(const char* localName) { return Util::GetElement(kTitleChildren, localName); }

int BCOfficeXTitle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kTitleChildren)) {
        case 1: Open<BCOfficeXChartText>(info, text, package); return 1;
        case 2: Open<BCOfficeXLayout>(info, layout); return 1;
        case 3: Util::GetBoolVal(info, overlay); return 1;
        case 4: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 5: OpenShapeText(info, package, textProperties); return 1;
        default: return 0;
    }
}

BCOfficeXChartText::BCOfficeXChartText(FennikPackage* p) : package(p) {}
BCOfficeXChartText::~BCOfficeXChartText() = default;

int BCOfficeXChartText::GetElement(const char* localName) { return Util::GetElement(kChartTextChildren, localName); }

int BCOfficeXChartText::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kChartTextChildren)) {
        case 1: OpenShapeText(info, package, richText); return 1;
        case 2: Open<BCOfficeXStringReference>(info, stringReference); return 1;
        default: return 0;
    }
}

int BCOfficeXLayout::GetElement(const char* localName) { return Util::GetElement(kLayoutChildren, localName); }

int BCOfficeXLayout::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Code(info, kLayoutChildren) == 1) {
        Open<BCOfficeXManualLayout>(info, manualLayout);
        return 1;
    }
    return 0;
}

int BCOfficeXManualLayout::GetElement(const char* localName)
{
    return Util::GetElement(kManualLayoutChildren, localName);
}

int BCOfficeXManualLayout::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kManualLayoutChildren)) {
        case 1: Util::GetTypeVal(info, s_TSBOfficeXLayoutTarget, layoutTarget); return 1;
        case 2: Util::GetTypeVal(info, s_TSBOfficeXLayoutMode, xMode); return 1;
        case 3: Util::GetTypeVal(info, s_TSBOfficeXLayoutMode, yMode); return 1;
        case 4: Util::GetTypeVal(info, s_TSBOfficeXLayoutMode, wMode); return 1;
        case 5: Util::GetTypeVal(info, s_TSBOfficeXLayoutMode, hMode); return 1;
        case 6: Util::GetNumVal(info, x); return 1;
        case 7: Util::GetNumVal(info, y); return 1;
        case 8: Util::GetNumVal(info, w); return 1;
        case 9: Util::GetNumVal(info, h); return 1;
        default: return 0;
    }
}

// ---- 3-D view, walls and picture options ----

namespace {
const char* const kView3DChildren[] = {"rotX", "hPercent", "rotY", "depthPercent", "rAngAx", "perspective"};
const char* const kSurfaceChildren[] = {"thickness", "spPr", "pictureOptions"};
const char* const kPictureChildren[] = {"applyToFront", "applyToSides", "applyToEnd", "pictureFormat",
                                        "pictureStackUnit"};
}  // namespace

int BCOfficeXView3D::GetElement(const char* localName) { return Util::GetElement(kView3DChildren, localName); }

int BCOfficeXView3D::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kView3DChildren)) {
        case 1: Util::GetNumVal(info, rotX); return 1;
        case 2: Util::GetNumVal(info, hPercent); return 1;
        case 3: Util::GetNumVal(info, rotY); return 1;
        case 4: Util::GetNumVal(info, depthPercent); return 1;
        case 5: Util::GetBoolVal(info, rAngAx); return 1;
        case 6: Util::GetNumVal(info, perspective); return 1;
        default: return 0;
    }
}

BCOfficeXSurface::BCOfficeXSurface(FennikPackage* p) : package(p) {}
BCOfficeXSurface::~BCOfficeXSurface() = default;

int BCOfficeXSurface::GetElement(const char* localName) { return Util::GetElement(kSurfaceChildren, localName); }

int BCOfficeXSurface::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kSurfaceChildren)) {
        case 1: Util::GetNumVal(info, thickness); return 1;
        case 2: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 3: Open<BCOfficeXPictureOptions>(info, pictureOptions); return 1;
        default: return 0;
    }
}

int BCOfficeXPictureOptions::GetElement(const char* localName) { return Util::GetElement(kPictureChildren, localName); }

int BCOfficeXPictureOptions::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kPictureChildren)) {
        case 1: Util::GetBoolVal(info, applyToFront); return 1;
        case 2: Util::GetBoolVal(info, applyToSides); return 1;
        case 3: Util::GetBoolVal(info, applyToEnd); return 1;
        case 4: Util::GetTypeVal(info, s_TSBOfficeXPictureFormat, pictureFormat); return 1;
        case 5: Util::GetNumVal(info, pictureStackUnit); return 1;
        default: return 0;
    }
}

// ---- legend and data table ----

namespace {
const char* const kLegendChildren[] = {"legendPos", "legendEntry", "layout", "overlay", "spPr", "txPr"};
const char* const kEntryChildren[] = {"idx", "delete", "txPr"};
const char* const kTableChildren[] = {"showHorzBorder", "showVertBorder", "showOutline", "showKeys", "spPr", "txPr"};
}  // namespace

BCOfficeXLegend::BCOfficeXLegend(FennikPackage* p) : package(p) {}
BCOfficeXLegend::~BCOfficeXLegend() = default;

int BCOfficeXLegend::GetElement(const char* localName) { return Util::GetElement(kLegendChildren, localName); }

int BCOfficeXLegend::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kLegendChildren)) {
        case 1: Util::GetTypeVal(info, s_TSBOfficeXLegendPos, legendPos); return 1;
        case 2: chart_import::Append<BCOfficeXLegendEntry>(info, entries, package); return 1;
        case 3: Open<BCOfficeXLayout>(info, layout); return 1;
        case 4: Util::GetBoolVal(info, overlay); return 1;
        case 5: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 6: OpenShapeText(info, package, textProperties); return 1;
        default: return 0;
    }
}

BCOfficeXLegendEntry::~BCOfficeXLegendEntry() = default;

int BCOfficeXLegendEntry::GetElement(const char* localName) { return Util::GetElement(kEntryChildren, localName); }

int BCOfficeXLegendEntry::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kEntryChildren)) {
        case 1: Util::GetNumVal(info, index); return 1;
        case 2: Util::GetBoolVal(info, deleted); return 1;
        case 3: OpenShapeText(info, package, textProperties); return 1;
        default: return 0;
    }
}

BCOfficeXDataTable::BCOfficeXDataTable(FennikPackage* p) : package(p) {}
BCOfficeXDataTable::~BCOfficeXDataTable() = default;

int BCOfficeXDataTable::GetElement(const char* localName) { return Util::GetElement(kTableChildren, localName); }

int BCOfficeXDataTable::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (Code(info, kTableChildren)) {
        case 1: Util::GetBoolVal(info, showHorzBorder); return 1;
        case 2: Util::GetBoolVal(info, showVertBorder); return 1;
        case 3: Util::GetBoolVal(info, showOutline); return 1;
        case 4: Util::GetBoolVal(info, showKeys); return 1;
        case 5: OpenShapeProperty(info, package, shapeProperties); return 1;
        case 6: OpenShapeText(info, package, textProperties); return 1;
        default: return 0;
    }
}

// ---- plot area ----

namespace {
const char* const kPlotChildren[] = {"area3DChart",   "areaChart",   "bar3DChart",   "barChart",   "bubbleChart",
                                     "doughnutChart", "line3DChart", "lineChart",    "ofPieChart", "pie3DChart",
                                     "pieChart",      "radarChart",  "scatterChart", "stockChart", "surface3DChart",
                                     "surfaceChart",  "catAx",       "dateAx",       "dTable",     "layout",
                                     "serAx",         "valAx",       "spPr"};
}  // namespace

BCOfficeXPlotArea::BCOfficeXPlotArea(FennikPackage* p) : package(p) {}
BCOfficeXPlotArea::~BCOfficeXPlotArea() = default;

int BCOfficeXPlotArea::GetElement(const char* localName) { return Util::GetElement(kPlotChildren, localName); }

std::unique_ptr<BCOfficeXChartTypeBase> BCOfficeXPlotArea::CreateChartType(int code) const
{
    switch (code) {
        case kArea3D: return std::make_unique<BCOfficeXArea3DChart>(package);
        case kArea: return std::make_unique<BCOfficeXAreaChart>(package);
        case kBar3D: return std::make_unique<BCOfficeXBar3DChart>(package);
        case kBar: return std::make_unique<BCOfficeXBarChart>(package);
        case kBubble: return std::make_unique<BCOfficeXBubbleChart>(package);
        case kDoughnut: return std::make_unique<BCOfficeXDoughnutChart>(package);
        case kLine3D: return std::make_unique<BCOfficeXLine3DChart>(package);
        case kLine: return std::make_unique<BCOfficeXLineChart>(package);
        case kOfPie:
        case kPie: return std::make_unique<BCOfficeXPieChart>(package);
        case kPie3D: return std::make_unique<BCOfficeXPie3DChart>(package);
        case kRadar: return std::make_unique<BCOfficeXRadarChart>(package);
        case kScatter: return std::make_unique<BCOfficeXScatterChart>(package);
        case kStock: return std::make_unique<BCOfficeXStockChart>(package);
        case kSurface3D: return std::make_unique<BCOfficeXSurfaceChart>(package, 1);
        case kSurface: return std::make_unique<BCOfficeXSurfaceChart>(package, 0);
        default: return nullptr;
    }
}

BCOfficeXAxShared* BCOfficeXPlotArea::FindAxis(uint32_t id) const
{
    for (const auto& axis : axes) {
        if (axis->axisId == id) {
            return axis.get();
        }
    }
    return nullptr;
}

int BCOfficeXPlotArea::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const int code = Code(info, kPlotChildren);
    if (code >= kArea3D && code <= kSurface) {
        std::unique_ptr<BCOfficeXChartTypeBase> group = CreateChartType(code);
        group->plotArea = this;
        lastChartTypeCode = static_cast<uint8_t>(code);
        lastChartType = group.get();
        info->handler = group.get();
        chartTypes.push_back(std::move(group));
        return 1;
    }
    switch (code) {
        case kCatAx: lastCatAx = chart_import::Append<BCOfficeXCatAx>(info, axes, package); return 1;
        case kDateAx: lastDateAx = chart_import::Append<BCOfficeXDateAx>(info, axes, package); return 1;
        case kSerAx: lastSerAx = chart_import::Append<BCOfficeXSerAx>(info, axes, package); return 1;
        case kValAx: valueAxes.push_back(chart_import::Append<BCOfficeXValAx>(info, axes, package)); return 1;
        case kDataTable: Open<BCOfficeXDataTable>(info, dataTable, package); return 1;
        case kLayout: Open<BCOfficeXLayout>(info, layout); return 1;
        case kShape: OpenShapeProperty(info, package, shapeProperties); return 1;
        default: return 0;
    }
}

bool ParseChartSpaceText(BCOfficeXChartSpace* space, const char* xml, size_t length, const char* partName)
{
    TQ_XML_Parser_User_Data data;
    Initialize_XmlParser(&data);
    KDWMemStream stream(const_cast<char*>(xml), static_cast<uint32_t>(length));
    const tagCallbackParam param = {space, 0, 0};
    data.partName = partName;
    const bool parsed = ParseXMLInfo(&stream, &param, &data) != 0 && data.refused == 0;
    Finalize_XmlParser(&data);
    return parsed;
}
