// A presentation the slide editor has read only in part, saved as PPTX: a PPTX package's
// slides not read yet are copied from it as they stand, a PowerPoint 97 file's are read
// through the editor's own slide reader before they are written, and a slide that cannot be
// had fails the save with the target left as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "libreoffice_presentations.h"
#include "painter/painter.h"
#include "ppt/editable_presentation.h"
#include "ppt/PPTFilter.h"
#include "pptx/pptx_filter.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_main.h"
#include "pptx_fixture.h"
#include "rt/engine_context.h"
#include "tools_common/run_command.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"

namespace {

using pptx_testing::PptxTest;
using pptx_testing::PresentationParts;

constexpr int kSlides = 4;

std::string SlideText(int n) { return "Words of slide " + std::to_string(n); }

std::string TextBox(const std::string& text)
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Box\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>"
           "<a:xfrm><a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"6400800\" cy=\"914400\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"/></p:spPr><p:txBody><a:bodyPr/><a:p><a:r><a:t>" +
           text + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

// Our own reader's text of the package, a string a page.
std::vector<std::string> PagesOf(const std::string& package)
{
    const auto read = vorn::tools::run_command(vorn::tools::shell_quoted(VANTOR_RENDER) + " text " +
                                               vorn::tools::shell_quoted(package));
    EXPECT_EQ(read.exit_code, 0) << read.out;
    std::vector<std::string> pages(1);
    for (char c : read.out) {
        if (c == '\f') {
            pages.emplace_back();
        } else {
            pages.back() += c;
        }
    }
    if (pages.back().find_first_not_of(" \n") == std::string::npos) {
        pages.pop_back();
    }
    return pages;
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PartialSave : public PptxTest {
protected:
    void SetUp() override
    {
        PptxTest::SetUp();
        RegisterPptFilter();
        RegisterPptxFilter();
        RegisterPptxWriter();
    }

    void TearDown() override
    {
        gpPaint = nullptr;
        Tqcontext.config.documentFileName[0] = '\0';
        FennikDoc::registerWriter(FennikDoc::kSavePptx, nullptr);
        DezizEvavido_Close_PptX();
        DezizEvavido_Close_Ppt();
        PptxTest::TearDown();
    }

    // The presentation opened in the slide editor as the editor opens it: its first slide
    // read, the others' pages waiting for theirs. Without `missing` slide's part when given.
    FennikDoc* OpenFirstSlide(int missing = 0)
    {
        PresentationParts parts;
        for (int n = 1; n <= kSlides; ++n) {
            parts.AddSlide(TextBox(SlideText(n)));
        }
        std::map<std::string, std::string> entries = parts.Parts();
        if (missing != 0) {
            entries.erase("ppt/slides/slide" + std::to_string(missing) + ".xml");
        }
        source = WritePackage("long.pptx", entries);
        KDWFilterInterfaceType out{};
        out.filterWord2 = kPptxSlideEditorWord;
        std::string name = source;
        EXPECT_EQ(DezizEvavido_GetPagePtr_PptX(nullptr, name.data(), 1, 1, &out), 1);
        FennikDoc* doc = theDOvizDoc;
        if (doc == nullptr) {
            return nullptr;
        }
        UseEditorsPainter(kPptxFilterMode);
        return doc;
    }

    // The slide editor's painter, on the opened file.
    void UseEditorsPainter(uint16_t filterMode)
    {
        painter.filterMode = filterMode;
        painter.editorMode = kSlideEditorMode;
        gpPaint = &painter;
        std::strncpy(Tqcontext.config.documentFileName, source.c_str(), sizeof Tqcontext.config.documentFileName - 1);
    }

    int Save(FennikDoc& doc, const std::string& target)
    {
        doc.drawFlags |= FennikDoc::kModified;  // the user edited slide 1
        return doc.doSavePptX(BString::fromLatin1(target.c_str()), nullptr);
    }

    Painter painter{};
    std::string source;
};

TEST_F(PartialSave, EverySlideNotReadYetIsCopiedAndSaved)
{
    FennikDoc* doc = OpenFirstSlide();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->getEditingTotalPage(), kSlides);
    for (int n = 2; n <= kSlides; ++n) {
        ASSERT_EQ(doc->getEditingPage(n)->m_nSlideIndex, 0) << "slide " << n << " is not read yet";
    }
    const std::string target = scratch.path() + "/saved.pptx";
    ASSERT_EQ(Save(*doc, target), 1);
    EXPECT_EQ(doc->resultCode, 1);
    for (int n = 2; n <= kSlides; ++n) {
        EXPECT_EQ(doc->getEditingPage(n)->m_nSlideIndex, 0) << "slide " << n << " copied, not read";
    }
    const std::vector<std::string> pages = PagesOf(target);
    ASSERT_EQ(pages.size(), static_cast<size_t>(kSlides));
    for (int n = 1; n <= kSlides; ++n) {
        EXPECT_NE(pages[n - 1].find(SlideText(n)), std::string::npos) << "slide " << n << ": " << pages[n - 1];
    }
}

// The same from a PowerPoint 97 presentation, whose first slide (and its notes) the editor
// has not read: read through the PowerPoint 97 filter's reader.
TEST_F(PartialSave, APowerPoint97SlideNotReadYetIsReadAndSaved)
{
    const std::string fixtures = ppt_test::LibreOfficePresentations();
    source = fixtures + "/notes.ppt";
    KDWFilterInterfaceType out{};
    out.filterWord2 = ppt::kSlideEditorWord;
    std::string name = source;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Ppt(nullptr, name.data(), 2, 2, &out), 1);
    FennikDoc* doc = theDOvizDoc;
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->getEditingTotalPage(), 2);
    ASSERT_EQ(doc->getEditingPage(1)->m_nSlideIndex, 0);
    UseEditorsPainter(kPptFilterMode);
    const std::string target = scratch.path() + "/notes.pptx";
    ASSERT_EQ(Save(*doc, target), 1);
    ASSERT_NE(doc->getEditingPage(1)->getPPTNoteFrame(), nullptr) << "the first slide's notes read with it";
    const std::vector<std::string> pages = PagesOf(target);
    ASSERT_EQ(pages.size(), 2u);
    for (int n = 1; n <= 2; ++n) {
        const std::string sourceText = Contents(fixtures + "/notes.page-" + std::to_string(n) + ".txt");
        const std::string first = sourceText.substr(0, sourceText.find('\n'));
        ASSERT_FALSE(first.empty());
        EXPECT_NE(pages[n - 1].find(first), std::string::npos) << "slide " << n << ": " << pages[n - 1];
    }
    const auto notes = vorn::tools::run_command(
        "python3 -c 'import sys, zipfile; print(len([n for n in zipfile.ZipFile(sys.argv[1]).namelist() "
        "if n.startswith(\"ppt/notesSlides/notesSlide\")]))' " +
        vorn::tools::shell_quoted(target));
    EXPECT_EQ(notes.out, "2\n") << "both slides' notes slides";
}

// A slide whose read fails fails the save, wherever it stands: the old file at the target
// stays, and no temporary is left beside it.
TEST_F(PartialSave, ASlideThatCannotBeReadFailsTheSave)
{
    for (int missing = 2; missing <= kSlides; ++missing) {
        SCOPED_TRACE(missing);
        FennikDoc* doc = OpenFirstSlide(missing);
        ASSERT_NE(doc, nullptr);
        const std::string target = scratch.Write("kept.pptx", "the old file");
        EXPECT_EQ(Save(*doc, target), 0);
        EXPECT_EQ(doc->resultCode, -1) << "the source package's slide could not be copied";
        EXPECT_EQ(Contents(target), "the old file");
        EXPECT_NE(access((target + ".qbk").c_str(), F_OK), 0) << "the temporary is removed";
        gpPaint = nullptr;
        DezizEvavido_Close_PptX();
    }
}

}  // namespace
