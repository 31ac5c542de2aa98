#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "ppt/ppt97_container.h"
#include "ppt/ppt97_shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace {

// The document-level records of a presentation of pages made here.
class Ppt97DocumentRecordsTest : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        wordproc_testing::WordDoc::SetUp();
        MakeSlideDocument(11);
    }
    CPage* AddPage(CPageArray& pages)
    {
        auto* page = new CPage(&pages);
        EXPECT_EQ(pages.Add(page), 1);
        page->m_nPageNum = static_cast<int32_t>(pages.count());
        return page;
    }
    // A master frame on the master page, as the import leaves the master's own shapes.
    void AddMasterFrame(const CPage* master)
    {
        auto* frame = new CFrame();
        frame->m_nType = 6;
        frame->m_nPageNum = master->m_nPageNum;
        doc->masterFrameList.insertAtTail(frame);
    }
};

struct ListedPersistAtom {
    uint32_t persistId;
    uint32_t slideId;
};

// The slide persist atoms of the container's last slide list, and the list's instance.
std::vector<ListedPersistAtom> ListedPersistAtoms(const CPPTContainer& c, uint16_t& instance)
{
    std::vector<ListedPersistAtom> out;
    for (uint32_t i = 0; i < c.recordCount(); ++i) {
        if (c.header(i).type() == kPPTSlideListWithText) {
            instance = c.header(i).instance();
            out.clear();
        }
        if (c.header(i).type() == kPPTSlidePersistAtom) {
            EXPECT_EQ(c.header(i).length(), 20u);
            out.push_back({static_cast<uint32_t>(TqUtil::getInt(c.body(i), 0)),
                           static_cast<uint32_t>(TqUtil::getInt(c.body(i), 12))});
        }
    }
    return out;
}

// Two slides, notes on the second, no master objects: the default master takes persist id
// 2, the notes master 3, the slides 4 and 5, the notes page 6 with the second slide's id.
TEST_F(Ppt97DocumentRecordsTest, SlideListsNumberPersistIdsInWritingOrder)
{
    AddPage(doc->masterPages);
    AddPage(doc->bodyPages);
    CPage* second = AddPage(doc->bodyPages);
    SpecialFrame(second, CFrame::kSlideNotes, BRect(0, 0, 1000, 1000), {u"notes"}, Att(u"Arial", 240));

    CPPTContainer c(kPPTDocument, 0);
    c.m_pDoc = doc;
    unsigned next = 2;
    uint16_t instance = 99;
    ASSERT_EQ(c.createSlideListWithText_Master(next, 0x80000001, &doc->masterPages, 0), 1);
    std::vector<ListedPersistAtom> atoms = ListedPersistAtoms(c, instance);
    EXPECT_EQ(instance, 1);
    ASSERT_EQ(atoms.size(), 1u) << "no master qualifies: one atom with the base id";
    EXPECT_EQ(atoms[0].persistId, 2u);
    EXPECT_EQ(atoms[0].slideId, 0x80000001u);
    ++next;  // the notes master's

    ASSERT_EQ(c.createSlideListWithText(next, 256, &doc->bodyPages, 0), 1);
    atoms = ListedPersistAtoms(c, instance);
    EXPECT_EQ(instance, 0);
    ASSERT_EQ(atoms.size(), 2u);
    EXPECT_EQ(atoms[0].persistId, 4u);
    EXPECT_EQ(atoms[0].slideId, 256u);
    EXPECT_EQ(atoms[1].persistId, 5u);
    EXPECT_EQ(atoms[1].slideId, 257u);

    char hasNotes = 0;
    ASSERT_EQ(c.createSlideListWithText_Note(next, 256, &doc->bodyPages, hasNotes), 1);
    atoms = ListedPersistAtoms(c, instance);
    EXPECT_EQ(instance, 2);
    EXPECT_EQ(hasNotes, 1);
    ASSERT_EQ(atoms.size(), 1u);
    EXPECT_EQ(atoms[0].persistId, 6u);
    EXPECT_EQ(atoms[0].slideId, 257u) << "the notes id the second slide's atom names";
    EXPECT_EQ(next, 7u);

    // The second slide's atom names the same notes id.
    CPPTContainer slide(kPPTSlide, 0);
    ASSERT_EQ(slide.createSlideAtom(second, 1, 0, 0), 1);
    EXPECT_EQ(static_cast<uint32_t>(TqUtil::getInt(slide.body(1), 16)), 257u);
}

TEST_F(Ppt97DocumentRecordsTest, MastersWithObjectsKeepOrTakeTheirIds)
{
    CPage* plain = AddPage(doc->masterPages);
    CPage* withObjects = AddPage(doc->masterPages);
    CPage* kept = AddPage(doc->masterPages);
    kept->m_nMasterId = static_cast<int32_t>(0x80000010u);
    AddMasterFrame(withObjects);
    AddMasterFrame(kept);
    EXPECT_FALSE(CPPTContainer::masterHasObjects(doc, plain));
    EXPECT_TRUE(CPPTContainer::masterHasObjects(doc, withObjects));

    CPPTContainer c(kPPTDocument, 0);
    c.m_pDoc = doc;
    unsigned next = 2;
    uint16_t instance = 0;
    ASSERT_EQ(c.createSlideListWithText_Master(next, 0x80000001, &doc->masterPages, 0), 1);
    const std::vector<ListedPersistAtom> atoms = ListedPersistAtoms(c, instance);
    ASSERT_EQ(atoms.size(), 2u);
    EXPECT_EQ(atoms[0].slideId, 0x80000002u) << "page number + base - 1";
    EXPECT_EQ(static_cast<uint32_t>(withObjects->m_nMasterId), 0x80000002u) << "stored as the master's id";
    EXPECT_EQ(atoms[1].slideId, 0x80000010u);
    EXPECT_EQ(atoms[1].persistId, 3u);

    // A slide that follows the second master names it.
    CPage* slide = AddPage(doc->bodyPages);
    slide->m_flags = 0x1;
    slide->m_nMasterIdx = 2;
    CPPTContainer s(kPPTSlide, 0);
    s.m_pDoc = doc;
    ASSERT_EQ(s.createSlideAtom(slide, 0, 0, 0), 1);
    EXPECT_EQ(static_cast<uint32_t>(TqUtil::getInt(s.body(1), 12)), 0x80000002u);
    EXPECT_EQ(static_cast<uint32_t>(TqUtil::getInt(s.body(1), 16)), 0u) << "no notes";
}

TEST_F(Ppt97DocumentRecordsTest, StoredSlideIdsAreWrittenOnlyWhenKept)
{
    CPage* page = AddPage(doc->bodyPages);
    page->m_nSlideId = 300;
    for (char keep : {0, 1}) {
        CPPTContainer c(kPPTDocument, 0);
        unsigned next = 1;
        uint16_t instance = 0;
        ASSERT_EQ(c.createSlideListWithText(next, 256, &doc->bodyPages, keep), 1);
        const std::vector<ListedPersistAtom> atoms = ListedPersistAtoms(c, instance);
        ASSERT_EQ(atoms.size(), 1u);
        EXPECT_EQ(atoms[0].slideId, keep != 0 ? 300u : 256u);
    }
}

TEST_F(Ppt97DocumentRecordsTest, TheEnvironmentAndDrawingGroupHoldTheirParts)
{
    BVector<CFontEntityAtom> fonts;
    CFontEntityAtom arial;
    const uint16_t face[] = {'A', 'r', 'i', 'a', 'l', 0};
    arial.setFaceName(face);
    arial.m_nPitchAndFamily = 0x22;
    fonts.Add(&arial);
    fonts.Add(&arial);
    BVector<_tagFBSE> pictures;
    _tagFBSE entry;
    entry.m_data[0] = kBlipPNG;
    pictures.Add(&entry);

    CPPTContainer c(kPPTDocument, 0);
    c.m_nShapeCount = 7;
    ASSERT_EQ(c.createEnvironment(&fonts), 1);
    ASSERT_EQ(c.createDrawingGroup(2312, &pictures), 1);
    ASSERT_EQ(c.createList(), 1);
    std::vector<uint16_t> types;
    std::vector<uint16_t> instances;
    for (uint32_t i = 0; i < c.recordCount(); ++i) {
        types.push_back(c.header(i).type());
        instances.push_back(c.header(i).instance());
    }
    const std::vector<uint16_t> want = {kPPTDocument,
                                        kPPTEnvironment,
                                        kPPTKinsoku,
                                        kPPTKinsokuAtom,
                                        kPPTFontCollection,
                                        kPPTFontEntityAtom,
                                        kPPTFontEntityAtom,
                                        kPPTTextCharFormatExceptionAtom,
                                        kPPTTextParagraphFormatExceptionAtom,
                                        kPPTTextSpecialInfoDefaultAtom,
                                        kPPTTextMasterStyleAtom,
                                        kPPTDrawingGroup,
                                        kMsofbtDggContainer,
                                        kMsofbtDgg,
                                        kMsofbtBstoreContainer,
                                        kMsofbtBSE,
                                        kMsofbtOPT,
                                        kPPTSplitMenuColorContainer,
                                        kPPTList,
                                        kPPTNormalViewSetInfo9,
                                        kPPTNormalViewSetInfo9Atom,
                                        kPPTSlideViewInfo,
                                        kPPTSlideViewInfoAtom,
                                        kPPTViewInfoAtom,
                                        kPPTGuideAtom,
                                        kPPTGuideAtom,
                                        kPPTNotesTextViewInfo9,
                                        kPPTViewInfoAtom,
                                        kPPTProgTags,
                                        kPPTProgBinaryTag,
                                        kPPTCString,
                                        kPPTBinaryTagDataBlob};
    EXPECT_EQ(types, want);
    EXPECT_EQ(instances[2], 2) << "kinsoku";
    EXPECT_EQ(instances[6], 1) << "the second font";
    EXPECT_EQ(c.header(5).length(), 68u);
    EXPECT_EQ(c.body(5)[0], 'A');
    EXPECT_EQ(c.body(5)[67], 0x22);
    EXPECT_EQ(instances[10], 4) << "the document's master style";
    EXPECT_EQ(static_cast<uint32_t>(TqUtil::getInt(c.body(13), 0)), 2312u);
    EXPECT_EQ(static_cast<uint32_t>(TqUtil::getInt(c.body(13), 8)), 7u) << "the saved shapes";
    EXPECT_EQ(instances[14], 1) << "one picture";
    EXPECT_EQ(instances[15], kBlipPNG);
    EXPECT_EQ(c.header(15).version(), 2);
    EXPECT_EQ(instances[16], 8) << "the drawing group's eight default properties";
    EXPECT_EQ(instances[17], 4);
    // The document's tag: "___PPT10" and the grid spacing.
    EXPECT_EQ(c.header(30).length(), 16u);
    EXPECT_EQ(c.header(31).length(), 16u);
    EXPECT_EQ(TqUtil::getShort(c.body(31), 2), kPPTGridSpacing10Atom);
    EXPECT_EQ(TqUtil::getInt(c.body(31), 8), 46448);
    // Every container's length is what it holds.
    BDataStream stream;
    EXPECT_EQ(c.writeData(&stream), static_cast<int>(8 + c.header(0).length()));
    fonts.clear();
    pictures.clear();
}

}  // namespace
