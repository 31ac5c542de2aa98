// PPTX slides converted into pages of the editable document: the layout's master page made
// once under the master's page, the layout's own shapes on it and the slide's on the slide's
// page, and the placeholder kinds of a layout for the slide editor.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "ppt/PPTFilter.h"
#include "ebase/TqCeZip.h"
#include "pptx/pptx_filter.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_slide_importers.h"
#include "pptx_fixture.h"
#include "scratch_folder.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace {

using pptx_testing::PresentationParts;

std::string Sp(int id, const std::string& name, const std::string& placeholder, int x, const std::string& text)
{
    const std::string ph = placeholder.empty() ? "" : "<p:ph " + placeholder + "/>";
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name + "\"/><p:cNvSpPr/><p:nvPr>" +
           ph + "</p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + std::to_string(x) +
           "\" y=\"914400\"/><a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"/>"
           "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></p:spPr><p:txBody><a:bodyPr/><a:p><a:r><a:t>" +
           text + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

class PptxSlideEditor : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        MakeSlideDocument(20);
    }

    void TearDown() override
    {
        slides.clear();
        presentation.reset();
        FaceDocument::TearDown();
    }

    void Open(const PresentationParts& parts) { Open(parts.Parts()); }

    void Open(const std::map<std::string, std::string>& files)
    {
        const std::string path = scratch.path() + "/e.pptx";
        TqZipArchive* zip = TqZipCreate(path.c_str(), nullptr);
        ASSERT_NE(zip, nullptr);
        for (const auto& [entry, text] : files) {
            TqZipAddMemory(zip, entry.c_str(), text.data(), static_cast<int>(text.size()));
        }
        ASSERT_EQ(TqZipClose(zip), 0);
        presentation = std::make_unique<QbDocumentX>();
        ASSERT_EQ(presentation->Initialize(const_cast<char*>(path.c_str())), 1);
        ASSERT_EQ(presentation->ReadPptxMain(), 1);
        PptxImportManager& m = *presentation->Manager();
        auto master = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kMaster, 1, 14400, 10800);
        master->masterId = static_cast<int32_t>(m.GetSlideID(kPptxMasterList, 0));
        ASSERT_NE(master->ImportSlideX("rIdM1", nullptr), 0);
        ASSERT_NE(presentation->MakeOnePage(master.get(), 0, 1), nullptr);
        slides.push_back(std::move(master));
        for (int n = 1; n <= m.slideCount; ++n) {
            ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
        }
    }

    // Slide n read and converted into page n; its layout's path.
    std::string Convert(int n)
    {
        PptxImportManager& m = *presentation->Manager();
        const std::string relId = m.GetSlideRelationshipID(kPptxSlideList, n - 1);
        m.SetSlideMasterID(n - 1, static_cast<uint32_t>(m.FindSlideMasterID(relId.c_str())));
        auto slide = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kSlide, n, 14400, 10800);
        char layout[kPptxLayoutPathSize] = {};
        EXPECT_NE(slide->ImportSlideX(relId.c_str(), layout), 0);
        slide->masterId = static_cast<int32_t>(m.FindSlideMasterID(relId.c_str()));
        EXPECT_EQ(presentation->ConvertPPTXtoZAD(slide.get(), layout, n), 1);
        slides.push_back(std::move(slide));
        return layout;
    }

    static std::vector<CFrame*> FramesOn(const CFrameList& list, const CPage* page)
    {
        std::vector<CFrame*> out;
        for (CFrame* f = list.getFirst(); f != nullptr; f = list.getNext(f)) {
            if (f->m_pPage == page) {
                out.push_back(f);
            }
        }
        return out;
    }

    base_testing::ScratchFolder scratch;
    std::unique_ptr<QbDocumentX> presentation;
    std::vector<std::unique_ptr<QbSlideX>> slides;
};

TEST_F(PptxSlideEditor, ALayoutBecomesOneMasterPageUnderItsMaster)
{
    PresentationParts parts;
    parts.layoutShapes = Sp(2, "Logo", "", 457200, "Layout");
    parts.AddSlide(Sp(3, "One", "", 4572000, "First"));
    parts.AddSlide(Sp(3, "Two", "", 4572000, "Second"));
    Open(parts);
    const std::string layout = Convert(1);
    ASSERT_EQ(doc->masterPages.count(), 2u) << "the master and the layout";
    CPage* master = doc->masterPages.getPage(1);
    CPage* layoutPage = doc->masterPages.getPage(2);
    ASSERT_NE(layoutPage, nullptr);
    EXPECT_EQ(layoutPage->m_nMasterIdx, 1) << "the layout's page follows its master's";
    EXPECT_EQ(layoutPage->m_nMasterId, master->m_nMasterId + 1 + 256) << layout;
    const std::vector<CFrame*> own = FramesOn(doc->masterFrameList, layoutPage);
    ASSERT_EQ(own.size(), 1u) << "the layout's shape stands on its page";
    EXPECT_EQ(own[0]->m_rcFrame, BRect(720, 1440, 720 + 2880, 1440 + 1440)) << "EMU become twips";
    CPage* first = doc->bodyPages.getPage(1);
    EXPECT_EQ(first->m_nMasterIdx, 2) << "the slide follows its layout's page";
    const std::vector<CFrame*> onSlide = FramesOn(doc->frameList, first);
    ASSERT_EQ(onSlide.size(), 1u) << "only the slide's own shape";
    EXPECT_EQ(onSlide[0]->m_rcFrame.left, 7200);

    Convert(2);
    EXPECT_EQ(doc->masterPages.count(), 2u) << "a layout used again makes no second page";
    EXPECT_EQ(doc->bodyPages.getPage(2)->m_nMasterIdx, 2);
}

TEST_F(PptxSlideEditor, ALayoutsPlaceholderKindsGoToTheLayoutList)
{
    PresentationParts parts;
    parts.layoutAttributes = "type=\"title\"";
    parts.layoutShapes = Sp(2, "Title", "type=\"title\"", 0, "T") + Sp(3, "Date", "type=\"dt\"", 0, "D") +
                         Sp(4, "Body", "idx=\"1\"", 0, "B") + Sp(5, "Free", "", 0, "F");
    parts.AddSlide("");
    Open(parts);
    PptxImportManager& m = *presentation->Manager();
    auto layout = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kSlide, 1, 14400, 10800);
    layout->readingLayout = 1;
    char path[kPptxLayoutPathSize] = {};
    ASSERT_NE(m.ReadPptxSlideLayout(layout->Importer(), "rIdS1", path), 0);
    FennikSlideXShapeImporter* tree = layout->Importer()->shapes.get();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->shapes.size(), 4u);
    // The presentation part's read summarised the layouts already: this record alone.
    doc->layoutPlaceholders.clear();
    tree->SetPlaceHolderInfo("ppt/slideLayouts/slideLayout7.xml", 2147483647);
    EXPECT_TRUE(tree->shapes.empty()) << "the layout's shapes go once counted";
    ASSERT_EQ(doc->layoutPlaceholders.size(), 1u);
    const SlideLayoutPlaceholders& record = doc->layoutPlaceholders[0];
    EXPECT_EQ(record.layoutNumber, 7);
    EXPECT_EQ(record.layoutType, layout->layoutGeometry);
    EXPECT_EQ(record.masterId, 2147483647);
    ASSERT_EQ(record.types.size(), 20u) << "room for at least twenty";
    EXPECT_NE(record.types[0], 0) << "the title";
    EXPECT_NE(record.types[1], 0) << "the body; the date (kind 6) is left out";
    EXPECT_EQ(record.types[2], 0);
}

// A master whose layout list names the master itself, and a layout whose master is the
// layout: the editor's read of every layout and the slide's conversion still end.
TEST_F(PptxSlideEditor, LayoutsAndMastersNamingThemselvesStillConvert)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ppt/slideMasters/_rels/slideMaster1.xml.rels", "slideMaster1.xml"},
        {"ppt/slideMasters/_rels/slideMaster1.xml.rels", "../slides/slide1.xml"},
        {"ppt/slideLayouts/_rels/slideLayout1.xml.rels", "slideLayout1.xml"},
        {"ppt/slides/_rels/slide1.xml.rels", "slide1.xml"},
    };
    for (const auto& [part, target] : cases) {
        PresentationParts parts;
        parts.layoutShapes = Sp(2, "Logo", "", 457200, "Layout");
        parts.AddSlide(Sp(3, "One", "", 4572000, "First"));
        std::map<std::string, std::string> files = parts.Parts();
        std::string& rels = files[part];
        const std::string from = "Target=\"";
        const size_t start = rels.find(from) + from.size();
        rels.replace(start, rels.find('"', start) - start, target);
        slides.clear();
        presentation.reset();
        Open(files);
        PptxImportManager& m = *presentation->Manager();
        auto slide = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kSlide, 1, 14400, 10800);
        char layout[kPptxLayoutPathSize] = {};
        if (slide->ImportSlideX("rIdS1", layout) != 0) {
            EXPECT_EQ(presentation->ConvertPPTXtoZAD(slide.get(), layout, 1), 1) << part << " " << target;
        }
        slides.push_back(std::move(slide));
    }
}

int g_pptCalls = 0;
int g_pptxCalls = 0;
int CountPpt(KDWFilterInterfaceType*, const char*, int, uint32_t) { return ++g_pptCalls; }
int CountPptx(KDWFilterInterfaceType*, const char*, int, uint32_t) { return ++g_pptxCalls; }

// Each filter registers its own call: the second registration keeps the first's.
TEST_F(PptxSlideEditor, EachFiltersRegistrationKeepsTheOthersCall)
{
    SlideFilterCalls ppt;
    ppt.DezizEvavido_GetPagePtr_Ppt = CountPpt;
    SlideFilterCalls pptx;
    pptx.DezizEvavido_GetPagePtr_PptX = CountPptx;
    RegisterSlideFilters(ppt);
    RegisterSlideFilters(pptx);
    Painter painter{};
    painter.filterMode = 4;  // PowerPoint 97
    DezizEvavido_ReadSlide_PPT_ZAD(&painter, 1, 1, 0);
    painter.filterMode = 4100;
    DezizEvavido_ReadSlide_PPT_ZAD(&painter, 1, 1, 0);
    RegisterSlideFilters(ppt);
    DezizEvavido_ReadSlide_PPT_ZAD(&painter, 1, 1, 0);
    EXPECT_EQ(g_pptCalls, 1);
    EXPECT_EQ(g_pptxCalls, 2);
    // The filters' own calls back for the tests after this one.
    RegisterPptFilter();
    RegisterPptxFilter();
}

}  // namespace
