#include "sheetchart/xls_chart_locale.h"

namespace {
int g_locale = 0;
}

int xlsChartLocale::get() { return g_locale; }

void xlsChartLocale::set(int locale) { g_locale = locale; }
