// The graphs of an exported viewer page with their formats' pens, for comparing what the
// export drew.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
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

// A text line of an exported viewer page: where it starts (its baseline) and its text.
struct ViewerTextLine {
    int32_t x = 0;
    int32_t y = 0;
    std::string text;
};
std::vector<ViewerTextLine> TextLinesOf(const KDWPage& page);

}  // namespace wordproc_testing
