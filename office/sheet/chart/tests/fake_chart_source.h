// A data source of plain rows for the model's tests: each series a name and its Y values
// (X and Z when given), a missing value where a row holds none, and a palette of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_data_source.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_value.h"
#include "sheetmodel/xls_value_format.h"

struct FakeSeries {
    std::string name;
    std::vector<std::optional<double>> ys;
    std::vector<std::optional<double>> xs;
    std::vector<std::optional<double>> zs;
    // Points whose Y values lie in hidden rows.
    std::vector<int> hidden;
    // The cells of a name range over several header rows, empty where a cell is.
    std::vector<std::string> nameCells = {};
};

// Texts compared as 8-bit strings, so that a failure shows them.
inline std::string Text(const BString& text) { return text.latin1() != nullptr ? text.latin1() : ""; }

// A series of Y values alone.
inline FakeSeries FakeRow(const char* name, std::vector<std::optional<double>> ys)
{
    return FakeSeries{name, std::move(ys), {}, {}, {}};
}

class FakeChartSource : public xlsDataSource {
public:
    explicit FakeChartSource(std::vector<FakeSeries> rows, bool ooxmlPalette = false)
        : m_rows(std::move(rows)), m_palette(ooxmlPalette)
    {}

    int getSeriesCount() override { return static_cast<int>(m_rows.size()); }
    int getDataPointCount(int series) override
    {
        return Holds(series) ? static_cast<int>(m_rows[static_cast<size_t>(series)].ys.size()) : 0;
    }
    xlsPalette* getPalette() override { return &m_palette; }
    xlsFont* getFont(int index) override
    {
        return index >= 0 && index < static_cast<int>(fonts.size()) ? fonts[static_cast<size_t>(index)].get() : nullptr;
    }
    xlsValue* getSeriesName(int series) override
    {
        if (!Holds(series) || m_rows[static_cast<size_t>(series)].name.empty()) {
            return nullptr;
        }
        xlsValue* value = Made();
        value->setText(BString(m_rows[static_cast<size_t>(series)].name.c_str()));
        return value;
    }
    xlsValue* getSeriesName(int series, BString& text) override
    {
        text = BString();
        if (!Holds(series) || m_rows[static_cast<size_t>(series)].nameCells.empty()) {
            return getSeriesName(series);
        }
        std::string joined;
        for (const std::string& cell : m_rows[static_cast<size_t>(series)].nameCells) {
            joined += (joined.empty() && &cell == &m_rows[static_cast<size_t>(series)].nameCells[0] ? "" : " ") + cell;
        }
        text = BString(joined.c_str());
        return getSeriesName(series);
    }
    void getData(int series, int point, xlsArray* out) override
    {
        if (!Holds(series)) {
            return;
        }
        const FakeSeries& row = m_rows[static_cast<size_t>(series)];
        const std::vector<std::optional<double>>* parts[] = {&row.ys, &row.xs, &row.zs};
        for (int slot = 0; slot < out->getSize() && slot < 3; ++slot) {
            const auto& values = *parts[slot];
            xlsValue* value = nullptr;
            if (point >= 0 && point < static_cast<int>(values.size()) && values[static_cast<size_t>(point)]) {
                value = Made();
                value->setValue(*values[static_cast<size_t>(point)]);
                for (int h : row.hidden) {
                    value->setFlag(xlsDataPoint::kHiddenValueFlag,
                                   value->getFlag(xlsDataPoint::kHiddenValueFlag) || (slot == 0 && h == point));
                }
            }
            out->setObject(slot, value);
        }
    }

    std::vector<FakeSeries>& rows() { return m_rows; }
    // The workbook's font table.
    std::vector<std::unique_ptr<xlsFont>> fonts;
    // The workbook's number formats.
    std::vector<std::unique_ptr<xlsValueFormat>> formats;
    xlsValueFormat* getValueFormat(int index) override
    {
        return index >= 0 && index < static_cast<int>(formats.size()) ? formats[static_cast<size_t>(index)].get()
                                                                      : nullptr;
    }
    int getValueFormatCount() override { return static_cast<int>(formats.size()); }

private:
    bool Holds(int series) const { return series >= 0 && series < static_cast<int>(m_rows.size()); }
    xlsValue* Made()
    {
        m_values.push_back(std::make_unique<xlsValue>());
        return m_values.back().get();
    }

    std::vector<FakeSeries> m_rows;
    xlsPalette m_palette;
    std::vector<std::unique_ptr<xlsValue>> m_values;
};

// A chart made as the chart object makes it: constructed, created, given its source, init.
class FakeChart {
public:
    explicit FakeChart(std::vector<FakeSeries> rows, int16_t type = xlsChartType::kColumn, bool ooxml = false)
        : source(std::move(rows), ooxml)
    {
        chart.CreateInit(nullptr);
        chart.setOOXMLBook(ooxml);
        chart.setDataSource(&source);
        chart.init();
        chart.setChartType(type);
    }

    FakeChartSource source;
    xlsChartChart chart;
};
