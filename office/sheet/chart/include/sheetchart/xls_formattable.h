// What the format editor asks of a chart element: its format as a new record.
#pragma once

class xlsChartFormat;

class xlsFormattable {
public:
    virtual ~xlsFormattable() = default;
    // A new record the caller owns; null for an element without a format.
    virtual xlsChartFormat* getFormat() { return nullptr; }
};
