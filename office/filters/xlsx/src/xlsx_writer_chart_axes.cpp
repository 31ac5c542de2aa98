// The chart part's axes: category, date, value and series axes with their scaling, place,
// grid lines, title, number format, ticks, line, labels and the axis each crosses.
#include <algorithm>
#include <cstdio>
#include <string>

#include "opc/xml_writer.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_scale_fit.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetshapes/xls_shape_chart.h"
#include "xlsx_writer_chart.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Child;

namespace {

// Axis bounds and units: six significant digits, the shorter of fixed and exponent forms.
std::string SixDigits(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

const char* TimeUnit(int code)
{
    static const char* const kUnits[] = {"days", "months", "years"};
    return code >= 0 && code <= 2 ? kUnits[code] : "";
}

// A value of a 100 percent plot is kept in percent and written as a fraction.
double OfPlot(const xlsPlot* plot, double value) { return plot->percent && value > 1 ? value / 100 : value; }

}  // namespace

namespace {

// The axis an id stands for: the category axis for 1111 and 4444, the value axes for 2222
// and 5555, the series axis for 3333.
xlsAxis* AxisOf(const xlsPlot* plot, int id, bool valueAxis)
{
    switch (id) {
        case CXlsxChartWriter::kCategoryAxis:
            // A scatter or bubble chart's X axis is a value axis of the category axis's place.
            return plot->xAxis;
        case CXlsxChartWriter::kSecondCategoryAxis: return plot->xAxis;
        case CXlsxChartWriter::kValueAxis: return plot->getYAxisCount() > 0 ? plot->getYAxis(0) : nullptr;
        case CXlsxChartWriter::kSecondValueAxis:
            if (!valueAxis) {
                return plot->getYAxisCount() > 0 ? plot->getYAxis(0) : nullptr;
            }
            return plot->getYAxisCount() > 1 ? plot->getYAxis(1) : nullptr;
        case CXlsxChartWriter::kSeriesAxis: return plot->zAxis;
        default: return nullptr;
    }
}

xlsCategoryScale* CategoryScale(const xlsPlot* plot)
{
    return plot->xAxis != nullptr ? dynamic_cast<xlsCategoryScale*>(plot->xAxis->getScale()) : nullptr;
}

xlsValueScale* ValueScale(const xlsAxis* axis)
{
    return axis != nullptr ? dynamic_cast<xlsValueScale*>(axis->getScale()) : nullptr;
}

int Partner(int id)
{
    switch (id) {
        case CXlsxChartWriter::kCategoryAxis: return CXlsxChartWriter::kValueAxis;
        case CXlsxChartWriter::kValueAxis: return CXlsxChartWriter::kCategoryAxis;
        case CXlsxChartWriter::kSecondCategoryAxis: return CXlsxChartWriter::kSecondValueAxis;
        case CXlsxChartWriter::kSecondValueAxis: return CXlsxChartWriter::kSecondCategoryAxis;
        default: return CXlsxChartWriter::kNoAxis;
    }
}

}  // namespace

int CXlsxChartWriter::createcatAx(CTqXmlElement* parent, int id)
{
    xlsPlot* p = plot();
    xlsAxis* axis = p != nullptr ? AxisOf(p, id, false) : nullptr;
    CTqXmlElement* element = Child(*xmlWriter, parent, "c:catAx");
    if (axis == nullptr || element == nullptr) {
        return 0;
    }
    createaxId(element, id);
    createscaling(element, 0);
    if (id == kSecondCategoryAxis) {
        createdelete(element);
    }
    createaxPos(element, id, false);
    createmajorGridlines(element, axis);
    createminorGridlines(element, axis);
    createTitle(element, axis->title);
    if (numericCategories) {
        createnumFmt(element, axis, false);
    }
    createmajorTickMark(element, axis);
    createminorTickMark(element, axis);
    createtickLblPos(element, axis);
    createAxSpPr(element, axis);
    if (axis->labelFormat != nullptr && (!axis->autoRotation || axis->getFontIndex() > 4)) {
        createTextProps(element, axis->labelFormat);
    }
    createcrossAx(element, id);
    createcrosses(element, id, false);
    createauto(element);
    createlblAlgn(element);
    createlblOffset(element);
    createTickLblSkip(element, axis);
    createTickMarkSkip(element, axis);
    return 1;
}

int CXlsxChartWriter::createdateAx(CTqXmlElement* parent, int id)
{
    xlsPlot* p = plot();
    xlsAxis* axis = p != nullptr ? AxisOf(p, id, false) : nullptr;
    CTqXmlElement* element = Child(*xmlWriter, parent, "c:dateAx");
    if (axis == nullptr || element == nullptr) {
        return 0;
    }
    createaxId(element, id);
    createscaling(element, id);
    if (id == kSecondCategoryAxis) {
        createdelete(element);
    }
    value(element, "c:axPos", "b");
    createTitle(element, axis->title);
    createnumFmt(element, axis, false);
    createmajorTickMark(element, axis);
    createminorTickMark(element, axis);
    createtickLblPos(element, axis);
    if (axis->labelFormat != nullptr && (!axis->autoRotation || axis->getFontIndex() > 4)) {
        createTextProps(element, axis->labelFormat);
    }
    createcrossAx(element, id);
    value(element, "c:crosses", "autoZero");
    createauto(element);
    createlblOffset(element);
    createBaseTimeUnit(element);
    const xlsCategoryScale* scale = CategoryScale(p);
    // Units the axis chooses itself are left out, as is a unit of none (the format's units
    // are above zero).
    if (scale != nullptr && (scale->dateFlags & xlsCategoryScale::kAutoMajorUnit) == 0 && scale->majorUnit > 0) {
        value(element, "c:majorUnit", scale->majorUnit);
        createMajorTimeUnit(element);
    }
    if (scale != nullptr && (scale->dateFlags & xlsCategoryScale::kAutoMinorUnit) == 0 && scale->minorUnit > 0) {
        value(element, "c:minorUnit", scale->minorUnit);
        createMinorTimeUnit(element);
    }
    return 1;
}

int CXlsxChartWriter::createvalAx(CTqXmlElement* parent, int id)
{
    xlsPlot* p = plot();
    xlsAxis* axis = p != nullptr ? AxisOf(p, id, true) : nullptr;
    CTqXmlElement* element = Child(*xmlWriter, parent, "c:valAx");
    if (axis == nullptr || element == nullptr) {
        return 0;
    }
    createaxId(element, id);
    createscaling(element, axis->isAValueAxis() ? id : 0);
    createaxPos(element, id, true);
    createmajorGridlines(element, axis);
    createminorGridlines(element, axis);
    createTitle(element, axis->title);
    createnumFmt(element, axis, true);
    createmajorTickMark(element, axis);
    createminorTickMark(element, axis);
    createtickLblPos(element, axis);
    createAxSpPr(element, axis);
    if (xlsDataLabel* labels = axis->labelFormat) {
        if (labels->getFontIndex() != axis->getFontIndex() ||
            labels->getFontColorIndex() != axis->getFontColorIndex()) {
            labels->setFontIndex(axis->getFontIndex());
            labels->setFontColorIndex(axis->getFontColorIndex());
        }
        if (!axis->autoRotation || axis->getFontIndex() > 4) {
            createTextProps(element, labels);
        }
    }
    createcrossAx(element, id);
    createcrosses(element, id, true);
    createcrossBetween(element, id);
    if (const xlsValueScale* scale = ValueScale(axis)) {
        if ((scale->flags & xlsScaleFit::kAutoMajor) == 0 && scale->majorUnit > 0) {
            value(element, "c:majorUnit", SixDigits(OfPlot(p, scale->majorUnit)));
        }
        if ((scale->flags & xlsScaleFit::kAutoMinor) == 0 && scale->minorUnit > 0) {
            value(element, "c:minorUnit", SixDigits(OfPlot(p, scale->minorUnit)));
        }
    }
    return 1;
}

int CXlsxChartWriter::createserAx(CTqXmlElement* parent)
{
    xlsPlot* p = plot();
    xlsAxis* axis = p != nullptr ? p->zAxis : nullptr;
    CTqXmlElement* element = Child(*xmlWriter, parent, "c:serAx");
    if (axis == nullptr || element == nullptr) {
        return 0;
    }
    createaxId(element, kSeriesAxis);
    createscaling(element, 0);
    value(element, "c:axPos", "b");
    createmajorTickMark(element, axis);
    createminorTickMark(element, axis);
    createtickLblPos(element, axis);
    // The series axis keeps its line only when its stored line flags say so.
    if ((axis->fileFlags[0] & 1) != 0) {
        CTqXmlElement* shape = Child(*xmlWriter, element, "c:spPr");
        if ((axis->fileFlags[1] & 1) != 0) {
            createAxLine(shape, axis);
        }
    }
    if (axis->labelFormat != nullptr && (!axis->autoRotation || axis->getFontIndex() > 4)) {
        createTextProps(element, axis->labelFormat);
    }
    value(element, "c:crossAx", p->xAxis != nullptr ? kCategoryAxis : kNoAxis);
    value(element, "c:crosses", "autoZero");
    createTickLblSkip(element, axis);
    createTickMarkSkip(element, axis);
    return 1;
}

int CXlsxChartWriter::createscaling(CTqXmlElement* parent, int id)
{
    CTqXmlElement* scaling = Child(*xmlWriter, parent, "c:scaling");
    xlsPlot* p = plot();
    // The axis of the id as the value axes have it, and its scale: a logarithmic scale keeps
    // its base, a reversed one its orientation, or the chart would draw otherwise.
    const xlsAxis* axis = AxisOf(p, id != 0 ? id : kCategoryAxis, id == kValueAxis || id == kSecondValueAxis);
    const xlsScale* own = axis != nullptr ? axis->getScale() : nullptr;
    const auto* logarithmic = dynamic_cast<const xlsValueScale*>(own);
    if (logarithmic != nullptr && logarithmic->logarithmic) {
        value(scaling, "c:logBase", logarithmic->logBase);
    }
    if (value(scaling, "c:orientation", own != nullptr && own->isReverseOrder() ? "maxMin" : "minMax") == nullptr) {
        return 0;
    }
    if ((id == kCategoryAxis || id == kSecondCategoryAxis) && isDateAxis()) {
        // Automatic ends are the categories' first and last dates: written, they would stay
        // where the data ends today.
        const xlsCategoryScale* scale = CategoryScale(p);
        if ((scale->dateFlags & xlsCategoryScale::kAutoMaxDate) == 0) {
            value(scaling, "c:max", scale->maxDate);
        }
        if ((scale->dateFlags & xlsCategoryScale::kAutoMinDate) == 0) {
            value(scaling, "c:min", scale->minDate);
        }
    } else if (id == kValueAxis || id == kSecondValueAxis || id == kCategoryAxis) {
        xlsValueScale* scale = ValueScale(AxisOf(p, id, true));
        if (scale != nullptr && (scale->flags & (xlsScaleFit::kAutoMax | xlsScaleFit::kAutoMin)) !=
                                    (xlsScaleFit::kAutoMax | xlsScaleFit::kAutoMin)) {
            // The fixed ends as the scale draws them.
            scale->validate();
            if ((scale->flags & xlsScaleFit::kAutoMax) == 0) {
                value(scaling, "c:max", SixDigits(OfPlot(p, scale->getMaximum())));
            }
            if ((scale->flags & xlsScaleFit::kAutoMin) == 0) {
                value(scaling, "c:min", SixDigits(OfPlot(p, scale->getMinimum())));
            }
        }
    }
    return 1;
}

int CXlsxChartWriter::createaxPos(CTqXmlElement* parent, int id, bool valueAxis)
{
    const bool vertical = plot()->isVertical();
    const char* side = vertical ? "b" : "l";
    if (valueAxis) {
        if (id == kValueAxis) {
            side = vertical ? "l" : "b";
        } else if (id == kSecondValueAxis) {
            side = "r";
        }
    }
    return value(parent, "c:axPos", side) != nullptr;
}

int CXlsxChartWriter::createdelete(CTqXmlElement* parent) { return value(parent, "c:delete", 1) != nullptr; }

int CXlsxChartWriter::createmajorTickMark(CTqXmlElement* parent, xlsAxis* axis)
{
    static const char* const kMarks[] = {"none", "in", "out", "cross"};
    const int style = axis->majorTick != nullptr ? axis->majorTick->style : 2;
    return style != 2 && style >= 0 && style <= 3 && value(parent, "c:majorTickMark", kMarks[style]) != nullptr;
}

int CXlsxChartWriter::createminorTickMark(CTqXmlElement* parent, xlsAxis* axis)
{
    static const char* const kMarks[] = {"none", "in", "out", "cross"};
    const int style = axis->minorTick != nullptr ? axis->minorTick->style : 0;
    return style != 0 && style >= 0 && style <= 3 && value(parent, "c:minorTickMark", kMarks[style]) != nullptr;
}

int CXlsxChartWriter::createtickLblPos(CTqXmlElement* parent, xlsAxis* axis)
{
    static const char* const kPositions[] = {"none", "low", "high", "nextTo"};
    const int at = axis->labelPosition;
    return at >= 0 && at <= 3 && value(parent, "c:tickLblPos", kPositions[at]) != nullptr;
}

int CXlsxChartWriter::createcrossAx(CTqXmlElement* parent, int id)
{
    const int partner = Partner(id);
    const bool present =
        partner != kNoAxis && AxisOf(plot(), partner, partner == kValueAxis || partner == kSecondValueAxis) != nullptr;
    return value(parent, "c:crossAx", present ? partner : kNoAxis) != nullptr;
}

int CXlsxChartWriter::createcrosses(CTqXmlElement* parent, int id, bool valueAxis)
{
    const xlsPlot* p = plot();
    if (valueAxis && id == kSecondValueAxis) {
        return value(parent, "c:crosses", "max") != nullptr;
    }
    // The partner's scale says where this axis crosses it.
    const xlsAxis* partner = p->xAxis;
    if (!valueAxis) {
        partner = p->getYAxisCount() > 0 ? p->getYAxis(0) : nullptr;
    }
    const xlsScale* scale = partner != nullptr ? partner->getScale() : nullptr;
    const bool atMax = scale != nullptr && (scale->isCrossMax() != scale->isReverseOrder());
    return value(parent, "c:crosses", atMax ? "max" : "autoZero") != nullptr;
}

int CXlsxChartWriter::createcrossBetween(CTqXmlElement* parent, int id)
{
    // The X axis of a scatter or bubble chart has no categories to cross between: its
    // partner crosses at the values themselves.
    const xlsCategoryScale* scale = CategoryScale(plot());
    const bool between = id != kCategoryAxis && scale != nullptr && scale->doCrossBetween();
    return value(parent, "c:crossBetween", between ? "between" : "midCat") != nullptr;
}

int CXlsxChartWriter::createauto(CTqXmlElement* parent) { return value(parent, "c:auto", 1) != nullptr; }

int CXlsxChartWriter::createlblAlgn(CTqXmlElement* parent) { return value(parent, "c:lblAlgn", "ctr") != nullptr; }

int CXlsxChartWriter::createlblOffset(CTqXmlElement* parent) { return value(parent, "c:lblOffset", 100) != nullptr; }

int CXlsxChartWriter::createTickLblSkip(CTqXmlElement* parent, xlsAxis* axis)
{
    const xlsCategoryScale* scale = CategoryScale(plot());
    const int stored = axis->fileFlags[3];
    const int interval = scale != nullptr ? scale->labelInterval : 1;
    if (stored == 0 && interval <= 1) {
        return 0;
    }
    return value(parent, "c:tickLblSkip", std::max(stored, interval)) != nullptr;
}

int CXlsxChartWriter::createTickMarkSkip(CTqXmlElement* parent, xlsAxis* /*axis*/)
{
    const xlsCategoryScale* scale = CategoryScale(plot());
    const int interval = scale != nullptr ? scale->tickInterval : 1;
    return interval > 1 && value(parent, "c:tickMarkSkip", interval) != nullptr;
}

int CXlsxChartWriter::createBaseTimeUnit(CTqXmlElement* parent)
{
    const xlsCategoryScale* scale = CategoryScale(plot());
    return scale != nullptr && value(parent, "c:baseTimeUnit", TimeUnit(scale->baseUnit)) != nullptr;
}

int CXlsxChartWriter::createMajorTimeUnit(CTqXmlElement* parent)
{
    const xlsCategoryScale* scale = CategoryScale(plot());
    return scale != nullptr && value(parent, "c:majorTimeUnit", TimeUnit(scale->majorBase)) != nullptr;
}

int CXlsxChartWriter::createMinorTimeUnit(CTqXmlElement* parent)
{
    const xlsCategoryScale* scale = CategoryScale(plot());
    return scale != nullptr && value(parent, "c:minorTimeUnit", TimeUnit(scale->minorBase)) != nullptr;
}

int CXlsxChartWriter::createnumFmt(CTqXmlElement* parent, xlsAxis* axis, bool valueAxis)
{
    BString code = axis->getValueFormatString(axis->valueFormatIndex);
    if ((code.isEmpty() || code == BString("General")) && valueAxis && axis->isPercent() && axis->isAValueAxis()) {
        code = BString("0%");  // the shares a 100 percent plot's value axis shows
    }
    if (code.isEmpty() && valueAxis) {
        code = BString("General");
    }
    if (code.isEmpty()) {
        return 0;
    }
    return Child(*xmlWriter, parent, "c:numFmt",
                 {{"formatCode", code}, {"sourceLinked", axis->formatLinked ? 1 : 0}}) != nullptr;
}

int CXlsxChartWriter::createmajorGridlines(CTqXmlElement* parent, xlsAxis* axis)
{
    if (axis->majorGrid == nullptr || !axis->majorGrid->isVisible()) {
        return 0;
    }
    CTqXmlElement* lines = Child(*xmlWriter, parent, "c:majorGridlines");
    if (!axis->majorGrid->getPen()->isAuto()) {
        createShapeProps(lines, axis->majorGrid->getPen(), nullptr, nullptr);
    }
    return lines != nullptr;
}

int CXlsxChartWriter::createminorGridlines(CTqXmlElement* parent, xlsAxis* axis)
{
    if (axis->minorGrid == nullptr || !axis->minorGrid->isVisible()) {
        return 0;
    }
    CTqXmlElement* lines = Child(*xmlWriter, parent, "c:minorGridlines");
    if (!axis->minorGrid->getPen()->isAuto()) {
        createShapeProps(lines, axis->minorGrid->getPen(), nullptr, nullptr);
    }
    return lines != nullptr;
}

int CXlsxChartWriter::createAxSpPr(CTqXmlElement* parent, xlsAxis* axis)
{
    return axis->getPen() != nullptr && !axis->getPen()->isAuto() &&
           createShapeProps(parent, axis->getPen(), nullptr, nullptr);
}

int CXlsxChartWriter::createAxLine(CTqXmlElement* shapeProperties, xlsAxis* axis)
{
    return axis->getPen() != nullptr && createLineProps(shapeProperties, axis->getPen());
}
