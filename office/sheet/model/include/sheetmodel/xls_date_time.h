// Serial dates of the 1900 date system and their calendar fields, dates and times typed as
// text, and the current date and time. Serial 1 is 1 January 1900, 60 is 29 February 1900
// (1900 counts as a leap year), 0 is day 0 of January 1900; valid serials lie in
// [0, 2958466), 2958465 being 31 December 9999.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_obj.h"

class xlsDateTime : public xlsBaseObj {
public:
    static constexpr double kEndOfSerials = 2958466;

    xlsDateTime() = default;
    explicit xlsDateTime(double serial) : m_serial(serial) {}
    xlsDateTime(const xlsDateTime&) = default;
    xlsDateTime& operator=(const xlsDateTime&) = default;
    void TqCopy(const xlsDateTime& other) { *this = other; }
    const char* className() const override { return "xlsDateTime"; }

    // Every field from the system clock; 26 June 2010, 00:00:00 when it gives no year.
    void getDateTime();
    void getDate();
    void getTime();
    void setDate(int month, int day, int year);
    void setTime(int hour, int minute, int second, int milliseconds);

    static int fixYear(int year) { return year >= 0 && year <= 99 ? year + 1900 : year; }
    static bool isLeapYear(int year);
    static bool isLeapCentury(int century) { return century == 19 || century % 4 == 0; }
    static int getDaysInMonth(int month, int year);
    static bool isValidDate(double serial) { return serial >= 0 && serial < kEndOfSerials; }
    static bool isValidTime(double serial) { return isValidDate(serial); }
    bool isValidDate() const { return isValidDate(m_serial); }
    bool isValidTime() const { return isValidTime(m_serial); }
    static bool hasValidDateComponent(double serial) { return isValidDate(serial); }
    static bool hasValidTimeComponent(double serial) { return isValidTime(serial); }

    // Fields to serial; each stores the serial and answers success.
    bool dateToNumber();
    bool timeToNumber();
    bool dateTimeToNumber();
    // Serial to fields; the precision 1, 2 or 3 keeps tenths, hundredths or thousandths of
    // a second, any other whole seconds.
    bool numberToDate();
    bool numberToTime(int precision);
    bool numberToDateTime(int precision);
    bool numberToDate(double serial);
    bool numberToTime(double serial, int precision);
    bool numberToDateTime(double serial, int precision);

    int getTotalHours() const;
    // In 64 bits: the minutes to 31 December 9999 pass the int range.
    int64_t getTotalMinutes() const;
    double getTotalSeconds() const;
    int getDayOfYear() const;

    // Arranges the typed-date patterns for the locale's date order.
    static void staticInit();
    // Reads a date and/or time typed as text; on success the fields and the serial hold it
    // and `formatCode` (when given) the pattern's format code.
    bool stringToDateTime(const xlsCharBuffer& text, int16_t* formatCode);

    int16_t m_month = 0;
    int16_t m_day = 0;
    int16_t m_weekday = 0;
    int16_t m_year = 0;
    int16_t m_hour = 0;
    int16_t m_hour12 = 0;
    int16_t m_minute = 0;
    int16_t m_second = 0;
    int16_t m_fraction = 0;
    double m_serial = 0;

private:
    bool DateFromSerial();
    bool TimeFromSerial(int precision);
    void FromClock(bool date, bool time);
};
