#include <gtest/gtest.h>

#include <string>

#include "text_view_fixture.h"
#include "yx/records/text_view_objects.h"
#include "yx/records/text_view_parser.h"
#include "yx/testing/failing_allocator.h"

namespace {

using textview::ExactText;

// Widths count one unit per character; a line ends at the last break opportunity before the
// maximum when there is one after the start.
TEST(TextViewObjects, ATextObjectBreaksAfterTheLastOpportunity)
{
    struct Row {
        const char* why;
        std::u16string text;
        uint32_t maxWidth, start;
        bool fits;
        uint32_t width, count;
    };
    const Row rows[] = {
        {"all fits", u"hello", 10, 0, true, 5, 5},
        {"exactly fits", u"hello", 5, 0, true, 5, 5},
        {"no opportunity: cut at the maximum", u"hello", 3, 0, false, 3, 3},
        {"after the space", u"ab cd", 4, 0, false, 3, 3},
        {"the last of several", u"a,b-c.d/e;f@g", 8, 0, false, 8, 8},
        {"from a start", u"ab cd ef", 4, 3, false, 3, 3},
        {"a start at the end", u"ab", 4, 2, true, 0, 0},
        {"a start past the end", u"ab", 4, 9, true, 0, 0},
        {"no room at all", u"ab", 0, 0, false, 0, 0},
    };
    for (const Row& row : rows) {
        const ExactText exact(row.text);
        const YxTextViewTextObject object(exact.data(), 0, exact.length());
        uint32_t width = 99, count = 99;
        EXPECT_EQ(object.getWidth(row.maxWidth, row.start, &width, &count), row.fits) << row.why;
        EXPECT_EQ(width, row.width) << row.why;
        EXPECT_EQ(count, row.count) << row.why;
    }
}

TEST(TextViewObjects, FormatRuleAndImageMeasureAsOneItem)
{
    uint32_t width = 99, count = 99;
    EXPECT_FALSE(YxTextViewFormatObject(0, YX_TEXTVIEW_LINE_BREAK).getWidth(10, 0, &width, &count));
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(YxTextViewFormatObject(0, YX_TEXTVIEW_TAB).getWidth(10, 0, &width, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(YxRichTextViewFormatObject(0).getWidth(10, 0, &width, &count));
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(YxRichTextViewImageObject(0, 8, 12).getWidth(10, 0, &width, &count));
    EXPECT_EQ(count, 8u);
}

TEST(TextViewObjects, APhoneNumberGivesItsDigitsOrItsCharacters)
{
    const ExactText exact(u" (0)44-55.66+7 ");
    const YxRichTextViewPhoneObject phone(exact.data() + 1, 1, exact.length() - 2, 0);
    EXPECT_TRUE(phone.getNumber(false).text().equals(YxWideString(u"(0)44-55.66+7")));
    EXPECT_TRUE(phone.getNumber(true).text().equals(YxWideString(u"0445566+7")));
    // Without memory for the digits (or their string), the number as it stands; without
    // memory at all, no number, never an empty or a cut one.
    for (const bool alone : {true, false}) {
        for (int64_t n = 0;; ++n) {
            yx::testing::resetAllocationCount();
            alone ? yx::testing::failOneAllocation(n) : yx::testing::failAllocationsFrom(n);
            const YxString number = phone.getNumber(true);
            const bool reached = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            const bool digits = !number.isNull() && number.text().equals(YxWideString(u"0445566+7"));
            const bool asItStands = !number.isNull() && number.text().equals(YxWideString(u"(0)44-55.66+7"));
            EXPECT_TRUE(digits || asItStands || (!alone && number.isNull())) << n << " alone " << alone;
            if (!reached)
                break;
        }
    }
}

TEST(TextViewObjects, LinksAreUnderlinedInTheLinkColourAndCanBeSelected)
{
    const ExactText exact(u"<b><c=#00ff00>a@b.c x");
    YxRichTextViewParser parser;
    ASSERT_TRUE(parser.tokenize(exact.data(), exact.length()));
    auto* email = static_cast<YxRichTextViewTextObject*>(parser.getObject(0));
    auto* text = static_cast<YxRichTextViewTextObject*>(parser.getObject(1));
    EXPECT_EQ(email->getFlags(), uint32_t{YX_TEXTVIEW_BOLD | YX_TEXTVIEW_UNDERLINE});
    EXPECT_EQ(email->getColor(), 255u);
    EXPECT_EQ(text->getFlags(), uint32_t{YX_TEXTVIEW_BOLD});
    EXPECT_EQ(text->getColor(), 0x00FF00u);
    EXPECT_FALSE(email->isSelected());
    email->setSelected(true);
    EXPECT_TRUE(email->isSelected());
}

}  // namespace
