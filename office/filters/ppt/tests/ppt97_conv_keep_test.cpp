// The PowerPoint 97 save of a presentation opened from a PowerPoint 97 file: what the
// document left alone is the opened file's bytes, a moved shape changes only its anchor,
// new slides are converted among copied ones, every persist offset lands on a container of
// its type, and a damaged opened file fails the save at each step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_loader.h"
#include "ppt_fixture.h"
#include "scratch_folder.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

using namespace ppt_test;

namespace {

constexpr uint16_t kSlideType = 1006;
constexpr uint16_t kSlideListType = 4080;
constexpr uint16_t kPersistAtomType = 1011;

Bytes Anchor(int16_t top, int16_t left, int16_t right, int16_t bottom)
{
    Bytes body;
    for (const int16_t v : {top, left, right, bottom}) {
        Put16(body, static_cast<uint16_t>(v));
    }
    return Atom(0xF010, body);
}

// A rectangle shape of the drawing: FSP (id, anchor flags) and its client anchor.
Bytes Rectangle(uint32_t id, int16_t top, int16_t left)
{
    Bytes fsp;
    Put32(fsp, id);
    Put32(fsp, 0xA00);
    Bytes record = Atom(0xF00A, fsp, 1);
    record[0] = static_cast<uint8_t>(record[0] | 2);
    return Box(0xF004, {record, Anchor(top, left, static_cast<int16_t>(left + 500), static_cast<int16_t>(top + 300))});
}

// The drawing's top group: its own group shape, then the shapes.
Bytes TopGroup(uint32_t firstId, std::vector<Bytes> shapes)
{
    Bytes group;
    for (int i = 0; i < 4; ++i) {
        Put32(group, 0);
    }
    Bytes fsp;
    Put32(fsp, firstId);
    Put32(fsp, 0x5);
    Bytes own = Atom(0xF00A, fsp);
    own[0] = static_cast<uint8_t>(own[0] | 2);
    Bytes groupAtom = Atom(0xF009, group);
    std::vector<Bytes> children{Box(0xF004, {groupAtom, own})};
    children.insert(children.end(), shapes.begin(), shapes.end());
    return Box(0xF003, children);
}

struct Top {
    uint16_t type;
    uint32_t offset;
    uint32_t length;
};

// The stream's top-level records; fails the test on a record passing the stream.
std::vector<Top> TopRecords(const std::string& bytes)
{
    std::vector<Top> tops;
    uint32_t at = 0;
    while (at + 8 <= bytes.size()) {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const auto type = static_cast<uint16_t>(TqUtil::getShort(data, at + 2));
        const auto length = static_cast<uint32_t>(TqUtil::getInt(data, at + 4));
        EXPECT_LE(uint64_t{at} + 8 + length, bytes.size()) << "a record passes the stream at " << at;
        tops.push_back({type, at, length});
        at += 8 + length;
    }
    EXPECT_EQ(at, bytes.size());
    return tops;
}

// The persist atoms (persist id, slide id) of the document container's slide lists, list by
// list.
std::vector<std::vector<std::pair<uint32_t, uint32_t>>> SlideLists(const std::string& bytes)
{
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> lists;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto end = static_cast<uint32_t>(8 + TqUtil::getInt(data, 4));
    for (uint32_t at = 8; at + 8 <= end;) {
        const auto type = static_cast<uint16_t>(TqUtil::getShort(data, at + 2));
        const auto length = static_cast<uint32_t>(TqUtil::getInt(data, at + 4));
        if (type == kSlideListType) {
            lists.emplace_back();
            for (uint32_t in = at + 8; in + 8 <= at + 8 + length;) {
                const auto childType = static_cast<uint16_t>(TqUtil::getShort(data, in + 2));
                const auto childLength = static_cast<uint32_t>(TqUtil::getInt(data, in + 4));
                if (childType == kPersistAtomType) {
                    lists.back().emplace_back(TqUtil::getInt(data, in + 8), TqUtil::getInt(data, in + 8 + 12));
                }
                in += 8 + childLength;
            }
        }
        at += 8 + length;
    }
    return lists;
}

std::string Held(BDataStream& stream)
{
    const BCharArray& held = stream.memory()->buffer();
    return std::string(held.data(), static_cast<size_t>(held.size()));
}

class Ppt97KeepTest : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        MakeSlideDocument(11);
    }
    void TearDown() override
    {
        // Both hold engine memory: gone before the engine stops.
        conv.reset();
        source.reset();
        FaceDocument::TearDown();
    }

    // Three slides, the first with two rectangles.
    static PresentationPlan ThreeSlides()
    {
        PresentationPlan plan;
        plan.fonts = {"Arial", "Times New Roman"};  // the document's own
        plan.slides[0].drawingChildren = {TopGroup(2048, {Rectangle(2050, 100, 200), Rectangle(2051, 900, 1200)})};
        plan.slides.push_back(PagePlan{.slideId = 257, .masterId = 0x80000000, .drawingId = 3});
        plan.slides.push_back(PagePlan{.slideId = 258, .masterId = 0x80000000, .drawingId = 4});
        plan.clusters = {{1, 2}, {2, 4}, {3, 2}, {4, 2}};
        return plan;
    }

    // The plan's file opened into pages, every slide read.
    void Open(const PresentationPlan& plan)
    {
        path = WritePresentation(scratch.path() + "/p.ppt", plan);
        built = BuildPresentation(plan);
        CPPLoader reader(doc);
        for (int n = 1; n <= static_cast<int>(plan.slides.size()) + 1; ++n) {
            ASSERT_EQ(reader.convertPpttoZad(BString(path.c_str()), n), 1) << n;
        }
    }

    // The document stream saved over `file` (the opened file unless another is given): 1 or
    // 0, the bytes in `saved`.
    int Save(std::string& saved, const std::string& file = {})
    {
        source = std::make_unique<CPPLoader>(doc);
        if (source->readPowerPointFile(BString((file.empty() ? path : file).c_str())) == 0) {
            return 0;
        }
        conv = std::make_unique<CPPTConv>(doc, source.get());
        BDataStream stream;
        const int result = conv->createOrgDiffDocumentStreamContents(&stream);
        saved = Held(stream);
        return result;
    }

    // The opened file's persist objects, without its persist directory and user edit.
    std::string OpenedObjects() const
    {
        return std::string(built.document.begin(), built.document.begin() + built.directoryOffset);
    }

    base_testing::ScratchFolder scratch;
    std::string path;
    BuiltPresentation built;
    std::unique_ptr<CPPLoader> source;
    std::unique_ptr<CPPTConv> conv;
};

TEST_F(Ppt97KeepTest, AnUnchangedFileIsSavedByteForByte)
{
    Open(ThreeSlides());
    std::string saved;
    ASSERT_EQ(Save(saved), 1);
    EXPECT_EQ(saved, OpenedObjects());
    const CPPTPersistDirArray& directory = *conv->persistDirectory();
    ASSERT_EQ(directory.count(), built.objectOffsets.size());
    for (uint32_t i = 0; i < directory.count(); ++i) {
        EXPECT_EQ(directory.at(i).m_nOffset, built.objectOffsets[i]) << "persist id " << i + 1;
    }
    const auto lists = SlideLists(saved);
    ASSERT_EQ(lists.size(), 2u);
    const std::vector<std::pair<uint32_t, uint32_t>> slides{{3, 256}, {4, 257}, {5, 258}};
    EXPECT_EQ(lists[1], slides);
    EXPECT_EQ(conv->getLastSlideId(), 258u);
}

TEST_F(Ppt97KeepTest, AMovedShapeChangesOnlyItsAnchor)
{
    Open(ThreeSlides());
    CFrame* moved = nullptr;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (frame->m_nPageNum == 1 && frame->m_nShapeId == 2051) {
            moved = frame;
        }
    }
    ASSERT_NE(moved, nullptr) << "the second rectangle read as a frame";
    moved->m_rcFrame.left += 1440;
    moved->m_rcFrame.right += 1440;
    moved->m_flags2 |= CFrame::kModifiedSize;
    std::string saved;
    ASSERT_EQ(Save(saved), 1);
    const std::string opened = OpenedObjects();
    ASSERT_EQ(saved.size(), opened.size());
    // The moved rectangle's anchor is the last anchor of slide 1's container.
    const Bytes anchor = Anchor(900, 1200, 1700, 1200);
    const size_t at = opened.find(std::string(anchor.begin(), anchor.begin() + 10), built.objectOffsets[2]);
    ASSERT_NE(at, std::string::npos);
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] != opened[i]) {
            EXPECT_TRUE(i >= at + 8 && i < at + 16) << "byte " << i << " outside the moved anchor";
        }
    }
    EXPECT_NE(saved.substr(at + 8, 8), opened.substr(at + 8, 8)) << "the anchor moved";
}

TEST_F(Ppt97KeepTest, ANewSlideIsConvertedAmongCopiedOnes)
{
    Open(ThreeSlides());
    auto* page = new CPage(&doc->bodyPages);
    page->m_nPageNum = 4;
    page->m_nSlideIndex = 4;
    page->m_paper = doc->getEditingPage(1)->m_paper;
    ASSERT_NE(doc->bodyPages.Add(page), 0);
    ASSERT_EQ(doc->getEditingTotalPage(), 4);
    std::string saved;
    ASSERT_EQ(Save(saved), 1);
    // The copied slides stand as they were, the new one follows them.
    const std::string opened = OpenedObjects();
    const std::vector<Top> tops = TopRecords(saved);
    const CPPTPersistDirArray& directory = *conv->persistDirectory();
    ASSERT_EQ(directory.count(), 6u);
    for (uint32_t i = 0; i < directory.count(); ++i) {
        bool found = false;
        for (const Top& top : tops) {
            found = found || (top.offset == directory.at(i).m_nOffset && top.type == directory.at(i).m_nType);
        }
        EXPECT_TRUE(found) << "persist id " << i + 1 << " lies on no container of its type";
    }
    EXPECT_EQ(directory.at(5).m_nType, kSlideType);
    for (int slide = 2; slide <= 4; ++slide) {
        const uint32_t from = built.objectOffsets[static_cast<size_t>(slide)];
        const uint32_t to = slide < 4 ? built.objectOffsets[static_cast<size_t>(slide) + 1] : built.directoryOffset;
        const std::string container = opened.substr(from, to - from);
        EXPECT_NE(saved.find(container), std::string::npos) << "slide " << slide - 1 << " copied whole";
    }
    const auto lists = SlideLists(saved);
    ASSERT_EQ(lists.size(), 2u);
    const std::vector<std::pair<uint32_t, uint32_t>> slides{{3, 256}, {4, 257}, {5, 258}, {6, 259}};
    EXPECT_EQ(lists[1], slides);
}

TEST_F(Ppt97KeepTest, AnEmbeddedObjectsPersistReferenceIsFoundInTheNewStream)
{
    PresentationPlan plan = ThreeSlides();
    Bytes ole;
    for (const uint32_t v : {1u, 0u, 7u, 0u, 9u, 0u}) {
        Put32(ole, v);
    }
    plan.documentExtra = {Box(1033, {Box(4044, {Atom(4035, ole)})})};
    Open(plan);
    std::string saved;
    ASSERT_EQ(Save(saved), 1);
    EXPECT_EQ(saved, OpenedObjects());
    ASSERT_EQ(conv->embeddedObjects().size(), 1u);
    const CExOleObjAtom* atom = conv->embeddedObjects().at(0);
    EXPECT_EQ(atom->m_nPersistIdRef, 9u);
    ASSERT_LT(atom->m_nNewPersistPos + 4, saved.size());
    EXPECT_EQ(TqUtil::getInt(reinterpret_cast<const uint8_t*>(saved.data()), atom->m_nNewPersistPos), 9);
}

TEST_F(Ppt97KeepTest, ADamagedOpenedFileFailsTheSaveAtEachStep)
{
    const PresentationPlan plan = ThreeSlides();
    Open(plan);
    const uint32_t slide2 = built.objectOffsets[3];
    const uint32_t master = built.objectOffsets[1];
    const struct {
        const char* what;
        uint32_t at;
        uint32_t value;
        bool word;
    } rows[] = {
        {"a slide container of another type", slide2 + 2, 1234, false},
        {"a slide atom too short for its fields", slide2 + 12, 4, true},
        {"a slide's child passing its container", slide2 + 4, 0x7FFFFFF0, true},
        {"a master passing the stream", master + 4, 0x7FFFFFF0, true},
        // A master is copied whole: the reader skips such a child, the copy must not keep it.
        {"a master's child passing the master", master + 8 + 4, 0xFFFFFFE0, true},
        {"the document's child passing it", 8 + 4, 0x7FFFFFF0, true},
    };
    for (const auto& row : rows) {
        Bytes damaged = built.document;
        if (row.word) {
            TqUtil::setInt(damaged.data(), row.at, static_cast<int32_t>(row.value));
        } else {
            TqUtil::setShort(damaged.data(), row.at, static_cast<int16_t>(row.value));
        }
        const std::string file = WriteStreams(scratch.path() + "/damaged.ppt",
                                              {{"PowerPoint Document", damaged}, {"Current User", built.currentUser}});
        std::string saved;
        EXPECT_EQ(Save(saved, file), 0) << row.what;
    }
    // A stream that takes nothing fails the first write.
    source = std::make_unique<CPPLoader>(doc);
    ASSERT_EQ(source->readPowerPointFile(BString(path.c_str())), 1);
    conv = std::make_unique<CPPTConv>(doc, source.get());
    BDataStream refusing(static_cast<BFile*>(nullptr));
    EXPECT_EQ(conv->createOrgDiffDocumentStreamContents(&refusing), 0);
    EXPECT_EQ(conv->createOrgDiffDocumentStreamContents(nullptr), 0);
}

TEST_F(Ppt97KeepTest, AFontTheFileDidNotListJoinsItsFontCollection)
{
    PresentationPlan plan = ThreeSlides();
    plan.fonts = {"Arial"};
    Open(plan);
    std::string saved;
    ASSERT_EQ(Save(saved), 1);
    const std::string opened = OpenedObjects();
    const auto* was = reinterpret_cast<const uint8_t*>(opened.data());
    const auto* now = reinterpret_cast<const uint8_t*>(saved.data());
    // The environment is the document container's third child, after its atom.
    const uint32_t environment = 8 + 8 + CPPDocumentAtom::kSize;
    ASSERT_EQ(TqUtil::getShort(now, environment + 2), 1010);
    EXPECT_EQ(TqUtil::getInt(now, environment + 4), TqUtil::getInt(was, environment + 4) + 76);
    EXPECT_EQ(TqUtil::getInt(now, 4), TqUtil::getInt(was, 4) + 76) << "the document container grew with it";
    const Bytes added = Atom(4023, Bytes(68, 0), 1);
    const size_t at = saved.find(std::string(added.begin(), added.begin() + 8));
    ASSERT_NE(at, std::string::npos) << "a font entity of instance 1 after the file's one";
    EXPECT_EQ(TqUtil::getShort(now, static_cast<uint32_t>(at) + 8), 'T');
    EXPECT_EQ(saved.substr(static_cast<size_t>(TqUtil::getInt(now, 4)) + 8),
              opened.substr(static_cast<size_t>(TqUtil::getInt(was, 4)) + 8))
        << "the masters and slides follow unchanged";
}

TEST_F(Ppt97KeepTest, NotesAddedToAFileWithoutNotesGetTheirMasterAndList)
{
    PresentationPlan plan = ThreeSlides();
    plan.documentExtra = {Atom(2000, Bytes(40, 0))};
    Open(plan);
    SpecialFrame(doc->getEditingPage(2), CFrame::kSlideNotes, BRect(0, 0, 7200, 7200), {u"notes"}, Att(u"Arial", 240));
    std::string saved;
    ASSERT_EQ(Save(saved), 1);
    const auto* now = reinterpret_cast<const uint8_t*>(saved.data());
    // Document atom: the notes master follows the one main master.
    EXPECT_EQ(TqUtil::getInt(now, 16 + 24), 3);
    const auto lists = SlideLists(saved);
    ASSERT_EQ(lists.size(), 3u);
    const std::vector<std::pair<uint32_t, uint32_t>> slides{{4, 256}, {5, 257}, {6, 258}};
    const std::vector<std::pair<uint32_t, uint32_t>> notes{{7, 257}};
    EXPECT_EQ(lists[1], slides);
    EXPECT_EQ(lists[2], notes);
    const CPPTPersistDirArray& directory = *conv->persistDirectory();
    ASSERT_EQ(directory.count(), 7u);
    const std::vector<Top> tops = TopRecords(saved);
    const uint32_t types[] = {1000, 1016, 1008, 1006, 1006, 1006, 1008};
    for (uint32_t i = 0; i < directory.count(); ++i) {
        EXPECT_EQ(directory.at(i).m_nType, types[i]) << "persist id " << i + 1;
        bool found = false;
        for (const Top& top : tops) {
            found = found || (top.offset == directory.at(i).m_nOffset && top.type == types[i]);
        }
        EXPECT_TRUE(found) << "persist id " << i + 1 << " lies on no container of its type";
    }
    const size_t list = saved.find(std::string("\0\0\xD0\x07\x28\0\0\0", 8));
    ASSERT_NE(list, std::string::npos);
    EXPECT_EQ(saved[list + 8 + 33], 1) << "the List tells a notes list follows";
}

}  // namespace
