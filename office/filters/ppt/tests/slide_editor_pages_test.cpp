// LibreOffice's PowerPoint 97 presentations converted into pages of the editable document,
// as the slide editor takes them, and exported as viewer pages: judged by the model's KDW
// codec against the viewer's own pages of the same slides (tests/slide_editor_judge.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libreoffice_presentations.h"
#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "ppt/qbdocument.h"
#include "ppt/qbslide.h"
#include "python_judge.h"
#include "scratch_folder.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace {

using ppt_test::JudgeLine;

// Slides the judge is known to fail on, as "NAME:N", each with what is wrong.
const std::vector<std::string> kKnownSlides = {};

const char* const kPresentations[] = {"bullets", "shapes", "shadows", "gradients", "groups", "pictures",
                                      "tables",  "notes",  "masters", "numbers",   "lists",  "corners"};

class SlideEditorPages : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        MakeSlideDocument(11);
    }

    // The viewer's pages of the presentation into `viewer`, its editable pages into `editor`.
    void WritePages(const std::string& ppt, const std::string& viewer, const std::string& editor)
    {
        KDWComposer composer;
        {
            QbDocument slides;
            slides.UseViewerDocument(&composer.doc);
            slides.NewSlides();
            ASSERT_EQ(slides.ReadDoc_Step1(BString(ppt.c_str()), 0, 1), 1) << ppt;
            ASSERT_EQ(slides.ReadDoc_Step2(nullptr), 1) << ppt;
            const std::vector<KDWPage*> masters = slides.MasterPages();
            for (KDWPage* master : masters) {
                slides.ReleaseMasterKDWPage(master);
                if (composer.doc.AddMasterPage(master) != master) {
                    KDWDelete(master);
                }
            }
            const uint32_t count = slides.SlideCount();
            for (uint32_t n = 0; n < count; ++n) {
                ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
            }
            for (uint32_t n = 1; n <= count; ++n) {
                // Each side from a reading of its own: laying the text out changes the shapes.
                slides.BuildupSlide(n);
                ASSERT_EQ(slides.MakeKDWPage(composer.AddPage(), slides.CurrentSlide()), 1);
                slides.BuildupSlide(n);
                EXPECT_EQ(slides.ConvertPPTtoZAD(slides.CurrentSlide(), n, 0), 1);
                ASSERT_NE(doc->bodyPages.getPage(static_cast<int>(n)), nullptr);
            }
            slides.CloseFile();
        }
        ASSERT_EQ(composer.Write(BString(viewer.c_str()), 0), 1);
        ASSERT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString(editor.c_str()), 11, 0, 0), 1);
    }
};

TEST_F(SlideEditorPages, EachSlideReadsAndStandsAsTheViewersPage)
{
    const base_testing::ScratchFolder scratch;
    const std::string& fixtures = ppt_test::LibreOfficePresentations();
    for (const char* name : kPresentations) {
        SCOPED_TRACE(name);
        Renew();
        const std::string base = scratch.path() + "/" + name;
        WritePages(fixtures + "/" + name + ".ppt", base + ".viewer.kdw", base + ".editor.kdw");
    }
    const auto outcome = base_testing::RunPythonJudge(
        JudgeLine("slide_editor_judge.py", {KDW_CODEC_DIR, fixtures, scratch.path()}, kKnownSlides));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

}  // namespace
