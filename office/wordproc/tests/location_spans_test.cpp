// Locations moved over spans: out of fields over the fields nested in them, over a run of
// one attribute, and to a frame's end.
#include <string>

#include "typing_fixture.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

class LocationSpans : public Typing {
protected:
    // The text with '[' and ']' made field start and end marks (codes: their offsets).
    void Fields(const std::u16string& text)
    {
        Start({text});
        CLine* line = doc->getFirstLine();
        for (int i = 0; i < static_cast<int>(text.size()); ++i) {
            const uint8_t sub = text[static_cast<size_t>(i)] == u'[' ? 1 : text[static_cast<size_t>(i)] == u']' ? 2 : 0;
            if (sub != 0) {
                (*line->charSets())[static_cast<uint32_t>(i)] =
                    CCharSet(static_cast<uint16_t>(100 + i), att, CCharSet::kField, sub);
            }
        }
    }
    struct Row {
        int from;
        int stepOver;
        int result;
        int to;  // the offset after a successful move
    };
    template <typename Move>
    void Check(const Row& r, Move move)
    {
        CLocation at = At(r.from);
        EXPECT_EQ(move(at, r.stepOver), r.result) << "from " << r.from << " step over " << r.stepOver;
        if (r.result != 0) {
            EXPECT_EQ(Offset(at.line, at.index), r.to) << "from " << r.from << " step over " << r.stepOver;
        }
    }
};

TEST_F(LocationSpans, BothEndsOfAFieldAreFoundOverTheFieldsNestedInIt)
{
    const struct {
        const char16_t* text;
        bool back;
        Row row;
    } rows[] = {
        {u"[a[b]c]]e", true, {7, 0, 1, 1}},  // the nested [b] passed over
        {u"[a[b]c]]e", true, {7, 1, 1, 0}},  // and the start mark too
        {u"[a[b]c]]e", true, {1, 0, 1, 1}},  // right after a start mark
        {u"[a[b]c]]e", true, {8, 0, 0, 0}},  // after an end mark with text after it: not inside
        {u"[a[b]c]]e", true, {2, 0, 0, 0}},  // not beside a mark
        {u"[[a[b]c]z", false, {1, 0, 1, 7}}, {u"[[a[b]c]z", false, {1, 1, 1, 8}}, {u"[[a[b]c]z", false, {5, 0, 1, 5}},
        {u"[[a[b]c]z", false, {3, 0, 0, 0}},  // before a start mark with text before it
        {u"[[a[b]c]z", false, {2, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        Fields(r.text);
        Check(r.row, [&r](CLocation& at, int step) {
            return r.back ? at.moveToStartOfField(step) : at.moveToEndOfField(step);
        });
    }
}

TEST_F(LocationSpans, AFieldPositionGivesTheMarkAtThatEnd)
{
    Fields(u"[a[b]c]]e");
    CLocation at = At(7);
    EXPECT_EQ(at.isFieldPos(1), 100) << "the start mark at offset 0";
    EXPECT_EQ(Offset(at.line, at.index), 1);
    at = At(4);
    EXPECT_EQ(at.isFieldPos(0), 104);
    at = At(8);
    EXPECT_EQ(at.isFieldPos(1), 0);
}

TEST_F(LocationSpans, AnAttributeRunEndsAtItsNeighboursAndAtLineEnds)
{
    Start({u"aaBBBcc", u"dd"});
    const uint16_t bold = Att(u"Times New Roman", 240, true);
    CLine* first = doc->getFirstLine();
    for (int i = 2; i < 5; ++i) {
        (*first->charSets())[static_cast<uint32_t>(i)].attrId = bold;
    }
    CLocation at = At(3);
    ASSERT_EQ(at.moveToStartOfAttr(bold), 1);
    EXPECT_EQ(Offset(at.line, at.index), 2);
    ASSERT_EQ(at.moveToEndOfAttr(bold), 1);
    EXPECT_EQ(Offset(at.line, at.index), 5);
    at = At(6);
    ASSERT_EQ(at.moveToEndOfAttr(att), 1);
    EXPECT_EQ(Offset(at.line, at.index), 7) << "stops before the paragraph mark";
    at = At(9);
    ASSERT_EQ(at.moveToStartOfAttr(att), 1);
    EXPECT_EQ(Offset(at.line, at.index), 8) << "stops after the paragraph mark";
    EXPECT_EQ(CLocation().moveToEndOfAttr(att), 0);
}

TEST_F(LocationSpans, AFrameEndIsBeforeTheTextsFinalMark)
{
    Start({u"ab", u"cd"});
    CLocation at = At(1);
    ASSERT_EQ(at.moveToEndOfFrame(nullptr), 1);
    EXPECT_EQ(Offset(at.line, at.index), 5);
    EXPECT_EQ(CLocation().moveToEndOfFrame(nullptr), 0);
}

}  // namespace
}  // namespace wordproc_testing
