// LibreOffice's PPTX presentations and the template ones (tests/make_pptx_presentations.py)
// converted into pages of the editable document and exported as viewer pages: judged by the
// model's KDW codec against the viewer's own pages of the same slides (the PowerPoint 97
// tests' slide_editor_judge.py); and saved from there as PPTX, judged by the source's text.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fixture_cache.h"
#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_main.h"
#include "python_judge.h"
#include "scratch_folder.h"
#include "tools_common/run_command.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace {

// Slides the judge is known to fail on, as "NAME:N", each with what is wrong.
const std::vector<std::string> kKnownSlides = {};
// Slides the saved packages' judge is known to fail on, as "NAME:N"; the list only shrinks.
// The numbered slides' slide number is read after their text; the placeholder slides show
// the master's bullets, which LibreOffice leaves out of the source.
const std::vector<std::string> kKnownSavedSlides = {"numbers:1", "numbers:2", "numbers:3", "placeholders:1",
                                                    "placeholders:2"};
// Slides whose text our own reader reads back short of the source's: the numbered lists.
const std::vector<std::string> kKnownReadSlides = {"lists:1", "numbers:1", "numbers:2", "numbers:3"};

const std::string& EditorFixtures()
{
    static const std::string folder =
        base_testing::MadeFixtureFolder(PPTX_TESTS_DIR "/make_pptx_presentations.py", PPTX_FIXTURE_CACHE);
    return folder;
}

std::vector<std::string> PresentationNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    for (dirent* entry = dir != nullptr ? readdir(dir) : nullptr; entry != nullptr; entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".pptx") == 0) {
            names.push_back(name.substr(0, name.size() - 5));
        }
    }
    if (dir != nullptr) {
        closedir(dir);
    }
    return names;
}

class PptxSlideEditorPages : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        MakeSlideDocument(20);
    }

    // The masters as editable master pages, each from a reading of its own.
    void ConvertMasters(QbDocumentX& presentation)
    {
        PptxImportManager& m = *presentation.Manager();
        const PptxSlidePersistList* masters = m.GetPageList(kPptxMasterList);
        for (size_t i = 0; masters != nullptr && i < masters->size(); ++i) {
            auto master = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kMaster, static_cast<int32_t>(i) + 1,
                                                     m.slideWidth, m.slideHeight);
            master->masterId = static_cast<int32_t>((*masters)[i]->id);
            if (master->ImportSlideX((*masters)[i]->relId.c_str(), nullptr) != 0) {
                EXPECT_NE(presentation.MakeOnePage(master.get(), 0, 1), nullptr);
            }
        }
    }

    void ConvertSlide(QbDocumentX& presentation, int n)
    {
        PptxImportManager& m = *presentation.Manager();
        const char* relId = m.GetSlideRelationshipID(kPptxSlideList, n - 1);
        ASSERT_NE(relId, nullptr);
        const int64_t masterId = m.FindSlideMasterID(relId);
        m.SetSlideMasterID(n - 1, masterId >= 0 ? static_cast<uint32_t>(masterId) : 0);
        QbSlideX slide(&m, QbSlideX::Kind::kSlide, n, m.slideWidth, m.slideHeight);
        char layout[kPptxLayoutPathSize] = {};
        ASSERT_NE(slide.ImportSlideX(relId, layout), 0);
        slide.masterId = masterId >= 0 ? static_cast<int32_t>(masterId) : 0;
        slide.slideFlags = slide.layoutShowMasterSp != 0 && slide.showMasterSp != 0 ? 7 : 6;
        EXPECT_EQ(presentation.ConvertPPTXtoZAD(&slide, layout, n), 1);
    }

    void WritePages(const std::string& pptx, const std::string& viewer, const std::string& editor)
    {
        KDWComposer composer;
        {
            QbDocumentX presentation;
            presentation.UseViewerDocument(&composer.doc);
            ASSERT_EQ(presentation.Initialize(const_cast<char*>(pptx.c_str())), 1) << pptx;
            ASSERT_EQ(presentation.ReadPptxMain(), 1) << pptx;
            const int count = presentation.Manager()->slideCount;
            ConvertMasters(presentation);
            for (int n = 1; n <= count; ++n) {
                ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
            }
            for (int n = 1; n <= count; ++n) {
                KDWFilterInterfaceType out{};
                out.document = &composer.doc;
                ASSERT_EQ(presentation.ReadPptxSlide(n, n, &out, 0), 1);
                ASSERT_NE(out.page, nullptr);
                composer.doc.AddPage(out.page);
                ConvertSlide(presentation, n);
            }
            const std::vector<KDWPage*> masters = presentation.MasterPages();
            for (KDWPage* master : masters) {
                presentation.ReleaseMasterKDWPage(master);
                if (composer.doc.AddMasterPage(master) != master) {
                    KDWDelete(master);
                }
            }
        }
        ASSERT_EQ(composer.Write(BString(viewer.c_str()), 0), 1);
        ASSERT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString(editor.c_str()), 20, 0, 0), 1);
    }
};

TEST_F(PptxSlideEditorPages, EachSlideReadsAndStandsAsTheViewersPage)
{
    const base_testing::ScratchFolder scratch;
    const std::string& fixtures = EditorFixtures();
    const std::vector<std::string> names = PresentationNames(fixtures);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Renew();
        const std::string base = scratch.path() + "/" + name;
        WritePages(fixtures + "/" + name + ".pptx", base + ".viewer.kdw", base + ".editor.kdw");
    }
    std::string line = vorn::tools::shell_quoted(std::string(PPT_JUDGES_DIR) + "/slide_editor_judge.py");
    for (const std::string& argument : {std::string(KDW_CODEC_DIR), fixtures, scratch.path()}) {
        line += " " + vorn::tools::shell_quoted(argument);
    }
    for (const std::string& slide : kKnownSlides) {
        line += " " + vorn::tools::shell_quoted(slide);
    }
    const auto outcome = base_testing::RunPythonJudge(line);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// The user's road: each presentation converted into the editable document as the slide
// editor has it, saved as PPTX by the engine's save, and judged: the package by zipfile and
// xml.etree, LibreOffice's PDF of it by the source's text slide by slide (one LibreOffice
// start for all of them), and our own reader's text of it (the viewer's text judge) by the
// same.
TEST_F(PptxSlideEditorPages, EachPresentationSavedAsPptxReadsAsItsSource)
{
    const base_testing::ScratchFolder scratch;
    const std::string& fixtures = EditorFixtures();
    const std::vector<std::string> names = PresentationNames(fixtures);
    ASSERT_FALSE(names.empty());
    std::vector<std::string> saved;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Renew();
        RegisterPptxWriter();
        const std::string base = scratch.path() + "/" + name;
        WritePages(fixtures + "/" + name + ".pptx", base + ".viewer.kdw", base + ".editor.kdw");
        std::remove((base + ".viewer.kdw").c_str());
        std::remove((base + ".editor.kdw").c_str());
        doc->drawFlags |= FennikDoc::kModified;
        EXPECT_EQ(doc->doSavePptX(BString::fromLatin1((base + ".pptx").c_str()), nullptr), 1);
        EXPECT_EQ(doc->resultCode, 1);
        FennikDoc::registerWriter(FennikDoc::kSavePptx, nullptr);
        saved.push_back(base + ".pptx");
        for (int n = 1;; ++n) {
            const std::string raw = fixtures + "/" + name + ".raw-" + std::to_string(n) + ".txt";
            if (access(raw.c_str(), R_OK) != 0) {
                break;
            }
            ASSERT_EQ(vorn::tools::run_command("cp " + vorn::tools::shell_quoted(raw) + " " +
                                               vorn::tools::shell_quoted(scratch.path()))
                          .exit_code,
                      0);
        }
    }
    const base_testing::ScratchFolder office;
    std::string convert = "soffice -env:UserInstallation=file://" + office.path() +
                          "/profile --headless --convert-to pdf --outdir " + vorn::tools::shell_quoted(scratch.path());
    for (const std::string& file : saved) {
        convert += " " + vorn::tools::shell_quoted(file);
    }
    ASSERT_EQ(vorn::tools::run_command(convert).exit_code, 0);
    std::string line = vorn::tools::shell_quoted(std::string(PPTX_TESTS_DIR) + "/pptx_saved_judge.py") + " " +
                       vorn::tools::shell_quoted(scratch.path());
    for (const std::string& slide : kKnownSavedSlides) {
        line += " " + vorn::tools::shell_quoted(slide);
    }
    const auto judged = base_testing::RunPythonJudge(line);
    EXPECT_EQ(judged.exit_code, 0) << judged.out;
    // The PDFs go: the viewer's text judge reads every presentation of the folder.
    for (const std::string& file : saved) {
        std::remove((file.substr(0, file.size() - 5) + ".pdf").c_str());
    }
    std::string reader = vorn::tools::shell_quoted(std::string(PPT_JUDGES_DIR) + "/text_judge.py") + " " +
                         vorn::tools::shell_quoted(scratch.path()) + " " + vorn::tools::shell_quoted(VANTOR_RENDER);
    for (const std::string& slide : kKnownReadSlides) {
        reader += " " + vorn::tools::shell_quoted(slide);
    }
    const auto read = base_testing::RunPythonJudge(reader);
    EXPECT_EQ(read.exit_code, 0) << read.out;
}

}  // namespace
