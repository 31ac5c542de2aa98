// The chart reader's loop and its chart, series, format and literal records.
#include "sheetbiff/xls_bif_chart_reader.h"

#include <algorithm>

#include "sheetbiff/xls_bif_chart_records.h"
#include "sheetbiff/xls_bif_object_reader.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_series.h"
#include "ebase/tq_units.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace records = xls_chart_records;

namespace {

// The most literal values a chart keeps, all its series and parts together: the most points
// the format's charts hold. A literal array is as long as its last row, so one record far down
// makes thousands of values; arrays past this are not kept, and their series read the cells.
constexpr int64_t kMostLiteralValues = 256000;

// The workbook reader's file types that the chart state notes (Excel 97 and Excel 5 files).
constexpr int kFileDocumentKinds[] = {4, 11};

bool IsDocumentKind(int kind)
{
    return std::find(std::begin(kFileDocumentKinds), std::end(kFileDocumentKinds), kind) !=
           std::end(kFileDocumentKinds);
}

// A name link of the constant #N/A and nothing else is how some writers store a series they
// have no name for (LibreOffice does): no name at all, so that the series shows its default
// name rather than the error. A name formula that refers to cells is kept whatever they hold.
bool IsUnnamedLink(int part, const uint8_t* tokens, int length)
{
    constexpr uint8_t kErrorConstant = 0x1C;
    constexpr uint8_t kNotAvailable = 0x2A;
    return part == xlsSeriesPart::kName && length == 2 && tokens[0] == kErrorConstant && tokens[1] == kNotAvailable;
}

}  // namespace

xlsBifChartReader::xlsBifChartReader(xlsShapeChart* object, xlsBifReader* reader, bool chartSheet)
    : m_chart(object, reader->isBiff8(), IsDocumentKind(reader->getFileType()), chartSheet),
      m_in(reader),
      m_pointBudget(xlsChartChart::kMaxDataPoints)
{}

xlsBifChartReader::~xlsBifChartReader() = default;

int xlsBifChartReader::fixLineWeight(int we) { return records::fixLineWeight(we); }

int32_t xlsBifChartReader::readRGB() { return records::readRGB(*m_in); }

xlsBifSeries* xlsBifChartReader::getBifSeries(int index) const
{
    return index >= 0 && index < static_cast<int>(m_connected.size()) ? m_connected[static_cast<size_t>(index)]
                                                                      : nullptr;
}

xlsSeries* xlsBifChartReader::getSeriesFromFileIndex(int index) const
{
    for (xlsBifSeries* series : m_connected) {
        if (series->fileIndex() == index) {
            return series->series();
        }
    }
    return nullptr;
}

bool xlsBifChartReader::readChart()
{
    xlsYieldSchedule yields(50);
    bool ended = false;
    // A record that cannot be read ends the substream: the previous one is never acted on
    // again, and what was read stays in the model.
    while (m_in->readChartRecord()) {
        yields.step();
        const int type = m_in->getRawType();
        if (type == records::kEof) {
            ended = true;
            break;
        }
        if (!m_skipToEof) {
            dispatch(type);
        }
    }
    storeLiterals();
    return ended;
}

void xlsBifChartReader::dispatch(int type)
{
    switch (type) {
        case records::kChart: readChartRecord(); break;
        case records::kSeries: readSeries(); break;
        case records::kBrai:
        case records::kOldBrai: readBrai(); break;
        case records::kSeriesText: readSeriesText(); break;
        case records::kDataFormat: readDataFormat(); break;
        case records::kLineFormat: readLineFormat(); break;
        case records::kAreaFormat: readAreaFormat(); break;
        case records::kMarkerFormat: readMarkerFormat(); break;
        case records::kPieFormat: readPieFormat(); break;
        case records::kAttachedLabel: readAttachedLabel(); break;
        case records::kSerFmt: readSerFmt(); break;
        case records::kChart3DBarShape: {
            const auto shape = records::Chart3DBarShape::read(*m_in);
            m_chart.plot()->barShape = static_cast<int16_t>(records::fixBarShape(shape.riser, shape.taper));
            break;
        }
        case records::kGelFrame: readGelFrame(); break;
        case records::kSerToCrt: readSerToCrt(); break;
        case records::kSerParent: readSerParent(); break;
        case records::kSerAuxTrend: readSerAuxTrend(); break;
        case records::kLegendException: readLegendException(); break;
        case records::kSIIndex: m_literalKind = records::Word::read(*m_in).value; break;
        case records::kNumber: readLiteral(false); break;
        case records::kLabel: readLiteral(true); break;
        case records::kScl: {
            const auto zoom = records::Scl::read(*m_in);
            // A zoom of no denominator keeps the chart's.
            if (zoom.den != 0) {
                m_chart.chart()->zoomNumerator = static_cast<int16_t>(zoom.num);
                m_chart.chart()->zoomDenominator = static_cast<int16_t>(zoom.den);
            }
            break;
        }
        case records::kChartFormat: readChartFormat(); break;
        case records::kBar:
        case records::kLine:
        case records::kPie:
        case records::kArea:
        case records::kScatter:
        case records::kRadar:
        case records::kRadarArea:
        case records::kSurf:
        case records::kBopPop: readGroup(type); break;
        case records::kChart3d: readChart3d(); break;
        case records::kCrtLine: readCrtLine(); break;
        case records::kDropBar: readDropBar(); break;
        case records::kShtProps: readShtProps(); break;
        case records::kAxesUsed: readAxesUsed(); break;
        case records::kAxisParent: readAxisParent(); break;
        case records::kPlotArea: m_frameTarget = m_chart.plot()->plotArea; break;
        case records::kFrame: readFrame(); break;
        case records::kDat: m_dataTable = true; break;
        case records::kAxis: readAxis(); break;
        case records::kCatSerRange: readCatSerRange(); break;
        case records::kValueRange: readValueRange(); break;
        case records::kAxcExt: readAxcExt(); break;
        case records::kTick: readTick(); break;
        case records::kAxisLine: readAxisLine(); break;
        case records::kIFmt: readIFmt(); break;
        case records::kCatLab: readCatLab(); break;
        case records::kYMult: readYMult(); break;
        case records::kDefaultText: readDefaultText(); break;
        case records::kText: readText(); break;
        case records::kFontX: readFontIndex(false); break;
        case records::kAlRuns: readFontIndex(true); break;
        case records::kObjectLink: readObjectLink(); break;
        case records::kDataLabExtContents: readDataLabExtContents(); break;
        case records::kLegend: readLegend(); break;
        case records::kPos: readPos(); break;
        case records::kCrtLayout12: readLayout12(false); break;
        case records::kCrtLayout12A: readLayout12(true); break;
        case records::kCrtMlFrt: readCrtMlFrt(); break;
        case records::kShapePropsStream: readPropsStream(true); break;
        case records::kTextPropsStream: readPropsStream(false); break;
        case records::kEnd: readEnd(); break;
        default: break;  // Begin, the margins, windows, PlotGrowth and the rest carry nothing read
    }
}

// ---- chart and series ----

void xlsBifChartReader::readChartRecord()
{
    const auto frame = records::Chart::read(*m_in);
    xlsChartChart* chart = m_chart.chart();
    if (m_chart.isChartSheet() && m_firstType > 0) {
        // A further chart inside a chart sheet: the model keeps the first.
        chart->chartKind = 5;
        m_skipToEof = true;
        return;
    }
    auto fixed = [](double points) { return static_cast<int32_t>(std::clamp(points, -32767.0, 32767.0) * 65536.0); };
    chart->x = fixed(frame.x);
    chart->y = fixed(frame.y);
    chart->width = fixed(frame.dx);
    chart->height = fixed(frame.dy);
    const int dpi = getResolution();
    // Less the chart area's frame; a frame smaller than that has no room.
    auto pixels = [dpi](double points) {
        return dpi * std::max(static_cast<int32_t>(std::clamp(points, 0.0, 32767.0)) - 8, 0) / 72;
    };
    chart->refWidth = pixels(frame.dx);
    chart->refHeight = pixels(frame.dy);
    if (m_chart.isExcel97() || m_chart.isChartSheet()) {
        xlsLabel* area = chart->getChartArea();
        m_frameTarget = area;
        dropOwned();
        m_pen = area->getPen();
        m_brush = area->getBrush();
    }
}

void xlsBifChartReader::readSeries()
{
    xlsShapeChart* object = m_chart.object();
    m_created.push_back(std::make_unique<xlsBifSeries>(m_chart, object->createSeriesData(nullptr)));
    m_series = m_created.back().get();
}

void xlsBifChartReader::readBrai()
{
    const auto link = records::Brai::read(*m_in);
    if (m_series != nullptr && link.id >= 0 && link.id <= xlsSeriesPart::kBubbleSizes &&
        m_series->data()->getFormula(link.id) == nullptr) {
        if (link.cce > 0) {
            const int length = std::min(link.cce, m_in->remaining());
            const bool unnamed = IsUnnamedLink(link.id, m_in->getData() + m_in->getPosition(), length);
            const BString text = unnamed ? BString()
                                         : m_in->getCalcReader()->readFormula(m_in->getData(), m_in->getPosition(),
                                                                              length, m_in->getLength(), 0, 0, false);
            m_in->skip(length);
            // The file's formula is kept as it stands, even a block that the user could not
            // bind a part to: refusing it here would lose it without a word.
            xlsSeriesData* data = m_series->data();
            data->setFormula(link.id, data->parseFormula(text));
        } else if (link.id == xlsSeriesPart::kBubbleSizes && link.rt == 1) {
            m_literalBubbleSizes = true;
        }
    }
    if ((link.grbit & 1) == 0) {
        return;
    }
    const int format = records::fixNumberFormat(link.ifmt);
    if (m_text != nullptr) {
        if (auto* label = dynamic_cast<xlsDataLabel*>(m_text)) {
            label->valueFormatIndex = format;
            label->formatLinked = false;
        }
    } else if (m_series != nullptr && m_series->series() != nullptr) {
        xlsDataLabel* label = m_series->series()->getDataLabel();
        if (label != nullptr && label->formatLinked) {
            label->valueFormatIndex = format;
            label->formatLinked = false;
        }
    }
}

void xlsBifChartReader::readSeriesText()
{
    const BString text = records::SeriesText::read(*m_in).text;
    if (m_series != nullptr) {
        m_series->checkSeriesText(text);
    } else {
        m_pendingText = text;
    }
}

bool xlsBifChartReader::validPointIndex(int index) const { return index >= 0 && index < xlsChartChart::kMaxDataPoints; }

xlsDataPoint* xlsBifChartReader::pointOf(xlsSeries* series, int index)
{
    if (series == nullptr || !validPointIndex(index)) {
        return nullptr;
    }
    // A series makes every point up to the one named: the points records make come out of
    // one budget for the chart, so that many series each naming a far point cannot add up.
    const int grow = index + 1 - series->getDataPointCount();
    if (grow > 0) {
        if (grow > m_pointBudget) {
            return nullptr;
        }
        m_pointBudget -= grow;
    }
    return series->getDataPoint(index);
}

void xlsBifChartReader::readDataFormat()
{
    const auto format = records::DataFormat::read(*m_in);
    if (format.iss == records::DataFormat::kGroupDefault) {
        ownDefaults();
        m_scope = Scope::kGroupDefault;
        return;
    }
    if (format.xi == records::DataFormat::kWholeSeries) {
        // The plot numbers series by yi: past the chart's most series the record is ignored.
        if (m_series == nullptr || format.yi >= xlsChartChart::kMaxSeries) {
            return;
        }
        xlsSeries* series = m_series->series();
        if (series == nullptr) {
            m_series->setSeries(std::unique_ptr<xlsSeries>(m_chart.plot()->createSeries(format.yi)));
            series = m_series->series();
        }
        series->fileSeriesNumber = format.iss;
        series->name = m_series->pendingName();
        series->setText(true);
        m_series->setFileIndex(format.yi);
        dropOwned();
        m_pen = series->getBackDrop()->getPen();
        m_brush = series->getBackDrop()->getBrush();
        m_marker = series->getMarker();
        m_scope = Scope::kSeriesFormat;
        return;
    }
    m_scope = Scope::kNone;
    xlsDataPoint* point = m_series != nullptr ? pointOf(m_series->series(), format.xi) : nullptr;
    if (point == nullptr) {
        return;
    }
    m_point = point;
    point->autoSliceColor = false;
    m_text = point->getLabel();
    dropOwned();
    m_pen = point->getBackDrop()->getPen();
    m_brush = point->getBackDrop()->getBrush();
    m_marker = point->getMarker();
}

void xlsBifChartReader::ownDefaults()
{
    m_ownedPen = std::make_unique<xlsPen>(xlsPen::kSolid, 0, 0, true);
    m_ownedBrush = std::make_unique<xlsBrush>();
    m_ownedMarker = std::make_unique<xlsMarker>(m_chart.chart());
    m_pen = m_ownedPen.get();
    m_brush = m_ownedBrush.get();
    m_marker = m_ownedMarker.get();
}

void xlsBifChartReader::dropOwned()
{
    m_ownedPen.reset();
    m_ownedBrush.reset();
    m_ownedMarker.reset();
    m_pen = nullptr;
    m_brush = nullptr;
    m_marker = nullptr;
}

void xlsBifChartReader::takePen(xlsPen* pen)
{
    if (pen != m_ownedPen.get()) {
        m_ownedPen.reset();
    }
    m_pen = pen;
}

void xlsBifChartReader::takeBrush(xlsBrush* brush)
{
    if (brush != m_ownedBrush.get()) {
        m_ownedBrush.reset();
    }
    m_brush = brush;
}

void xlsBifChartReader::takeMarker(xlsMarker* marker)
{
    if (marker != m_ownedMarker.get()) {
        m_ownedMarker.reset();
    }
    m_marker = marker;
}

int xlsBifChartReader::colourOf(int icv, int32_t rgb, int fallback, bool addMissing) const
{
    if (m_chart.isExcel97()) {
        return records::fixIcv(icv, fallback);
    }
    xlsPalette* palette = m_chart.palette();
    if (palette == nullptr) {
        return fallback;
    }
    return addMissing ? palette->AddRGBColor(rgb, 1) : palette->getNearestPaletteIndex(rgb, -1, false);
}

void xlsBifChartReader::fanOutPen()
{
    if (m_scope == Scope::kSeriesFormat && m_series != nullptr) {
        m_series->setPen(m_pen);
    } else if (m_scope == Scope::kGroupDefault) {
        for (xlsBifSeries* series : m_connected) {
            series->checkPen(m_pen, m_group);
        }
    }
}

void xlsBifChartReader::fanOutBrush()
{
    if (m_scope == Scope::kSeriesFormat && m_series != nullptr) {
        m_series->setBrush(m_brush);
    } else if (m_scope == Scope::kGroupDefault) {
        for (xlsBifSeries* series : m_connected) {
            series->checkBrush(m_brush, m_group);
        }
    }
}

void xlsBifChartReader::readLineFormat()
{
    const auto line = records::LineFormat::read(*m_in);
    if (m_pen == nullptr) {
        return;
    }
    if (line.isAuto()) {
        m_pen->setAuto(true);
    } else {
        const int style = records::fixLineStyle(line.lns);
        const int colour = colourOf(line.icv, line.rgb, 0, true);
        m_pen->set(style, colour, records::fixLineWeight(line.we), false);
        if (style >= 10 && style <= 12) {
            m_pen->setDashStyle(1);
        }
    }
    fanOutPen();
}

xlsBackDrop* xlsBifChartReader::sideArea(bool valueSide)
{
    xlsPlot* plot = m_chart.plot();
    xlsBackDrop*& area = valueSide ? plot->valueSideArea : plot->categorySideArea;
    if (area == nullptr) {
        area = new xlsBackDrop();
    }
    return area;
}

void xlsBifChartReader::readAreaFormat()
{
    const auto area = records::AreaFormat::read(*m_in);
    if (!m_chart.isExcel97() && m_axis != nullptr && m_pen == m_axis->getPen()) {
        // Excel 5 gives the walls' and floor's fill after an axis line.
        xlsPlot* plot = m_chart.plot();
        xlsBackDrop* side = nullptr;
        if (m_axis == static_cast<xlsAxis*>(plot->getXAxis())) {
            side = sideArea(true);
        } else if (m_axis == static_cast<xlsAxis*>(plot->getYAxis(0)) || m_axis == static_cast<xlsAxis*>(plot->zAxis)) {
            side = sideArea(false);
        }
        takeBrush(side != nullptr ? side->getBrush() : nullptr);
        if (m_axis->majorGrid != nullptr) {
            m_axis->majorGrid->getPen()->setStyle(xlsPen::kNoLine);
        }
    }
    if (m_brush == nullptr) {
        return;
    }
    m_brush->setRGBColors(area.rgbFore, area.rgbBack, area.icvFore, area.icvBack);
    if (area.isAuto()) {
        m_brush->setAuto(true);
    } else {
        m_brush->set(area.fls, colourOf(area.icvFore, area.rgbFore, 1, true),
                     colourOf(area.icvBack, area.rgbBack, 0, true), false);
    }
    m_brush->switchPattern();
    fanOutBrush();
}

void xlsBifChartReader::readMarkerFormat()
{
    const auto mark = records::MarkerFormat::read(*m_in);
    if (m_marker == nullptr) {
        return;
    }
    m_marker->set(colourOf(mark.icvFore, mark.rgbFore, 0, false), colourOf(mark.icvBack, mark.rgbBack, 1, false),
                  mark.miSize, static_cast<int16_t>(mark.imk), mark.isAuto(), mark.noBorder(), mark.noFill());
    if (m_scope == Scope::kSeriesFormat && m_series != nullptr) {
        m_series->setMarkers(m_marker);
    } else if (m_scope == Scope::kGroupDefault) {
        for (xlsBifSeries* series : m_connected) {
            series->checkMarkers(m_marker, m_group);
        }
    }
}

void xlsBifChartReader::readPieFormat()
{
    const int explosion = records::Word::read(*m_in).value;
    if (m_scope == Scope::kSeriesFormat && m_series != nullptr) {
        m_series->setExplosion(explosion);
    } else if (m_scope == Scope::kGroupDefault) {
        for (xlsBifSeries* series : m_connected) {
            series->checkExplosion(explosion, m_group);
        }
    } else if (m_point != nullptr) {
        m_point->setExplosion(explosion);
        m_point = nullptr;
    }
}

void xlsBifChartReader::readAttachedLabel()
{
    const int flags = records::fixAttachedLabel(records::Word::read(*m_in).value);
    if (m_scope == Scope::kSeriesFormat && m_series != nullptr) {
        m_series->setAttachedLabels(flags);
    } else if (m_scope == Scope::kGroupDefault) {
        for (xlsBifSeries* series : m_connected) {
            series->checkAttachedLabels(flags, m_group);
        }
    }
}

void xlsBifChartReader::readSerFmt()
{
    const auto format = records::SerFmt::read(*m_in);
    if (m_scope == Scope::kSeriesFormat && m_series != nullptr && m_series->series() != nullptr) {
        m_series->series()->smoothing = static_cast<int16_t>(format.lineStyle());
    }
}

void xlsBifChartReader::readGelFrame()
{
    m_chart.plot()->hasFillEffects = true;
    xlsBrush* brush = m_brush;
    if (brush == nullptr && m_text != nullptr) {
        brush = m_text->getBrush();
    }
    if (brush == nullptr) {
        return;
    }
    if (m_objectReader == nullptr) {
        m_objectReader = std::make_unique<xlsBifObjectReader>(m_in, m_chart.object()->getSheet());
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(m_in->remaining()));
    m_in->Read(bytes.data(), static_cast<int>(bytes.size()));
    m_objectReader->readGelFrame(bytes.data(), static_cast<int>(bytes.size()), m_in->getBook());
    m_objectReader->getBrush(brush, true);
    fanOutBrush();
}

void xlsBifChartReader::readSerToCrt()
{
    const int group = records::Word::read(*m_in).value;
    if (m_series != nullptr && m_series->series() != nullptr && !m_series->isConnected() &&
        m_series->connect(group, static_cast<int>(m_connected.size()))) {
        m_connected.push_back(m_series);
    }
    m_seriesDone = true;
}

void xlsBifChartReader::readSerParent()
{
    const int number = records::Word::read(*m_in).value;
    xlsSeries* series = m_series != nullptr ? m_series->series() : nullptr;
    if (series == nullptr) {
        return;
    }
    series->isTrendLine = true;
    series->parentIndex = number - 1;
    xlsPlot* plot = m_chart.plot();
    series->parent = number >= 1 && number <= plot->getSeriesCount() ? plot->findSeries(number - 1) : nullptr;
}

void xlsBifChartReader::readSerAuxTrend()
{
    const auto trend = records::SerAuxTrend::read(*m_in);
    xlsSeries* series = m_series != nullptr ? m_series->series() : nullptr;
    if (series == nullptr) {
        return;
    }
    series->trendKind = static_cast<uint8_t>(trend.regt);
    series->trendOrder = static_cast<uint8_t>(trend.ordUser);
    series->trendShowEquation = trend.equation;
    series->trendShowRSquared = trend.rSquared;
    series->trendForward = trend.forecast;
    series->trendBackward = trend.backcast;
    if (!m_series->isConnected() && m_series->connect(-1, static_cast<int>(m_connected.size()))) {
        m_connected.push_back(m_series);
    }
    m_seriesDone = true;
}

void xlsBifChartReader::readLegendException()
{
    const auto exception = records::LegendException::read(*m_in);
    xlsPlot* plot = m_chart.plot();
    const int count = plot->getOrderedSeriesCount();
    xlsSeries* series = count > 0 ? plot->getOrderedSeries(count - 1) : nullptr;
    if (series == nullptr) {
        return;
    }
    auto* entry = new _LegendException();
    entry->entry = static_cast<int16_t>(exception.iss);
    entry->flags = static_cast<uint16_t>(exception.grbit);
    series->legendExceptions.push_back(entry);
    if (exception.ownLabel()) {
        entry->label = new xlsDataLabel(m_chart.chart(), series);
        m_text = entry->label;
        xlsDataPoint* point = series->findDataPoint(exception.iss);
        if (m_connected.size() == 1 && point != nullptr) {
            entry->label->getBrush()->TqCopy(point->getBackDrop()->getBrush());
            entry->label->getPen()->TqCopy(point->getBackDrop()->getPen());
        }
    }
    m_textDone = true;
}

void xlsBifChartReader::readLiteral(bool label)
{
    const auto literal = records::Literal::read(*m_in, label);
    xlsShapeChart* object = m_chart.object();
    // The column names a series of the chart object and the row a point: anything else is
    // not this chart's.
    if (object->getSeriesData(literal.column) == nullptr || !validPointIndex(literal.row)) {
        return;
    }
    auto store = [&](int part, bool text) {
        Literals& values = m_literals[{literal.column, part}];
        values.texts = values.texts || text;
        if (text) {
            values.text[literal.row] = literal.text;
        } else {
            values.number[literal.row] = literal.number;
        }
    };
    if (label) {
        if (m_literalKind == xlsSeriesPart::kCategories) {
            store(xlsSeriesPart::kCategories, true);
            object->setCachedCategories(true, object->isCachedCategoriesNumeric());
        }
        return;
    }
    if (m_literalBubbleSizes && m_chart.chart()->getChartType() == xlsChartType::kBubble) {
        store(xlsSeriesPart::kBubbleSizes, false);
        return;
    }
    if (literal.number == 0.0 ||
        (m_literalKind != xlsSeriesPart::kValues && m_literalKind != xlsSeriesPart::kCategories)) {
        return;
    }
    store(m_literalKind, false);
    if (m_literalKind == xlsSeriesPart::kCategories) {
        object->setCachedCategories(true, true);
    }
    object->setUseCachedValues(true);
}

void xlsBifChartReader::storeLiterals()
{
    xlsShapeChart* object = m_chart.object();
    int64_t budget = kMostLiteralValues;
    for (auto& [where, literals] : m_literals) {
        xlsSeriesData* data = object->getSeriesData(where.first);
        xlsCalValue* value = data != nullptr ? data->getCalValue(where.second) : nullptr;
        if (value == nullptr) {
            continue;
        }
        int count = 0;
        for (const auto& [row, number] : literals.number) {
            count = std::max(count, row + 1);
        }
        for (const auto& [row, text] : literals.text) {
            count = std::max(count, row + 1);
        }
        if (count > budget) {
            continue;
        }
        budget -= count;
        std::vector<std::unique_ptr<xlsValue>> values(static_cast<size_t>(count));
        for (auto& made : values) {
            made = std::make_unique<xlsValue>();
            made->setEmpty();
        }
        for (const auto& [row, number] : literals.number) {
            values[static_cast<size_t>(row)]->setValue(number);
        }
        for (const auto& [row, text] : literals.text) {
            values[static_cast<size_t>(row)]->setText(text);
        }
        value->setCachedArray(std::move(values), literals.texts);
    }
    m_literals.clear();
}
