#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_fixture.h"
#include "cfb/ole_stream.h"
#include "ppt/qbimporter.h"
#include "ppt_fixture.h"
#include "scratch_folder.h"

using namespace ppt_test;

namespace {

class ImportStructureTest : public base_testing::EngineBase {
protected:
    std::unique_ptr<PptImportManager> Open(const std::string& path)
    {
        return std::make_unique<PptImportManager>(BString(path.c_str()), 0);
    }
    std::unique_ptr<PptImportManager> Open(const PresentationPlan& plan)
    {
        return Open(WritePresentation(scratch.path() + "/p.ppt", plan));
    }
    std::unique_ptr<PptImportManager> OpenDocument(const Bytes& document, const Bytes& currentUser)
    {
        return Open(WriteStreams(scratch.path() + "/d.ppt",
                                 {{"PowerPoint Document", document}, {"Current User", currentUser}}));
    }

    // The steps of the document's structure in the slide document's order; the first that
    // fails, or 0 when all passed.
    static int ReadStructure(PptImportManager& m)
    {
        m.makePptRecList();
        int step = 1;
        for (auto read : {&PptImportManager::readUserEditAtom, &PptImportManager::readDocAtom,
                          &PptImportManager::readSlidePersist, &PptImportManager::ReadFontCollection,
                          &PptImportManager::SetDefaultProperty, &PptImportManager::readSlideInfo}) {
            if ((m.*read)() == 0) {
                return step;
            }
            ++step;
        }
        return 0;
    }

    base_testing::ScratchFolder scratch;
};

TEST_F(ImportStructureTest, ReadsTheStructureOfAPresentation)
{
    PresentationPlan plan;
    plan.slides.push_back(PagePlan{.slideId = 257, .masterId = 0x80000000, .notesId = 0x100, .drawingId = 3});
    plan.notes.push_back(PagePlan{.slideId = 257, .drawingId = 4});
    plan.fonts = {"Arial", "Times New Roman"};
    plan.firstSlideNumber = 3;
    plan.bidi = 1;
    auto m = Open(plan);
    ASSERT_TRUE(m->HasDocumentStream());
    ASSERT_EQ(ReadStructure(*m), 0);
    EXPECT_EQ(m->GetDocAtom().nSlidesWidth, 5760);
    EXPECT_EQ(m->GetDocAtom().nSlidesHeight, 4320);
    EXPECT_EQ(m->GetFirstSlideNumber(), 3);
    ASSERT_NE(m->GetPageList(PPT_MASTERPAGE), nullptr);
    ASSERT_EQ(m->GetPageList(PPT_MASTERPAGE)->size(), 1u);
    ASSERT_EQ(m->GetPageList(PPT_SLIDEPAGE)->size(), 2u);
    EXPECT_EQ(m->GetPageList(PPT_NOTEPAGE), nullptr) << "notes are listed in single-slide mode only";
    EXPECT_EQ(m->GetPageList(static_cast<PptPageKind>(3)), nullptr);
    EXPECT_EQ(m->GetTotalSlideCount(), 2u);
    const PptSlidePersistEntry& slide = *(*m->GetPageList(PPT_SLIDEPAGE))[1];
    EXPECT_EQ(slide.aPersistAtom.nSlideId, 257u);
    EXPECT_EQ(slide.aSlideAtom.nMasterId, 0x80000000u);
    EXPECT_EQ(slide.aSlideAtom.nNotesId, 0x100u);
    EXPECT_EQ(slide.nDrawingId, 3);
    EXPECT_EQ(slide.ePageKind, PPT_SLIDEPAGE);
    EXPECT_EQ(slide.aColorScheme.GetColor(1), 0x00FE1120u);
    EXPECT_EQ(slide.aColorScheme.GetColor(8), 0u);
    EXPECT_NE(m->GetDrawingPos(3), CPPersistDirectory::kNotFound);
    EXPECT_EQ(m->GetDrawingPos(9), CPPersistDirectory::kNotFound);
    ASSERT_EQ(m->GetFonts().size(), 2u);
    EXPECT_STREQ(m->GetFonts()[1]->aName.latin1(), "Times New Roman");
    EXPECT_TRUE(m->IsDocumentRightToLeft());
    EXPECT_EQ(m->GetIdClusterCount(), 2u);
    EXPECT_TRUE(m->HasMasterPage(1, PPT_SLIDEPAGE));
    EXPECT_FALSE(m->HasMasterPage(0, PPT_MASTERPAGE));
    EXPECT_EQ(m->GetMasterPageIndex(1, PPT_SLIDEPAGE), 0u);
    EXPECT_EQ(PptImportManager::FindPage(m->GetPageList(PPT_SLIDEPAGE), 257), 1u);
    EXPECT_EQ(PptImportManager::FindPage(m->GetPageList(PPT_SLIDEPAGE), 999), 0u);
    m->SetPageNum(1, PPT_SLIDEPAGE);
    EXPECT_EQ(m->GetAktPageId(), 257u);
    DffRecordHeader page;
    ASSERT_EQ(m->SeekToAktPage(&page), 1);
    EXPECT_EQ(page.nRecType(), PPT_PST_Slide);
    m->SetPageNum(2, PPT_SLIDEPAGE);
    EXPECT_EQ(m->GetAktPageId(), 0u);
    EXPECT_EQ(m->SeekToAktPage(&page), 0);
}

TEST_F(ImportStructureTest, RefusesEncryptedAndBrokenFiles)
{
    struct Row {
        const char* what;
        void (*change)(PresentationPlan&);
        bool documentStream;
        int failingStep;  // 0 none; 1 the user edits
        int32_t error;
    };
    const Row rows[] = {
        {"EncryptedSummary", [](PresentationPlan& s) { s.encryptedSummary = true; }, false, 0, -5},
        {"encrypted token", [](PresentationPlan& s) { s.userToken = 0xF3D1C4DF; }, true, 1, -5},
        {"size field 19", [](PresentationPlan& s) { s.userSizeField = 19; }, true, 1, 1},
        {"size field 21", [](PresentationPlan& s) { s.userSizeField = 21; }, true, 1, 1},
        {"user name of 256", [](PresentationPlan& s) { s.userNameLength = 256; }, true, 1, 1},
        {"another token", [](PresentationPlan& s) { s.userToken = 0x12345678; }, true, 1, 1},
        {"no current user", [](PresentationPlan& s) { s.currentUserStream = false; }, true, 1, 1},
        {"last view 17", [](PresentationPlan& s) { s.lastView = 17; }, true, 1, 1},
        {"last view 16", [](PresentationPlan& s) { s.lastView = 16; }, true, 0, 1},
        {"no document stream", [](PresentationPlan& s) { s.documentStreamPresent = false; }, false, 0, 1},
        {"no font", [](PresentationPlan& s) { s.fonts.clear(); }, true, 4, 1},
    };
    for (const Row& row : rows) {
        PresentationPlan plan;
        row.change(plan);
        auto m = Open(plan);
        EXPECT_EQ(m->HasDocumentStream(), row.documentStream) << row.what;
        if (m->HasDocumentStream()) {
            EXPECT_EQ(ReadStructure(*m), row.failingStep) << row.what;
        }
        EXPECT_EQ(m->GetError(), row.error) << row.what;
    }
}

TEST_F(ImportStructureTest, NotACompoundFileHasNoDocumentStream)
{
    const std::string path = scratch.Write("plain.ppt", std::string(4096, 'x'));
    auto m = Open(path);
    EXPECT_FALSE(m->HasDocumentStream());
    EXPECT_EQ(m->GetError(), 1);
    EXPECT_FALSE(Open(scratch.path() + "/missing.ppt")->HasDocumentStream());
}

TEST_F(ImportStructureTest, TheNewerUserEditWins)
{
    PresentationPlan plan;
    plan.slides.resize(3, plan.slides[0]);
    BuiltPresentation built = BuildPresentation(plan);
    ASSERT_EQ(built.objectOffsets.size(), 5u);
    // A later edit saves persist id 5 (the third slide) again at a new place, as a slide of
    // another layout.
    PagePlan moved = plan.slides[2];
    const uint32_t newSlide = static_cast<uint32_t>(built.document.size());
    Bytes slideAtom;
    Put32(slideAtom, 11);
    for (int i = 0; i < 8; ++i) {
        Put8(slideAtom, 0);
    }
    Put32(slideAtom, moved.masterId);
    Put32(slideAtom, 0);
    Put16(slideAtom, 5);
    Put16(slideAtom, 0);
    const Bytes slide = Box(1006, {Atom(1007, slideAtom, 2)});
    built.document.insert(built.document.end(), slide.begin(), slide.end());
    const uint32_t directory = static_cast<uint32_t>(built.document.size());
    const Bytes fragment = PersistDirectory({{5, {newSlide}}});
    built.document.insert(built.document.end(), fragment.begin(), fragment.end());
    const uint32_t edit = static_cast<uint32_t>(built.document.size());
    const Bytes newer = UserEdit(built.userEditOffset, directory, 1);
    built.document.insert(built.document.end(), newer.begin(), newer.end());
    auto m = OpenDocument(built.document, CurrentUser(edit));
    ASSERT_EQ(ReadStructure(*m), 0);
    EXPECT_EQ(m->GetPersistObjStreamPos(5), newSlide);
    EXPECT_EQ(m->GetPersistObjStreamPos(4), built.objectOffsets[3]) << "the older edit still serves the rest";
    EXPECT_EQ(m->GetPersistObjStreamPos(6), CPPersistDirectory::kNotFound);
    EXPECT_EQ((*m->GetPageList(PPT_SLIDEPAGE))[2]->aSlideAtom.aLayout.eLayout, 11);
    EXPECT_EQ(m->GetCurrentEdit().nOffsetPersistDirectory, directory);
}

TEST_F(ImportStructureTest, ALoopingUserEditChainEnds)
{
    BuiltPresentation built = BuildPresentation(PresentationPlan());
    // Two edits that name each other as the previous one.
    const uint32_t first = static_cast<uint32_t>(built.document.size());
    const uint32_t second = first + static_cast<uint32_t>(UserEdit(0, 0, 1).size());
    const Bytes a = UserEdit(second, built.directoryOffset, 1);
    const Bytes b = UserEdit(first, built.directoryOffset, 1);
    built.document.insert(built.document.end(), a.begin(), a.end());
    built.document.insert(built.document.end(), b.begin(), b.end());
    auto m = OpenDocument(built.document, CurrentUser(first));
    EXPECT_EQ(ReadStructure(*m), 0);
}

TEST_F(ImportStructureTest, OffsetsOutsideTheStreamGiveNoPage)
{
    struct Row {
        const char* what;
        std::vector<uint32_t> (*offsets)(const BuiltPresentation&);
        uint32_t edit;  // 0: the built one
        int failingStep;
    };
    const Row rows[] = {
        {"slide past the stream",
         [](const BuiltPresentation& b) {
             return std::vector<uint32_t>{b.objectOffsets[0], b.objectOffsets[1], 0xFFFFFFF0u};
         },
         0, 0},
        {"document past the stream",
         [](const BuiltPresentation& b) {
             return std::vector<uint32_t>{static_cast<uint32_t>(b.document.size()), b.objectOffsets[1],
                                          b.objectOffsets[2]};
         },
         0, 2},
        {"document not a document",
         [](const BuiltPresentation& b) {
             return std::vector<uint32_t>{b.objectOffsets[1], b.objectOffsets[1], b.objectOffsets[2]};
         },
         0, 2},
        {"user edit past the stream", [](const BuiltPresentation& b) { return b.objectOffsets; }, 0x7FFFFFF0u, 1},
    };
    for (const Row& row : rows) {
        BuiltPresentation built = BuildPresentation(PresentationPlan());
        const uint32_t directory = static_cast<uint32_t>(built.document.size());
        const Bytes fragment = PersistDirectory({{1, row.offsets(built)}});
        built.document.insert(built.document.end(), fragment.begin(), fragment.end());
        const uint32_t edit = static_cast<uint32_t>(built.document.size());
        const Bytes newer = UserEdit(0, directory, 1);
        built.document.insert(built.document.end(), newer.begin(), newer.end());
        auto m = OpenDocument(built.document, CurrentUser(row.edit != 0 ? row.edit : edit));
        EXPECT_EQ(ReadStructure(*m), row.failingStep) << row.what;
        if (row.failingStep == 0) {
            EXPECT_NE(m->GetDrawingPos(1), CPPersistDirectory::kNotFound) << "the master is still read";
            ASSERT_EQ(m->GetPageList(PPT_SLIDEPAGE)->size(), 1u) << "the bad slide stays listed";
            EXPECT_EQ(m->GetDrawingPos(2), CPPersistDirectory::kNotFound) << "and gives nothing";
        }
    }
}

TEST_F(ImportStructureTest, ADirectoryLongerThanItsStreamIsCut)
{
    BuiltPresentation built = BuildPresentation(PresentationPlan());
    // The last record claims 2^31 bytes.
    const uint32_t directory = static_cast<uint32_t>(built.document.size());
    Bytes fragment = PersistDirectory({{1, built.objectOffsets}});
    fragment[4] = 0;
    fragment[5] = 0;
    fragment[6] = 0;
    fragment[7] = 0x80;
    const uint32_t edit = directory + static_cast<uint32_t>(fragment.size());
    const Bytes newer = UserEdit(0, directory, 1);
    built.document.insert(built.document.end(), fragment.begin(), fragment.end());
    built.document.insert(built.document.end(), newer.begin(), newer.end());
    auto m = OpenDocument(built.document, CurrentUser(edit));
    EXPECT_EQ(ReadStructure(*m), 0);
    EXPECT_EQ(m->GetPersistObjStreamPos(2), built.objectOffsets[1]);
}

TEST_F(ImportStructureTest, SingleSlideModeListsTheRequestedSlide)
{
    struct Row {
        uint16_t requested;
        uint16_t got;
        uint32_t slideId;
    };
    const Row rows[] = {{1, 1, 256}, {3, 3, 258}, {5, 5, 260}, {7, 5, 260}};
    for (const Row& row : rows) {
        PresentationPlan plan;
        plan.slides.clear();
        for (uint32_t i = 0; i < 5; ++i) {
            plan.slides.push_back(PagePlan{.slideId = 256 + i, .masterId = 0x80000000, .notesId = 512 + i});
            plan.notes.push_back(PagePlan{.slideId = 512 + i});
        }
        auto m = Open(plan);
        m->SetSingleSlide(row.requested);
        ASSERT_EQ(ReadStructure(*m), 0) << row.requested;
        EXPECT_EQ(m->GetRequestedSlide(), row.got);
        EXPECT_EQ(m->GetTotalSlideCount(), 5u);
        ASSERT_EQ(m->GetPageList(PPT_SLIDEPAGE)->size(), 1u);
        EXPECT_EQ((*m->GetPageList(PPT_SLIDEPAGE))[0]->aPersistAtom.nSlideId, row.slideId);
        ASSERT_NE(m->GetPageList(PPT_NOTEPAGE), nullptr);
        EXPECT_EQ(m->GetPageList(PPT_NOTEPAGE)->size(), 5u);
        // Every notes page is listed, and only the slide's own is read: reading them all
        // for every slide made a presentation read slide by slide grow with the square.
        for (uint16_t n = 1; n <= 5; ++n) {
            EXPECT_EQ((*m->GetPageList(PPT_NOTEPAGE))[n - 1]->aNotesAtom.nSlideId, n == row.got ? 511u + n : 0u)
                << row.requested << " " << n;
        }
        // A later request lists another slide and keeps the masters.
        m->SetSingleSlide(2);
        ASSERT_EQ(m->readSlidePersist(), 1);
        ASSERT_EQ(m->readSlideInfo(), 1);
        EXPECT_EQ((*m->GetPageList(PPT_SLIDEPAGE))[0]->aPersistAtom.nSlideId, 257u);
        EXPECT_EQ(m->GetPageList(PPT_MASTERPAGE)->size(), 1u);
    }
}

TEST_F(ImportStructureTest, IdClustersNeedTheirExactLength)
{
    struct Row {
        std::vector<std::pair<uint32_t, uint32_t>> clusters;
        uint32_t want;
    };
    const Row rows[] = {{{}, 0}, {{{1, 5}}, 0}, {{{1, 5}, {2, 9}}, 2}, {{{1, 5}, {2, 9}, {3, 4}}, 3}};
    for (const Row& row : rows) {
        PresentationPlan plan;
        plan.clusters = row.clusters;
        auto m = Open(plan);
        ASSERT_EQ(ReadStructure(*m), 0);
        EXPECT_EQ(m->GetIdClusterCount(), row.want) << row.clusters.size();
        ASSERT_EQ(m->GetIdClusters().size(), row.want);
        if (row.want > 1) {
            EXPECT_EQ(m->GetIdClusters()[1].nDrawingId, 2u);
            EXPECT_EQ(m->GetIdClusters()[1].nNextShapeId, 9u);
        }
    }
}

TEST_F(ImportStructureTest, TextDefaultsAreReadNoFurtherThanTheirRecord)
{
    // Spelling and direction flagged, room for one value: the drawing group's header follows.
    PresentationPlan plan;
    plan.textSpecFlags = 0x41;
    auto m = Open(plan);
    ASSERT_EQ(ReadStructure(*m), 0);
    EXPECT_FALSE(m->IsDocumentRightToLeft()) << "the direction is not taken from the next record";
}

TEST_F(ImportStructureTest, ConnectorRulesOfAPage)
{
    PresentationPlan plan;
    Bytes rule;
    for (const uint32_t word : {1u, 2050u, 2051u, 2052u, 2u, 3u}) {
        Put32(rule, word);
    }
    plan.slides[0].drawingChildren = {Box(0xF005, {Atom(0xF012, rule), Atom(0xF012, Bytes(8, 0))})};
    auto m = Open(plan);
    ASSERT_EQ(ReadStructure(*m), 0);
    const PptSlidePersistEntry& slide = *(*m->GetPageList(PPT_SLIDEPAGE))[0];
    ASSERT_NE(slide.pSolverContainer, nullptr);
    ASSERT_EQ(slide.pSolverContainer->aRules.size(), 1u) << "a rule shorter than its six words is not read";
    EXPECT_EQ(slide.pSolverContainer->aRules[0].rule.nShapeB, 2051u);
    EXPECT_EQ(slide.pSolverContainer->aRules[0].rule.ncptiB, 3u);
}

TEST_F(ImportStructureTest, ProgramTagsByNameAndVersion)
{
    auto tag = [](const std::string& name, uint16_t marker) {
        Bytes text;
        for (const char c : name) {
            Put16(text, static_cast<uint8_t>(c));
        }
        Bytes data;
        Put16(data, marker);
        return Box(5002, {Atom(4026, text), Atom(5003, data)});
    };
    PresentationPlan plan;
    plan.documentExtra = {Box(5000, {tag("___PPT9", 9), tag("___PPT10", 10), tag("___XYZ10", 11)})};
    auto m = Open(plan);
    ASSERT_EQ(ReadStructure(*m), 0);
    SvStream& stream = *m->GetStream();
    for (const int32_t version : {9, 10}) {
        DffRecordHeader data;
        ASSERT_EQ(m->SeekToContentOfProgTag(version, stream, m->GetDocHeader(), data), 1) << version;
        EXPECT_EQ(data.nRecType(), PPT_PST_BinaryTagData);
        uint16_t marker = 0;
        data.SeekToContent(stream);
        stream >> marker;
        EXPECT_EQ(marker, version);
    }
    DffRecordHeader data;
    stream.Seek(12);
    EXPECT_EQ(m->SeekToContentOfProgTag(11, stream, m->GetDocHeader(), data), 0);
    EXPECT_EQ(stream.Tell(), 12u) << "a failed search leaves the stream where it was";
}

}  // namespace
