// The settings of notes, headers and footers: what a new document starts with, what
// re-initialising keeps, and where a page's header and footer records come from.
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/typeset_info.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class TypesetInfo : public WordDoc {};

TEST_F(TypesetInfo, NoteMarksEndInTheirOwnTextAfterEveryInitialisation)
{
    CTypesetInfo& info = doc->typesetInfo;
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(info.m_footnote.m_strAfter.compare(BString::fromLatin1(")")), 0);
        EXPECT_EQ(info.m_endnote.m_strAfter.compare(BString::fromLatin1(">")), 0);
        EXPECT_TRUE(info.m_footnote.m_strBefore.isEmpty());
        EXPECT_EQ(info.m_footnote.m_nStartNum, 1);
        EXPECT_EQ(info.m_footnote.m_nCount, 0);
        EXPECT_EQ(info.m_endnote.m_nCount, 0);
        EXPECT_EQ(info.m_footnote.m_bSepShown, 1);
        EXPECT_EQ(info.m_footnote.m_nSepLength, 2835);
        EXPECT_EQ(info.m_footnote.m_nBodyGap, 57);
        EXPECT_EQ(info.m_footnote.m_nSepGap, 57);
        EXPECT_EQ(info.m_bookmarks.count(), 0u);
        EXPECT_EQ(info.m_bookmarks.nextId, 0);
        EXPECT_EQ(info.m_nWork368, 0);
    };
    check("a new document");
    // A used document: counts, texts and bookmarks set, then the record initialised again.
    info.m_footnote.m_nCount = 4;
    info.m_endnote.setAfterStr(BString::fromLatin1("]"));
    info.m_footnote.setAfterStr(BString::fromLatin1("."));
    info.m_footnote.m_strBefore = BString::fromLatin1("n");
    info.m_nWork368 = 9;
    ASSERT_NE(doc->bookmarkArray.addItem(BString::fromLatin1("mark"), CLocation(), CLocation()), nullptr);
    EXPECT_EQ(info.m_bookmarks.count(), 1u) << "the document's bookmarks are the typeset information's";
    info.init();
    check("init");
    info.m_endnote.setAfterStr(BString::fromLatin1("]"));
    doc->ClearAll(1);
    doc->doNewDoc(nullptr, 3, 0);
    check("a document cleared and made new");
}

TEST_F(TypesetInfo, PagesTakeTheirHeaderAndFooterDistancesFromTheirMargins)
{
    CHeaderFooter record;
    EXPECT_EQ(record.m_nDistance, 850);
    EXPECT_EQ(record.m_bSepShown, 0);
    EXPECT_EQ(record.m_bSepFull, 1);
    record.setDefaultMar(1134);
    EXPECT_EQ(record.m_nDistance, 567);
    // A copy takes the values and the separator line.
    record.m_sepLine.setCoordinate(BPoint(1, 2), BPoint(300, 2));
    record.m_sepLine.m_nColor = 0xff;
    CHeaderFooter copy;
    copy = record;
    EXPECT_EQ(copy.m_nDistance, 567);
    EXPECT_EQ(copy.m_sepLine.m_to.x, 300);
    EXPECT_EQ(copy.m_sepLine.m_nColor, 0xff);

    CPage* first = doc->bodyPages.getPage(1);
    EXPECT_EQ(first->m_header.m_nDistance, first->m_column.m_nTop - 567);
    EXPECT_EQ(first->m_footer.m_nDistance, first->m_column.m_nBottom - 567);
    // A page the layout adds and a copied page carry the records of the page they follow.
    first->m_header.m_nDistance = 400;
    first->m_footer.m_bSepShown = 1;
    CPage* added = CTextProc::insertPage(doc, first);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_header.m_nDistance, 400);
    EXPECT_EQ(added->m_footer.m_bSepShown, 1);
}

}  // namespace
}  // namespace wordproc_testing
