// The engine locale the chart texts follow (1 Korean, 0 every other); the default names of
// series and titles change with it. Set by the frame when the platform reports its locale.
#pragma once

namespace xlsChartLocale {
constexpr int kKorean = 1;
int get();
void set(int locale);
inline bool isKorean() { return get() == kKorean; }
}  // namespace xlsChartLocale
