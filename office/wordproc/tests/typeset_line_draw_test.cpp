// Separators drawn on screen: above a footnote frame where the settings put it, below the
// page's first header when shown, nothing when hidden.
#include "text_draw_fixture.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"

namespace wordproc_testing {
namespace {

using TypesetLineDrawing = TextDrawing;

TEST_F(TypesetLineDrawing, SeparatorsAreDrawnWhereTheirSettingsPutThem)
{
    const uint16_t att = Att(u"Liberation Serif", 240);
    AddParagraph(u"body", att);
    Arrange();
    CPage* page = doc->bodyPages.getPage(1);
    SpecialFrame(page, CFrame::kNote, BRect(1701, 14000, 10205, 15000), {u"note"}, att);
    SpecialFrame(page, CFrame::kHeader, BRect(1701, 567, 10205, 867), {u"head"}, att);
    doc->typesetInfo.m_footnote.m_sepLine.m_nWidth = 40;
    page->m_header.m_sepLine.m_nWidth = 40;
    const CDrawUnit unit = Unit(100);
    auto inkAlong = [&](const Bitmap& b, int32_t y, int32_t from, int32_t to) {
        const int32_t py = unit.doc2LogicalY(y, 1);
        return CountColour(b, kBlackInk, unit.doc2LogicalX(from, 1) + 2, py - 1, unit.doc2LogicalX(to, 1) - 2, py + 1);
    };
    const int32_t noteY = 14000 - 57 - 20;
    const int32_t headY = 867 + 57 + 20;
    {
        const Bitmap b = Page(1, 100);
        EXPECT_GT(inkAlong(b, noteY, 1701, 1701 + 2835), unit.doc2LogicalDX(2835, 0) / 2) << "the note separator";
        EXPECT_EQ(inkAlong(b, noteY, 1701 + 2835 + 100, 10205), 0) << "only its length";
        EXPECT_EQ(inkAlong(b, headY, 1701, 2701), 0) << "a header's separator is off by default";
    }
    doc->typesetInfo.m_footnote.m_bSepShown = 0;
    page->m_header.m_bSepShown = 1;
    {
        const Bitmap b = Page(1, 100);
        EXPECT_EQ(inkAlong(b, noteY, 1701, 1701 + 2835), 0) << "hidden";
        EXPECT_GT(inkAlong(b, headY, 1701, 2701), unit.doc2LogicalDX(1000, 0) / 2) << "below the header";
    }
}

}  // namespace
}  // namespace wordproc_testing
