// Separator lines of notes, headers and footers in the exported viewer page: drawn only
// when their settings show them, where those settings put them, with their pen, and only
// for the page's first header and footer.
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "viewer_graphs.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/viewer_request.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

constexpr int kLine = 20;

class TypesetLineExport : public OneParagraphDoc {
protected:
    // The graph lines of the exported page 1.
    std::vector<Graph> Lines()
    {
        CKDWExport exporter;
        ViewerPageRequest request;
        EXPECT_EQ(exporter.DoPageSaveFile(3, 1, &request, 0), 1);
        std::vector<Graph> out;
        if (request.page != nullptr) {
            for (const Graph& g : GraphsOf(*request.document, *request.page)) {
                if (g.kind == kLine) {
                    out.push_back(g);
                }
            }
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        return out;
    }
};

TEST_F(TypesetLineExport, SeparatorsStandWhereTheirSettingsPutThem)
{
    const BRect noteRect(1701, 14000, 10205, 15000);
    const BRect headerRect(1701, 567, 10205, 867);
    const BRect footerRect(1701, 16000, 10205, 16300);
    const int32_t text = 11906 - 2 * 1701;
    struct Row {
        const char* what;
        int kind;
        BRect rect;
        std::function<void(FennikDoc*, CPage*)> set;
        std::vector<Graph> lines;
    };
    const Row rows[] = {
        {"a note's default separator",
         CFrame::kNote,
         noteRect,
         [](FennikDoc*, CPage*) {},
         {{kLine, 1701, 14000 - 57 - 5, 1701 + 2835, 14000 - 57 - 5, 10, 1, 0, -1}}},
        {"a note's full-width separator",
         CFrame::kNote,
         noteRect,
         [](FennikDoc* d, CPage*) { d->typesetInfo.m_footnote.m_bSepFull = 1; },
         {{kLine, 1701, 14000 - 57 - 5, 10205, 14000 - 57 - 5, 10, 1, 0, -1}}},
        {"a hidden note separator",
         CFrame::kNote,
         noteRect,
         [](FennikDoc* d, CPage*) { d->typesetInfo.m_footnote.m_bSepShown = 0; },
         {}},
        {"a separator without colour",
         CFrame::kNote,
         noteRect,
         [](FennikDoc* d, CPage*) { d->typesetInfo.m_footnote.m_sepLine.m_nColor = -1; },
         {}},
        {"a header's separator, off by default", CFrame::kHeader, headerRect, [](FennikDoc*, CPage*) {}, {}},
        {"a header's full-width separator, red and thick",
         CFrame::kHeader,
         headerRect,
         [](FennikDoc*, CPage* p) {
             p->m_header.m_bSepShown = 1;
             p->m_header.m_sepLine.m_nColor = 0xFF;
             p->m_header.m_sepLine.m_nWidth = 40;
             p->m_header.m_nSepOffset = 100;
         },
         {{kLine, 1701, 867 + 100 + 20, 1701 + text, 867 + 100 + 20, 40, 1, 0xFF, -1}}},
        {"a footer's separator of its own length",
         CFrame::kFooter,
         footerRect,
         [](FennikDoc*, CPage* p) {
             p->m_footer.m_bSepShown = 1;
             p->m_footer.m_bSepFull = 0;
             p->m_footer.m_nSepLength = 1000;
         },
         {{kLine, 1701, 16000 - 57 - 5, 2701, 16000 - 57 - 5, 10, 1, 0, -1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SpecialFrame(page, row.kind, row.rect, {u"furniture"}, att);
        row.set(doc, page);
        const std::vector<Graph> got = Lines();
        ASSERT_EQ(got.size(), row.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i], row.lines[i]);
        }
        Renew();
    }
}

TEST_F(TypesetLineExport, OnlyThePagesFirstHeaderAndFooterCarryOne)
{
    page->m_header.m_bSepShown = 1;
    page->m_footer.m_bSepShown = 1;
    SpecialFrame(page, CFrame::kHeader, BRect(1701, 567, 10205, 867), {u"first"}, att);
    SpecialFrame(page, CFrame::kHeader, BRect(1701, 967, 10205, 1067), {u"second"}, att);
    SpecialFrame(page, CFrame::kFooter, BRect(1701, 16000, 10205, 16300), {u"first"}, att);
    SpecialFrame(page, CFrame::kFooter, BRect(1701, 15500, 10205, 15800), {u"second"}, att);
    const std::vector<Graph> got = Lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].y, 867 + 57 + 5) << "below the first header";
    EXPECT_EQ(got[1].y, 16000 - 57 - 5) << "above the first footer";
}

TEST_F(TypesetLineExport, VerticalPagesTurnTheSeparators)
{
    page->m_column.m_nTextDir = 1;
    page->m_header.m_bSepShown = 1;
    CFrame* header = SpecialFrame(page, CFrame::kHeader, BRect(10000, 1134, 10300, 15988), {u"first"}, att);
    header->m_nTextDir = 1;
    CFrame* note = SpecialFrame(page, CFrame::kNote, BRect(1000, 1134, 2000, 15988), {u"note"}, att);
    note->m_nTextDir = 1;
    const std::vector<Graph> got = Lines();
    ASSERT_EQ(got.size(), 2u);
    const int32_t height = 16838 - 1134 - 850;
    EXPECT_EQ(got[0], (Graph{kLine, 10000 - 57 - 5, 1134, 10000 - 57 - 5, 1134 + height, 10, 1, 0, -1}))
        << "left of a vertical header, over the text height";
    EXPECT_EQ(got[1], (Graph{kLine, 2000 + 57 + 5, 1134, 2000 + 57 + 5, 1134 + 2835, 10, 1, 0, -1}))
        << "right of the notes";
}

}  // namespace
}  // namespace wordproc_testing
