// The slide editor's PowerPoint 97 reader: the file's recognition, its user edits and
// persist directory, the document's lists, masters and slides as editable pages, and the
// import dispatch of source format 11. Presentations are built record by record.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_units.h"
#include "libreoffice_presentations.h"
#include "ppt_fixture.h"
#include "scratch_folder.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_att.h"
#include "wordproc/tables/table.h"
#include "wordproc_fixture.h"

using namespace ppt_test;

namespace {

uint32_t Word(uint32_t firstId, uint32_t count) { return firstId | count << 20; }

// The link subtype of a bullet's characters.
constexpr uint8_t kBulletLink = 8;

// Drawing records of a slide: shape containers of an FSP (type, id, flags), an optional
// property table and a client anchor (master units: top, left, right, bottom).
constexpr uint32_t kGroupFlag = 0x1;
constexpr uint32_t kPatriarchFlag = 0x4;
constexpr uint32_t kAnchorFlags = 0xA00;

Bytes Fsp(uint16_t type, uint32_t id, uint32_t flags)
{
    Bytes body;
    Put32(body, id);
    Put32(body, flags);
    Bytes record = Atom(0xF00A, body, type);
    record[0] = static_cast<uint8_t>(record[0] | 2);
    return record;
}

Bytes Properties(const std::vector<std::pair<uint16_t, uint32_t>>& entries)
{
    Bytes body;
    for (const auto& [id, value] : entries) {
        Put16(body, id);
        Put32(body, value);
    }
    Bytes record = Atom(0xF00B, body, static_cast<uint16_t>(entries.size()));
    record[0] = static_cast<uint8_t>(record[0] | 3);
    return record;
}

Bytes ClientAnchor(int16_t top, int16_t left, int16_t right, int16_t bottom)
{
    Bytes body;
    for (const int16_t v : {top, left, right, bottom}) {
        Put16(body, static_cast<uint16_t>(v));
    }
    return Atom(0xF010, body);
}

Bytes Shape(uint16_t type, uint32_t id, const BRect& masterBox, std::vector<std::pair<uint16_t, uint32_t>> fill = {})
{
    std::vector<Bytes> records{Fsp(type, id, kAnchorFlags)};
    if (!fill.empty()) {
        records.push_back(Properties(fill));
    }
    records.push_back(ClientAnchor(static_cast<int16_t>(masterBox.top), static_cast<int16_t>(masterBox.left),
                                   static_cast<int16_t>(masterBox.right), static_cast<int16_t>(masterBox.bottom)));
    return Box(0xF004, records);
}

// The drawing's top group: its patriarch, then the shapes.
Bytes TopGroup(std::vector<Bytes> shapes)
{
    Bytes group;
    Put32(group, 0);
    Put32(group, 0);
    Put32(group, 0);
    Put32(group, 0);
    Bytes groupAtom = Atom(0xF009, group);
    groupAtom[0] = static_cast<uint8_t>(groupAtom[0] | 1);
    shapes.insert(shapes.begin(), Box(0xF004, {groupAtom, Fsp(0, 3072, kGroupFlag | kPatriarchFlag)}));
    return Box(0xF003, shapes);
}

BRect Twips(const BRect& master)
{
    return BRect(PptMasterToTwips(master.left), PptMasterToTwips(master.top), PptMasterToTwips(master.right),
                 PptMasterToTwips(master.bottom));
}

TEST(PersistDirectoryTest, FindsAnIdInTheNewestFragmentThatCoversIt)
{
    CPersistDirectory directory;
    const std::vector<uint32_t> newest{Word(3, 1), 900};
    const std::vector<uint32_t> older{Word(1, 3), 100, 200, 300, Word(9, 1), 400};
    ASSERT_TRUE(directory.AddEntry(static_cast<uint32_t>(newest.size()), newest.data()));
    ASSERT_TRUE(directory.AddEntry(static_cast<uint32_t>(older.size()), older.data()));
    const struct {
        uint32_t id;
        uint32_t offset;
    } rows[] = {
        {1, 100}, {2, 200}, {3, 900}, {9, 400}, {4, CPersistDirectory::kNotFound}, {0, CPersistDirectory::kNotFound},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(directory.GetPersistObjStreamPos(row.id), row.offset) << row.id;
    }
}

TEST(PersistDirectoryTest, AGroupClaimingMoreOffsetsThanItsFragmentCoversOnlyThoseItHolds)
{
    CPersistDirectory directory;
    const std::vector<uint32_t> words{Word(1, 4000), 100, 200};
    ASSERT_TRUE(directory.AddEntry(static_cast<uint32_t>(words.size()), words.data()));
    EXPECT_EQ(directory.GetPersistObjStreamPos(2), 200u);
    EXPECT_EQ(directory.GetPersistObjStreamPos(3), CPersistDirectory::kNotFound);
    EXPECT_TRUE(directory.AddEntry(0, nullptr)) << "an empty atom is an empty fragment";
}

class Ppt97LoaderTest : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        MakeSlideDocument(11);
    }

    std::string Write(const PresentationPlan& plan) { return WritePresentation(scratch.path() + "/p.ppt", plan); }

    // The frame of a slide's one shape whose client text box holds `text`, its style runs
    // and further records; null when the slide has no such frame. The default box is tall
    // enough that no line spacing is fitted to it.
    const CFrame* ReadTextShape(const std::u16string& text, const Bytes& runs, std::vector<Bytes> more = {},
                                int16_t boxHeight = 1000)
    {
        Bytes header;
        Put32(header, 1);
        Bytes chars;
        for (const char16_t c : text) {
            Put16(chars, c);
        }
        std::vector<Bytes> records{Atom(3999, header), Atom(4000, chars)};
        if (!runs.empty()) {
            records.push_back(Atom(4001, runs));
        }
        records.insert(records.end(), more.begin(), more.end());
        const Bytes box = Box(0xF00D, records);
        const Bytes shape = Box(0xF004, {Fsp(1, 3073, kAnchorFlags), ClientAnchor(0, 0, 100, boxHeight), box});
        PresentationPlan plan;
        plan.slides[0].drawingChildren = {TopGroup({shape})};
        CPPLoader loader(doc);
        if (loader.convertPpttoZad(BString(Write(plan).c_str()), 1) != 1) {
            return nullptr;
        }
        const CFrame* frame = nullptr;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            frame = f->m_nShapeId == 3073 ? f : frame;
        }
        return frame;
    }
    std::string Write(const Bytes& document, const Bytes& currentUser)
    {
        return WriteStreams(scratch.path() + "/d.ppt",
                            {{"PowerPoint Document", document}, {"Current User", currentUser}});
    }

    // The built presentation's document stream with its one user edit replaced by edits
    // whose previous edits are `previous` (1-based, 0 none), the current user naming edit
    // `current`.
    std::string WriteEdits(const std::vector<uint32_t>& previous, uint32_t current)
    {
        BuiltPresentation built = BuildPresentation(PresentationPlan());
        built.document.resize(built.userEditOffset);
        std::vector<uint32_t> offsets;
        for (size_t i = 0; i < previous.size(); ++i) {
            offsets.push_back(static_cast<uint32_t>(built.document.size() + i * UserEdit(0, 0, 1).size()));
        }
        for (size_t i = 0; i < previous.size(); ++i) {
            const uint32_t p = previous[i];
            // Only the newest edit has a directory: the older ones add no words that could
            // bound the walk.
            const uint32_t directory = i + 1 == current ? built.directoryOffset : 0;
            const Bytes edit = UserEdit(p == 0 ? 0 : offsets[p - 1], directory, 1);
            built.document.insert(built.document.end(), edit.begin(), edit.end());
        }
        return Write(built.document, CurrentUser(current == 0 ? 0 : offsets[current - 1]));
    }

    base_testing::ScratchFolder scratch;
};

TEST_F(Ppt97LoaderTest, RecognisesAPresentationAndReadsItsStructure)
{
    PresentationPlan plan;
    plan.slides.push_back(PagePlan{.slideId = 257, .masterId = 0x80000000, .drawingId = 3});
    plan.fonts = {"Arial", "Times New Roman"};
    CPPLoader loader(doc);
    ASSERT_EQ(loader.readPowerPointFile(BString(Write(plan).c_str())), 1);
    ASSERT_EQ(loader.readDocumentContainer(), 1);
    EXPECT_EQ(loader.getMasterCount(), 1);
    EXPECT_EQ(loader.getSlideCount(), 2);
    EXPECT_FALSE(loader.hasNotesList());
    EXPECT_EQ(loader.getFonts().size(), 2u);
    ASSERT_NE(loader.getDocumentAtom(), nullptr);
    EXPECT_EQ(loader.getDocumentAtom()->m_nSlideWidth, PptMasterToTwips(5760));
    const BuiltPresentation built = BuildPresentation(plan);
    EXPECT_EQ(loader.getDocumentOffset(), built.objectOffsets[0]);
    EXPECT_EQ(loader.getMasterOffset(1), built.objectOffsets[1]);
    EXPECT_EQ(loader.getSlideOffset(2), built.objectOffsets[3]);
    EXPECT_EQ(loader.getSlideOffset(3), CPPLoader::kNoOffset);
    EXPECT_EQ(loader.getMasterOffset(0), CPPLoader::kNoOffset);
    CPPSlideAtom atom;
    ASSERT_EQ(loader.getSlideAtom(2, &atom), 1);
    EXPECT_EQ(atom.m_nMasterId, 0x80000000u);
    EXPECT_NE(loader.getDocStream(), nullptr);
    EXPECT_EQ(loader.getPicStream(), nullptr) << "the file has no pictures";
}

TEST_F(Ppt97LoaderTest, HandsOutTheStreamsOfARecognisedFileOnly)
{
    const BuiltPresentation built = BuildPresentation(PresentationPlan());
    const BString path(WriteStreams(scratch.path() + "/s.ppt", {{"PowerPoint Document", built.document},
                                                                {"Current User", built.currentUser},
                                                                {"\005SummaryInformation", Bytes(48, 1)},
                                                                {"\005DocumentSummaryInformation", Bytes(48, 2)},
                                                                {"Pictures", Bytes(16, 3)}})
                           .c_str());
    CPPLoader loader(doc);
    EXPECT_EQ(loader.getDocStream(), nullptr);
    EXPECT_EQ(loader.getSummaryStream(), nullptr);
    ASSERT_EQ(loader.readPowerPointFile(path), 1);
    EXPECT_NE(loader.getUserStream(), nullptr);
    EXPECT_NE(loader.getDocStream(), nullptr);
    EXPECT_NE(loader.getPicStream(), nullptr);
    EXPECT_NE(loader.getSummaryStream(), nullptr);
    EXPECT_NE(loader.getDocSummaryStream(), nullptr);
    EXPECT_EQ(loader.getDocStream(), loader.getDocStream()) << "opened once and kept";
    EXPECT_TRUE(loader.seekToCurOffset(built.userEditOffset, loader.getDocStream()));
    EXPECT_FALSE(loader.seekToCurOffset(static_cast<uint32_t>(built.document.size()) + 1, loader.getDocStream()));
}

TEST_F(Ppt97LoaderTest, RefusesFilesItCannotRead)
{
    struct Row {
        const char* name;
        PresentationPlan plan;
        int32_t code;
    };
    std::vector<Row> rows;
    rows.push_back({"size field not 20", PresentationPlan{.userSizeField = 24}, CPPLoader::kNotValidFile});
    rows.push_back({"foreign token", PresentationPlan{.userToken = 0x12345678}, CPPLoader::kNotValidFile});
    rows.push_back({"encrypted", PresentationPlan{.userToken = 0xF3D1C4DF}, CPPLoader::kEncrypted});
    rows.push_back({"no current user", PresentationPlan{.currentUserStream = false}, CPPLoader::kNotValidFile});
    rows.push_back({"no document stream", PresentationPlan{.documentStreamPresent = false}, CPPLoader::kNotValidFile});
    for (const Row& row : rows) {
        doc->resultCode = 1;
        CPPLoader loader(doc);
        EXPECT_EQ(loader.readPowerPointFile(BString(Write(row.plan).c_str())), 0) << row.name;
        EXPECT_EQ(doc->resultCode, row.code) << row.name;
    }
    const std::string plain = scratch.Write("plain.ppt", "not a compound file at all, just some text");
    CPPLoader loader(doc);
    EXPECT_EQ(loader.readPowerPointFile(BString(plain.c_str())), 0);
    EXPECT_EQ(doc->resultCode, CPPLoader::kCannotOpen);
}

// The obvious fault: a chain of user edits leading back to one read before never ended.
TEST_F(Ppt97LoaderTest, AUserEditChainStopsAtAnOffsetItHasRead)
{
    const struct {
        const char* name;
        std::vector<uint32_t> previous;  // edit i's previous edit, 1-based (0 none)
        uint32_t current;
    } rows[] = {
        {"itself", {1}, 1},
        {"two in a ring", {2, 1}, 1},
        {"back to the second", {2, 3, 2}, 1},
        {"an ordinary chain", {0, 1}, 2},
    };
    for (const auto& row : rows) {
        CPPLoader loader(doc);
        ASSERT_EQ(loader.readPowerPointFile(BString(WriteEdits(row.previous, row.current).c_str())), 1) << row.name;
        EXPECT_EQ(loader.readDocumentContainer(), 1) << row.name;
        EXPECT_EQ(loader.getSlideCount(), 1) << row.name;
    }
}

TEST_F(Ppt97LoaderTest, AUserEditChainStopsAtARecordThatIsNoUserEdit)
{
    BuiltPresentation built = BuildPresentation(PresentationPlan());
    // The edit's previous edit names the document container.
    const uint32_t previous = built.userEditOffset + kRecordHeaderSize + 8;
    built.document[previous] = static_cast<uint8_t>(built.objectOffsets[0]);
    CPPLoader loader(doc);
    ASSERT_EQ(loader.readPowerPointFile(BString(Write(built.document, built.currentUser).c_str())), 1);
    EXPECT_EQ(loader.readDocumentContainer(), 1);
    // An edit that is not one: nothing to read.
    CPPLoader refused(doc);
    EXPECT_EQ(refused.readPowerPointFile(BString(Write(built.document, CurrentUser(0)).c_str())), 0);
}

TEST_F(Ppt97LoaderTest, APersistDirectoryPastItsStreamGivesNoDocument)
{
    BuiltPresentation built = BuildPresentation(PresentationPlan());
    // The directory's one group claims its offsets lie 1 MiB on.
    const uint32_t firstOffset = built.directoryOffset + kRecordHeaderSize + 4;
    built.document[firstOffset + 2] = 0x10;
    CPPLoader loader(doc);
    ASSERT_EQ(loader.readPowerPointFile(BString(Write(built.document, built.currentUser).c_str())), 1);
    EXPECT_EQ(loader.readDocumentContainer(), 0);
}

TEST_F(Ppt97LoaderTest, ConvertsMastersAndSlidesIntoPagesOneSlideACall)
{
    PresentationPlan plan;
    plan.slides.push_back(PagePlan{.slideId = 257, .masterId = 0x80000000, .drawingId = 3});
    plan.slides.push_back(PagePlan{.slideId = 258, .masterId = 0x80000009, .drawingId = 4});
    const BString path(Write(plan).c_str());
    CPPLoader loader(doc);
    ASSERT_EQ(loader.convertPpttoZad(path, 1), 1);
    ASSERT_EQ(doc->masterPages.count(), 1u);
    ASSERT_EQ(doc->bodyPages.count(), 1u);
    EXPECT_FALSE(doc->isFullyLoaded());
    const CPage* master = doc->masterPages.getPage(1);
    EXPECT_EQ(master->m_nMasterId, static_cast<int32_t>(0x80000000));
    EXPECT_EQ(master->m_paper.m_nWidth, PptMasterToTwips(5760));
    EXPECT_EQ(master->m_paper.m_nHeight, PptMasterToTwips(4320));
    for (int n = 2; n <= 3; ++n) {
        ASSERT_EQ(loader.convertPpttoZad(path, n), 1) << n;
    }
    ASSERT_EQ(doc->bodyPages.count(), 3u);
    const struct {
        int page;
        int32_t slideId;
        int32_t masterIndex;
    } rows[] = {{1, 256, 1}, {2, 257, 1}, {3, 258, 0}};
    for (const auto& row : rows) {
        const CPage* page = doc->bodyPages.getPage(row.page);
        EXPECT_EQ(page->m_nSlideId, row.slideId) << row.page;
        EXPECT_EQ(page->m_nMasterIdx, row.masterIndex) << "a master id naming no master links none";
        EXPECT_EQ(page->m_nPageNum, row.page);
        EXPECT_EQ(page->m_paper.m_nWidth, PptMasterToTwips(5760));
    }
    EXPECT_FALSE(doc->isFullyLoaded()) << "the last slide read, no call past it yet";
    ASSERT_EQ(loader.convertPpttoZad(path, 4), 1) << "a slide past the count converts nothing";
    EXPECT_EQ(doc->bodyPages.count(), 3u);
    EXPECT_TRUE(doc->isFullyLoaded());
    EXPECT_EQ(loader.getDocStream(), nullptr) << "the file is closed once every page is in";
}

// A master's own scheme is its colour scheme atom of instance 1; the scheme list's entries
// (instance 6) are not.
TEST_F(Ppt97LoaderTest, AMastersSchemeIsNotTakenFromItsSchemeList)
{
    Bytes listed;
    for (uint32_t i = 0; i < 8; ++i) {
        Put32(listed, 0x00ABCDEF);
    }
    PresentationPlan plan;
    plan.masters[0].extra = {Atom(2032, listed, 6)};
    CPPLoader loader(doc);
    ASSERT_EQ(loader.convertPpttoZad(BString(Write(plan).c_str()), 1), 1);
    ASSERT_NE(loader.getMaster(1), nullptr);
    EXPECT_EQ(loader.getMaster(2), nullptr);
    // The fixture's scheme: colour i is 0x10 (i + 1), 0x11 i, 0xFF - i.
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t expected = (0x10 * (i + 1)) | (0x11 * i) << 8 | (0xFF - i) << 16;
        EXPECT_EQ(loader.getMaster(1)->m_colors[i], expected) << i;
    }
}

TEST_F(Ppt97LoaderTest, AMasterOrSlideOfAnotherContainerTypeFailsItsStep)
{
    PresentationPlan badMaster;
    badMaster.masters[0].masterId = 0x80000000;  // written as a slide container
    CPPLoader loader(doc);
    EXPECT_EQ(loader.convertPpttoZad(BString(Write(badMaster).c_str()), 1), 0);

    BuiltPresentation built = BuildPresentation(PresentationPlan());
    // The slide's persist offset names the master container.
    const uint32_t slideOffset = built.directoryOffset + kRecordHeaderSize + 4 + 2 * 4;
    for (int i = 0; i < 4; ++i) {
        built.document[slideOffset + i] = static_cast<uint8_t>(built.objectOffsets[1] >> (8 * i));
    }
    CPPLoader other(doc);
    const BString path(Write(built.document, built.currentUser).c_str());
    ASSERT_EQ(other.readPowerPointFile(path), 1);
    ASSERT_EQ(other.readDocumentContainer(), 1);
    EXPECT_EQ(other.readSlide(1), 0);
    EXPECT_EQ(other.readSlide(2), 0) << "no such slide";
}

TEST_F(Ppt97LoaderTest, TheShapesOfASlideBecomeFramesOfItsPage)
{
    const BRect rectangle(200, 100, 800, 500);
    const BRect textBox(100, 600, 900, 700);
    PresentationPlan plan;
    plan.slides[0].drawingChildren = {TopGroup({
        Shape(1, 3073, rectangle, {{0x0181, 0x0000FF}, {0x01BF, 0x00100010}}),
        Shape(202, 3074, textBox, {{0x01BF, 0x00100000}, {0x01FF, 0x00080000}}),
    })};
    CPPLoader loader(doc);
    ASSERT_EQ(loader.convertPpttoZad(BString(Write(plan).c_str()), 1), 1);
    ASSERT_EQ(doc->bodyPages.count(), 1u);
    std::vector<CFrame*> frames;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        frames.push_back(f);
    }
    ASSERT_GE(frames.size(), 2u);
    const CFrame* shape = nullptr;
    const CFrame* text = nullptr;
    for (const CFrame* f : frames) {
        shape = f->m_nShapeId == 3073 ? f : shape;
        text = f->m_nShapeId == 3074 ? f : text;
    }
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(shape->m_rcFrame, Twips(rectangle));
    EXPECT_EQ(shape->m_nType, CFrame::kTextBox);
    EXPECT_EQ(shape->m_pPage, doc->bodyPages.getPage(1));
    EXPECT_EQ(text->m_rcFrame, Twips(textBox));
    // A text box is a rectangle with narrow inner margins: 2.5 mm aside, 1.3 mm above and below.
    EXPECT_EQ(text->m_rcInner, BRect(25 * 14400 / 2540, 13 * 14400 / 2540, 25 * 14400 / 2540, 13 * 14400 / 2540));
    EXPECT_EQ(shape->m_rcInner, BRect(0, 0, 0, 0));
}

// Lines and connectors: their points from the box, its flips and quarter turns, a
// connector's bends at its adjust values (10800 of 21600 when none); the frame becomes the
// points' bounding box and the points are relative to it.
TEST_F(Ppt97LoaderTest, LinesAndConnectorsGetTheirPoints)
{
    constexpr uint32_t kFlipH = 0x40;
    constexpr uint32_t kFlipV = 0x80;
    using Points = std::vector<std::pair<int32_t, int32_t>>;
    // 575 by 1150 master units: 1440 by 2880 twips.
    const BRect box(0, 0, 575, 1150);
    const struct {
        const char* name;
        uint16_t type;
        uint32_t flips;
        std::vector<std::pair<uint16_t, uint32_t>> properties;
        BRect frame;
        Points points;
        bool curved;
    } rows[] = {
        {"line", 20, 0, {}, BRect(0, 0, 1440, 2880), {{0, 0}, {1440, 2880}}, false},
        {"line flipped across", 32, kFlipH, {}, BRect(0, 0, 1440, 2880), {{1440, 0}, {0, 2880}}, false},
        {"line turned a quarter", 20, 0, {{4, 90u << 16}}, BRect(-720, 720, 2160, 2160), {{2880, 0}, {0, 1440}}, false},
        {"one bend flipped upright",
         33,
         kFlipV,
         {},
         BRect(0, 0, 1440, 2880),
         {{0, 2880}, {1440, 2880}, {1440, 0}},
         false},
        {"two bends at an adjust value",
         34,
         0,
         {{327, 5400}},
         BRect(0, 0, 1440, 2880),
         {{0, 0}, {360, 0}, {360, 2880}, {1440, 2880}},
         false},
        {"curved, default adjust",
         38,
         0,
         {},
         BRect(0, 0, 1440, 2880),
         {{0, 0}, {720, 0}, {720, 2880}, {1440, 2880}},
         true},
        {"three bends",
         35,
         0,
         {{327, 5400}, {328, 16200}},
         BRect(0, 0, 1440, 2880),
         {{0, 0}, {360, 0}, {360, 2160}, {1440, 2160}, {1440, 2880}},
         false},
        {"four bends, curved",
         40,
         0,
         {{327, 5400}, {329, 16200}},
         BRect(0, 0, 1440, 2880),
         {{0, 0}, {360, 0}, {360, 1440}, {1080, 1440}, {1080, 2880}, {1440, 2880}},
         true},
    };
    for (const auto& row : rows) {
        Renew();
        MakeSlideDocument(11);
        std::vector<Bytes> records{Fsp(row.type, 3073, kAnchorFlags | row.flips)};
        if (!row.properties.empty()) {
            records.push_back(Properties(row.properties));
        }
        records.push_back(ClientAnchor(static_cast<int16_t>(box.top), static_cast<int16_t>(box.left),
                                       static_cast<int16_t>(box.right), static_cast<int16_t>(box.bottom)));
        PresentationPlan plan;
        plan.slides[0].drawingChildren = {TopGroup({Box(0xF004, records)})};
        CPPLoader loader(doc);
        ASSERT_EQ(loader.convertPpttoZad(BString(Write(plan).c_str()), 1), 1) << row.name;
        const CFrame* frame = nullptr;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            frame = f->m_nShapeId == 3073 ? f : frame;
        }
        ASSERT_NE(frame, nullptr) << row.name;
        EXPECT_EQ(frame->m_rcFrame, row.frame) << row.name;
        Points points;
        if (const auto* line = dynamic_cast<const CDrawLine*>(frame->getDrawObj()); line != nullptr) {
            points = {{line->m_ptStart.x, line->m_ptStart.y}, {line->m_ptEnd.x, line->m_ptEnd.y}};
        } else if (const auto* poly = dynamic_cast<const CDrawPoly*>(frame->getDrawObj()); poly != nullptr) {
            for (int i = 0; i < poly->m_nCount; ++i) {
                points.emplace_back(poly->m_pPoints[i].x, poly->m_pPoints[i].y);
            }
            EXPECT_EQ(poly->m_bCurve != 0, row.curved) << row.name;
        }
        EXPECT_EQ(points, row.points) << row.name;
    }
}

// A shape's client text box: its text as lines, a paragraph a line, each ending in one
// line feed.
TEST_F(Ppt97LoaderTest, AShapesTextBecomesTheLinesOfItsFrame)
{
    // Style runs: a paragraph run of 1000 characters (count, level, mask 0) cut after its
    // count, and whole runs of 3 and 2 with a bold character run.
    const Bytes cut{0xE8, 0x03, 0x00, 0x00, 0x00};
    const Bytes whole{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    // A bulleted paragraph run (a bullet, its character 0x2022) over a text of 4 characters.
    const Bytes bulleted{4, 0, 0, 0, 0, 0, 0x81, 0, 0, 0, 1, 0, 0x22, 0x20, 4, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* name;
        std::u16string text;
        Bytes runs;
        std::vector<std::u16string> lines;
    } rows[] = {
        {"last paragraph ends with 13", u"ab\rc\r", {}, {u"ab\n", u"c\n"}},
        {"last paragraph open", u"ab\rc", {}, {u"ab\n", u"c\n"}},
        {"one empty paragraph", u"\r", {}, {u"\n"}},
        {"a run past its atom", u"ab\rc\r", cut, {u"ab\n", u"c\n"}},
        {"runs covering the text", u"ab\rc\r", whole, {u"ab\n", u"c\n"}},
        {"a symbol font's code", u"\xF06C", {}, {u"\x6C\n"}},
        {"a trailing bullet-only line", u"ab\r\n", bulleted, {u"\u2022ab\n"}},
        {"bullets on every line", u"ab\rc", bulleted, {u"\u2022ab\n", u"\u2022c\n"}},
    };
    for (const auto& row : rows) {
        Renew();
        MakeSlideDocument(11);
        const CFrame* frame = ReadTextShape(row.text, row.runs);
        ASSERT_NE(frame, nullptr) << row.name;
        std::vector<std::u16string> lines;
        for (const CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            std::u16string text;
            for (int i = 0; i < line->getCharNum(); ++i) {
                text += static_cast<char16_t>(line->getCharSet(i)->code);
            }
            lines.push_back(text);
        }
        EXPECT_EQ(lines, row.lines) << row.name;
        if (&row == &rows[5]) {
            const CTextAtt* att = doc->textAttArray.getAttr(frame->getFirstLine()->getCharSet(0)->attrId);
            const auto* face = reinterpret_cast<const char16_t*>(doc->fontArray.getFaceName(att->engFontId));
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(std::u16string(face), u"Wingdings");
        }
        if (&row.runs == &rows[4].runs) {
            const CTextAtt* att = doc->textAttArray.getAttr(frame->getFirstLine()->getCharSet(0)->attrId);
            EXPECT_NE(att->styleBits & CTextAtt::kBold, 0) << "the character run's bold";
        }
    }
}

// A slide number field's characters are the page's number; its line break stays text.
TEST_F(Ppt97LoaderTest, ASlideNumberFieldMarksItsCharactersAsThePagesNumber)
{
    constexpr uint8_t kPageNumberSubType = 16;
    const struct {
        const char* name;
        bool field;
        std::vector<uint8_t> subTypes;
    } rows[] = {
        {"field", true, {kPageNumberSubType, kPageNumberSubType, 0}},
        {"plain text", false, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        Renew();
        MakeSlideDocument(11);
        std::vector<Bytes> more;
        if (row.field) {
            more.push_back(Atom(4056, Bytes(4, 0)));
        }
        const CFrame* frame = ReadTextShape(u"12", {}, more);
        ASSERT_NE(frame, nullptr) << row.name;
        const CLine* line = frame->getFirstLine();
        ASSERT_NE(line, nullptr) << row.name;
        std::vector<uint8_t> subTypes;
        for (int i = 0; i < line->getCharNum(); ++i) {
            subTypes.push_back(line->getCharSet(i)->getSubType());
        }
        EXPECT_EQ(subTypes, row.subTypes) << row.name;
    }
}

// A text's spaces are set 50 closer, and its percentage spacing fitted to the frame: the
// frame's height shared among the lines shown, applied above 30 and up to 150 per cent.
TEST_F(Ppt97LoaderTest, ATextIsFittedToItsFrame)
{
    // Two paragraphs at 100 per cent (shown 120), characters of the default 200.
    Bytes runs;
    Put32(runs, 6);
    Put16(runs, 0);
    Put32(runs, 1u << 12);
    Put16(runs, 100);
    Put32(runs, 6);
    Put32(runs, 0);
    const struct {
        const char* name;
        std::u16string text;
        int16_t boxHeight;  // master units
        double lineSpace;
    } rows[] = {
        // 100 master units: 250 twips high and wide. "a b" (half an em each, 300 twips)
        // wraps once: three lines shown, 83.3 twips each, 41.7 per cent of 200.
        {"fitted, a wrap counted", u"a b\rcd", 100, 250.0 / 3 * 100 / 200},
        // 40: 100 twips, 50 a line, 25 per cent: too little, kept.
        {"too small to fit", u"a b\rcd", 40, 120},
        // 1000: 2500 twips, 625 per cent: too much, kept.
        {"too large to fit", u"a b\rcd", 1000, 120},
    };
    for (const auto& row : rows) {
        Renew();
        MakeSlideDocument(11);
        const CFrame* frame = ReadTextShape(row.text, runs, {}, row.boxHeight);
        ASSERT_NE(frame, nullptr) << row.name;
        for (const CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            EXPECT_DOUBLE_EQ(doc->paraAttArray.getAttr(line->m_nParaAttrID)->lineSpace, row.lineSpace) << row.name;
            EXPECT_EQ(line->m_nAscent, 200) << row.name;
        }
        const CLine* first = frame->getFirstLine();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(doc->textAttArray.getAttr(first->getCharSet(1)->attrId)->letterSpacing, -50) << row.name;
        EXPECT_EQ(doc->textAttArray.getAttr(first->getCharSet(0)->attrId)->letterSpacing, 0) << row.name;
    }
}

// A paragraph run's spacings and indents: below 4096 percentages, above lengths with their
// absolute bits; the shape's ruler sets the indents of the paragraph's level where it has them.
TEST_F(Ppt97LoaderTest, AParagraphRunGivesItsSpacingsAndIndents)
{
    constexpr uint32_t kLineSpacing = 1u << 12;
    constexpr uint32_t kSpaceBefore = 1u << 13;
    constexpr uint32_t kSpaceAfter = 1u << 14;
    constexpr uint32_t kLeftMargin = 1u << 8;
    constexpr uint32_t kIndent = 1u << 10;
    constexpr uint32_t kRulerMargin2 = 1u << (3 + 1);
    constexpr uint32_t kRulerIndent2 = 1u << (8 + 1);
    // A ruler setting level 1's text offset and leaving its bullet offset unset (0xFFFF).
    Bytes ruler;
    Put32(ruler, kRulerMargin2 | kRulerIndent2);
    Put16(ruler, 575);
    Put16(ruler, 0xFFFF);
    const struct {
        const char* name;
        uint16_t level;
        uint32_t mask;
        std::vector<uint16_t> fields;  // in the run's order
        bool withRuler;
        uint8_t kind;
        double lineSpace;
        int32_t before, after, left, first;
        uint32_t absolute;
    } rows[] = {
        {"percentages",
         0,
         kLineSpacing | kSpaceBefore | kSpaceAfter,
         {100, 20, 30},
         false,
         CParaAtt::kPercent,
         120,
         20,
         30,
         0,
         0,
         0},
        {"absolute line spacing",
         0,
         kLineSpacing,
         {static_cast<uint16_t>(-160)},
         false,
         CParaAtt::kFixed,
         20,
         -1,
         -1,
         0,
         0,
         CPPLoader::kAbsoluteLineSpace},
        {"absolute space before and after",
         0,
         kSpaceBefore | kSpaceAfter,
         {static_cast<uint16_t>(-80), static_cast<uint16_t>(-40)},
         false,
         0xFF,
         -1,
         100,
         50,
         0,
         0,
         CPPLoader::kAbsoluteSpaceBefore | CPPLoader::kAbsoluteSpaceAfter},
        {"4096 is a length",
         0,
         kLineSpacing,
         {4096},
         false,
         CParaAtt::kFixed,
         7680,
         -1,
         -1,
         0,
         0,
         CPPLoader::kAbsoluteLineSpace},
        {"offsets", 0, kLeftMargin | kIndent, {575, 1150}, false, 0xFF, -1, -1, -1, 1440, 1440, 0},
        {"ruler over offsets", 1, kLeftMargin | kIndent, {1150, 575}, true, 0xFF, -1, -1, -1, 1440, 0, 0},
        {"ruler of another level", 0, kLeftMargin | kIndent, {1150, 575}, true, 0xFF, -1, -1, -1, 2880, -1440, 0},
    };
    for (const auto& row : rows) {
        Renew();
        MakeSlideDocument(11);
        Bytes runs;
        Put32(runs, 2);
        Put16(runs, row.level);
        Put32(runs, row.mask);
        for (const uint16_t field : row.fields) {
            Put16(runs, field);
        }
        Put32(runs, 2);
        Put32(runs, 0);
        std::vector<Bytes> more;
        if (row.withRuler) {
            more.push_back(Atom(4006, ruler));
        }
        const CFrame* frame = ReadTextShape(u"a\r", runs, more);
        ASSERT_NE(frame, nullptr) << row.name;
        const CParaAtt* att = doc->paraAttArray.getAttr(frame->getFirstLine()->m_nParaAttrID);
        ASSERT_NE(att, nullptr) << row.name;
        const CParaAtt& standard = doc->paraAttArray.defaultAttr;
        EXPECT_EQ(att->lineSpaceKind, row.kind != 0xFF ? row.kind : standard.lineSpaceKind) << row.name;
        EXPECT_DOUBLE_EQ(att->lineSpace, row.lineSpace >= 0 ? row.lineSpace : standard.lineSpace) << row.name;
        EXPECT_EQ(att->spaceBefore, row.before >= 0 ? row.before : standard.spaceBefore) << row.name;
        EXPECT_EQ(att->spaceAfter, row.after >= 0 ? row.after : standard.spaceAfter) << row.name;
        EXPECT_EQ(att->leftIndent, row.left) << row.name;
        EXPECT_EQ(att->firstIndent, row.first) << row.name;
        EXPECT_EQ(
            static_cast<uint32_t>(att->further[CPPLoader::kAbsoluteSpacingSlot]) & CPPLoader::kAbsoluteSpacingBits,
            row.absolute)
            << row.name;
    }
}

// Hostile drawings: a shape's anchor of another length drops that shape, a record past its
// container ends the drawing's walk; the page is still made of what was read.
TEST_F(Ppt97LoaderTest, AHostileDrawingGivesAPageOfWhatCouldBeRead)
{
    Bytes longAnchor;
    for (int i = 0; i < 12; ++i) {
        Put8(longAnchor, 7);
    }
    const Bytes oddShape = Box(0xF004, {Fsp(1, 3075, kAnchorFlags), Atom(0xF010, longAnchor)});
    Bytes overlong = Atom(0xF00B, Bytes(6, 0));
    overlong[4] = 0xFF;  // a length past the container
    const Bytes brokenShape = Box(0xF004, {Fsp(1, 3076, kAnchorFlags), overlong});
    const struct {
        const char* name;
        std::vector<Bytes> shapes;
        size_t framesAtLeast;
    } rows[] = {
        {"anchor of 12 bytes", {Shape(1, 3073, BRect(0, 0, 10, 10)), oddShape}, 1},
        {"record past its container", {Shape(1, 3073, BRect(0, 0, 10, 10)), brokenShape}, 0},
    };
    for (const auto& row : rows) {
        Renew();
        MakeSlideDocument(11);
        PresentationPlan plan;
        plan.slides[0].drawingChildren = {TopGroup(row.shapes)};
        CPPLoader loader(doc);
        loader.convertPpttoZad(BString(Write(plan).c_str()), 1);
        ASSERT_EQ(doc->bodyPages.count(), 1u) << row.name;
        size_t frames = 0;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            EXPECT_NE(f->m_nShapeId, 3075u) << row.name << ": a shape without its anchor";
            ++frames;
        }
        EXPECT_GE(frames, row.framesAtLeast) << row.name;
    }
}

// The dispatch reads the slides up to five past the page asked; the next steps the rest.
TEST_F(Ppt97LoaderTest, TheImportDispatchReadsAPowerPoint97FileIntoPages)
{
    PresentationPlan plan;
    for (uint32_t id = 257; id < 264; ++id) {
        plan.slides.push_back(PagePlan{.slideId = id, .masterId = 0x80000000, .drawingId = 3});
    }
    const std::string path = Write(plan);
    FennikDoc::registerReader(FennikDoc::kReadPpt, nullptr);
    int16_t status = 0;
    EXPECT_EQ(doc->doOpenDoc(nullptr, BString(path.c_str()), status, 1), 0) << "no reader registered";
    EXPECT_EQ(doc->resultCode, -4);

    RegisterPpt97Reader();
    ASSERT_EQ(doc->doOpenDoc(nullptr, BString(path.c_str()), status, 1), 1);
    EXPECT_EQ(doc->masterPages.count(), 1u);
    EXPECT_EQ(doc->bodyPages.count(), 6u);
    EXPECT_FALSE(doc->isFullyLoaded());
    ASSERT_EQ(doc->doImportOnePage(20), 1);
    EXPECT_EQ(doc->bodyPages.count(), 8u);
    EXPECT_TRUE(doc->isFullyLoaded());
    EXPECT_EQ(doc->doImportOnePage(21), 0) << "nothing left to read";
    FennikDoc::registerReader(FennikDoc::kReadPpt, nullptr);
}

// LibreOffice's presentations: every slide a page, every master a master page, the shapes
// of the slides frames on their pages and the tables tables.
TEST_F(Ppt97LoaderTest, ReadsLibreOfficePresentations)
{
    const struct {
        const char* name;
        uint32_t slides;
        uint32_t masters;
        bool table;
    } rows[] = {
        {"bullets", 2, 1, false}, {"shapes", 2, 1, false}, {"groups", 1, 1, false},
        {"masters", 2, 1, false}, {"tables", 1, 1, true},  {"notes", 2, 1, false},
    };
    for (const auto& row : rows) {
        Renew();
        MakeSlideDocument(11);
        const std::string path = LibreOfficePresentations() + "/" + row.name + ".ppt";
        CPPLoader loader(doc);
        for (int n = 1; !doc->isFullyLoaded(); ++n) {
            ASSERT_EQ(loader.convertPpttoZad(BString(path.c_str()), n), 1) << row.name << " slide " << n;
            ASSERT_LE(n, 10) << row.name;
        }
        EXPECT_EQ(doc->bodyPages.count(), row.slides) << row.name;
        EXPECT_GE(doc->masterPages.count(), row.masters) << row.name;
        int frames = 0;
        bool table = false;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            ++frames;
            EXPECT_NE(f->m_pPage, nullptr) << row.name;
            if (f->m_nType != CFrame::kTable) {
                continue;
            }
            table = true;
            // The presentation's table is 3 by 3, a frame a cell.
            const auto* cells = static_cast<const CBTable*>(f->m_pContent);
            int rows = 0;
            for (const CCellList* r = cells->getFirstCellList(); r != nullptr; r = r->getNext(), ++rows) {
                int columns = 0;
                for (const CBCell* c = r->getFirstCell(); c != nullptr; c = c->m_pNext, ++columns) {
                    EXPECT_NE(c->m_pFrame, nullptr) << row.name;
                }
                EXPECT_EQ(columns, 3) << row.name;
            }
            EXPECT_EQ(rows, 3) << row.name;
        }
        EXPECT_GT(frames, 0) << row.name;
        EXPECT_EQ(table, row.table) << row.name;
    }
}

// The words of a frame's lines, its cells' and its members' too; bullets counted apart.
void CollectWords(const CFrame* frame, std::set<std::string>& words, int& bullets)
{
    if (frame->m_nType == CFrame::kTable) {
        const auto* table = static_cast<const CBTable*>(frame->m_pContent);
        for (const CCellList* r = table->getFirstCellList(); r != nullptr; r = r->getNext()) {
            for (const CBCell* c = r->getFirstCell(); c != nullptr; c = c->m_pNext) {
                if (c->m_pFrame != nullptr) {
                    CollectWords(c->m_pFrame, words, bullets);
                }
            }
        }
        return;
    }
    if (const CFrameList* members = frame->getChildList(); members != nullptr) {
        for (CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
            CollectWords(m, words, bullets);
        }
        return;
    }
    std::string word;
    for (const CLine* line = frame->getLineList() != nullptr ? frame->getFirstLine() : nullptr; line != nullptr;
         line = line->getNextInFrame()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet& cell = *line->getCharSet(i);
            const uint16_t code = cell.code;
            if (cell.getSubType() == kBulletLink) {
                ++bullets;
            } else if (code > ' ' && code < 0x7F) {
                word += static_cast<char>(code);
            } else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
    }
    if (!word.empty()) {
        words.insert(word);
    }
}

// The words LibreOffice printed on each slide are the words of the slide's frames.
TEST_F(Ppt97LoaderTest, ReadsTheTextsOfLibreOfficeSlides)
{
    for (const char* name : {"shapes", "tables", "bullets"}) {
        int bullets = 0;
        Renew();
        MakeSlideDocument(11);
        const std::string folder = LibreOfficePresentations();
        CPPLoader loader(doc);
        for (int n = 1; !doc->isFullyLoaded() && n <= 10; ++n) {
            ASSERT_EQ(loader.convertPpttoZad(BString((folder + "/" + name + ".ppt").c_str()), n), 1) << name;
        }
        for (uint32_t n = 1; n <= doc->bodyPages.count(); ++n) {
            std::set<std::string> ours;
            for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
                if (f->m_pPage == doc->bodyPages.getPage(static_cast<int>(n))) {
                    CollectWords(f, ours, bullets);
                }
            }
            std::ifstream printed(folder + "/" + name + ".page-" + std::to_string(n) + ".txt");
            EXPECT_FALSE(ours.empty()) << name << " slide " << n;
            // Bullets are no text of the slide's frames: words of printable ASCII only.
            for (std::string word; printed >> word;) {
                const bool plain = std::all_of(word.begin(), word.end(), [](char c) { return c > ' ' && c < 0x7F; });
                EXPECT_TRUE(!plain || ours.count(word) == 1) << name << " slide " << n << ": " << word;
            }
        }
        EXPECT_EQ(bullets > 0, std::string(name) == "bullets") << name;
    }
}

}  // namespace
