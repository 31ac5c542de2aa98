// What the diagram layout tests share: the non-finite values a file can write as factors.
#pragma once

#include <limits>

namespace smartart_testing {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace smartart_testing
