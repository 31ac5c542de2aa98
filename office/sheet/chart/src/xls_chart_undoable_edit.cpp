#include "sheetchart/xls_chart_undoable_edit.h"

#include "sheetchart/xls_chart_chart.h"

std::unique_ptr<xlsChartChart> xlsChartUndoableEdit::copyOf(const xlsChartChart* chart)
{
    // The same parts as the live chart: made for its sheet, reading its data source.
    auto copy = std::make_unique<xlsChartChart>();
    copy->CreateInit(chart->getSheet());
    copy->setOOXMLBook(chart->isOOXMLBook());
    copy->dataSource = chart->getDataSource();
    copy->copy(chart);
    return copy;
}

xlsChartUndoableEdit::xlsChartUndoableEdit(xlsChartChart* chart, const BString& name)
    : chart(chart), snapshot(copyOf(chart)), name(name)
{}

xlsChartUndoableEdit::~xlsChartUndoableEdit() = default;

void xlsChartUndoableEdit::swap()
{
    if (chart == nullptr || snapshot == nullptr) {
        return;
    }
    std::unique_ptr<xlsChartChart> live = copyOf(chart);
    chart->copy(snapshot.get());
    snapshot->copy(live.get());
}

void xlsChartUndoableEdit::die()
{
    snapshot.reset();
    chart = nullptr;
}
