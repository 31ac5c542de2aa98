// LibreOffice's PPTX presentations and the template ones (tests/make_pptx_presentations.py)
// converted into pages of the editable document and exported as viewer pages: judged by the
// model's KDW codec against the viewer's own pages of the same slides (the PowerPoint 97
// tests' slide_editor_judge.py); and saved from there as PPTX, judged by the source's text.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fixture_cache.h"
#include "libreoffice_presentations.h"
#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "ppt/qbdocument.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_main.h"
#include "python_judge.h"
#include "scratch_folder.h"
#include "tools_common/run_command.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace {

// Slides the judge is known to fail on, as "NAME:N", each with what is wrong.
const std::vector<std::string> kKnownSlides = {};
// Slides the saved packages' judge is known to fail on, as "NAME:N"; the list only shrinks.
// The slide number reads after the slide's text, where the source's tree and the saved one
// have it: LibreOffice draws a slide's number placeholder with the master, first, only while
// it carries no shape or text properties of its own, and the saved one carries them all.
const std::vector<std::string> kKnownSavedSlides = {"numbers:1", "numbers:2", "numbers:3"};
// The same for the PowerPoint 97 presentations.
const std::vector<std::string> kKnownSavedPptSlides = {};
// Slides whose drawing by LibreOffice stands apart from the source's, as "NAME:N"; the list
// only shrinks.
const std::vector<std::string> kKnownShapeSlides = {};
// The same for the PowerPoint 97 presentations. LibreOffice draws a shade from a corner
// read from the source over the whole box, and read from DrawingML (the saved one's
// rectangular path out from the corner point) over only the quarter of the box at that
// corner; the viewer's judge of the saved file draws it whole.
const std::vector<std::string> kKnownShapePptSlides = {"corners:1"};
// Slides whose text our own reader reads back short of the source's: the numbered lists.
const std::vector<std::string> kKnownReadPptSlides = {"lists:1", "numbers:1", "numbers:2", "numbers:3"};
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

// The NAME of a saved package's path ".../NAME.pptx".
std::string SavedName(const std::string& file)
{
    return file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 6);
}

// `from` copied to `to` (a file or a folder); the test fails when it cannot be.
void Copy(const std::string& from, const std::string& to)
{
    EXPECT_EQ(vorn::tools::run_command("cp " + vorn::tools::shell_quoted(from) + " " + vorn::tools::shell_quoted(to))
                  .exit_code,
              0)
        << from;
}

// The presentations the engine saved as PPTX (`saved`, each NAME.pptx in `folder`, beside
// the source's NAME.raw-N.txt, its drawing NAME.pdf as NAME.source.pdf and its account
// NAME.json copied from `fixtures`) judged: the packages by zipfile and xml.etree,
// LibreOffice's PDF of each (one start for all) by the source's text slide by slide and by
// LibreOffice's drawing of the source (shape masks, gradients, picture boxes), and our own
// reader's text (the viewer's text judge) by the source's text.
void JudgeSaved(const std::string& folder, const std::string& fixtures, const std::vector<std::string>& saved,
                const std::vector<std::string>& knownSaved, const std::vector<std::string>& knownRead,
                const std::vector<std::string>& knownShapes)
{
    for (const std::string& file : saved) {
        const std::string name = SavedName(file);
        const std::string source = fixtures + "/" + name;
        Copy(source + ".pdf", folder + "/" + name + ".source.pdf");
        Copy(source + ".json", folder);
        for (int n = 1;; ++n) {
            const std::string raw = fixtures + "/" + name + ".raw-" + std::to_string(n) + ".txt";
            if (access(raw.c_str(), R_OK) != 0) {
                break;
            }
            Copy(raw, folder);
        }
    }
    const base_testing::ScratchFolder office;
    std::string convert = "soffice -env:UserInstallation=file://" + office.path() +
                          "/profile --headless --convert-to pdf --outdir " + vorn::tools::shell_quoted(folder);
    for (const std::string& file : saved) {
        convert += " " + vorn::tools::shell_quoted(file);
    }
    ASSERT_EQ(vorn::tools::run_command(convert).exit_code, 0);
    const auto withKnown = [](std::string line, const std::vector<std::string>& known) {
        for (const std::string& slide : known) {
            line += " " + vorn::tools::shell_quoted(slide);
        }
        return line;
    };
    const auto judged = base_testing::RunPythonJudge(
        withKnown(vorn::tools::shell_quoted(std::string(PPTX_TESTS_DIR) + "/pptx_saved_judge.py") + " " +
                      vorn::tools::shell_quoted(folder),
                  knownSaved));
    EXPECT_EQ(judged.exit_code, 0) << judged.out;
    const auto drawn = base_testing::RunPythonJudge(
        withKnown(vorn::tools::shell_quoted(std::string(PPTX_TESTS_DIR) + "/pptx_saved_shapes_judge.py") + " " +
                      vorn::tools::shell_quoted(folder),
                  knownShapes));
    EXPECT_EQ(drawn.exit_code, 0) << drawn.out;
    // The PDFs and accounts go: the viewer's text judge reads every presentation of the folder.
    for (const std::string& file : saved) {
        const std::string base = file.substr(0, file.size() - 5);
        for (const char* suffix : {".pdf", ".source.pdf", ".json"}) {
            std::remove((base + suffix).c_str());
        }
    }
    const auto read = base_testing::RunPythonJudge(
        withKnown(vorn::tools::shell_quoted(std::string(PPT_JUDGES_DIR) + "/text_judge.py") + " " +
                      vorn::tools::shell_quoted(folder) + " " + vorn::tools::shell_quoted(VANTOR_RENDER),
                  knownRead));
    EXPECT_EQ(read.exit_code, 0) << read.out;
}

// The saved packages (NAME.pptx each) drawn by the viewer and judged by LibreOffice's drawing of
// their sources (NAME.pdf and NAME.json of `fixtures`) as the viewer's drawing of a source is
// (render_judge.py): what our reader makes of a saved file, judged also where LibreOffice's
// reading of DrawingML falls short of its reading of the source.
void JudgeSavedAsTheViewerDrawsThem(const std::string& fixtures, const std::vector<std::string>& saved)
{
    const base_testing::ScratchFolder folder;
    const base_testing::ScratchFolder drawn;
    for (const std::string& file : saved) {
        const std::string source = fixtures + "/" + SavedName(file);
        for (const std::string& part : {file, source + ".pdf", source + ".json"}) {
            Copy(part, folder.path());
        }
    }
    const auto outcome = base_testing::RunPythonJudge(
        vorn::tools::shell_quoted(std::string(PPT_JUDGES_DIR) + "/render_judge.py") + " " +
        vorn::tools::shell_quoted(folder.path()) + " " + vorn::tools::shell_quoted(VANTOR_RENDER) + " " +
        vorn::tools::shell_quoted(drawn.path()));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

// The editable document saved through the engine's PPTX save at `target`.
void SaveAsPptx(FennikDoc& doc, const std::string& target)
{
    RegisterPptxWriter();
    doc.drawFlags |= FennikDoc::kModified;
    EXPECT_EQ(doc.doSavePptX(BString::fromLatin1(target.c_str()), nullptr), 1);
    EXPECT_EQ(doc.resultCode, 1);
    FennikDoc::registerWriter(FennikDoc::kSavePptx, nullptr);
}

// The user's road: each PPTX presentation converted into the editable document as the slide
// editor has it, saved as PPTX and judged by its source.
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
        const std::string base = scratch.path() + "/" + name;
        WritePages(fixtures + "/" + name + ".pptx", base + ".viewer.kdw", base + ".editor.kdw");
        std::remove((base + ".viewer.kdw").c_str());
        std::remove((base + ".editor.kdw").c_str());
        SaveAsPptx(*doc, base + ".pptx");
        saved.push_back(base + ".pptx");
    }
    JudgeSaved(scratch.path(), fixtures, saved, kKnownSavedSlides, kKnownReadSlides, kKnownShapeSlides);
}

// The same road from LibreOffice's PowerPoint 97 presentations: each read slide by slide into
// the editable document (a document of type 11, written anew), saved as PPTX and judged by
// its source.
TEST_F(PptxSlideEditorPages, EachPowerPoint97PresentationSavedAsPptxReadsAsItsSource)
{
    const base_testing::ScratchFolder scratch;
    const std::string& fixtures = ppt_test::LibreOfficePresentations();
    std::vector<std::string> saved;
    for (const char* name : {"bullets", "shapes", "shadows", "gradients", "groups", "pictures", "tables", "notes",
                             "masters", "numbers", "lists"}) {
        SCOPED_TRACE(name);
        Renew();
        MakeSlideDocument(11);
        {
            QbDocument slides;
            slides.NewSlides();
            const std::string source = fixtures + "/" + name + ".ppt";
            ASSERT_EQ(slides.ReadDoc_Step1(BString(source.c_str()), 0, 1), 1) << source;
            ASSERT_EQ(slides.ReadDoc_Step2(nullptr), 1) << source;
            const uint32_t count = slides.SlideCount();
            for (uint32_t n = 0; n < count; ++n) {
                ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
            }
            for (uint32_t n = 1; n <= count; ++n) {
                slides.BuildupSlide(n);
                EXPECT_EQ(slides.ConvertPPTtoZAD(slides.CurrentSlide(), n, 0), 1);
            }
            slides.CloseFile();
        }
        const std::string target = scratch.path() + "/" + name + ".pptx";
        SaveAsPptx(*doc, target);
        saved.push_back(target);
    }
    JudgeSaved(scratch.path(), fixtures, saved, kKnownSavedPptSlides, kKnownReadPptSlides, kKnownShapePptSlides);
}

// `source` saved by the tool as the user saves it (`vantor-render save --output`), which opens
// it in the slide editor and saves through the engine's PPTX save: the target, or "" (with
// the tool's failure recorded) when the tool failed or wrote nothing.
std::string SavedByTheTool(const std::string& source, const std::string& folder, const std::string& name)
{
    const std::string target = folder + "/" + name + ".pptx";
    const auto done =
        vorn::tools::run_command(vorn::tools::shell_quoted(VANTOR_RENDER) + " save --output " +
                                 vorn::tools::shell_quoted(target) + " " + vorn::tools::shell_quoted(source) + " 2>&1");
    EXPECT_EQ(done.exit_code, 0) << source << ": " << done.out;
    return done.exit_code == 0 && access(target.c_str(), R_OK) == 0 ? target : std::string();
}

// The user's road through the tool: a share of the PPTX and of the PowerPoint 97 presentations
// (the two tests above judge every one along the editor's own road) saved by vantor-render,
// each read back and drawn by our viewer and by LibreOffice and judged by its source.
TEST(PptxToolSave, EachPresentationSavedByTheToolReadsAsItsSource)
{
    struct Road {
        const std::string& fixtures;
        const char* extension;
        std::vector<const char*> names;
        const std::vector<std::string>& knownSaved;
        const std::vector<std::string>& knownRead;
        const std::vector<std::string>& knownShapes;
    };
    const Road roads[] = {
        {EditorFixtures(),
         ".pptx",
         {"bullets", "shapes", "notes"},
         kKnownSavedSlides,
         kKnownReadSlides,
         kKnownShapeSlides},
        {ppt_test::LibreOfficePresentations(),
         ".ppt",
         {"groups", "tables", "notes", "corners", "pictures"},
         kKnownSavedPptSlides,
         kKnownReadPptSlides,
         kKnownShapePptSlides},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.extension);
        const base_testing::ScratchFolder scratch;
        std::vector<std::string> saved;
        for (const char* name : road.names) {
            const std::string target =
                SavedByTheTool(road.fixtures + "/" + name + road.extension, scratch.path(), name);
            ASSERT_FALSE(target.empty()) << name;
            saved.push_back(target);
        }
        JudgeSavedAsTheViewerDrawsThem(road.fixtures, saved);
        JudgeSaved(scratch.path(), road.fixtures, saved, road.knownSaved, road.knownRead, road.knownShapes);
    }
}

// A presentation the tool cannot open for editing (a PPTX package cut short, a PowerPoint 97
// file of zeros after its signature) fails the save with a message and writes no target.
TEST(PptxToolSave, APresentationThatCannotBeReadWritesNothing)
{
    const base_testing::ScratchFolder scratch;
    std::ifstream whole(EditorFixtures() + "/bullets.pptx", std::ios::binary);
    const std::string package((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    ASSERT_GT(package.size(), 200u);
    const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4096, '\0');
    for (const auto& [name, bytes] :
         {std::pair{"cut.pptx", package.substr(0, package.size() / 2)}, std::pair{"zeros.ppt", compound}}) {
        SCOPED_TRACE(name);
        const std::string source = scratch.path() + "/" + name;
        std::ofstream(source, std::ios::binary) << bytes;
        const std::string target = scratch.path() + "/saved.pptx";
        const auto done = vorn::tools::run_command(vorn::tools::shell_quoted(VANTOR_RENDER) + " save --output " +
                                                   vorn::tools::shell_quoted(target) + " " +
                                                   vorn::tools::shell_quoted(source) + " 2>&1");
        EXPECT_NE(done.exit_code, 0) << done.out;
        EXPECT_NE(done.out.find("vantor-render"), std::string::npos) << done.out;
        EXPECT_NE(access(target.c_str(), F_OK), 0);
    }
}

}  // namespace

// The re-writer's acceptance: make_rewrite_presentations.py's source opened into the editable
// document, each edit made there as the slide editor makes it (the marks and the map of file
// slides it keeps), saved over the source's parts, and judged by the source with the same
// edit made by the script: the package's parts the edit leaves alone byte for byte the
// source's, every kept slide's timing as the source has it, and LibreOffice's reading of
// each saved file (one start for all) by its reading of the script's (text and shapes).
class PptxRewriteAcceptance : public PptxSlideEditorPages {
protected:
    static constexpr int kSourceSlides = 4;
    // The source's shape ids on each slide: its title, then its box.
    static constexpr uint32_t kTitleId = 3;
    static constexpr uint32_t kBoxId = 4;
    // The document's edit mode while the slide editor has it.
    static constexpr int8_t kSlideEditing = 3;

    // The source as the editor opens it: its slides as editable pages, each page its file's.
    void OpenSource(const std::string& fixtures, const std::string& scratch)
    {
        Renew();
        doc->docFlags |= FennikDoc::kSlideDoc;
        WritePages(fixtures + "/source.pptx", scratch + "/opened.viewer.kdw", scratch + "/opened.editor.kdw");
        std::remove((scratch + "/opened.viewer.kdw").c_str());
        std::remove((scratch + "/opened.editor.kdw").c_str());
        doc->docType = CPptxMain::kPptxType;
        doc->path = BString::fromLatin1((fixtures + "/source.pptx").c_str());
        doc->initImportPageNumInfo(doc->getEditingTotalPage());
        doc->editMode = kSlideEditing;
    }

    CFrame* ShapeOf(int page, uint32_t shapeId) const
    {
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->m_nPageNum == page && f->m_nShapeId == shapeId) {
                return f;
            }
        }
        return nullptr;
    }

    static void Type(CLine* line, const std::u16string& text)
    {
        for (char16_t c : text) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), 0, 0, 0));
        }
        line->charSets()->Add(CCharSet(10, 0, 0, 0));
    }

    // The edits, as make_rewrite_presentations.py's EDITS has them.
    void MoveBox()
    {
        CFrame* box = ShapeOf(2, kBoxId);
        ASSERT_NE(box, nullptr);
        // To (3 cm, 10 cm), 8 by 6 cm, in twips.
        const int32_t left = 3 * 567, top = 10 * 567;
        box->m_rcFrame = BRect(left, top, left + 8 * 567, top + 6 * 567);
        box->m_flags2 |= CFrame::kModifiedSize;
        doc->getEditingPage(2)->setFrameModified();
    }

    void RetypeTitle()
    {
        CFrame* title = ShapeOf(3, kTitleId);
        ASSERT_NE(title, nullptr);
        CLine* line = title->lineList()->getFirst();
        ASSERT_NE(line, nullptr);
        line->charSets()->RemoveAll();
        Type(line, u"Retyped title words");
        title->setModifiedText(1);
        ASSERT_TRUE(doc->getEditingPage(3)->isFrameModified());
    }

    void AddSlide()
    {
        CPage* slide = CTextProc::insertPage(doc, doc->getEditingPage(1));
        ASSERT_NE(slide, nullptr);
        ASSERT_EQ(doc->getEditingPage(2), slide);
        doc->updateImportPageNumInfo(2, 1);
        auto* frame = new CFrame();
        frame->m_nType = CFrame::kTextBox;
        frame->m_pContent = frame->newElementByType(CFrame::kTextBox);
        frame->m_rcFrame = BRect(1440, 2880, 1440 + 8640, 2880 + 1440);  // as the script's box
        frame->setShape(CShape::createShape(1, frame->m_rcFrame, false, false));
        frame->m_nPageNum = 2;
        frame->m_pPage = slide;
        auto* line = new CLine();
        Type(line, u"Words of a new slide");
        line->setStatus(CLine::kParaPosition, 3);
        frame->lineList()->insertAtTail(line);
        frame->setNewFrame();
        doc->frameList.insertAtTail(frame);
    }

    void DeleteSlide()
    {
        // The document's own deletion keeps the map of file slides.
        ASSERT_NE(CTextProc::deletePages(doc, 2, 2, 1), 0);
    }

    void MoveLastSlideFirst()
    {
        const int fileSlide = doc->getRealImportPageNumInfo(kSourceSlides);
        doc->updateImportPageNumInfo(kSourceSlides + 1, -1);
        ASSERT_NE(CTextProc::movePage(doc, kSourceSlides, 1, 1), 0);
        doc->updateImportPageNumInfo(1, 1);
        doc->setImportPageNumInfo(fileSlide, 1);
    }
};

// Python over the saved packages of `folder`: each part the edit leaves alone is the
// source's entry byte for byte (slides by the source slide they keep), each changed slide
// is written anew, and each kept slide's timing is the source's.
const char kKeptParts[] = R"(
import re, sys, zipfile
fixtures, folder = sys.argv[1], sys.argv[2]
# The source slide each saved slide keeps (0: added) and the source slides changed.
kept = {"source": ([1, 2, 3, 4], []), "moved": ([1, 2, 3, 4], [2]), "retyped": ([1, 2, 3, 4], [3]),
        "added": ([1, 0, 2, 3, 4], []), "deleted": ([1, 3, 4], []), "reordered": ([4, 1, 2, 3], [])}
source = zipfile.ZipFile(fixtures + "/source.pptx")
import xml.etree.ElementTree as ET
def timing(xml):
    found = re.search(rb"<p:timing>.*</p:timing>", xml, re.S)
    return found and ET.canonicalize(found.group(0).decode().replace("<p:", '<p:').replace(
        "<p:timing>", '<p:timing xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">', 1))
for name, (slides, changed) in kept.items():
    saved = zipfile.ZipFile(folder + "/" + name + ".pptx")
    for part in source.namelist():
        if not part.startswith(("ppt/slides/", "ppt/presentation.xml", "ppt/_rels/", "[Content_Types]")):
            if part not in saved.namelist() or saved.read(part) != source.read(part):
                print(name, "the source's", part, "not kept byte for byte")
    for number, of in enumerate(slides, 1):
        ours = saved.read("ppt/slides/slide%d.xml" % number)
        if of == 0:
            continue
        theirs = source.read("ppt/slides/slide%d.xml" % of)
        if (ours == theirs) == (of in changed):
            print(name, "slide", number, "written anew" if of not in changed else "not written anew")
        if timing(theirs) is None or timing(ours) != timing(theirs):
            print(name, "slide", number, "lost the timing of source slide", of)
        if of not in changed and saved.read("ppt/slides/_rels/slide%d.xml.rels" % number) != \
                source.read("ppt/slides/_rels/slide%d.xml.rels" % of):
            print(name, "slide", number, "relationships not source slide %d's" % of)
print("judged")
)";

TEST_F(PptxRewriteAcceptance, EditedSlidesAreWrittenAnewAndTheRestKeptAsTheScriptEditsThem)
{
    const std::string fixtures =
        base_testing::MadeFixtureFolder(PPTX_TESTS_DIR "/make_rewrite_presentations.py", PPTX_FIXTURE_CACHE);
    const base_testing::ScratchFolder scratch;
    const std::vector<std::pair<std::string, std::function<void()>>> edits = {
        {"source", [] {}},
        {"moved", [this] { MoveBox(); }},
        {"retyped", [this] { RetypeTitle(); }},
        {"added", [this] { AddSlide(); }},
        {"deleted", [this] { DeleteSlide(); }},
        {"reordered", [this] { MoveLastSlideFirst(); }},
    };
    std::vector<std::string> saved;
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        OpenSource(fixtures, scratch.path());
        ASSERT_EQ(doc->getEditingTotalPage(), kSourceSlides);
        edit();
        if (HasFatalFailure()) {
            return;
        }
        SaveAsPptx(*doc, scratch.path() + "/" + name + ".pptx");
        saved.push_back(scratch.path() + "/" + name + ".pptx");
    }
    const std::string judge = scratch.path() + "/kept_parts.py";
    std::ofstream(judge) << kKeptParts;
    const auto kept =
        vorn::tools::run_command("python3 " + vorn::tools::shell_quoted(judge) + " " +
                                 vorn::tools::shell_quoted(fixtures) + " " + vorn::tools::shell_quoted(scratch.path()));
    EXPECT_EQ(kept.out, "judged\n");
    JudgeSaved(scratch.path(), fixtures, saved, {}, {}, {});
}
