// The guides of a preset's table that its outline does not read: the text rectangle, the
// connection sites and the handles the published definition computes beside the outline.
// A row names them as sums of a side of the grid and a guide, so that a test can check where
// they land without knowing how the table reaches them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shapes/kdw_shape.h"

namespace shapes_testing {

// A coordinate: a side or middle of the grid, plus or minus a guide (none: the side alone).
enum class Side : uint8_t { Start, End, Middle };
struct At {
    Side side = Side::Start;
    int guide = -1;
    int sign = 1;
};
constexpr At Guide(int n) { return {Side::Start, n, 1}; }
constexpr At EndLess(int n) { return {Side::End, n, -1}; }
constexpr At Start{Side::Start, -1, 1};
constexpr At End{Side::End, -1, 1};
constexpr At Middle{Side::Middle, -1, 1};

struct Site {
    At x, y;
};

using GivenSet = std::vector<std::pair<int, int32_t>>;

struct GuideRoles {
    int16_t type;
    uint32_t count;               // the row's guide count
    std::vector<int> besides;     // guides the outline does not read
    bool hasText = false;         // a text rectangle of its own
    std::array<At, 4> text = {};  // left, top, right, bottom
    std::vector<Site> sites;      // connection sites that read guides
    std::vector<GivenSet> sets;   // the judge's adjust sets (DrawingML values)
};

inline double ValueAt(KDWShape& s, const At& at, bool vertical)
{
    const double extent = vertical ? s.geometry.height : s.geometry.width;
    const double base = at.side == Side::Start ? 0 : at.side == Side::End ? extent : extent / 2;
    return at.guide < 0 ? base : base + at.sign * s.getEqutionValue(at.guide);
}

// The grid's box widened to every vertex the outline places (a slanted bar may lean out of a
// long box): x0, y0, x1, y1.
inline std::array<double, 4> OutlineBounds(KDWShape& s)
{
    std::array<double, 4> bounds = {0, 0, static_cast<double>(s.geometry.width),
                                    static_cast<double>(s.geometry.height)};
    auto at = [&](int16_t kind, int32_t value, double& out) {
        if (kind == 0) {
            out = value;
            return true;
        }
        if (kind == 1) {
            out = s.getEqutionValue(value);
            return true;
        }
        return false;
    };
    for (uint32_t i = 0; i < s.geometry.vertices.count(); ++i) {
        const _tagShapeVertices& v = *s.geometry.vertices.at(i);
        double x = 0;
        double y = 0;
        if (at(v.xKind, v.x, x) && at(v.yKind, v.y, y)) {
            bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x), std::max(bounds[3], y)};
        }
    }
    return bounds;
}

// The text rectangle is a rectangle inside the grid; every connection site lies on or within
// the outline's bounds (a guide unit of rounding either way).
inline void ExpectRolesInTheBox(KDWShape& s, const GuideRoles& roles)
{
    const double w = s.geometry.width;
    const double h = s.geometry.height;
    constexpr double kSlack = 1;
    if (roles.hasText) {
        const double l = ValueAt(s, roles.text[0], false);
        const double t = ValueAt(s, roles.text[1], true);
        const double r = ValueAt(s, roles.text[2], false);
        const double b = ValueAt(s, roles.text[3], true);
        EXPECT_LE(l, r + kSlack) << "text rectangle turned over";
        EXPECT_LE(t, b + kSlack) << "text rectangle turned over";
        EXPECT_GE(l, -kSlack);
        EXPECT_GE(t, -kSlack);
        EXPECT_LE(r, w + kSlack);
        EXPECT_LE(b, h + kSlack);
    }
    const std::array<double, 4> bounds = OutlineBounds(s);
    for (size_t i = 0; i < roles.sites.size(); ++i) {
        const double x = ValueAt(s, roles.sites[i].x, false);
        const double y = ValueAt(s, roles.sites[i].y, true);
        EXPECT_TRUE(x >= bounds[0] - kSlack && x <= bounds[2] + kSlack && y >= bounds[1] - kSlack &&
                    y <= bounds[3] + kSlack)
            << "connection site " << i << " at " << x << ", " << y << " outside the outline's bounds " << bounds[0]
            << ", " << bounds[1] << " to " << bounds[2] << ", " << bounds[3];
    }
}

// The guides reached from `seeds` through the guides' references (the seeds included).
inline std::vector<bool> GuidesReachedFrom(const KDWShape& s, const std::vector<int64_t>& seeds)
{
    const uint32_t count = s.geometry.guides.count();
    std::vector<bool> read(count, false);
    std::vector<uint32_t> pending;
    auto reach = [&](int64_t n) {
        if (n >= 0 && static_cast<uint64_t>(n) < count && !read[static_cast<size_t>(n)]) {
            read[static_cast<size_t>(n)] = true;
            pending.push_back(static_cast<uint32_t>(n));
        }
    };
    for (int64_t n : seeds) {
        reach(n);
    }
    while (!pending.empty()) {
        const _tagCSCalculation& g = *s.geometry.guides.at(pending.back());
        pending.pop_back();
        for (int k = 0; k < 3; ++k) {
            const bool ref = (g.flags & (0x2000 << k)) != 0;
            const auto v = static_cast<uint16_t>(g.params[k]);
            if (ref && (v & 0x400) != 0) {
                reach(v & 0xFF);
            }
        }
    }
    return read;
}

// The guides a row's vertices read, directly or through other guides: all of them, when
// every guide of the table feeds the outline.
inline std::vector<bool> GuidesTheOutlineReads(const KDWShape& s)
{
    std::vector<int64_t> seeds;
    for (uint32_t i = 0; i < s.geometry.vertices.count(); ++i) {
        const _tagShapeVertices& v = *s.geometry.vertices.at(i);
        for (auto [kind, value] : {std::pair{v.xKind, v.x}, std::pair{v.yKind, v.y}}) {
            if (kind == 1 || kind == 4 || kind == 6) {  // a guide, a guide length, an unscaled guide
                seeds.push_back(value);
            }
        }
    }
    return GuidesReachedFrom(s, seeds);
}

// The guides a row's roles name.
inline std::vector<int64_t> RoleGuides(const GuideRoles& roles)
{
    std::vector<int64_t> guides;
    if (roles.hasText) {
        for (const At& at : roles.text) {
            guides.push_back(at.guide);
        }
    }
    for (const Site& site : roles.sites) {
        guides.push_back(site.x.guide);
        guides.push_back(site.y.guide);
    }
    return guides;
}

// The rows of tables whose guides go beyond the outline (shape_guide_roles_test.cpp).
const std::vector<GuideRoles>& GuideRolesRows();
// Whether guide n of a type's table is one its row says the outline does not read.
bool GuideBesidesTheOutline(int16_t type, size_t n);

}  // namespace shapes_testing
