// A presentation the slide editor has read only in part, saved as PPTX: every slide not read
// yet is read through the editor's own slide reader before it is written, and a slide that
// cannot be read fails the save with the target left as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "painter/painter.h"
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
        RegisterPptxFilter();
        RegisterPptxWriter();
    }

    void TearDown() override
    {
        gpPaint = nullptr;
        Tqcontext.config.documentFileName[0] = '\0';
        FennikDoc::registerWriter(FennikDoc::kSavePptx, nullptr);
        DezizEvavido_Close_PptX();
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
        // The slide editor's painter, on the opened file.
        painter.filterMode = kPptxFilterMode;
        painter.editorMode = kSlideEditorMode;
        gpPaint = &painter;
        std::strncpy(Tqcontext.config.documentFileName, source.c_str(), sizeof Tqcontext.config.documentFileName - 1);
        return doc;
    }

    int Save(FennikDoc& doc, const std::string& target)
    {
        doc.drawFlags |= FennikDoc::kModified;  // the user edited slide 1
        return doc.doSavePptX(BString::fromLatin1(target.c_str()), nullptr);
    }

    Painter painter{};
    std::string source;
};

TEST_F(PartialSave, EverySlideNotReadYetIsReadAndSaved)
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
    for (int n = 1; n <= kSlides; ++n) {
        EXPECT_NE(doc->getEditingPage(n)->m_nSlideIndex, 0) << "slide " << n << " read for the save";
    }
    // Our own reader's text of the package, pages apart by form feeds.
    const auto read = vorn::tools::run_command(vorn::tools::shell_quoted(VANTOR_RENDER) + " text " +
                                               vorn::tools::shell_quoted(target));
    ASSERT_EQ(read.exit_code, 0) << read.out;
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
    ASSERT_EQ(pages.size(), static_cast<size_t>(kSlides)) << read.out;
    for (int n = 1; n <= kSlides; ++n) {
        EXPECT_NE(pages[n - 1].find(SlideText(n)), std::string::npos) << "slide " << n << ": " << pages[n - 1];
    }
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
        EXPECT_NE(doc->resultCode, 1);
        EXPECT_EQ(Contents(target), "the old file");
        EXPECT_NE(access((target + ".qbk").c_str(), F_OK), 0) << "the temporary is removed";
        gpPaint = nullptr;
        DezizEvavido_Close_PptX();
    }
}

}  // namespace
