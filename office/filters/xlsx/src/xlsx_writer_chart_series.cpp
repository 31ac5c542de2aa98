// The chart part's series: name, categories or X values, values, bubble sizes, each a
// reference to its cells with the values cached beside it; exploded points, data labels,
// markers and smoothing.
#include <cstdlib>
#include <string>

#include "opc/xml_writer.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"
#include "xlsx_writer_chart.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Child;
using xlsx_write::PlainNumber;
using xlsx_write::TextChild;

namespace {

constexpr int kSmoothedSeries = 2;
constexpr int k3DBubbles = 3;
constexpr int kFilledRadarKind = 4;
constexpr const char* kDateFormat = "yyyy/mm/dd";

// The code of a number format as the styles part writes it; empty for none.
BString FormatCode(const xlsValueFormat* format)
{
    if (format == nullptr) {
        return BString();
    }
    xlsCharBuffer code;
    format->unparse(nullptr, 768, &code);
    return code.toString();
}

BString TextOf(const xlsValue& value)
{
    xlsFormatBuffer shown;
    value.getFormattedText(&shown, nullptr);
    return shown.toString();
}

// The element kind of a series: its own type in a combination chart, else the chart's.
int KindOf(int chartType, const xlsSeries* series)
{
    if (chartType != xlsChartType::kCombination) {
        return chartType;
    }
    return series->seriesType == xlsChartType::kLine ? xlsChartType::kLine : xlsChartType::kColumn;
}

bool HasRange(const xlsCalValue* value) { return value != nullptr && (value->isReference() || value->isRange3d()); }

// Points of no format of their own show in the format the file cached them in (cached points
// have no cell), which a save keeps.
bool IsGeneral(const BString& code) { return code.isEmpty() || code == BString("General"); }

}  // namespace

int CXlsxChartWriter::createser(CTqXmlElement* parent, int first, int last, int order)
{
    xlsPlot* p = plot();
    if (p == nullptr || parent == nullptr) {
        return 0;
    }
    const int end = last < 0 ? p->getOrderedSeriesCount() : last;
    const int type = chartType();
    for (int i = first; i < end; ++i) {
        xlsSeries* series = p->getOrderedSeries(i);
        if (series == nullptr) {
            return 1;
        }
        // A trend line is drawn from its parent series; the format keeps no series for it.
        if (series->isTrendLine) {
            continue;
        }
        const int number = series->getSeriesNumber();
        const int kind = KindOf(type, series);
        CTqXmlElement* element = Child(*xmlWriter, parent, "c:ser");
        createidx(element, number);
        createorder(element, order++);
        if (type != xlsChartType::kBubble || series->ownName) {
            createtx(element, number, series);
        }
        xlsBackDrop* format = series->getBackDrop();
        // A line's series has no area: its fill is its markers'.
        const bool lines = kind == xlsChartType::kLine || kind == xlsChartType::kScatter ||
                           (kind == xlsChartType::kRadar && plot()->radarKind != kFilledRadarKind);
        xlsBrush* fill = format != nullptr && !lines ? format->getBrush() : nullptr;
        if (kind != xlsChartType::kDoughnut && kind != xlsChartType::kSurface && format != nullptr &&
            (!format->getPen()->isAuto() || (fill != nullptr && !fill->isAuto()) || format->getShadow() != nullptr)) {
            createShapeProps(element, format->getPen(), fill, format->getShadow());
        }
        if (kind == xlsChartType::kLine || kind == xlsChartType::kScatter || kind == xlsChartType::kRadar) {
            createmarker(element, series);
        }
        const bool pie = kind == xlsChartType::kPie || kind == xlsChartType::kDoughnut;
        if (pie && series->explosion > 0) {
            createexplosion(element, series->explosion);
        }
        if (kind == xlsChartType::kPie) {
            createDataPoint(element, series);
        }
        createDataLabels(element, series);
        if (kind == xlsChartType::kScatter || kind == xlsChartType::kBubble) {
            createxval(element, number);
            createyval(element, number);
        } else {
            xlsCalValue* categories = chart->getSeriesData(number) != nullptr
                                          ? chart->getSeriesData(number)->getCalValue(xlsSeriesData::kCategories)
                                          : nullptr;
            bool numeric = false;
            if (categories != nullptr && categories->hasCachedArray()) {
                numeric = !categories->isCachedText();
            } else if (categories != nullptr) {
                numeric = categories->getDataPointCount() > 0;
                for (int k = 0; k < categories->getDataPointCount() && numeric; ++k) {
                    const xlsValue* point = categories->getDataPoint(k);
                    numeric = point == nullptr || point->isEmpty() || point->isNumber();
                }
            }
            createcat(element, number, numeric);
            createval(element, number);
        }
        if (kind == xlsChartType::kLine || kind == xlsChartType::kScatter) {
            createscatterSmooth(element, series);
        }
        if (kind == xlsChartType::kBubble) {
            createbubbleSize(element, number);
            createbubble3D(element, series);
        }
    }
    return 1;
}

int CXlsxChartWriter::createtx(CTqXmlElement* parent, int series, xlsSeries* plotSeries)
{
    xlsSeriesData* data = chart->getSeriesData(series);
    xlsCalValue* name = data != nullptr ? data->getCalValue(xlsSeriesData::kName) : nullptr;
    BString text = data != nullptr ? data->getSeriesText() : BString();
    if (text.isEmpty() && plotSeries != nullptr) {
        text = plotSeries->name;
    }
    if (HasRange(name)) {
        CTqXmlElement* reference = Child(*xmlWriter, Child(*xmlWriter, parent, "c:tx"), "c:strRef");
        // The name is the first cell of its range.
        BString prefix;
        getSheetName(name, prefix);
        xlsCharBuffer address;
        const xlsTRange& range = name->getRange();
        xlsBook::formatRCNr(range.getRow1(), range.getCol1(), true, true, address);
        BString formula = prefix;
        formula += '!';
        formula += address.toString();
        TextChild(*xmlWriter, reference, "c:f", formula);
        CTqXmlElement* cache = Child(*xmlWriter, reference, "c:strCache");
        value(cache, "c:ptCount", 1);
        return TextChild(*xmlWriter, Child(*xmlWriter, cache, "c:pt", {{"idx", 0}}), "c:v", text) != nullptr;
    }
    if (text.isEmpty()) {
        return 0;
    }
    return TextChild(*xmlWriter, Child(*xmlWriter, parent, "c:tx"), "c:v", text) != nullptr;
}

int CXlsxChartWriter::createval(CTqXmlElement* parent, int series)
{
    return createnumRef(Child(*xmlWriter, parent, "c:val"), series, xlsSeriesData::kValues);
}

int CXlsxChartWriter::createyval(CTqXmlElement* parent, int series)
{
    return createnumRef(Child(*xmlWriter, parent, "c:yVal"), series, xlsSeriesData::kValues);
}

int CXlsxChartWriter::createxval(CTqXmlElement* parent, int series)
{
    xlsSeriesData* data = chart->getSeriesData(series);
    xlsCalValue* xs = data != nullptr ? data->getCalValue(xlsSeriesData::kCategories) : nullptr;
    if (!HasRange(xs) && (xs == nullptr || !xs->hasCachedArray())) {
        return 0;
    }
    CTqXmlElement* element = Child(*xmlWriter, parent, "c:xVal");
    const bool texts = xs->hasCachedArray() ? xs->isCachedText()
                                            : xs->getDataPointCount() > 0 && xs->getDataPoint(0) != nullptr &&
                                                  xs->getDataPoint(0)->isText();
    return texts ? createstrRef(element, series, xlsSeriesData::kCategories)
                 : createnumRef(element, series, xlsSeriesData::kCategories);
}

int CXlsxChartWriter::createcat(CTqXmlElement* parent, int series, bool numeric)
{
    numericCategories = numeric;
    xlsSeriesData* data = chart->getSeriesData(series);
    xlsCalValue* categories = data != nullptr ? data->getCalValue(xlsSeriesData::kCategories) : nullptr;
    if (!HasRange(categories)) {
        return 0;
    }
    CTqXmlElement* element = Child(*xmlWriter, parent, "c:cat");
    return numeric ? createnumRef(element, series, xlsSeriesData::kCategories)
                   : createstrRef(element, series, xlsSeriesData::kCategories);
}

int CXlsxChartWriter::createbubbleSize(CTqXmlElement* parent, int series)
{
    xlsSeriesData* data = chart->getSeriesData(series);
    xlsCalValue* sizes = data != nullptr ? data->getCalValue(xlsSeriesData::kBubbleSizes) : nullptr;
    if (sizes == nullptr) {
        return 0;
    }
    CTqXmlElement* element = Child(*xmlWriter, parent, "c:bubbleSize");
    return HasRange(sizes) ? createnumRef(element, series, xlsSeriesData::kBubbleSizes)
                           : createnumLit(element, series, xlsSeriesData::kBubbleSizes);
}

int CXlsxChartWriter::getSheetName(xlsCalValue* value, BString& name)
{
    if (value != nullptr && value->isExternal()) {
        // Another book's range names that book's sheet: the writer's own sheet is not in it.
        BString qualified("[");
        qualified += value->getExternalSource();
        qualified += ']';
        qualified += value->getExternalSheet().isEmpty() ? sheetName : value->getExternalSheet();
        name = xlsCharBuffer::quotedSheetName(qualified);
        return 1;
    }
    // The series name the sheet it stands on: a chart may show another sheet's cells.
    const xlsSheet* sheet = value != nullptr ? value->getSheet() : nullptr;
    BString own = sheet != nullptr ? sheet->getName() : sheetName;
    if (chart->isUseCachedValues() && !chart->getExternSheetName().isEmpty()) {
        own = chart->getExternSheetName();
    }
    name = xlsCharBuffer::quotedSheetName(own);
    return 1;
}

BString CXlsxChartWriter::referenceText(int series, int part)
{
    xlsSeriesData* data = chart->getSeriesData(series);
    xlsCalValue* cal = data != nullptr ? data->getCalValue(part) : nullptr;
    if (!HasRange(cal)) {
        return BString();
    }
    BString prefix;
    getSheetName(cal, prefix);
    const auto one = [&](const xlsTRange& range) {
        xlsCharBuffer address;
        xlsBook::formatRange(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), true, true, true, true,
                             false, address);
        BString text = prefix;
        text += '!';
        text += address.toString();
        return text;
    };
    if (!cal->isRegion()) {
        return one(cal->getRange());
    }
    BString text("(");
    for (size_t i = 0; i < cal->getRegion().size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += one(cal->getRegion()[i]);
    }
    text += ')';
    return text;
}

// A part without cells (its values the file's own, or a formula that names none) is written
// as the literal values it holds: an empty formula would name nothing.
int CXlsxChartWriter::createnumRef(CTqXmlElement* parent, int series, int part)
{
    const BString formula = referenceText(series, part);
    if (formula.isEmpty()) {
        return createnumLit(parent, series, part);
    }
    CTqXmlElement* reference = Child(*xmlWriter, parent, "c:numRef");
    if (TextChild(*xmlWriter, reference, "c:f", formula) == nullptr) {
        return 0;
    }
    return createnumCache(reference, series, part);
}

int CXlsxChartWriter::createstrRef(CTqXmlElement* parent, int series, int part)
{
    const BString formula = referenceText(series, part);
    if (formula.isEmpty()) {
        CTqXmlElement* literal = Child(*xmlWriter, parent, "c:strLit");
        return literal != nullptr && createCachePoints(literal, series, part, false, false);
    }
    CTqXmlElement* reference = Child(*xmlWriter, parent, "c:strRef");
    if (TextChild(*xmlWriter, reference, "c:f", formula) == nullptr) {
        return 0;
    }
    return createstrCache(reference, series, part);
}

BString CXlsxChartWriter::getCatFormatCodeStr(int series)
{
    xlsSeriesData* data = chart->getSeriesData(series);
    xlsCalValue* categories = data != nullptr ? data->getCalValue(xlsSeriesData::kCategories) : nullptr;
    const xlsValue* first =
        categories != nullptr && categories->getDataPointCount() > 0 ? categories->getDataPoint(0) : nullptr;
    const BString code = first != nullptr ? FormatCode(first->getValueFormat()) : BString();
    return IsGeneral(code) && data != nullptr && !data->getCatFormatCodeStr().isEmpty() ? data->getCatFormatCodeStr()
                                                                                        : code;
}

BString CXlsxChartWriter::getValFormatCodeStr(int series)
{
    xlsSeriesData* data = chart->getSeriesData(series);
    xlsCalValue* values = data != nullptr ? data->getCalValue(xlsSeriesData::kValues) : nullptr;
    const xlsValue* first = values != nullptr && values->getDataPointCount() > 0 ? values->getDataPoint(0) : nullptr;
    BString code = first != nullptr ? FormatCode(first->getValueFormat()) : BString();
    if (IsGeneral(code) && data != nullptr && !data->getValFormatCodeStr().isEmpty()) {
        code = data->getValFormatCodeStr();
    }
    if (!IsGeneral(code)) {
        return code;
    }
    // The series' labels show their own format where the cells have none.
    const xlsSeries* plotSeries = plot() != nullptr ? plot()->findSeries(series) : nullptr;
    const xlsDataLabel* label = plotSeries != nullptr ? plotSeries->getDataLabel() : nullptr;
    if (label != nullptr && label->valueFormatIndex != 0) {
        return FormatCode(chart->getValueFormat(label->valueFormatIndex));
    }
    return code;
}

int CXlsxChartWriter::createnumCache(CTqXmlElement* parent, int series, int part)
{
    CTqXmlElement* cache = Child(*xmlWriter, parent, "c:numCache");
    BString code = part == xlsSeriesData::kCategories ? getCatFormatCodeStr(series) : getValFormatCodeStr(series);
    if (code.isEmpty() && part == xlsSeriesData::kCategories && isDateAxis()) {
        code = BString(kDateFormat);
    }
    if (code.isEmpty()) {
        code = BString("General");
    }
    if (TextChild(*xmlWriter, cache, "c:formatCode", code) == nullptr) {
        return 0;
    }
    return createCachePoints(cache, series, part, true, code == BString(kDateFormat));
}

int CXlsxChartWriter::createstrCache(CTqXmlElement* parent, int series, int part)
{
    CTqXmlElement* cache = Child(*xmlWriter, parent, "c:strCache");
    return cache != nullptr && createCachePoints(cache, series, part, false, false);
}

int CXlsxChartWriter::createnumLit(CTqXmlElement* parent, int series, int part)
{
    CTqXmlElement* literal = Child(*xmlWriter, parent, "c:numLit");
    TextChild(*xmlWriter, literal, "c:formatCode", "General");
    return createCachePoints(literal, series, part, true, false);
}

int CXlsxChartWriter::createCachePoints(CTqXmlElement* cache, int series, int part, bool numeric, bool dates)
{
    xlsSeriesData* data = chart->getSeriesData(series);
    xlsCalValue* cal = data != nullptr ? data->getCalValue(part) : nullptr;
    CTqXmlElement* count = Child(*xmlWriter, cache, "c:ptCount");
    if (cal == nullptr || count == nullptr) {
        return 0;
    }
    // The points the chart draws: the file's cached values while the chart takes them, else
    // the cells. A point without a value keeps its index and gets no "c:pt", so that every
    // value stays with its category.
    const bool cached = cal->hasCachedArray() && (cal->isUseCachedValues() || !HasRange(cal));
    const int points = cached ? cal->getCachedCount() : cal->getDataPointCount();
    xlsx_write::Attribute(count, "val", points);
    for (int i = 0; i < points; ++i) {
        const xlsValue* point = cached ? cal->getCachedValue(i) : cal->getDataPoint(i);
        std::string text;
        BString shown;
        if (point == nullptr || point->isEmpty()) {
            if (!(cached && numeric && part == xlsSeriesData::kValues)) {
                continue;
            }
            text = "0";
        } else if (numeric && point->isNumber()) {
            text = PlainNumber(point->getNumber());
        } else if (numeric) {
            shown = TextOf(*point);
            text = dates ? serialDayOf(shown) : std::string();
            if (text.empty()) {
                // A text among numbers reads as the number it spells, else as 0.
                const std::string spelt = shown.latin1() != nullptr ? shown.latin1() : "";
                char* end = nullptr;
                const double number = std::strtod(spelt.c_str(), &end);
                text = !spelt.empty() && end != nullptr && *end == '\0' ? PlainNumber(number) : "0";
            }
        } else {
            shown = TextOf(*point);
        }
        CTqXmlElement* pt = Child(*xmlWriter, cache, "c:pt", {{"idx", i}});
        if ((text.empty() ? TextChild(*xmlWriter, pt, "c:v", shown) : TextChild(*xmlWriter, pt, "c:v", text)) ==
            nullptr) {
            return 0;
        }
    }
    return 1;
}

std::string CXlsxChartWriter::serialDayOf(const BString& text)
{
    const std::string s = text.latin1() != nullptr ? text.latin1() : "";
    const auto digits = [&](size_t from, size_t count) {
        int n = 0;
        for (size_t k = from; k < from + count; ++k) {
            if (s[k] < '0' || s[k] > '9') {
                return -1;
            }
            n = n * 10 + (s[k] - '0');
        }
        return n;
    };
    if (s.size() != 10) {
        return std::string();
    }
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::string();
    }
    // Days from the civil calendar's epoch (Howard Hinnant's days_from_civil), then from
    // 30 December 1899.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = static_cast<long>(era) * 146097 + doe - 719468;
    constexpr long kDaysTo1899_12_30 = -25569;
    return std::to_string(days - kDaysTo1899_12_30);
}

int CXlsxChartWriter::createDataPoint(CTqXmlElement* parent, xlsSeries* series)
{
    for (int i = 0; i < series->getDataPointCount(); ++i) {
        xlsDataPoint* point = series->findDataPoint(i);
        if (point == nullptr || point->explosion == 0) {
            continue;
        }
        CTqXmlElement* element = Child(*xmlWriter, parent, "c:dPt");
        createidx(element, point->getIndex());
        createexplosion(element, point->explosion);
        createBackDropProps(element, point->getBackDrop());
    }
    return 1;
}

int CXlsxChartWriter::createexplosion(CTqXmlElement* parent, int explosion)
{
    return value(parent, "c:explosion", explosion) != nullptr;
}

int CXlsxChartWriter::createidx(CTqXmlElement* parent, int index) { return value(parent, "c:idx", index) != nullptr; }

int CXlsxChartWriter::createorder(CTqXmlElement* parent, int order)
{
    return value(parent, "c:order", order) != nullptr;
}

int CXlsxChartWriter::createDataLabels(CTqXmlElement* parent, xlsSeries* series)
{
    xlsDataLabel* own = series->getDataLabel();
    bool anyPoint = false;
    for (int i = 0; i < series->getDataPointCount(); ++i) {
        const xlsDataPoint* point = series->findDataPoint(i);
        anyPoint = anyPoint || (point != nullptr && point->getLabel() != nullptr && point->getLabel()->hasOwnSettings);
    }
    const bool shown = own != nullptr && own->isVisible();
    if (!shown && !anyPoint) {
        return 0;
    }
    CTqXmlElement* labels = Child(*xmlWriter, parent, "c:dLbls");
    for (int i = 0; i < series->getDataPointCount(); ++i) {
        xlsDataPoint* point = series->findDataPoint(i);
        xlsDataLabel* label = point != nullptr ? point->getLabel() : nullptr;
        if (label == nullptr || !label->hasOwnSettings) {
            continue;
        }
        CTqXmlElement* element = Child(*xmlWriter, labels, "c:dLbl");
        createidx(element, i);
        if (!label->getLocation()->isAuto()) {
            CTqXmlElement* layout = Child(*xmlWriter, element, "c:layout");
            const xlsLocation* at = label->getLocation();
            if (at->x != 0 && at->y != 0) {
                CTqXmlElement* manual = Child(*xmlWriter, layout, "c:manualLayout");
                createManXPos(manual, at->x);
                createManYPos(manual, at->y);
            }
        }
        createDataLabel(element, label);
    }
    // A deleted group of labels has no format: the format allows one or the other.
    if (shown && (own->valueFormatIndex != 0 || !own->formatLinked)) {
        BString code =
            own->valueFormatIndex != 0 ? FormatCode(chart->getValueFormat(own->valueFormatIndex)) : BString();
        Child(*xmlWriter, labels, "c:numFmt",
              {{"formatCode", code.isEmpty() ? BString("General") : code},
               {"sourceLinked", own->valueFormatIndex != 0 && own->formatLinked ? 1 : 0}});
    }
    if (shown) {
        createDataLabel(labels, own);
    } else {
        value(labels, "c:delete", 1);
    }
    if (shown && plot()->labelLine != nullptr && plot()->labelLine->isVisible()) {
        value(labels, "c:showLeaderLines", 1);
    }
    return 1;
}

const char* CXlsxChartWriter::labelPosition(int position) const
{
    const int type = chartType();
    if (type == xlsChartType::kPie) {
        switch (position) {
            case xlsLabelPlacement::kOutsideEnd: return "outEnd";
            case xlsLabelPlacement::kInsideEnd: return "inEnd";
            case xlsLabelPlacement::kCentre: return "ctr";
            default: return "bestFit";
        }
    }
    // The other groups keep a placement of their own where the format has one for them.
    const bool bars = type == xlsChartType::kColumn || type == xlsChartType::kBar;
    const bool points = type == xlsChartType::kLine || type == xlsChartType::kScatter;
    switch (position) {
        case xlsLabelPlacement::kOutsideEnd: return bars ? "outEnd" : nullptr;
        case xlsLabelPlacement::kInsideEnd: return bars ? "inEnd" : nullptr;
        case xlsLabelPlacement::kInsideBase: return bars ? "inBase" : nullptr;
        case xlsLabelPlacement::kCentre: return bars || points ? "ctr" : nullptr;
        case xlsLabelPlacement::kAbove: return points ? "t" : nullptr;
        case xlsLabelPlacement::kBelow: return points ? "b" : nullptr;
        case xlsLabelPlacement::kLeft: return points ? "l" : nullptr;
        case xlsLabelPlacement::kRight: return points ? "r" : nullptr;
        default: return nullptr;
    }
}

int CXlsxChartWriter::createDataLabel(CTqXmlElement* parent, xlsDataLabel* label)
{
    const int flags = label->showFlags;
    if ((flags & xlsDataLabel::kHidden) != 0) {
        return value(parent, "c:delete", 1) != nullptr;
    }
    // A label at its default place is where the group puts it by default.
    const int16_t position =
        label->position != xlsLabelPlacement::kDefault ? label->position : label->getDefaultPosition();
    if (const char* at = labelPosition(position)) {
        value(parent, "c:dLblPos", at);
    }
    // The format wants every "show" flag of a label that is not deleted, in its order.
    const auto flag = [&](const char* name, bool on) { value(parent, name, on ? 1 : 0); };
    flag("c:showLegendKey", false);
    flag("c:showVal", (flags & xlsDataLabel::kShowValue) != 0);
    flag("c:showCatName", (flags & (xlsDataLabel::kShowCategory | xlsDataLabel::kShowPercentAlt)) != 0);
    flag("c:showSerName", (flags & xlsDataLabel::kShowSeriesName) != 0);
    flag("c:showPercent", (flags & (xlsDataLabel::kShowPercent | xlsDataLabel::kShowPercentAlt)) != 0);
    flag("c:showBubbleSize", (flags & xlsDataLabel::kShowBubbleSize) != 0);
    return 1;
}

int CXlsxChartWriter::createmarker(CTqXmlElement* parent, xlsSeries* series)
{
    const xlsMarker* marker = series->getMarker();
    CTqXmlElement* element = Child(*xmlWriter, parent, "c:marker");
    if (marker == nullptr || element == nullptr) {
        return 0;
    }
    static const char* const kSymbols[] = {"none", "square", "diamond", "triangle", "x",
                                           "star", "dot",    "dash",    "circle",   "plus"};
    const int style = marker->style;
    if (style == xlsMarker::kNone) {
        return value(element, "c:symbol", "none") != nullptr;
    }
    value(element, "c:symbol", style > 0 && style <= 9 ? kSymbols[style] : "none");
    value(element, "c:size", marker->size / 20);
    if (!marker->autoFormat) {
        CTqXmlElement* shape = Child(*xmlWriter, element, "c:spPr");
        createColour(Child(*xmlWriter, shape, "a:solidFill"), marker->backColorIndex);
        createColour(Child(*xmlWriter, Child(*xmlWriter, shape, "a:ln"), "a:solidFill"), marker->foreColorIndex);
    }
    return 1;
}

int CXlsxChartWriter::createscatterSmooth(CTqXmlElement* parent, xlsSeries* series)
{
    return series->smoothing == kSmoothedSeries && value(parent, "c:smooth", 1) != nullptr;
}

int CXlsxChartWriter::createbubble3D(CTqXmlElement* parent, xlsSeries* series)
{
    return series->smoothing == k3DBubbles && value(parent, "c:bubble3D", 1) != nullptr;
}
