// The graphs of an exported viewer page with their formats' pens, for comparing what the
// export drew.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

class KDWDoc;
class KDWPage;

namespace wordproc_testing {

struct Graph {
    int kind;
    int32_t x, y, w, h;
    int penWidth;
    int penType;
    int32_t penColor;
    int32_t fillColor;
    bool operator==(const Graph& o) const
    {
        return kind == o.kind && x == o.x && y == o.y && w == o.w && h == o.h && penWidth == o.penWidth &&
               penType == o.penType && penColor == o.penColor && fillColor == o.fillColor;
    }
};

std::ostream& operator<<(std::ostream& out, const Graph& g);
std::vector<Graph> GraphsOf(const KDWDoc& doc, const KDWPage& page);

}  // namespace wordproc_testing
