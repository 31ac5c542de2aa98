// The box model: sizes from margins, fixed sizes and paddings, positions from margins,
// paddings and alignment, inside the parent's rectangle.
#include <gtest/gtest.h>

#include "ui/dvUnit.h"

namespace {

constexpr long U = dvUnit::kUnset;

struct Row {
    const char* what;
    dvRect parent;
    long margins[4];  // left, top, right, bottom
    uint16_t paddings[4];
    uint16_t width, height;  // settings; unset fills
    uint16_t halign, valign;
    dvRect expected;
};

TEST(Unit, SizesAndPlacesInsideTheParent)
{
    const Row rows[] = {
        {"nothing set: fills the parent less its paddings, at the parent's left plus the padding",
         {10, 20, 109, 69},
         {U, U, U, U},
         {4, 2, 6, 3},
         dvUnit::kUnset,
         dvUnit::kUnset,
         0,
         0,
         {14, 22, 103, 66}},
        {"both margins win over a fixed width",
         {0, 0, 99, 99},
         {10, U, 10, U},
         {U, U, U, U},
         50,
         20,
         0,
         0,
         {10, 0, 89, 19}},
        {"only a right margin places from the right",
         {0, 0, 99, 99},
         {U, U, 5, U},
         {U, U, U, U},
         30,
         10,
         0,
         0,
         {65, 0, 94, 9}},
        {"right alignment", {0, 0, 99, 99}, {U, U, U, U}, {U, U, U, U}, 30, 10, 2, 0, {70, 0, 99, 9}},
        {"centred inside the margins", {0, 0, 99, 99}, {10, 0, 20, U}, {U, U, U, U}, 30, 10, 1, 1, {10, 45, 79, 54}},
        {"margins wider than the parent give width 0",
         {0, 0, 9, 9},
         {8, U, 8, U},
         {U, U, U, U},
         dvUnit::kUnset,
         5,
         0,
         0,
         {8, 0, 7, 4}},
        {"bottom alignment, top padding ignored by it",
         {0, 0, 99, 99},
         {U, U, U, U},
         {U, 5, U, U},
         10,
         10,
         0,
         2,
         {0, 90, 9, 99}},
    };
    for (const Row& row : rows) {
        dvUnit unit;
        unit.SetMargin(row.margins[0], row.margins[1], row.margins[2], row.margins[3]);
        unit.SetPadding(row.paddings[0], row.paddings[1], row.paddings[2], row.paddings[3]);
        unit.SetWidth(row.width);
        unit.SetHeight(row.height);
        unit.SetAlign(row.halign, row.valign);
        unit.UpdateSize(row.parent);
        unit.UpdatePosition(row.parent);
        dvRect rect;
        unit.GetRect(rect);
        EXPECT_EQ(rect.left, row.expected.left) << row.what;
        EXPECT_EQ(rect.top, row.expected.top) << row.what;
        EXPECT_EQ(rect.right, row.expected.right) << row.what;
        EXPECT_EQ(rect.bottom, row.expected.bottom) << row.what;
    }
}

}  // namespace
