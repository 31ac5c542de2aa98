// What the diagram layout tests share: the non-finite values a file can write as factors, and
// the positions and widths of a list of boxes.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "ooxml/smartart_constraint.h"

namespace smartart_testing {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline std::vector<int32_t> Xs(const std::vector<BCOfficeXConstBox>& boxes)
{
    std::vector<int32_t> xs;
    for (const BCOfficeXConstBox& b : boxes)
        xs.push_back(b.x);
    return xs;
}

inline std::vector<int32_t> Widths(const std::vector<BCOfficeXConstBox>& boxes)
{
    std::vector<int32_t> ws;
    for (const BCOfficeXConstBox& b : boxes)
        ws.push_back(b.w);
    return ws;
}

}  // namespace smartart_testing
