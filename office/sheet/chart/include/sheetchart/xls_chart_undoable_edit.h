// One undo step of a chart window: a copy of the whole chart taken before the change, swapped
// with the live chart on undo and again on redo.
#pragma once

#include <memory>

#include "ebase/bstring.h"
#include "sheetview/xls_undo.h"

class xlsChartChart;

class xlsChartUndoableEdit : public xlsUndoableEdit {
public:
    xlsChartUndoableEdit(xlsChartChart* chart, const BString& name);
    xlsChartUndoableEdit(const xlsChartUndoableEdit&) = delete;
    xlsChartUndoableEdit& operator=(const xlsChartUndoableEdit&) = delete;
    ~xlsChartUndoableEdit() override;
    const char* className() const override { return "xlsChartUndoableEdit"; }

    void swap();
    void undo() override { swap(); }
    void redo() override { swap(); }
    void die() override;
    BString getPresentationName() const override { return name; }
    // A complete chart with the live chart's parts, a copy of it.
    static std::unique_ptr<xlsChartChart> copyOf(const xlsChartChart* chart);

private:
    xlsChartChart* chart;
    std::unique_ptr<xlsChartChart> snapshot;
    BString name;
};
