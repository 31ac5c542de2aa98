// The viewer entries: a PPTX presentation one slide a call, a PPTX handed to the
// PowerPoint 97 entry passed on to PPTX's, and the codes of what cannot be opened.
#include <gtest/gtest.h>

#include <string>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "ppt/PPTFilter.h"
#include "pptx/pptx_filter.h"
#include "pptx/pptx_importer.h"
#include "pptx_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/page.h"

namespace {

using pptx_testing::PptxTest;
using pptx_testing::PresentationParts;

class ViewerEntryTest : public PptxTest {
protected:
    void TearDown() override
    {
        page.reset();
        DezizEvavido_Close_PptX();
        KDWDelete(viewer);
        PptxTest::TearDown();
    }

    // A page of the entry, kept until the next; null when it gives none.
    KDWPage* Page(int (*entry)(Painter*, char*, int, int, void*), std::string path, int n)
    {
        KDWFilterInterfaceType out{};
        out.document = viewer;
        g_FennikThreadAtom.errorCode = 1;
        const int read = entry(&painter, path.data(), n, n, &out);
        if (out.document != nullptr) {
            viewer = out.document;
        }
        page.reset(out.page);
        EXPECT_EQ(read != 0, out.page != nullptr);
        return out.page;
    }

    struct PageDeleter {
        void operator()(KDWPage* p) const { KDWDelete(p); }
    };
    Painter painter{};
    KDWDoc* viewer = nullptr;
    std::unique_ptr<KDWPage, PageDeleter> page;
};

TEST_F(ViewerEntryTest, SlidesAreReadOneACall)
{
    PresentationParts parts;
    parts.AddSlide("");
    parts.AddSlide("");
    const std::string path = WritePresentation("two.pptx", parts);
    ASSERT_NE(Page(DezizEvavido_GetPagePtr_PptX, path, 1), nullptr);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->property.pageCount, 2);
    ASSERT_NE(Page(DezizEvavido_GetPagePtr_PptX, path, 2), nullptr);
    EXPECT_EQ(mp_doc->CurrentSlideIndex(), 2u);
    // Past the last slide: the last.
    ASSERT_NE(Page(DezizEvavido_GetPagePtr_PptX, path, 9), nullptr);
    EXPECT_EQ(mp_doc->CurrentSlideIndex(), 2u);
}

TEST_F(ViewerEntryTest, APresentationWithoutSlidesShowsOneBlankPage)
{
    const std::string path = WritePresentation("none.pptx", PresentationParts());
    KDWPage* blank = Page(DezizEvavido_GetPagePtr_PptX, path, 1);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->property.width, 14400);
    EXPECT_EQ(viewer->property.pageCount, 1);
}

TEST_F(ViewerEntryTest, APptxHandedToThePowerPoint97EntryIsPassedOn)
{
    PresentationParts parts;
    parts.AddSlide("");
    const std::string path = WritePresentation("slides.ppt", parts);
    painter.filterMode = kPptFilterMode;
    EXPECT_EQ(Page(DezizEvavido_GetPagePtr_Ppt, path, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
    EXPECT_EQ(painter.filterMode, kPptxFilterMode);
    EXPECT_EQ(mp_doc, nullptr);
    EXPECT_NE(Page(DezizEvavido_GetPagePtr_PptX, path, 1), nullptr);
}

TEST_F(ViewerEntryTest, WhatCannotBeOpenedLeavesItsCodeInTheErrorWord)
{
    PresentationParts parts;
    parts.withPresentation = false;
    const std::string missing = WritePresentation("nopres.pptx", parts);
    EXPECT_EQ(Page(DezizEvavido_GetPagePtr_PptX, missing, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, QbDocument::kStreamMissing);
    EXPECT_EQ(mp_doc, nullptr);
    const std::string text = scratch.Write("text.pptx", "no package");
    EXPECT_EQ(Page(DezizEvavido_GetPagePtr_PptX, text, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, QbDocument::kNotAPresentation);
}

// In the slide editor the entry fills the editable document instead: one page a slide, each
// read when it is first asked for, and nothing read again for a page that holds its slide.
TEST_F(ViewerEntryTest, TheSlideEditorsSlidesBecomePagesOfTheEditableDocument)
{
    PresentationParts parts;
    parts.presentationChildren = "<p:modifyVerifier spinCount=\"100000\"/>";
    parts.AddSlide("");
    parts.AddSlide("");
    const std::string path = WritePresentation("edit.pptx", parts);
    KDWFilterInterfaceType out{};
    out.filterWord2 = kPptxSlideEditorWord;
    std::string name = path;
    ASSERT_EQ(DezizEvavido_GetPagePtr_PptX(nullptr, name.data(), 2, 2, &out), 1);
    EXPECT_EQ(out.page, nullptr);
    ASSERT_NE(theDOvizDoc, nullptr);
    FennikDoc& doc = *theDOvizDoc;
    ASSERT_EQ(doc.getEditingTotalPage(), 2);
    EXPECT_EQ(doc.getEditingPage(1)->m_nSlideIndex, 0) << "not asked for yet";
    EXPECT_EQ(doc.getEditingPage(2)->m_nSlideIndex, 2);
    EXPECT_EQ(doc.editProtected, 1) << "a password guards modification";
    EXPECT_EQ(doc.slideWidth, 14400);
    const CPage* second = doc.getEditingPage(2);
    ASSERT_EQ(DezizEvavido_GetPagePtr_PptX(nullptr, name.data(), 2, 2, &out), 1);
    EXPECT_EQ(doc.getEditingPage(2), second) << "a page holding its slide is not read again";
    DezizEvavido_Close_PptX();
    EXPECT_EQ(theDOvizDoc, nullptr);
    EXPECT_EQ(s_pConv2Filter, nullptr);
}

TEST_F(ViewerEntryTest, AnEmptyPresentationGetsOneBlankSlideInTheEditor)
{
    const std::string path = WritePresentation("blank.pptx", PresentationParts());
    KDWFilterInterfaceType out{};
    out.filterWord2 = kPptxSlideEditorWord;
    std::string name = path;
    ASSERT_EQ(DezizEvavido_GetPagePtr_PptX(nullptr, name.data(), 1, 1, &out), 1);
    ASSERT_NE(theDOvizDoc, nullptr);
    ASSERT_EQ(theDOvizDoc->getEditingTotalPage(), 1);
    EXPECT_EQ(theDOvizDoc->getEditingPage(1)->m_nSlideIndex, 1);
    EXPECT_EQ(theDOvizDoc->editProtected, 0);
}

// Every heap request the first page's read makes refused in turn (answered with null, and
// unwound by the engine's escape): the presentation closes with nothing left behind.
TEST_F(ViewerEntryTest, EveryRefusedHeapRequestLeavesNothingBehind)
{
    PresentationParts parts;
    parts.masterBackground = "<p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>";
    parts.AddSlide(
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Box\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>"
        "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"/><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></p:spPr>"
        "<p:txBody><a:bodyPr/><a:p><a:r><a:t>Text</a:t></a:r></a:p></p:txBody></p:sp>");
    const std::string path = WritePresentation("sweep.pptx", parts);
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] {
        KDWFilterInterfaceType out{};
        std::string name = path;
        DezizEvavido_GetPagePtr_PptX(nullptr, name.data(), 1, 1, &out);
        KDWDelete(out.page);
        KDWDelete(out.document);
    };
    sweep.check = [] {};
    sweep.release = [] { DezizEvavido_Close_PptX(); };
    sweep.stride = 11;
    sweep.sample = "ViewerEntryTest.EveryRefusedHeapRequestLeavesNothingBehind";
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 5);
}

}  // namespace
