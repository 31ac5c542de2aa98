// Guide tables that carry, beside their outline's guides, the guides of the text rectangle
// and connection sites: each at its row's count, every outline guide read by a vertex, the
// others read only by their roles, which land in the box at the three boxes, from both
// sources at their defaults and at the judge's DrawingML adjust sets.
#include "shapes_fixture.h"

#include "guide_roles_check.h"

#include <string>
#include <vector>

#include "kdw_preset.h"

namespace shapes_testing {

namespace {

// 200 x 200, 400 x 100 and 100 x 300 pixels at 96 dpi, in twips.
constexpr std::pair<int32_t, int32_t> kRoleBoxes[] = {{3000, 3000}, {6000, 1500}, {1500, 4500}};

// One row a type: type, count, the guides beside the outline, text rectangle (l, t, r, b),
// connection sites reading guides, the judge's adjust sets.
// clang-format off
const std::vector<GuideRoles> kRows = {
    {64, 30, {9, 21, 22, 23, 24, 25, 26, 27, 28, 29}, true, {Guide(26), Guide(28), Guide(27), Guide(29)}, {{Guide(25), Guide(0)}, {Guide(9), Guide(23)}, {Guide(24), Guide(4)}, {Guide(21), Guide(23)}}, {{{0, 5000}, {1, -5000}}, {{0, 18000}, {1, 8000}}}},
    {188, 28, {25, 26, 27}, true, {Guide(25), Guide(27), Guide(26), EndLess(27)}, {}, {{{0, 3000}, {1, -5000}}, {{0, 11000}, {1, 8000}}}},
    {302, 8, {6, 7}, true, {Guide(7), Guide(7), EndLess(7), EndLess(7)}, {}, {{{0, 8000}, {1, 45000}}, {{0, 45000}, {1, 8000}}}},
    {304, 5, {4}, true, {Start, Start, EndLess(4), End}, {}, {{{0, 8000}}, {{0, 45000}}}},
    {305, 16, {10, 11, 12, 13, 14, 15}, true, {Guide(13), Guide(11), Guide(14), Guide(15)}, {}, {{{0, 8000}, {1, 45000}}, {{0, 45000}, {1, 8000}}}},
    {306, 18, {12, 13, 14, 15, 16, 17}, true, {Guide(15), Guide(15), Guide(16), Guide(17)}, {}, {{{0, 8000}, {1, 45000}}, {{0, 45000}, {1, 8000}}}},
    {310, 10, {}, true, {Guide(7), Guide(1), Guide(8), Guide(2)}, {}, {{{0, 15000}, {1, 4000}, {2, 8000}}, {{0, 30000}, {1, 8000}, {2, 10000}}}},
    {311, 10, {7, 8, 9}, true, {Guide(5), Guide(3), Guide(6), Guide(4)}, {{Guide(7), Guide(3)}, {Guide(6), Guide(8)}, {Guide(5), Guide(9)}}, {{{0, 10000}, {1, 10000}}, {{0, 33000}, {1, 30000}}}},
    {312, 44, {40, 41, 42, 43}, true, {Guide(2), Guide(6), Guide(3), Guide(7)}, {{Guide(40), Guide(41)}, {EndLess(40), EndLess(41)}, {Guide(2), Guide(42)}, {Guide(3), Guide(43)}}, {{{0, 10000}, {1, 4800000}, {2, 10000}}, {{0, 30000}, {1, 6000000}, {2, 20000}}}},
    {317, 20, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, true, {Guide(16), Guide(18), Guide(17), Guide(19)}, {{Guide(8), Guide(9)}, {Guide(10), Guide(11)}, {Guide(12), Guide(13)}}, {{{0, 600000}, {1, 20000000}}, {{0, 19000000}, {1, 3000000}}}},
    {320, 10, {6, 7, 8, 9}, false, {}, {{Guide(6), Guide(7)}, {Guide(8), Guide(9)}}, {{{0, 10000}, {1, 10000}}, {{0, 45000}, {1, 45000}}}},
    {321, 8, {3, 4, 5, 6, 7}, true, {Start, Guide(6), Guide(7), End}, {{Guide(3), End}, {End, Guide(4)}}, {{{0, 15000}, {1, 15000}}, {{0, 90000}, {1, 90000}}}},
    {322, 7, {2, 3, 5, 6}, true, {Start, Start, Guide(3), Guide(6)}, {{Guide(2), Guide(5)}}, {{{0, 10000}}, {{0, 90000}}}},
    {331, 32, {}, false, {}, {}, {}},
};
// clang-format on

class ShapeGuideRoles : public ShapeTest {};

TEST_F(ShapeGuideRoles, TablesBesideTheOutlineKeepTheirCountsAndPlaceTheirRolesInTheBox)
{
    for (const GuideRoles& row : kRows) {
        std::vector<GivenSet> sets = row.sets;
        sets.insert(sets.begin(), GivenSet{});
        for (const auto& [w, h] : kRoleBoxes) {
            // The binary source at its defaults, the DrawingML one at every set.
            for (size_t k = 0; k <= sets.size(); ++k) {
                const bool dml = k < sets.size();
                SCOPED_TRACE("type " + std::to_string(row.type) + " " + std::to_string(w) + "x" + std::to_string(h) +
                             (dml ? " set " + std::to_string(k) : " binary"));
                ShapePtr s = Make(row.type, 0, 0, w, h);
                s->fromDrawingML = dml ? 1 : 0;
                for (const auto& [slot, value] : dml ? sets[k] : GivenSet{}) {
                    s->adjust[slot] = value;
                    s->adjustGiven[slot] = 1;
                }
                ASSERT_TRUE(kdw_preset::Dispatched(*s));
                ASSERT_EQ(s->geometry.guides.count(), row.count);
                const std::vector<bool> outline = GuidesTheOutlineReads(*s);
                const std::vector<bool> roles = GuidesReachedFrom(*s, RoleGuides(row));
                for (uint32_t i = 0; i < row.count; ++i) {
                    const bool besides = GuideBesidesTheOutline(row.type, i);
                    EXPECT_EQ(outline[i], !besides) << "guide " << i << (besides ? " read by the outline" : " unread");
                    if (besides) {
                        EXPECT_TRUE(roles[i]) << "guide " << i << " read by no role";
                    }
                }
                ExpectRolesInTheBox(*s, row);
            }
        }
    }
}

}  // namespace

const std::vector<GuideRoles>& GuideRolesRows() { return kRows; }

bool GuideBesidesTheOutline(int16_t type, size_t n)
{
    for (const GuideRoles& row : kRows) {
        if (row.type == type) {
            for (int g : row.besides) {
                if (static_cast<size_t>(g) == n) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace shapes_testing
