#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_fixture.h"
#include "libreoffice_presentations.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "ppt/PPTFilter.h"
#include "ppt/editable_presentation.h"
#include "ppt/qbdocument.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt_fixture.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

using namespace ppt_test;

namespace {

// A shape container: its shape atom (type, id, flags) and its records.
Bytes Shape(uint16_t type, uint32_t id, uint32_t flags, std::vector<Bytes> records = {})
{
    Bytes atom;
    Put32(atom, id);
    Put32(atom, flags);
    records.insert(records.begin(), Atom(0xF00A, atom, type));
    return Box(0xF004, records);
}

Bytes ShortAnchor(int16_t top, int16_t left, int16_t right, int16_t bottom)
{
    Bytes body;
    for (const int16_t v : {top, left, right, bottom}) {
        Put16(body, static_cast<uint16_t>(v));
    }
    return Atom(0xF010, body);
}

Bytes LongChildAnchor(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Bytes body;
    for (const int32_t v : {left, top, right, bottom}) {
        Put32(body, static_cast<uint32_t>(v));
    }
    return Atom(0xF00F, body);
}

// The drawing's root group: its own shape, then the children.
Bytes RootGroup(std::vector<Bytes> children)
{
    children.insert(children.begin(), Shape(0, 1024, 0x5));
    return Box(0xF003, children);
}

class SlideDocumentTest : public base_testing::EngineBase {
protected:
    void TearDown() override
    {
        DezizEvavido_Close_Ppt();
        Release();
        KDWDelete(document);
        document = nullptr;
        base_testing::EngineBase::TearDown();
    }

    std::string Write(const PresentationPlan& plan) { return WritePresentation(scratch.path() + "/p.ppt", plan); }

    int Request(const std::string& path, int slide)
    {
        Release();
        record = KDWFilterInterfaceType{};
        record.document = document;
        const int result = DezizEvavido_GetPagePtr_Ppt(nullptr, const_cast<char*>(path.c_str()), slide, slide, &record);
        document = record.document;
        return result;
    }

    // A request of the slide editor's slide reader: no painter, the record marked.
    int EditorRequest(const std::string& path, int slide, int page)
    {
        Release();
        record = KDWFilterInterfaceType{};
        record.filterWord2 = ppt::kSlideEditorWord;
        return DezizEvavido_GetPagePtr_Ppt(nullptr, const_cast<char*>(path.c_str()), slide, page, &record);
    }

    // The page handed over is the caller's; so is the document once handed.
    void Release()
    {
        KDWDelete(record.page);
        record.page = nullptr;
    }

    base_testing::ScratchFolder scratch;
    KDWFilterInterfaceType record{};
    KDWDoc* document = nullptr;
};

// The frames of the document's list that stand on `page`.
int FramesOn(FennikDoc& doc, const CPage* page)
{
    int count = 0;
    for (CFrame* frame = doc.frameList.getFirst(); frame != nullptr; frame = doc.frameList.getNext(frame)) {
        count += frame->m_pPage == page ? 1 : 0;
    }
    return count;
}

PresentationPlan ThreeSlides()
{
    PresentationPlan plan;
    plan.slides.clear();
    for (uint32_t i = 0; i < 3; ++i) {
        plan.slides.push_back(PagePlan{.slideId = 256 + i,
                                       .masterId = 0x80000000,
                                       .layout = static_cast<int32_t>(i),
                                       .drawingId = static_cast<uint16_t>(2 + i)});
    }
    plan.clusters = {{1, 2}, {2, 2}, {3, 2}, {4, 2}};
    return plan;
}

TEST_F(SlideDocumentTest, ServesEachSlideAndTheLastForOneTooFar)
{
    const std::string path = Write(ThreeSlides());
    g_FennikThreadAtom.errorCode = 1;
    ASSERT_EQ(Request(path, 5), 1);
    ASSERT_NE(mp_doc, nullptr);
    ASSERT_NE(record.page, nullptr);
    ASSERT_NE(record.document, nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
    EXPECT_EQ(mp_doc->SlideCount(), 3u);
    EXPECT_EQ(mp_doc->CurrentSlideIndex(), 3u) << "a slide past the last gives the last";
    EXPECT_EQ(record.document->property.pageCount, 3);
    EXPECT_EQ(record.document->property.type, 11);
    EXPECT_EQ(record.page->property.width, 14425);
    EXPECT_EQ(record.page->property.height, 10819);
    EXPECT_EQ(record.page->property.masterNumber, static_cast<int32_t>(0x80000000));
    EXPECT_EQ(record.page->property.masterFlags, 7);
    ASSERT_NE(record.masterPage, nullptr);
    EXPECT_EQ(record.masterPage->property.masterNumber, static_cast<int32_t>(0x80000000));
    EXPECT_EQ(mp_doc->MasterPages().size(), 1u);

    // Later requests reopen the file and read one slide each.
    for (const int slide : {2, 1, 3, 9}) {
        g_FennikThreadAtom.errorCode = 0;
        ASSERT_EQ(Request(path, slide), 1) << slide;
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 16) << "a success leaves 16 for any word but 1 and 32";
        EXPECT_EQ(mp_doc->CurrentSlideIndex(), static_cast<uint32_t>(std::min(slide, 3)));
        ASSERT_NE(record.page, nullptr);
        EXPECT_EQ(mp_doc->CurrentSlide(), nullptr) << "a request's slides end with it";
    }
}

TEST_F(SlideDocumentTest, RefusalsLeaveTheirCodes)
{
    struct Row {
        const char* what;
        void (*change)(PresentationPlan&);
        int32_t error;
    };
    const Row rows[] = {
        {"EncryptedSummary", [](PresentationPlan& s) { s.encryptedSummary = true; }, -5},
        {"encrypted token", [](PresentationPlan& s) { s.userToken = 0xF3D1C4DF; }, -5},
        {"no document stream", [](PresentationPlan& s) { s.documentStreamPresent = false; }, -2},
        {"no current user", [](PresentationPlan& s) { s.currentUserStream = false; }, -2},
        {"no font", [](PresentationPlan& s) { s.fonts.clear(); }, -2},
    };
    for (const Row& row : rows) {
        PresentationPlan plan;
        row.change(plan);
        EXPECT_EQ(Request(Write(plan), 1), 0) << row.what;
        EXPECT_EQ(g_FennikThreadAtom.errorCode, row.error) << row.what;
        EXPECT_EQ(mp_doc, nullptr) << row.what;
        EXPECT_EQ(record.page, nullptr) << row.what;
    }
    for (const std::string& bytes :
         {std::string(4096, 'x'), std::string("PK\x03\x04 a package, not a compound file")}) {
        EXPECT_EQ(Request(scratch.Write("other.ppt", bytes), 1), 0);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
        EXPECT_EQ(mp_doc, nullptr);
    }
}

TEST_F(SlideDocumentTest, AClientAnchorInTwips)
{
    PresentationPlan plan;
    plan.slides[0].drawingChildren = {RootGroup(
        {Shape(1, 2049, 0xA00, {ShortAnchor(576, 288, 864, 1152)}),
         Shape(1, 2050, 0xA00, {Atom(0xF010, Join({Bytes(4, 0), Bytes{0x10, 0xFF, 0xFF, 0xFF}, Bytes(8, 0)}))})})};
    const std::string path = Write(plan);
    QbDocument doc;
    doc.NewSlides();
    doc.SetOneSlide(true);
    ASSERT_EQ(doc.ReadDoc_Step1(BString(path.c_str()), 0, 1), 1);
    doc.SetSlideCount(1);
    doc.BuildupSlide(1);
    QbSlide& slide = *doc.CurrentSlide();
    ASSERT_EQ(slide.shapes.count(), 2u);
    const QbShape& shape = *slide.shapes.at(0);
    EXPECT_EQ(shape.shapeId, 2049u);
    EXPECT_EQ(shape.shapeType, 1);
    EXPECT_EQ(shape.position.x, 721);
    EXPECT_EQ(shape.position.y, 1443);
    EXPECT_EQ(shape.width, 1443);
    EXPECT_EQ(shape.height, 1442);
    const QbShape& left = *slide.shapes.at(1);
    EXPECT_LT(left.position.x, 0) << "a negative left edge keeps the shape left of the page";
    EXPECT_EQ(slide.slideId, 256);
    EXPECT_EQ(slide.masterId, static_cast<int32_t>(0x80000000));
    EXPECT_EQ(doc.ReadBlip(0, 0, 1), nullptr) << "picture index 0 is none";
    EXPECT_EQ(doc.ReadBlip(1, 0, 1), nullptr) << "a presentation without pictures has none";
    doc.CloseFile();
}

TEST_F(SlideDocumentTest, HostileDrawingsEndCleanly)
{
    // Groups nested 10,000 deep, a child longer than its parent, a group claiming 2^31 bytes.
    Bytes deep = Shape(1, 2051, 0xA00, {ShortAnchor(0, 0, 100, 100)});
    for (int i = 0; i < 10000; ++i) {
        deep = Box(0xF003, {Shape(0, 2052, 0x201), deep});
    }
    Bytes longer = RootGroup({Shape(1, 2053, 0xA00, {ShortAnchor(0, 0, 10, 10)})});
    longer[4] = 0xFF;
    longer[5] = 0xFF;
    Bytes huge = RootGroup({Shape(1, 2054, 0xA00, {LongChildAnchor(10, 10, 5, 5)})});
    huge[7] = 0x80;
    for (const Bytes& drawing : {RootGroup({deep}), longer, huge}) {
        PresentationPlan plan;
        plan.slides[0].drawingChildren = {drawing};
        const std::string path = Write(plan);
        EXPECT_EQ(Request(path, 1), 1);
        DezizEvavido_Close_Ppt();
    }
}

TEST_F(SlideDocumentTest, APresentationWithoutSlidesShowsOnePage)
{
    PresentationPlan plan;
    plan.slides.clear();
    ASSERT_EQ(Request(Write(plan), 1), 1);
    EXPECT_EQ(mp_doc->SlideCount(), 1u);
    ASSERT_NE(record.document, nullptr);
    EXPECT_EQ(record.document->property.pageCount, 1);
    EXPECT_NE(record.page, nullptr);
}

// In the slide editor the entry fills the editable document instead of giving viewer pages:
// the masters as master pages, one page a slide, each slide read into its page when first
// asked for, and a page that holds its slide not read again.
TEST_F(SlideDocumentTest, TheSlideEditorsSlidesBecomePagesOfTheEditableDocument)
{
    const std::string path = ppt_test::LibreOfficePresentations() + "/masters.ppt";
    g_FennikThreadAtom.errorCode = 0;
    ASSERT_EQ(EditorRequest(path, 2, 2), 1);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 16) << "a success leaves 16 for any word but 1 and 32";
    EXPECT_EQ(record.page, nullptr) << "no viewer page in the editor";
    ASSERT_NE(theDOvizDoc, nullptr);
    FennikDoc& doc = *theDOvizDoc;
    EXPECT_EQ(doc.docType, ppt::kPptDocumentType);
    ASSERT_EQ(doc.getEditingTotalPage(), 2);
    EXPECT_EQ(doc.masterPages.count(), mp_doc->MasterPages().size()) << "every master a master page";
    ASSERT_GE(doc.masterPages.count(), 1u);
    EXPECT_EQ(doc.slideWidth, mp_doc->SlideWidth());
    EXPECT_EQ(doc.getEditingPage(1)->m_nSlideIndex, 0) << "not asked for yet";
    const CPage* second = doc.getEditingPage(2);
    EXPECT_EQ(second->m_nSlideIndex, 2);
    EXPECT_EQ(second->m_paper.m_nWidth, mp_doc->SlideWidth());
    EXPECT_GE(second->m_nMasterIdx, 1) << "the slide's master is among the master pages";
    EXPECT_GE(FramesOn(doc, second), 2) << "the slide's title and outline";
    EXPECT_EQ(doc.editProtected, 0);

    // The slide editor's own reader takes the first slide through the entry.
    RegisterPptFilter();
    Painter painter{};
    painter.filterMode = kPptFilterMode;
    path.copy(Tqcontext.config.documentFileName, sizeof Tqcontext.config.documentFileName - 1);
    g_FennikThreadAtom.errorCode = 1;
    const CPage* first = DezizEvavido_ReadSlide_PPT_ZAD(&painter, 1, 1, 1);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
    ASSERT_EQ(first, doc.getEditingPage(1));
    EXPECT_EQ(first->m_nSlideIndex, 1);
    Tqcontext.config.documentFileName[0] = '\0';
    EXPECT_GE(FramesOn(doc, doc.getEditingPage(1)), 2);
    EXPECT_EQ(doc.getEditingPage(2), second) << "a page holding its slide is not read again";
    ASSERT_EQ(EditorRequest(path, 2, 2), 1);
    EXPECT_EQ(doc.getEditingPage(2), second);
    EXPECT_EQ(mp_doc->CurrentSlide(), nullptr) << "a request's slides end with it";
    EXPECT_EQ(doc.masterPages.count(), mp_doc->MasterPages().size()) << "the masters are read once";

    DezizEvavido_Close_Ppt();
    EXPECT_EQ(mp_doc, nullptr);
    EXPECT_EQ(s_pConv2Filter, nullptr) << "the close frees the editable document's filter";
}

int RefuseSlide(KDWFilterInterfaceType*, const char*, int, uint32_t) { return 0; }

// A slide its filter cannot read is not given as read: the unread page stays behind it.
TEST_F(SlideDocumentTest, TheEditorsReaderGivesNoPageWhenItsFilterFails)
{
    const std::string path = ppt_test::LibreOfficePresentations() + "/masters.ppt";
    ASSERT_EQ(EditorRequest(path, 2, 2), 1);
    ASSERT_NE(theDOvizDoc, nullptr);
    ASSERT_NE(theDOvizDoc->getEditingPage(1), nullptr);
    SlideFilterCalls refusing;
    refusing.DezizEvavido_GetPagePtr_Ppt = RefuseSlide;
    RegisterSlideFilters(refusing);
    Painter painter{};
    painter.filterMode = kPptFilterMode;
    EXPECT_EQ(DezizEvavido_ReadSlide_PPT_ZAD(&painter, 1, 1, 1), nullptr);
    EXPECT_EQ(theDOvizDoc->getEditingPage(1)->m_nSlideIndex, 0);
    RegisterPptFilter();
}

// The first request for one slide past the last fills the last page; a presentation marked
// as final locks editing.
TEST_F(SlideDocumentTest, TheEditorsFirstSlidePastTheLastFillsTheLastPage)
{
    PresentationPlan plan = ThreeSlides();
    const BuiltPresentation built = BuildPresentation(plan);
    const std::string path =
        WriteStreams(scratch.path() + "/final.ppt", {{"PowerPoint Document", built.document},
                                                     {"Current User", built.currentUser},
                                                     {"\005DocumentSummaryInformation", SummaryStream(SummaryPlan())}});
    ASSERT_EQ(EditorRequest(path, 7, 7), 1);
    ASSERT_NE(theDOvizDoc, nullptr);
    ASSERT_EQ(theDOvizDoc->getEditingTotalPage(), 3);
    EXPECT_EQ(theDOvizDoc->getEditingPage(3)->m_nSlideIndex, 3);
    EXPECT_EQ(theDOvizDoc->editProtected, 1) << "marked as final";
}

// What cannot be opened in the editor leaves the codes the viewer's request leaves, with the
// presentation and its editable document's filter freed; a file that is no PowerPoint 97
// presentation goes on to the PPTX entry.
TEST_F(SlideDocumentTest, TheEditorsRefusalsFreeEverything)
{
    PresentationPlan plan;
    plan.encryptedSummary = true;
    EXPECT_EQ(EditorRequest(Write(plan), 1, 1), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -5);
    EXPECT_EQ(mp_doc, nullptr);
    EXPECT_EQ(s_pConv2Filter, nullptr);

    Painter painter{};
    painter.filterMode = kPptFilterMode;
    painter.editorMode = kSlideEditorMode;
    const std::string other = scratch.Write("other.ppt", "PK\x03\x04 a package");
    record = KDWFilterInterfaceType{};
    EXPECT_EQ(DezizEvavido_GetPagePtr_Ppt(&painter, const_cast<char*>(other.c_str()), 1, 1, &record), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
    EXPECT_EQ(painter.filterMode, kPptxFilterMode);
    EXPECT_EQ(mp_doc, nullptr);
    EXPECT_EQ(s_pConv2Filter, nullptr);
}

TEST_F(SlideDocumentTest, PaperSizesAndDocumentInfo)
{
    EXPECT_EQ(QbDocument::getPaperSizeID(8391, 11906), 8);
    EXPECT_EQ(QbDocument::getPaperSizeID(11906, 8391), 11);
    EXPECT_EQ(QbDocument::getPaperSizeID(12246, 15817), 1);
    QbDocument doc;
    EXPECT_EQ(doc.SetDocInfo(1), 0) << "no slides leaves the properties alone";
}

}  // namespace
