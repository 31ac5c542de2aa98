// The series of a chart group: its data (name, values, categories, bubble sizes as formulas
// and cached points), format, data points, labels and marker.
#include <algorithm>
#include <memory>
#include <vector>

#include "chartimport/xlsx_chart_import_series.h"
#include "ebase/tq_text.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_shape.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_range_parser.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value.h"
#include "sheetshapes/xls_series_data.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_chart.h"
#include "xlsx/xlsx_objects.h"
#include "xlsx_chart_import_text.h"

namespace {

// The most points a cache gives: a sheet's rows, and no more than a chart shows.
constexpr int kSheetRows = 1048576;
constexpr int kMostCachedPoints = std::min(kSheetRows, xlsChartChart::kMaxDataPoints);
// The most points the caches of one kind (values, categories, bubble sizes) hold over all of a
// chart's series, as many as a chart shows: a count is the part's word, and a few bytes of
// counts alone must not make the chart hold gigabytes of empty points.
constexpr int kMostChartPoints = 256000;
// The most points the series' point tables (formats and labels of single points) hold over a
// chart as the part reads them. A table reaches its highest index, every point of it an object
// of about 160 bytes of the engine's heap pool (35 MB in all): 256,000 of them would take it
// all, and the chart's validation gives each series the points of its values anyway.
constexpr int kMostTablePoints = 64000;
constexpr int kMarkerTwipsPerPoint = 20;
constexpr int kMostMarkerPoints = 72;

// The model's marker styles by the symbol list's code.
constexpr int16_t kMarkerStyles[11] = {8, 7, 2, 6, 0, 0, 9, 1, 5, 3, 4};
constexpr uint8_t kNoSymbol = 4;

// The series' point at `index`, null past the `room` the chart leaves it: a point's table
// reaches its highest index, so an index alone must not make a series hold more than it shows.
xlsDataPoint* PointWithin(xlsSeries* series, uint32_t index, int room)
{
    return index < static_cast<uint32_t>(room) ? series->getDataPoint(static_cast<int>(index)) : nullptr;
}

// A cache's points at their indices: points outside 0 to the count less one are dropped, the
// count held to what a sheet and a chart hold and to the `room` the chart's caches have left.
template <class Data, class Store>
std::vector<std::unique_ptr<xlsValue>> CachedPoints(const Data& data, int room, Store store)
{
    const int count = std::clamp(data.pointCount, 0, std::min(kMostCachedPoints, room));
    std::vector<std::unique_ptr<xlsValue>> values(static_cast<size_t>(count));
    for (auto& value : values) {
        value = std::make_unique<xlsValue>();
        value->setEmpty();
    }
    for (const auto& point : data.points) {
        if (point->index >= 0 && point->index < count) {
            store(*values[static_cast<size_t>(point->index)], point->value);
        }
    }
    return values;
}

void StoreNumber(xlsValue& value, const BString& text)
{
    if (!text.isEmpty()) {
        value.setValue(TqAtof(text.latin1()));
    }
}

void StoreText(xlsValue& value, const BString& text) { value.setText(text); }

// The parts of a reference to another workbook, "[1]Data!$B$2:$B$4" or "'[1]My data'!$B$2": the
// book as the link list numbers it, its sheet and the range.
struct OtherBookReference {
    BString book;
    BString sheet;
    xlsRangeParser range;
};

// What a reference names before its last "!" ("Data", "[1]My data" of "'[1]My data'!A1"), its
// quotes taken off; empty without one.
BString ReferenceQualifier(const BString& formula)
{
    const int bang = formula.findRev(BString("!"));
    if (bang <= 0) {
        return BString();
    }
    const BString qualifier = formula.left(static_cast<uint32_t>(bang));
    if (qualifier.length() < 2 || qualifier.at(0) != BChar(u'\'') ||
        qualifier.at(qualifier.length() - 1) != BChar(u'\'')) {
        return qualifier;
    }
    BString unquoted;
    for (uint32_t i = 1; i + 1 < qualifier.length(); ++i) {
        const bool doubled = qualifier.at(i) == BChar(u'\'') && qualifier.at(i + 1) == BChar(u'\'');
        unquoted += qualifier.at(i);
        i += doubled ? 1 : 0;
    }
    return unquoted;
}

bool ReadOtherBookReference(const BString& formula, OtherBookReference* reference)
{
    const BString qualifier = ReferenceQualifier(formula);
    const int close = qualifier.find(BString("]"));
    if (qualifier.isEmpty() || qualifier.at(0) != BChar(u'[') || close < 2 ||
        static_cast<uint32_t>(close + 1) >= qualifier.length()) {
        return false;
    }
    reference->book = qualifier.mid(1).left(static_cast<uint32_t>(close - 1));
    reference->sheet = qualifier.mid(static_cast<uint32_t>(close + 1));
    xlsStringParser text;
    text.set(formula.mid(static_cast<uint32_t>(formula.findRev(BString("!")) + 1)));
    return reference->range.cvtRange(&text, true) && text.atEnd();
}

// A reference to another workbook is kept as that book's range on the part, its points the
// cache: the book is not open here, and its cells are not this book's.
bool SetOtherBookReference(xlsSeriesData* data, int part, const BString& formula)
{
    OtherBookReference reference;
    if (!ReadOtherBookReference(formula, &reference)) {
        return false;
    }
    xlsCalValue* value = data->getCalValue(part);
    value->setRange(value->getSheet(), reference.range);
    value->setExternalSource(reference.book, reference.sheet);
    return true;
}

// A reference formula of the part; false when it does not parse (the cache then stands).
bool SetFormula(xlsSeriesData* data, int part, const BString& formula)
{
    if (formula.isEmpty()) {
        return false;
    }
    if (SetOtherBookReference(data, part, formula)) {
        return true;
    }
    std::unique_ptr<xlsFormula> parsed = data->parseFormula(formula);
    if (parsed == nullptr) {
        return false;
    }
    data->setFormula(part, std::move(parsed));
    return true;
}

void ReadNumbers(xlsSeriesData* data, int part, int room, const BCOfficeXNumRef* reference,
                 const BCOfficeXNumData* literal)
{
    const BCOfficeXNumData* cache = reference != nullptr ? reference->cache.get() : literal;
    if (reference != nullptr) {
        SetFormula(data, part, reference->formula);
    }
    if (cache != nullptr) {
        data->getCalValue(part)->setCachedArray(CachedPoints(*cache, room, StoreNumber), false);
    }
}

void ReadTexts(xlsSeriesData* data, int part, int room, const BCOfficeXStringReference* reference,
               const BCOfficeXStringData* literal)
{
    const BCOfficeXStringData* cache = reference != nullptr ? reference->cache.get() : literal;
    if (reference != nullptr) {
        SetFormula(data, part, reference->formula);
    }
    if (cache != nullptr) {
        data->getCalValue(part)->setCachedArray(CachedPoints(*cache, room, StoreText), true);
    }
}

void ReadSource(xlsSeriesData* data, int part, int room, const BCOfficeXAxDataSource* source)
{
    if (source == nullptr) {
        return;
    }
    if (source->numberReference != nullptr || source->numberLiteral != nullptr) {
        ReadNumbers(data, part, room, source->numberReference.get(), source->numberLiteral.get());
    } else {
        ReadTexts(data, part, room, source->stringReference.get(), source->stringLiteral.get());
    }
}

void ReadSource(xlsSeriesData* data, int part, int room, const BCOfficeXNumDataSource* source)
{
    if (source != nullptr) {
        ReadNumbers(data, part, room, source->numberReference.get(), source->numberLiteral.get());
    }
}

// The format code of a source's number cache or literal: the format its points were shown in.
template <class Source>
BString NumberFormatCode(const Source* source)
{
    if (source == nullptr) {
        return BString();
    }
    const BCOfficeXNumData* cache =
        source->numberReference != nullptr ? source->numberReference->cache.get() : source->numberLiteral.get();
    return cache != nullptr ? cache->formatCode : BString();
}

BString ValuesFormatCode(const BCOfficeXSeriesTypeBase* record)
{
    const BString values = NumberFormatCode(record->GetNumValAxDataSource());
    return values.isEmpty() ? NumberFormatCode(record->GetyValAxDataSource()) : values;
}

BString CategoriesFormatCode(const BCOfficeXSeriesTypeBase* record)
{
    const BString categories = NumberFormatCode(record->GetCatAxDataSource());
    return categories.isEmpty() ? NumberFormatCode(record->GetxValAxDataSource()) : categories;
}

// The label's placement code of a position of the list.
int16_t LabelPosition(uint8_t code, int16_t fallback)
{
    // b, bestFit, ctr, inBase, inEnd, l, outEnd, r, t
    constexpr int16_t kPositions[9] = {6, 9, 3, 4, 2, -1, 1, -1, 5};
    const int16_t position = code < 9 ? kPositions[code] : -1;
    return position >= 0 ? position : fallback;
}

template <class Labels>
void ReadLabel(xlsxBook* book, const Labels& labels, xlsDataLabel* label)
{
    int flags = 0;
    if (labels.showValue) {
        flags |= 4;
    }
    if (labels.showCategoryName) {
        flags = (flags & 8) != 0 ? (flags & ~8) | 32 : flags | 2;
    }
    if (labels.showPercent) {
        flags = (flags & 2) != 0 ? (flags & ~2) | 32 : flags | 8;
    }
    if (labels.showSeriesName) {
        flags |= 0x8001;
    }
    if (labels.deleted) {
        flags |= 0x80;
    }
    label->showFlags = static_cast<int16_t>(flags);
    label->position = LabelPosition(labels.position, label->position);
    if (!labels.separator.isEmpty()) {
        label->separator = labels.separator;
    }
    if (labels.numberFormat != nullptr) {
        const int index = xlsx_chart::FormatIndex(book, labels.numberFormat->formatCode);
        label->valueFormatIndex = std::max(index, 0);
        label->formatLinked = labels.numberFormat->sourceLinked || index < 0;
    }
    xlsx_chart::ApplyFormat(book, labels.shapeProperties.get(), label->getBrush(), label->getPen());
    xlsx_chart::ApplyTextFormat(book, labels.textProperties.get(), label, 200, false);
}

}  // namespace

void ReadXlsxLabelSettings(xlsxBook* book, const BCOfficeXDataLabels& labels, xlsDataLabel* label)
{
    ReadLabel(book, labels, label);
}

void ReadXlsxLabelSettings(xlsxBook* book, const BCOfficeXDataLabel& labels, xlsDataLabel* label)
{
    ReadLabel(book, labels, label);
    if (labels.text != nullptr && labels.text->richText != nullptr) {
        label->setText(xlsx_chart::TextOf(labels.text->richText.get(), true), false);
    }
    label->hasOwnSettings = true;
}

xlsxSeries::xlsxSeries(xlsxShapeChart* object, xlsxBook* book, int16_t seriesType, int valueAxis)
    : m_object(object), m_book(book), m_seriesType(seriesType), m_valueAxis(valueAxis)
{}

xlsSeries* xlsxSeries::ReadXlsxSeries(const BCOfficeXSeriesTypeBase* record)
{
    xlsPlot* plot = m_object->getChart()->getPlot();
    // The series' number is where the plot and the chart object keep it; a number taken or
    // past the most series gives the next free place.
    int number = static_cast<int>(std::min<uint32_t>(record->index, xlsChartChart::kMaxSeries));
    if (number >= xlsChartChart::kMaxSeries || plot->findSeries(number) != nullptr ||
        m_object->getSeriesData(number) != nullptr) {
        number = std::max(plot->getSeriesCount(), m_object->getSeriesCount());
    }
    if (number >= xlsChartChart::kMaxSeries) {
        return nullptr;
    }
    std::unique_ptr<xlsSeriesData> data = m_object->createSeriesData(nullptr);
    std::unique_ptr<xlsSeries> series(plot->createSeries(number));
    ReadData(record, data.get(), series.get());
    const xlsSeriesData* values = data.get();
    if (!m_object->setSeriesData(data, number) || !plot->setSeries(series.get(), number)) {
        return nullptr;
    }
    xlsSeries* made = series.release();
    if (xlsSeries::checkSeriesType(m_seriesType)) {
        made->setSeriesType(m_seriesType);
    }
    made->setYAxisIndex(m_valueAxis);
    ReadFormat(record, made);
    const int room = PointRoom(made, values);
    ReadPoints(record, made, room);
    if (record->dataLabels != nullptr) {
        VerifyDataLabel(made);
        ReadXlsxLabelSettings(m_book, *record->dataLabels, made->getDataLabel());
        for (const auto& single : record->dataLabels->labels) {
            xlsDataPoint* point = PointWithin(made, single->index, room);
            if (point != nullptr && point->getLabel() != nullptr) {
                ReadXlsxLabelSettings(m_book, *single, point->getLabel());
            }
        }
    }
    // Labels of no format of their own show the values as their cache was shown.
    xlsDataLabel* label = made->getDataLabel();
    if (label != nullptr && label->valueFormatIndex == 0) {
        label->valueFormatIndex = std::max(xlsx_chart::FormatIndex(m_book, ValuesFormatCode(record)), 0);
    }
    return made;
}

void xlsxSeries::NoteExternalSheet(const BString& formula)
{
    // The first reference to another sheet than the chart's own names the chart's data sheet.
    OtherBookReference other;
    if (ReadOtherBookReference(formula, &other)) {
        return;  // another book's sheet is none of this book's
    }
    const BString sheet = ReferenceQualifier(formula);
    xlsSheet* own = m_object->getSheet();
    if (!m_object->getExternSheetName().isEmpty() || sheet.isEmpty() || own == nullptr || sheet == own->getName()) {
        return;
    }
    m_object->setExternSheetName(sheet);
}

void xlsxSeries::ReadData(const BCOfficeXSeriesTypeBase* record, xlsSeriesData* data, xlsSeries* series)
{
    if (const BCOfficeXSeriesText* text = record->text.get()) {
        BString name = text->value;
        if (const BCOfficeXStringReference* reference = text->stringReference.get()) {
            SetFormula(data, xlsSeriesData::kName, reference->formula);
            if (reference->cache != nullptr && !reference->cache->points.empty()) {
                name = reference->cache->points.front()->value;
            }
        }
        xlsCalValue* named = data->getCalValue(xlsSeriesData::kName);
        if (named->isExternal()) {
            // Another book's cell: its text is the cache, and the reference stays.
            if (text->stringReference->cache != nullptr) {
                named->setCachedArray(CachedPoints(*text->stringReference->cache, 1, StoreText), true);
            }
        } else if (!name.isEmpty()) {
            data->setSeriesText(name);
        }
        if (!name.isEmpty()) {
            series->name = name;
            series->setText(true);
        }
    }
    for (const BCOfficeXNumDataSource* values : {record->GetNumValAxDataSource()}) {
        if (values != nullptr && values->numberReference != nullptr) {
            NoteExternalSheet(values->numberReference->formula);
        }
    }
    for (const BCOfficeXAxDataSource* source :
         {record->GetCatAxDataSource(), record->GetxValAxDataSource(), record->GetyValAxDataSource()}) {
        if (source != nullptr) {
            NoteExternalSheet(source->numberReference != nullptr   ? source->numberReference->formula
                              : source->stringReference != nullptr ? source->stringReference->formula
                                                                   : BString());
        }
    }
    const int values = CacheRoom(xlsSeriesData::kValues);
    const int categories = CacheRoom(xlsSeriesData::kCategories);
    ReadSource(data, xlsSeriesData::kValues, values, record->GetNumValAxDataSource());
    ReadSource(data, xlsSeriesData::kValues, values, record->GetyValAxDataSource());
    ReadSource(data, xlsSeriesData::kCategories, categories, record->GetCatAxDataSource());
    ReadSource(data, xlsSeriesData::kCategories, categories, record->GetxValAxDataSource());
    if (const auto* bubble = dynamic_cast<const BCOfficeXBubbleSeries*>(record)) {
        ReadSource(data, xlsSeriesData::kBubbleSizes, CacheRoom(xlsSeriesData::kBubbleSizes), bubble->bubbleSize.get());
    }
    data->setCatFormatCodeStr(CategoriesFormatCode(record));
    data->setValFormatCodeStr(ValuesFormatCode(record));
}

int xlsxSeries::PointRoom(const xlsSeries* series, const xlsSeriesData* data) const
{
    const xlsPlot* plot = m_object->getChart()->getPlot();
    int held = 0;
    for (int number = 0; number < plot->getSeriesCount(); ++number) {
        const xlsSeries* other = plot->findSeries(number);
        held += other != nullptr && other != series ? other->getDataPointCount() : 0;
    }
    // A point past the values is never shown (validation drops it): the values' cache or the
    // cells their reference names, which a sheet not read yet holds later. A pie of pie shows
    // one point more, the other points together.
    const int shown =
        data != nullptr ? data->getNamedPointCount(xlsSeriesData::kValues) + (plot->isPieOfPie() ? 1 : 0) : 0;
    return std::clamp(std::min(kMostTablePoints - held, shown), 0, static_cast<int>(xlsChartChart::kMaxDataPoints));
}

int xlsxSeries::CacheRoom(int part) const
{
    int held = 0;
    for (int number = 0; number < xlsChartChart::kMaxSeries; ++number) {
        const xlsSeriesData* data = m_object->getSeriesData(number);
        const xlsCalValue* cache = data != nullptr ? data->getCalValue(part) : nullptr;
        held += cache != nullptr ? cache->getCachedCount() : 0;
    }
    return std::max(kMostChartPoints - held, 0);
}

void xlsxSeries::ReadFormat(const BCOfficeXSeriesTypeBase* record, xlsSeries* series)
{
    const BCOfficeXMarker* marker = nullptr;
    bool smooth = false;
    if (const auto* line = dynamic_cast<const BCOfficeXLineSeries*>(record)) {
        marker = line->marker.get();
        smooth = line->smooth;
    } else if (const auto* scatter = dynamic_cast<const BCOfficeXScatterSeries*>(record)) {
        marker = scatter->marker.get();
        smooth = scatter->smooth;
    } else if (const auto* bubble = dynamic_cast<const BCOfficeXBubbleSeries*>(record)) {
        series->smoothing = bubble->bubble3D ? 3 : series->smoothing;
    } else if (const auto* bar = dynamic_cast<const BCOfficeXBarSeries*>(record)) {
        if (bar->shape < 6) {
            series->barShape = bar->shape;
        }
    } else if (const auto* pie = dynamic_cast<const BCOfficeXPieSeries*>(record)) {
        series->setExplosion(std::clamp(pie->explosion, 0, xlsDataPoint::kMaxExplosion));
    }
    if (smooth) {
        series->smoothing = 2;
    }
    const bool marked = dynamic_cast<const BCOfficeXLineSeries*>(record) != nullptr ||
                        dynamic_cast<const BCOfficeXScatterSeries*>(record) != nullptr;
    // A drawn line whose width the part leaves out is the format's 2.25 points.
    constexpr int32_t kDefaultLineTwips = 45;
    if (marked) {
        ReadXlsxMarker(marker, series->getMarker(), series->getSeriesNumber());
    }
    const BCOfficeXShapeProperty* property = record->shapeProperties.get();
    if (property == nullptr) {
        return;
    }
    xlsBackDrop* format = series->getBackDrop();
    xlsx_chart::ApplyFormat(m_book, property, format->getBrush(), format->getPen());
    if (marked && property->line != nullptr && property->line->width < 0 && property->line->noFill == 0) {
        format->getPen()->setWeight(kDefaultLineTwips);
    }
    if (property->fill == nullptr && property->noFill == 0) {
        format->getBrush()->setAuto(true);
    }
    // A line without a fill of its own (openpyxl writes one holding only its dash) keeps the
    // series' automatic colour; one explicitly without fill leaves the series no line.
    const bool noLine = property->line != nullptr && property->line->noFill != 0;
    const bool uncoloured = property->line == nullptr || (property->line->fill == nullptr && !noLine);
    if ((format->getPen()->getStyle() == xlsPen::kNoLine && !noLine) || uncoloured) {
        format->getPen()->setAuto(true);
    }
}

void xlsxSeries::ReadPoints(const BCOfficeXSeriesTypeBase* record, xlsSeries* series, int room)
{
    const auto* pie = dynamic_cast<const BCOfficeXPieSeries*>(record);
    for (const auto& entry : record->dataPoints) {
        xlsDataPoint* point = PointWithin(series, entry->index, room);
        if (point == nullptr) {
            continue;
        }
        point->autoSliceColor = false;
        if (const BCOfficeXShapeProperty* property = entry->shapeProperties.get()) {
            xlsBackDrop* format = point->getBackDrop();
            xlsx_chart::ApplyFormat(m_book, property, format->getBrush(), format->getPen());
            if (property->line == nullptr) {
                format->getPen()->setAuto(true);
            }
        }
        const int explosion = pie != nullptr ? std::max(pie->explosion, entry->explosion) : entry->explosion;
        if (explosion > 0) {
            point->setExplosion(std::min(explosion, xlsDataPoint::kMaxExplosion));
        }
        if (entry->marker != nullptr && point->getMarker() != nullptr) {
            ReadXlsxMarker(entry->marker.get(), point->getMarker(), series->getSeriesNumber());
        }
    }
}

void xlsxSeries::ReadXlsxMarker(const BCOfficeXMarker* record, xlsMarker* marker, int series)
{
    if (marker == nullptr) {
        return;
    }
    if (record == nullptr) {
        marker->style = xlsMarker::getAutoStyle(series);
        return;
    }
    marker->autoFormat = false;
    marker->size = std::clamp(record->size, 2, kMostMarkerPoints) * kMarkerTwipsPerPoint;
    marker->style = record->automatic             ? xlsMarker::getAutoStyle(series)
                    : record->symbol == kNoSymbol ? xlsMarker::kNone
                                                  : kMarkerStyles[std::min<uint8_t>(record->symbol, 10)];
    xlsChartChart* chart = m_object->getChart();
    const int automatic = chart->getDefaultSeriesPaletteIndex(series);
    marker->foreColorIndex = automatic;
    marker->backColorIndex = automatic;
    if (const BCOfficeXShapeProperty* property = record->shapeProperties.get()) {
        xlsx_chart::ApplyFormat(m_book, property, marker->getBrush(), marker->getPen());
        if (property->fill != nullptr) {
            marker->backColorIndex = marker->getBrush()->getFillColor();
        }
        marker->noInterior = property->noFill != 0;
        if (property->line != nullptr && property->line->noFill == 0) {
            marker->foreColorIndex = marker->getPen()->getColor();
        }
        marker->noBorder = property->line != nullptr && property->line->noFill != 0;
    }
}

void xlsxSeries::ReadGroupLabels(xlsxBook* book, const BCOfficeXDataLabels* labels, xlsSeries* series)
{
    if (labels != nullptr && series->getDataLabel() != nullptr) {
        ReadXlsxLabelSettings(book, *labels, series->getDataLabel());
    }
}

void xlsxSeries::VerifyDataLabel(xlsSeries* series)
{
    if (xlsxChartChart::StyleGroup(m_object->getChart()->style) == xlsx_chart::kDarkStyleGroup &&
        series->getDataLabel() != nullptr) {
        series->getDataLabel()->setFontColorIndex(xlsx_chart::kLightText);
    }
}
