// The chart wizard's commands: a chart inserted from a data range or the selected chart
// changed, and what the wizard is told of the selected chart (its type and flags in the
// wizard's terms, its linked range, titles and legend).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "chart_wizard_terms.h"
#include "dialog_text.h"
#include "ebase/tq_text.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_plot.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_trange.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetchart/xls_series.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_range_parser.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_group.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_object_host.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kChartObject = 5;
constexpr int kUndoChartChanged = 0x2200013;
// A snapshot of the sheet's objects taken before the chart goes in, which undo puts back.
constexpr int kUndoObjectInserted = 0x2200019;

// The one selected object when it is a chart, else null.
xlsShapeChart* SelectedChart(const xlsSelection* selection)
{
    return selection != nullptr && selection->getObjectCount() == 1
               ? dynamic_cast<xlsShapeChart*>(selection->getObject(0))
               : nullptr;
}

// The plot's series made to follow the series the data source now holds: a series left
// without data goes, data without a series gets a new one at the end of the drawing order.
// A series the plot refuses a slot for is freed.
void SeriesFollowData(xlsPlot* plot, xlsDataSource* source)
{
    const int count = source->getSeriesCount();
    plot->setSeriesCount(count);
    for (int i = 0; i < count; ++i) {
        if (plot->findSeries(i) != nullptr) {
            continue;
        }
        std::unique_ptr<xlsSeries> series(plot->createSeries(i));
        if (plot->setSeries(series.get(), i)) {
            plot->setOrderedSeries(series.get(), plot->getOrderedSeriesCount());
            series.release();
        }
    }
}

// The text as UTF-8 into the field, whose last byte stays 0.
void ToField(const BString& text, char (&field)[94])
{
    std::memset(field, 0, sizeof field);
    FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(text.unicode()), static_cast<int>(text.length()), field,
                         static_cast<int>(sizeof field) - 1);
    field[sizeof field - 1] = '\0';
}

}  // namespace

int xlsFrame::GetChartInfo(Painter* /*painter*/, _tagGUISHEETINSERTCHARTINFO* info)
{
    xlsShapeChart* shape = SelectedChart(CommandSelection());
    xlsChartChart* chart = shape != nullptr ? shape->getChart() : nullptr;
    if (info == nullptr || chart == nullptr) {
        return 0;
    }
    const xlsPlot* plot = chart->getPlot();
    info->chartType = chart_wizard::WizardType(chart->getChartType());
    info->stacked = plot->stacked ? 1 : 0;
    info->percent = plot->percent ? 1 : 0;
    info->clustered = plot->view3D.clustered ? 1 : 0;
    info->is3D = plot->is3D ? 1 : 0;
    xlsTRange range;
    const bool linked = !shape->getLinkRange(range).isEmpty();
    info->linkRange = linked ? _tagFENNIKRANGE{range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2()}
                             : _tagFENNIKRANGE{-1, -1, -1, -1};
    info->seriesInColumns = linked ? (shape->isSeriesInRows() ? 0 : 1) : -1;
    ToField(chart->getTitle()->getText(), info->title);
    const xlsAxis* x = plot->getXAxis();
    const xlsAxis* y = plot->getYAxisCount() > 0 ? plot->getYAxis(0) : nullptr;
    ToField(x != nullptr ? x->getTitle() : BString(), info->xTitle);
    ToField(y != nullptr ? y->getTitle() : BString(), info->yTitle);
    const xlsLegend* legend = chart->getLegend();
    const int16_t placement = legend->getPlacement();
    info->legend = legend->isVisible() ? chart_wizard::WizardLegend(placement) : 0;
    return 1;
}

int xlsFrame::OnInsertChart(_tagSHEETCHARTEVENTTYPE* record)
{
    if (record == nullptr) {
        return 0;
    }
    if (SheetProtected()) {
        return kProtected;
    }
    if (!TakeChartRequest(*record)) {
        return kNoMemory;
    }
    const bool modify = SelectedChart(CommandSelection()) != nullptr;
    if (!modify) {
        ProposeChartRange();
    }
    // The wizard answered for itself: a range still being picked is let go.
    if (m_sheetController != nullptr) {
        m_sheetController->endChartEdit();
    }
    return CreateChart(modify ? 1 : 0);
}

bool xlsFrame::TakeChartRequest(const _tagSHEETCHARTEVENTTYPE& record)
{
    // A title the heap refused would give the chart no title, reported as made: the request
    // is refused whole, the last one kept.
    const NullRefusalWatch refusals;
    BString title = DialogText(record.title);
    BString xTitle = DialogText(record.xTitle);
    BString yTitle = DialogText(record.yTitle);
    if (refusals.refused()) {
        return false;
    }
    m_chartTitle = title;
    m_chartXTitle = xTitle;
    m_chartYTitle = yTitle;
    m_chartType = record.chartType;
    m_chartRange = record.range;
    m_chartSeriesBy = record.seriesBy;
    m_chartLegend = record.legend;
    m_chartStyle = record.style;
    m_chartStacked = record.stacked;
    m_chartPercent = record.percent;
    m_chartClustered = record.clustered;
    return true;
}

int xlsFrame::OnPickChartRange(_tagSHEETCHARTEVENTTYPE* record)
{
    if (record == nullptr || m_sheetController == nullptr || sheet() == nullptr) {
        return 0;
    }
    if (SheetProtected()) {
        return kProtected;
    }
    if (m_sheetController->isEditing() && !m_sheetController->isEditingChart()) {
        OnEndEdit(nullptr, false, true);
    }
    m_sheetController->endChartEdit();
    if (!TakeChartRequest(*record)) {
        return kNoMemory;
    }
    // The pick starts from the range asked for, else from the selection's.
    xlsTRange range(m_chartRange.row1, m_chartRange.col1, m_chartRange.row2, m_chartRange.col2);
    const xlsSelection* selection = CommandSelection();
    if (range.getRow1() < 0 && selection != nullptr && selection->getRangeCount() > 0) {
        range = selection->getRange(selection->getRangeCount() - 1);
    }
    if (range.getRow1() < 0) {
        return 0;
    }
    xlsCharBuffer text;
    xlsBook::formatRange(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), true, true, true, true,
                         false, text);
    const NullRefusalWatch refusals;
    const BString start = text.toString();
    if (refusals.refused()) {
        return kNoMemory;
    }
    if (!m_sheetController->startChartEdit(start)) {
        return 0;
    }
    MarkViewForRepaint();
    return 1;
}

int xlsFrame::EndChartRangePick(bool cancel)
{
    const BString picked = m_sheetController->endChartEdit();
    MarkViewForRepaint();
    if (cancel) {
        return 1;
    }
    _tagFENNIKRANGE range{};
    if (!PickedChartRange(picked, &range)) {
        return 0;
    }
    m_chartRange = range;
    return CreateChart(0);
}

bool xlsFrame::PickedChartRange(const BString& text, _tagFENNIKRANGE* range) const
{
    // A qualifier may only name the sheet the chart goes on: the chart links cells of its own
    // sheet.
    const int bang = text.findRev(BChar('!'));
    if (bang >= 0) {
        BString qualifier = text.left(static_cast<uint32_t>(bang));
        if (qualifier.length() >= 2 && qualifier.at(0) == BChar('\'') &&
            qualifier.at(qualifier.length() - 1) == BChar('\'')) {
            qualifier = qualifier.mid(1).left(qualifier.length() - 2);
        }
        if (!xlsCharBuffer(qualifier).equalsIgnoreCase(sheet()->getName())) {
            return false;
        }
    }
    xlsStringParser parser;
    parser.set(text.mid(static_cast<uint32_t>(bang + 1)));
    parser.clipWhiteSpace();
    xlsRangeParser corners;
    if (!corners.cvtRange(&parser, true)) {
        return false;
    }
    parser.clipWhiteSpace();
    if (!parser.atEnd()) {
        return false;
    }
    *range = {corners.getRow1(), corners.getCol1(), corners.getRow2(), corners.getCol2()};
    return true;
}

void xlsFrame::ProposeChartRange()
{
    const xlsTRange asked(m_chartRange.row1, m_chartRange.col1, m_chartRange.row2, m_chartRange.col2);
    const xlsMergedCells* merged =
        sheet() != nullptr ? sheet()->getMergedCells(asked.getRow1(), asked.getCol1()) : nullptr;
    const bool oneArea = asked.isSingleCell() || (merged != nullptr && merged->equals(asked));
    if (!oneArea && !asked.isWholeCols() && !asked.isWholeRows()) {
        return;
    }
    _tagFENNIKRANGE found{};
    if (GetSortRange(&found, oneArea ? 1 : 0) == 1) {
        m_chartRange = found;
        m_sortRange.reset();
    } else if (merged != nullptr) {
        m_chartRange = {merged->getRow1(), merged->getCol1(), merged->getRow1(), merged->getCol1()};
    }
}

int xlsFrame::CreateChart(char modifySelected)
{
    xlsSheet* current = sheet();
    if (current == nullptr || m_sheetController == nullptr || !chart_wizard::Creates(m_chartType)) {
        return 0;
    }
    xlsShapeChart* shape = nullptr;
    if (modifySelected != 0) {
        shape = SelectedChart(CommandSelection());
        if (shape == nullptr) {
            return 0;
        }
        if (beginRecord(kUndoChartChanged) == Record::kRefused) {
            return kNoMemory;
        }
    } else {
        if (beginRecord(kUndoObjectInserted) == Record::kRefused) {
            return kNoMemory;
        }
        xlsGRObject* made = current->createObj(kChartObject);
        shape = dynamic_cast<xlsShapeChart*>(made);
        if (shape == nullptr) {
            // No id left, or no chart class registered.
            current->getObjList()->remove(made);
            DropNewestEdit();
            return 0;
        }
    }
    // A new chart that cannot be made whole goes again, never shown (not only marked deleted),
    // with the record that held its place; a chart the heap stopped partway through its change
    // gets its saved copy back.
    const NullRefusalWatch refusals;
    const auto refuse = [&] {
        if (modifySelected == 0) {
            current->getObjList()->remove(shape);
            DropNewestEdit();
        } else if (refusals.refused()) {
            TakeBackNewestRecord();
        } else {
            DropNewestEdit();
        }
        return refusals.refused() ? kNoMemory : 0;
    };
    BString link;
    if (modifySelected != 0) {
        xlsTRange linked;
        link = shape->getLinkRange(linked);
    } else {
        const xlsTRange range(m_chartRange.row1, m_chartRange.col1, m_chartRange.row2, m_chartRange.col2);
        const std::unique_ptr<xlsFormula> formula = shape->range2Formula(range, true);
        link = formula != nullptr ? shape->getFormulaString(formula.get(), xlsSeriesData::kFileSyntax) : BString();
    }
    if (link.isEmpty() || shape->setLinkRange(link, m_chartSeriesBy != 1) == 0) {
        return refuse();
    }
    xlsChartChart* chart = shape->getChart();
    SeriesFollowData(chart->getPlot(), shape);
    const int16_t oldType = chart->getChartType();
    if (modifySelected != 0) {
        ChangeChartType(oldType, chart);
    }
    ApplyChartType(chart, modifySelected != 0, oldType);
    if (modifySelected == 0 && !PlaceNewChart(shape)) {
        return refuse();
    }
    if (refusals.refused()) {
        return refuse();
    }
    shape->invalidate();
    AfterCommand(false);
    return 1;
}

bool xlsFrame::PlaceNewChart(xlsGRObject* object)
{
    const xlsViewBounds screen = ScreenBounds();
    const int32_t left = screen.width / 8;
    const int32_t right = screen.width - left;
    const auto height = static_cast<int32_t>((right - left) * 0.75);
    const int32_t top = (screen.height - height) / 2;
    const int32_t bottom = screen.height - top;
    const int32_t dx = getHdrPos(0, 0) / 2;
    const int32_t dy = getHdrPos(1, 0) / 2;
    xlsSSObjectHost host(m_sheetController.get());
    if (object->createNewChart(&host, screen.width, screen.height) == 0) {
        return false;
    }
    object->move(&host, BRect(left + dx, top + dy, right + dx, bottom + dy));
    return true;
}
