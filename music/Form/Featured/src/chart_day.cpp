#include "music/form/chart_day.h"

#include <cstdio>

Kwd::Base::String ChartDayText(const Kwd::Base::DateTime& day, int daysBack)
{
    Kwd::Base::DateTime shown = day;
    shown.AddDays(-daysBack);
    char text[16];
    std::snprintf(text, sizeof(text), "%4d%02d%02d", shown.GetYear(), shown.GetMonth(), shown.GetDay());
    return Kwd::Base::String(text);
}
