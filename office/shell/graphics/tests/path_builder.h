// Polyline paths of the vector engine written in pixels.
#pragma once

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "shell_graphics/p2e_path.h"

namespace raster_testing {

inline p2eFixed Fx(double v) { return static_cast<p2eFixed>(std::llround(v * 65536.0)); }

class PathBuilder {
public:
    PathBuilder& Move(double x, double y, bool open = false)
    {
        elements_.push_back({open ? kPathMoveOpen : kPathMoveClosed, Fx(x), Fx(y)});
        return *this;
    }
    PathBuilder& Line(double x, double y)
    {
        elements_.push_back({kPathLineTo, Fx(x), Fx(y)});
        return *this;
    }
    // A closed polygon: a move-to, line-tos and the line back to the first point.
    PathBuilder& Polygon(std::initializer_list<std::pair<double, double>> points)
    {
        return Polygon(std::vector<std::pair<double, double>>(points));
    }
    PathBuilder& Polygon(const std::vector<std::pair<double, double>>& points)
    {
        Move(points.front().first, points.front().second);
        for (size_t i = 1; i < points.size(); ++i) {
            Line(points[i].first, points[i].second);
        }
        return Line(points.front().first, points.front().second);
    }
    // The path ended by its end element.
    std::vector<tq_tagPATH> Path() const
    {
        std::vector<tq_tagPATH> out = elements_;
        out.push_back({kPathEnd, 0, 0});
        return out;
    }

private:
    std::vector<tq_tagPATH> elements_;
};

}  // namespace raster_testing
