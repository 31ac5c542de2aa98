// A number as the chart shows a value without a format: the workbook group's plain digits,
// else the value's general text.
#pragma once

class xlsFormatBuffer;
class xlsGroup;

void AppendChartNumber(xlsGroup* group, double number, xlsFormatBuffer* buffer);
