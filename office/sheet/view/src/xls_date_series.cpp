// Dates that step by whole months or years: the series continues by calendar months, the
// day of the month kept (cut to the month's last day where it has fewer), or on month ends
// when every source date is one, as a user of a spreadsheet expects of 15 January and 15
// February, of 31 January and 29 February, or of one date a year. Other dates step by their
// difference in days, which the sheet's numeric fill does.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_date_time.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_action.h"

namespace {

struct CalendarDate {
    int year;
    int month;  // 1 to 12
    int day;
};

bool ToCalendar(double serial, CalendarDate* date)
{
    xlsDateTime fields;
    if (serial != std::floor(serial) || !fields.numberToDate(serial)) {
        return false;
    }
    *date = {fields.m_year, fields.m_month, fields.m_day};
    return true;
}

bool IsMonthEnd(const CalendarDate& date) { return date.day == xlsDateTime::getDaysInMonth(date.month, date.year); }

// The date `months` calendar months from the first: on its day of the month, cut to the
// month's last day, or on the month's last day when the series runs over month ends.
bool MonthsFrom(const CalendarDate& first, int64_t months, bool monthEnds, double* serial)
{
    const int64_t index = int64_t{first.year} * 12 + (first.month - 1) + months;
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    if (index < 0 || year < 1900 || year > 9999) {
        return false;
    }
    const int last = xlsDateTime::getDaysInMonth(month, year);
    xlsDateTime fields;
    fields.setDate(month, monthEnds ? last : std::min(first.day, last), year);
    if (!fields.dateToNumber()) {
        return false;
    }
    *serial = fields.m_serial;
    return true;
}

// The step in months of a line of dates equally many months apart, all on one day of the
// month or all on month ends; 0 when the line is no such series.
int MonthStep(const std::vector<CalendarDate>& line, bool* monthEnds)
{
    if (line.size() < 2) {
        return 0;
    }
    *monthEnds = std::all_of(line.begin(), line.end(), IsMonthEnd);
    int step = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i].day != line[0].day && !*monthEnds) {
            return 0;
        }
        const int months = (line[i].year - line[i - 1].year) * 12 + (line[i].month - line[i - 1].month);
        if (months == 0 || (i > 1 && months != step)) {
            return 0;
        }
        step = months;
    }
    return step;
}

}  // namespace

bool xlsAction::FillByMonths(xlsSheet* sheet, const xlsTRange& target, const xlsTRange& source, bool increasing)
{
    // The numeric fill has laid out the cells and their formats; the months replace its days
    // on each line (column of a vertical fill, row of a horizontal one) that is a series of
    // months, the others keeping the days.
    const bool down = target.getCol1() == source.getCol1() && target.getCol2() == source.getCol2();
    const int lines = down ? source.getNrCols() : source.getNrRows();
    bool any = false;
    for (int line = 0; line < lines; ++line) {
        any = FillLineByMonths(sheet, target, source, line, down, increasing) || any;
    }
    return any;
}

bool xlsAction::FillLineByMonths(xlsSheet* sheet, const xlsTRange& target, const xlsTRange& source, int line, bool down,
                                 bool increasing)
{
    const int length = down ? source.getNrRows() : source.getNrCols();
    std::vector<CalendarDate> dates;
    for (int i = 0; i < length; ++i) {
        const int row = down ? source.getRow1() + i : source.getRow1() + line;
        const int col = down ? source.getCol1() + line : source.getCol1() + i;
        const xlsCell* cell = sheet->getCell(row, col);
        const xlsValueFormat* format = cell != nullptr ? sheet->getBook()->getValueFormat(cell) : nullptr;
        CalendarDate date{};
        if (cell == nullptr || cell->getType() != xlsValue::kNumber || cell->isFormula() || format == nullptr ||
            format->getType() != kDateValueFormat || !ToCalendar(sheet->getNumber(row, col, false), &date)) {
            return false;
        }
        dates.push_back(date);
    }
    bool monthEnds = false;
    const int step = MonthStep(dates, &monthEnds);
    if (step == 0) {
        return false;
    }
    const int extent = down ? target.getNrRows() : target.getNrCols();
    for (int k = 1; k <= extent; ++k) {
        // Forward the k-th date after the source's last; backward the k-th before its first.
        const int64_t months = increasing ? int64_t{step} * (length - 1 + k) : -int64_t{step} * k;
        const int at = increasing ? k - 1 : extent - k;
        const int row = down ? target.getRow1() + at : target.getRow1() + line;
        const int col = down ? target.getCol1() + line : target.getCol1() + at;
        double serial = 0;
        if (MonthsFrom(dates[0], months, monthEnds, &serial)) {
            sheet->setNumber(row, col, serial);
        }
    }
    return true;
}
