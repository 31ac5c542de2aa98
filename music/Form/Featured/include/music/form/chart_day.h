#pragma once

#include "kwd/base/date_time.h"
#include "kwd/base/string.h"

// A day as the service's chart and release calls take it ("20110301"), `daysBack` days before
// `day`.
Kwd::Base::String ChartDayText(const Kwd::Base::DateTime& day, int daysBack = 0);
