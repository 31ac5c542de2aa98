#pragma once

#include <string>

namespace Vexel {

// The relative age of a content as the content lists show it: a string resource id and,
// for the counted forms ("%d min", "%d hours", "%d days"), the count; past 30 days, no id
// but the date as "yyyy-MM-dd". Times are whole seconds since 2010-01-01 00:00.
struct TimeSpanText {
    std::string resourceId;  // empty: `date` holds the text, or nothing is shown
    int count = -1;          // -1: the resource takes no count
    std::string date;
};

TimeSpanText TimeSpanOf(int now, int timestamp);

// The resource's text with its "%d" replaced by the count (a resource is never a format).
std::string FillCount(const std::string& resourceText, int count);

}  // namespace Vexel
