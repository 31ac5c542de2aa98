#pragma once

// Kwd::Locales: locales, time zones and their rules.
#include "kwd/locales/date_formatter.h"
#include "kwd/locales/locale.h"
#include "kwd/locales/number_formatter.h"
#include "kwd/locales/time_rule.h"
#include "kwd/locales/time_zone.h"
