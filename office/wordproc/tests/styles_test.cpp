// The style table: ids that stay stable and are reused, names that identify styles, the
// built-in typeset styles, merging by masks.
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "wordproc/style_att.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class Styles : public base_testing::EngineBase {};

CStyleAtt Named(const char* name)
{
    CStyleAtt style;
    style.name = BString(name);
    return style;
}

TEST_F(Styles, ANewTableHoldsStandardThenTheThirteenTypesetStyles)
{
    CStyleAttArray table;
    ASSERT_EQ(table.count(), 14u);
    EXPECT_EQ(std::string(table.getAttr(1)->name.latin1()), "Standard");
    EXPECT_EQ(table.getAttr(1)->text.mask, 0xFFFFFFFFu);
    const CStyleAtt* heading = table.getAtt(BString("Heading1"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->styleNo, 2);
    EXPECT_EQ(heading->text.att.hanSize, 480);
    EXPECT_EQ(heading->text.att.engSize, 480);
    EXPECT_NE(heading->text.att.styleBits & CTextAtt::kBold, 0);
    EXPECT_EQ(heading->para.att.alignment(), 3);
    EXPECT_EQ(heading->text.mask, 0x1FFFFFFu);
    EXPECT_EQ(heading->para.mask, 0x1FFFFFu);
    const CStyleAtt* address = table.getAtt(BString("HTML Address"));
    EXPECT_NE(address->text.att.styleBits & CTextAtt::kItalic, 0);
    const CStyleAtt* header = table.getAtt(BString("Header"));
    ASSERT_EQ(header->para.att.getTabCount(), 2);
    EXPECT_EQ(header->para.att.tabPos[0], 30);
    EXPECT_EQ(header->para.att.tabAlign[0], 2);
    EXPECT_EQ(header->para.att.tabPos[1], 60);
    EXPECT_EQ(header->para.att.tabAlign[1], 1);
    EXPECT_EQ(table.getAtt(BString("Footnote"))->para.att.getTabCount(), 0);
}

TEST_F(Styles, TypesetStylesKeepThoseThereAndAddNothingTwice)
{
    CStyleAttArray table;
    table.getAtt(BString("Heading1"))->text.att.hanSize = 999;
    table.deleteAttr(table.getAtt(BString("Endnote"))->styleNo);
    ASSERT_EQ(table.count(), 13u);
    CTextProc::setDefaultTypesetStyle(table);
    EXPECT_EQ(table.count(), 14u);
    EXPECT_EQ(table.getAtt(BString("Heading1"))->text.att.hanSize, 999);
    CTextProc::setDefaultTypesetStyle(table);
    EXPECT_EQ(table.count(), 14u);
}

TEST_F(Styles, ADeletedIdIsTheNextNewStylesAndNamesAreKept)
{
    CStyleAttArray table;
    EXPECT_EQ(table.deleteAttr(3), 1);
    EXPECT_EQ(table.deleteAttr(3), 0);
    EXPECT_EQ(table.getAttID(Named("Quote")), 3);
    EXPECT_EQ(table.at(1)->styleNo, 2);
    EXPECT_EQ(table.at(2)->styleNo, 3) << "inserted between 2 and 4";
    EXPECT_EQ(table.at(3)->styleNo, 4);
    EXPECT_EQ(table.getAttID(Named("Quote")), 0) << "a name that exists adds nothing";
    EXPECT_EQ(table.getAttID(Named("Aside")), 15);
    CStyleAtt again = Named("Quote");
    again.styleNo = 9;
    again.baseStyleNo = 3;
    again.text.att.hanSize = 333;
    EXPECT_EQ(table.addAttr(again), 3);
    EXPECT_EQ(table.getAttr(3)->text.att.hanSize, 333);
    EXPECT_EQ(table.getAttr(3)->baseStyleNo, 0) << "a style is not its own base";
    CStyleAtt self = Named("Self");
    self.baseStyleNo = 16;
    EXPECT_EQ(table.getAttID(self), 16);
    EXPECT_EQ(table.getAttr(16)->baseStyleNo, 0);
}

// Every new style takes the smallest id no style holds, through seeded runs of adds and
// deletes; adding many styles one after another costs work in proportion to their number.
TEST_F(Styles, ANewStyleTakesTheSmallestFreeIdAtACostInProportion)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        CStyleAttArray table;
        std::set<int> taken;
        for (uint32_t i = 0; i < table.count(); ++i) {
            taken.insert(table.at(i)->styleNo);
        }
        std::mt19937 random(seed);
        for (int step = 0; step < 3000; ++step) {
            if (random() % 3 == 0 && !taken.empty()) {
                auto victim = taken.begin();
                std::advance(victim, random() % taken.size());
                ASSERT_EQ(table.deleteAttr(*victim), 1) << "seed " << seed << " step " << step;
                taken.erase(victim);
                continue;
            }
            int smallest = 1;
            while (taken.count(smallest) != 0) {
                ++smallest;
            }
            const std::string name = "S" + std::to_string(step);
            ASSERT_EQ(table.addNewAttr(Named(name.c_str())), smallest) << "seed " << seed << " step " << step;
            taken.insert(smallest);
        }
    }
    constexpr uint32_t kMany = 50000;
    CStyleAttArray table;
    const uint64_t before = table.freeIdProbes();
    for (uint32_t i = 0; i < kMany; ++i) {
        ASSERT_EQ(table.addNewAttr(Named("Many")), static_cast<int>(15 + i));
    }
    EXPECT_LT(table.freeIdProbes() - before, 3u * kMany);
}

TEST_F(Styles, MergingTakesOnlyWhatTheOtherStyleSets)
{
    CStyleAtt mine = Named("Mine");
    mine.text.mask = 0;
    mine.para.mask = 0;
    mine.para.att.leftIndent = 100;
    mine.para.att.spaceAfter = 50;
    CStyleAtt other = Named("Other");
    other.text.mask = 0x1;  // the East Asian face, which sets the Latin one too
    other.text.att.hanFontId = 7;
    other.para.mask = 0x40;  // left indent only
    other.para.att.leftIndent = 720;
    other.para.att.spaceAfter = 999;
    EXPECT_EQ(mine.mergeStyleAtt(&other), 1);
    EXPECT_EQ(mine.text.att.hanFontId, 7);
    EXPECT_EQ(mine.text.att.engFontId, 7);
    EXPECT_EQ(mine.para.att.leftIndent, 720);
    EXPECT_EQ(mine.para.att.spaceAfter, 50);
    EXPECT_EQ(mine.text.mask, 0x1u);
    EXPECT_EQ(mine.para.mask, 0x40u);
    EXPECT_EQ(mine.mergeStyleAtt(nullptr), 0);
    EXPECT_TRUE(mine.equals(Named("Mine")));
    EXPECT_FALSE(mine.IsSameAttribute(&other));
    CStyleAttArray table;
    CStyleAtt child = Named("Child");
    child.baseStyleNo = 2;
    EXPECT_EQ(table.getBaseStyle(child), table.getAttr(2));
    EXPECT_EQ(table.isUpdatable(child, 0), 0);
}

}  // namespace
}  // namespace wordproc_testing
