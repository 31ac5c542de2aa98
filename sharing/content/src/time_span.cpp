#include "content/time_span.h"

#include <chrono>
#include <cstdio>

namespace Vexel {

namespace {
constexpr int kMinute = 60;
constexpr int kHour = 3600;
constexpr int kDay = 86400;

std::string DateSince2010(int seconds)
{
    using namespace std::chrono;
    const sys_days epoch = year{2010} / January / 1;
    const year_month_day day{floor<days>(epoch + std::chrono::seconds{seconds})};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}
}  // namespace

TimeSpanText TimeSpanOf(int now, int timestamp)
{
    if (timestamp < 0) {
        return {};
    }
    const long long age = static_cast<long long>(now) - timestamp;
    if (age <= 2 * kMinute - 1) {
        return {"IDS_ALM_BODY_1_MIN", -1, ""};
    }
    if (age <= kHour - 1) {
        return {"IDS_ALM_BODY_PD_MIN", static_cast<int>(age / kMinute), ""};
    }
    if (age < 2 * kHour) {
        return {"IDS_COM_BODY_1_HOUR", -1, ""};
    }
    if (age <= kDay - 1) {
        return {"IDS_MA_BODY_PD_HOURS", static_cast<int>(age / kHour), ""};
    }
    if (age <= 2 * kDay - 1) {
        return {"IDS_LBS_BODY_1_DAY", -1, ""};
    }
    if (age <= 30 * kDay - 1) {
        return {"IDS_LBS_BODY_PD_DAYS", static_cast<int>(age / kDay), ""};
    }
    return {"", -1, DateSince2010(timestamp)};
}

std::string FillCount(const std::string& resourceText, int count)
{
    std::string text = resourceText;
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(count));
    }
    return text;
}

}  // namespace Vexel
