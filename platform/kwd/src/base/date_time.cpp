#include "kwd/base/date_time.h"

#include <cstdio>

namespace Kwd::Base {

namespace {

constexpr long long kMsPerSecond = 1000;
constexpr long long kMsPerMinute = 60 * kMsPerSecond;
constexpr long long kMsPerHour = 60 * kMsPerMinute;
constexpr long long kMsPerDay = 24 * kMsPerHour;

// Days since 0001-01-01 of a civil date, and back (the era arithmetic of the proleptic
// Gregorian calendar, shifted so that the year starts in March).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468 + 719162;
}

void CivilFromDays(long long days, int& year, int& month, int& day)
{
    long long z = days - 719162 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

const long long kMaxTicks = DaysFromCivil(10000, 1, 1) * kMsPerDay - 1;

}  // namespace

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(days * kMsPerDay + hours * kMsPerHour + minutes * kMsPerMinute + seconds * kMsPerSecond + milliseconds)
{}

int TimeSpan::GetDays() const { return static_cast<int>(ticks_ / kMsPerDay); }
int TimeSpan::GetHours() const { return static_cast<int>(ticks_ % kMsPerDay / kMsPerHour); }
int TimeSpan::GetMinutes() const { return static_cast<int>(ticks_ % kMsPerHour / kMsPerMinute); }
int TimeSpan::GetSeconds() const { return static_cast<int>(ticks_ % kMsPerMinute / kMsPerSecond); }
int TimeSpan::GetMilliseconds() const { return static_cast<int>(ticks_ % kMsPerSecond); }

bool TimeSpan::Equals(const Object& other) const
{
    const auto* span = dynamic_cast<const TimeSpan*>(&other);
    return span != nullptr && span->ticks_ == ticks_;
}

int TimeSpan::GetHashCode() const { return static_cast<int>(ticks_ ^ (ticks_ >> 32)); }

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::GetDaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime DateTime::GetMinValue() { return DateTime(); }

DateTime DateTime::GetMaxValue()
{
    DateTime max;
    max.ticks_ = kMaxTicks;
    return max;
}

result DateTime::SetTicks(long long ticks)
{
    if (ticks < 0 || ticks > kMaxTicks) {
        return Kwd::E_OUT_OF_RANGE;
    }
    ticks_ = ticks;
    return E_SUCCESS;
}

result DateTime::SetValue(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > GetDaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return Kwd::E_OUT_OF_RANGE;
    }
    return SetTicks(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kMsPerDay +
                    hour * kMsPerHour + minute * kMsPerMinute + second * kMsPerSecond + millisecond);
}

result DateTime::SetValue(const TimeSpan& sinceMin) { return SetTicks(sinceMin.GetTicks()); }

result DateTime::SetValue(const DateTime& other)
{
    ticks_ = other.ticks_;
    return E_SUCCESS;
}

DateTime::Fields DateTime::Split() const
{
    Fields f{};
    CivilFromDays(ticks_ / kMsPerDay, f.year, f.month, f.day);
    long long ms = ticks_ % kMsPerDay;
    f.hour = static_cast<int>(ms / kMsPerHour);
    f.minute = static_cast<int>(ms % kMsPerHour / kMsPerMinute);
    f.second = static_cast<int>(ms % kMsPerMinute / kMsPerSecond);
    f.millisecond = static_cast<int>(ms % kMsPerSecond);
    return f;
}

int DateTime::GetYear() const { return Split().year; }
int DateTime::GetMonth() const { return Split().month; }
int DateTime::GetDay() const { return Split().day; }
int DateTime::GetHour() const { return Split().hour; }
int DateTime::GetMinute() const { return Split().minute; }
int DateTime::GetSecond() const { return Split().second; }
int DateTime::GetMillisecond() const { return Split().millisecond; }

// 0001-01-01 was a Monday.
int DateTime::GetDayOfWeek() const { return static_cast<int>((ticks_ / kMsPerDay + 1) % 7) + 1; }

TimeSpan DateTime::GetTimeOfDay() const { return TimeSpan(ticks_ % kMsPerDay); }

result DateTime::Add(const TimeSpan& span) { return SetTicks(ticks_ + span.GetTicks()); }

result DateTime::AddMonths(int months)
{
    Fields f = Split();
    long long total = static_cast<long long>(f.year) * 12 + (f.month - 1) + months;
    int year = static_cast<int>(total / 12);
    int month = static_cast<int>(total % 12) + 1;
    if (total < 0 || year < 1 || year > 9999) {
        return Kwd::E_OUT_OF_RANGE;
    }
    // The day is kept where the target month has it, else the month's last day.
    int day = f.day > GetDaysInMonth(year, month) ? GetDaysInMonth(year, month) : f.day;
    return SetValue(year, month, day, f.hour, f.minute, f.second, f.millisecond);
}

result DateTime::AddYears(int years) { return AddMonths(years * 12); }
result DateTime::AddDays(int days) { return SetTicks(ticks_ + days * kMsPerDay); }
result DateTime::AddHours(int hours) { return SetTicks(ticks_ + hours * kMsPerHour); }
result DateTime::AddMinutes(int minutes) { return SetTicks(ticks_ + minutes * kMsPerMinute); }
result DateTime::AddSeconds(int seconds) { return SetTicks(ticks_ + seconds * kMsPerSecond); }
result DateTime::AddMilliseconds(long long milliseconds) { return SetTicks(ticks_ + milliseconds); }

int DateTime::CompareTo(const DateTime& other) const
{
    return ticks_ < other.ticks_ ? -1 : ticks_ > other.ticks_ ? 1 : 0;
}

bool DateTime::Equals(const Object& other) const
{
    const auto* time = dynamic_cast<const DateTime*>(&other);
    return time != nullptr && time->ticks_ == ticks_;
}

int DateTime::GetHashCode() const { return static_cast<int>(ticks_ ^ (ticks_ >> 32)); }

String DateTime::ToString() const
{
    Fields f = Split();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second, f.millisecond);
    return String(text);
}

result DateTime::Parse(const String& text, DateTime& out)
{
    Fields f{};
    char tail = 0;
    std::string utf8 = text.ToUtf8();
    int n = std::sscanf(utf8.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d%c", &f.year, &f.month, &f.day, &f.hour, &f.minute,
                        &f.second, &f.millisecond, &tail);
    if (n == 6) {
        f.millisecond = 0;
    } else if (n != 7) {
        return Kwd::E_INVALID_FORMAT;
    }
    DateTime parsed;
    result r = parsed.SetValue(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond);
    if (r == E_SUCCESS) {
        out = parsed;
    }
    return r == E_SUCCESS ? E_SUCCESS : Kwd::E_INVALID_FORMAT;
}

}  // namespace Kwd::Base
