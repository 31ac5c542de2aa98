// LibreOffice's PowerPoint 97 presentations converted into pages of the editable document,
// as the slide editor takes them, and exported as viewer pages: judged by the model's KDW
// codec against the viewer's own pages of the same slides (tests/slide_editor_judge.py);
// and saved again as PowerPoint 97 files, judged by their records and by LibreOffice's
// reading of them against its reading of the sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libre_office.h"
#include "libreoffice_presentations.h"
#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "ppt/ppt97_export.h"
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

// Slides the saved files are known to fail on, as "NAME:N", each with what is wrong.
const std::vector<std::string> kKnownSavedSlides = {
    // The table's cells are written with a bullet before each paragraph (ratio 0.957).
    "tables:1",
};
const std::vector<std::string> kKnownReadSlides = {};
const std::vector<std::string> kKnownSavedShapes = {
    // The ellipses cover two thirds of LibreOffice's drawing of the source (IoU 0.68) and
    // the rectangles beside them 0.88.
    "shapes:1",
    "shapes:2",
    // The rectangle under the pictures: IoU 0.89.
    "pictures:1",
};

// A few presentations of every kind of record: text runs and bullets, shapes, a table,
// notes pages and pictures.
const char* const kSavedPresentations[] = {"bullets", "shapes", "tables", "notes", "pictures"};

// `from` copied to `to`; the test fails when it cannot be.
void Copy(const std::string& from, const std::string& to)
{
    EXPECT_EQ(vorn::tools::run_command("cp " + vorn::tools::shell_quoted(from) + " " + vorn::tools::shell_quoted(to))
                  .exit_code,
              0)
        << from;
}

// The user's road: each presentation as the slide editor has it saved as a PowerPoint 97
// file; each saved file's records whole (the record walker, python3-olefile), LibreOffice's
// PDF of it (one start for all) reading as the source's slide by slide and drawing its
// shapes as the source's, and our own reader's text of it as LibreOffice's of the source.
TEST_F(SlideEditorPages, EachPresentationSavedAsPowerPoint97ReadsAsItsSource)
{
    const base_testing::ScratchFolder scratch;
    const std::string& fixtures = ppt_test::LibreOfficePresentations();
    RegisterPptWriter();
    std::vector<std::string> saved;
    for (const char* name : kSavedPresentations) {
        SCOPED_TRACE(name);
        Renew();
        const std::string base = scratch.path() + "/" + name;
        WritePages(fixtures + "/" + name + ".ppt", base + ".viewer.kdw", base + ".editor.kdw");
        std::remove((base + ".viewer.kdw").c_str());
        std::remove((base + ".editor.kdw").c_str());
        doc->drawFlags |= FennikDoc::kModified;
        EXPECT_EQ(doc->doSavePpt(BString::fromLatin1((base + ".ppt").c_str()), nullptr), 1);
        EXPECT_EQ(doc->resultCode, 1);
        saved.push_back(base + ".ppt");
        Copy(fixtures + "/" + name + ".pdf", base + ".source.pdf");
        Copy(fixtures + "/" + name + ".json", scratch.path());
        for (int n = 1;; ++n) {
            const std::string raw = fixtures + "/" + name + ".raw-" + std::to_string(n) + ".txt";
            if (std::FILE* file = std::fopen(raw.c_str(), "rb")) {
                std::fclose(file);
                Copy(raw, scratch.path());
                continue;
            }
            break;
        }
    }
    FennikDoc::registerWriter(FennikDoc::kSavePpt, nullptr);
    base_testing::ConvertWithLibreOffice(saved, "pdf", scratch.path());
    const auto records =
        base_testing::RunPythonJudge(JudgeLine("ppt_saved_judge.py", {scratch.path()}, kKnownSavedSlides));
    EXPECT_EQ(records.exit_code, 0) << records.out;
    const auto shapes = base_testing::RunPythonJudge(
        JudgeLine("../../pptx/tests/pptx_saved_shapes_judge.py", {scratch.path()}, kKnownSavedShapes));
    EXPECT_EQ(shapes.exit_code, 0) << shapes.out;
    // The PDFs and accounts go: the viewer's text judge reads every presentation of the folder.
    for (const std::string& file : saved) {
        const std::string stem = file.substr(0, file.size() - 4);
        for (const char* suffix : {".pdf", ".source.pdf", ".json"}) {
            std::remove((stem + suffix).c_str());
        }
    }
    const auto read =
        base_testing::RunPythonJudge(JudgeLine("text_judge.py", {scratch.path(), VANTOR_RENDER}, kKnownReadSlides));
    EXPECT_EQ(read.exit_code, 0) << read.out;
}

}  // namespace
