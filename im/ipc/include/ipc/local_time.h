// The engine's time stamps (milliseconds since 1970 UTC, as decimal text) as local date-times.
#pragma once

#include "kwd/base/date_time.h"

namespace Yx::ADAPTER::COMMON {

class GLocalTime {
public:
    static GLocalTime* instance();
    void Reroad() { m_offset = 0; }
    int GetOffset() const { return m_offset; }
    // Leaves `dateTime` unchanged for a stamp under one second (or no number). Seconds are
    // kept in 64 bits, so stamps past 2038 convert too.
    static void GetDateTime(const char* timestamp, Kwd::Base::DateTime& dateTime);

private:
    int m_offset = 0;
};

}  // namespace Yx::ADAPTER::COMMON
