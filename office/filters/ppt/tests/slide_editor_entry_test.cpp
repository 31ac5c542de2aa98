// The PowerPoint 97 entry in the slide editor: the editable document made for the
// presentation, one page a slide, each slide converted into its page when first asked for
// and not read again, and the slide editor's call registered by the presentation filters.
#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"
#include "painter/page_reading.h"
#include "ppt/PPTFilter.h"
#include "ppt/qbdocument.h"
#include "ppt/slide_editor_document.h"
#include "ppt_fixture.h"
#include "scratch_folder.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/page.h"

namespace {

using ppt_test::PagePlan;
using ppt_test::PresentationPlan;

class SlideEditorEntryTest : public base_testing::EngineBase {
protected:
    void TearDown() override
    {
        DezizEvavido_Close_Ppt();
        base_testing::EngineBase::TearDown();
    }

    int Ask(const std::string& path, int slide, int page)
    {
        KDWFilterInterfaceType record{};
        const int read = ReadPptSlideIntoPage(&record, path.c_str(), slide, static_cast<uint32_t>(page));
        EXPECT_EQ(record.page, nullptr) << "no viewer page in the editor";
        return read;
    }

    base_testing::ScratchFolder scratch;
};

TEST_F(SlideEditorEntryTest, EachSlideBecomesItsPageOnceAsked)
{
    PresentationPlan plan;
    plan.slides.push_back(PagePlan{.slideId = 257, .masterId = 0x80000000, .drawingId = 3});
    plan.clusters = {{1, 2}, {2, 2}, {3, 2}};
    const std::string path = ppt_test::WritePresentation(scratch.path() + "/e.ppt", plan);
    ASSERT_EQ(Ask(path, 2, 2), 1);
    ASSERT_NE(theDOvizDoc, nullptr);
    FennikDoc& doc = *theDOvizDoc;
    ASSERT_EQ(doc.getEditingTotalPage(), 2);
    EXPECT_FALSE(SlideEditorPageHoldsSlide(doc, 1)) << "not asked for yet";
    EXPECT_TRUE(SlideEditorPageHoldsSlide(doc, 2));
    EXPECT_EQ(doc.slideWidth, 14425);
    ASSERT_EQ(Ask(path, 1, 1), 1);
    EXPECT_TRUE(SlideEditorPageHoldsSlide(doc, 1));
    const CPage* first = doc.getEditingPage(1);
    ASSERT_EQ(Ask(path, 1, 1), 1);
    EXPECT_EQ(doc.getEditingPage(1), first) << "a page holding its slide is not read again";
    DezizEvavido_Close_Ppt();
    EXPECT_EQ(theDOvizDoc, nullptr);
    EXPECT_EQ(s_pConv2Filter, nullptr);
}

}  // namespace
