// The drawing layer of the slide editor's PowerPoint 97 reader and writer: a drawing read
// into shapes (groups, anchors, placeholders; hostile records refused or cut short), and an
// opened file's drawing and drawing group rewritten from the frames: kept byte for byte where
// nothing changed, a moved shape's anchor alone rewritten, a deleted shape dropped with the
// drawing's shape count, a failed read or write leaving no output.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ebase/sv_stream.h"
#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "ole/ms_record_walk.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_draw_manager.h"
#include "ppt_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc_fixture.h"

using ppt_test::Atom;
using ppt_test::Box;
using ppt_test::Join;
using ppt_test::Put16;
using ppt_test::Put32;

namespace {

Bytes Words32(std::initializer_list<uint32_t> values)
{
    Bytes out;
    for (const uint32_t v : values) {
        Put32(out, v);
    }
    return out;
}

Bytes Words16(std::initializer_list<int16_t> values)
{
    Bytes out;
    for (const int16_t v : values) {
        Put16(out, static_cast<uint16_t>(v));
    }
    return out;
}

Bytes Sp(uint32_t id, uint32_t flags, uint16_t type = 1) { return Atom(0xF00A, Words32({id, flags}), type); }

// A drawing of a patriarch, two shapes (an 8-byte and a 16-byte client anchor, the first
// with a placeholder), a group of one child, and the background.
struct Drawing {
    Bytes shapeA = Box(0xF004, {Sp(1026, 0xA00), Atom(0xF010, Words16({575, 1150, 2300, 1725})),
                                Box(0xF011, {Atom(3011, {3, 0, 0, 0, 14, 0, 0, 0})})});
    Bytes shapeB = Box(0xF004, {Sp(1027, 0xA00), Atom(0xF010, Words32({0, 0, 575, 575}))});
    Bytes group =
        Box(0xF003,
            {Box(0xF004, {Atom(0xF009, Bytes(16, 0)), Sp(1028, 0x201, 0), Atom(0xF010, Words16({0, 0, 1150, 1150}))}),
             Box(0xF004, {Sp(1029, 0xA02), Atom(0xF00F, Words32({0, 0, 575, 575}))})});
    Bytes top = Box(0xF003, {Box(0xF004, {Atom(0xF009, Bytes(16, 0)), Sp(1024, 5, 0)}), shapeA, shapeB, group});
    Bytes background = Box(0xF004, {Sp(1025, 0xC00)});
    Bytes body = Join({Atom(0xF008, Words32({6, 1029}), 1), top, background});
};

// Every container's records end exactly at its end, all the way down.
bool Consistent(const uint8_t* data, uint32_t length, int depth = 0)
{
    return depth < 64 && msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
               return header.version() != 0xF || Consistent(body, header.length(), depth + 1);
           });
}

Bytes Output(BDataStream& out)
{
    const BCharArray& bytes = out.memory()->buffer();
    return Bytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                 reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.count());
}

}  // namespace

// The engine's pools and a slide document for the frames.
class Ppt97DrawManagerTest : public wordproc_testing::FaceDocument {
protected:
    void TearDown() override
    {
        frames.clear();  // before the pools they came from
        FaceDocument::TearDown();
    }
    CFrame* Frame(uint32_t shapeId, const BRect& rect)
    {
        auto* frame = new CFrame();
        frame->m_nType = CFrame::kTextBox;
        frame->m_nShapeId = shapeId;
        frame->m_rcFrame = rect;
        frames.emplace_back(frame);
        return frame;
    }
    std::vector<CFrame*> All() const
    {
        std::vector<CFrame*> out;
        for (const auto& f : frames) {
            out.push_back(f.get());
        }
        return out;
    }
    // The drawing's body rewritten from the frames; the bytes the manager reported.
    int Rewrite(const Bytes& body, Bytes& written, uint32_t length = 0)
    {
        SvMemoryStream source(body.data(), static_cast<uint32_t>(body.size()));
        BDataStream out;
        CPPDrawManager manager;
        manager.m_pSrcStream = &source;
        manager.m_pOutStream = &out;
        manager.setDrawingFrames(All());
        const int n =
            manager.readWritemsofbtDgContainer(length != 0 ? length : static_cast<uint32_t>(body.size()), nullptr);
        written = Output(out);
        return n;
    }

    std::vector<std::unique_ptr<CFrame>> frames;
};

TEST_F(Ppt97DrawManagerTest, ReadsShapesGroupsAnchorsAndPlaceholders)
{
    const Drawing drawing;
    CPPDrawManager manager;
    ASSERT_EQ(manager.readmsofbtDgContainer(drawing.body.data(), static_cast<uint32_t>(drawing.body.size())), 1);
    ASSERT_NE(manager.m_pShapes, nullptr);
    // The patriarch, the two shapes, the group and the background; the group's child is its own.
    ASSERT_EQ(manager.m_pShapes->count(), 5u);
    auto* a = static_cast<CPPShape*>((*manager.m_pShapes)[1]);
    EXPECT_EQ(a->m_nID, 1026);
    EXPECT_EQ(a->m_rect.left, 2880);
    EXPECT_EQ(a->m_rect.top, 1440);
    ASSERT_NE(a->m_pPlaceholder, nullptr);
    EXPECT_EQ(a->m_pPlaceholder->m_nId, 14);
    auto* group = static_cast<CPPShape*>((*manager.m_pShapes)[3]);
    EXPECT_EQ(group->m_nID, 1028);
    ASSERT_NE(group->children(), nullptr);
    ASSERT_EQ(group->children()->size(), 1u);
    EXPECT_EQ(group->children()->at(0)->m_nID, 1029);
    EXPECT_EQ(group->children()->at(0)->m_rect.right, 1440) << "the child anchor, in twips";
    ASSERT_EQ(manager.topShapes().count(), 1u);
    EXPECT_EQ(manager.topShapes()[0]->m_nID, 1025) << "the drawing's own shape, the background";
}

TEST_F(Ppt97DrawManagerTest, HostileDrawingsAreRefusedOrCutShort)
{
    Drawing wrongAnchor;
    wrongAnchor.shapeA = Box(0xF004, {Sp(1026, 0xA00), Atom(0xF010, Bytes(12, 0))});
    wrongAnchor.top = Box(0xF003, {Box(0xF004, {Sp(1024, 5, 0)}), wrongAnchor.shapeA, wrongAnchor.shapeB});
    wrongAnchor.body = Join({Atom(0xF008, Words32({3, 1027}), 1), wrongAnchor.top});

    Drawing pastEnd;
    pastEnd.body.resize(pastEnd.body.size() - 3);

    Bytes deep = Box(0xF004, {Sp(2000, 0)});
    for (int i = 0; i < 100; ++i) {
        deep = Box(0xF003, {deep});
    }
    const struct {
        const char* name;
        Bytes body;
        int result;
        uint32_t shapes;
    } rows[] = {
        {"a client anchor of 12 bytes drops its shape alone", wrongAnchor.body, 1, 2},
        {"a record past its container fails the walk, the shapes before it stay", pastEnd.body, 0, 4},
        {"groups nested 100 deep, past the limit", deep, 0, 0},
    };
    for (const auto& row : rows) {
        CPPDrawManager manager;
        EXPECT_EQ(manager.readmsofbtDgContainer(row.body.data(), static_cast<uint32_t>(row.body.size())), row.result)
            << row.name;
        EXPECT_EQ(manager.m_pShapes != nullptr ? manager.m_pShapes->count() : 0u, row.shapes) << row.name;
    }
}

TEST_F(Ppt97DrawManagerTest, AnUnchangedDrawingIsCopiedByteForByte)
{
    const Drawing drawing;
    for (const uint32_t id : {1026u, 1027u, 1028u}) {
        Frame(id, BRect(0, 0, 100, 100));
    }
    Bytes written;
    EXPECT_EQ(Rewrite(drawing.body, written), static_cast<int>(drawing.body.size()));
    EXPECT_EQ(written, drawing.body);
}

TEST_F(Ppt97DrawManagerTest, AMovedShapeGetsANewAnchorAndNothingElseChanges)
{
    const Drawing drawing;
    CFrame* moved = Frame(1026, BRect(1440, 2880, 4320, 5760));
    moved->setModifiedSize();
    Frame(1027, BRect(0, 0, 1440, 1440));
    Frame(1028, BRect(0, 0, 100, 100));
    Bytes written;
    ASSERT_EQ(Rewrite(drawing.body, written), static_cast<int>(drawing.body.size()));
    ASSERT_EQ(written.size(), drawing.body.size()) << "the 8-byte anchor stays 8 bytes";
    // The anchor: top, left, right, bottom in master units.
    const Bytes anchor = Words16({1150, 575, 1725, 2300});
    const Bytes oldAnchor = Words16({575, 1150, 2300, 1725});
    const auto at = std::search(drawing.body.begin(), drawing.body.end(), oldAnchor.begin(), oldAnchor.end()) -
                    drawing.body.begin();
    Bytes expected = drawing.body;
    std::copy(anchor.begin(), anchor.end(), expected.begin() + at);
    EXPECT_EQ(written, expected);
}

TEST_F(Ppt97DrawManagerTest, ADeletedShapeIsDroppedAndTheDrawingCountsOneLess)
{
    const Drawing drawing;
    Frame(1026, BRect(0, 0, 100, 100));
    Frame(1028, BRect(0, 0, 100, 100));  // 1027 was deleted in the editor
    Bytes written;
    const int n = Rewrite(drawing.body, written);
    ASSERT_EQ(n, static_cast<int>(drawing.body.size() - drawing.shapeB.size()));
    EXPECT_TRUE(Consistent(written.data(), static_cast<uint32_t>(written.size())));
    EXPECT_EQ(std::search(written.begin(), written.end(), drawing.shapeB.begin(), drawing.shapeB.end()), written.end());
    EXPECT_EQ(TqUtil::getInt(written.data(), 8), 5) << "the drawing atom's shape count";
    EXPECT_EQ(TqUtil::getInt(written.data(), 12), 1029) << "its last id stays";
}

TEST_F(Ppt97DrawManagerTest, ADeletedGroupTakesItsChildrenAlong)
{
    const Drawing drawing;
    Frame(1026, BRect(0, 0, 100, 100));
    Frame(1027, BRect(0, 0, 100, 100));
    Bytes written;
    ASSERT_EQ(Rewrite(drawing.body, written), static_cast<int>(drawing.body.size() - drawing.group.size()));
    EXPECT_TRUE(Consistent(written.data(), static_cast<uint32_t>(written.size())));
    EXPECT_EQ(TqUtil::getInt(written.data(), 8), 4) << "the group's shape and its child";
}

TEST_F(Ppt97DrawManagerTest, AFailedReadOrWriteLeavesNoOutput)
{
    const Drawing drawing;
    Bytes written;
    EXPECT_EQ(Rewrite(drawing.body, written, static_cast<uint32_t>(drawing.body.size() + 1)), 0)
        << "a container longer than the stream";
    EXPECT_TRUE(written.empty());

    Bytes broken = drawing.body;
    TqUtil::setInt(broken.data(), 20, 0x7FFFFFF0);  // the top group claims more than there is
    EXPECT_EQ(Rewrite(broken, written), 0);
    EXPECT_TRUE(written.empty());

    SvMemoryStream source(drawing.body.data(), static_cast<uint32_t>(drawing.body.size()));
    BDataStream refusing(static_cast<BFile*>(nullptr));
    CPPDrawManager manager;
    manager.m_pSrcStream = &source;
    manager.m_pOutStream = &refusing;
    EXPECT_EQ(manager.readWritemsofbtDgContainer(static_cast<uint32_t>(drawing.body.size()), nullptr), 0)
        << "an output that takes no bytes";
}

TEST_F(Ppt97DrawManagerTest, NewPicturesJoinTheDrawingGroupsStore)
{
    const Bytes group = Atom(0xF006, Bytes(16, 0));
    const Bytes properties = Atom(0xF00B, Words16({0x00BF, 0x0008, 0x0000}), 1);
    Bytes entry(36, 0);
    entry[0] = 5;
    TqUtil::setInt(entry.data(), 24, 1);  // used once
    const Bytes store = Box(0xF001, {Atom(0xF007, entry, 5)}, 1);

    BVector<_tagFBSE> pictures;
    auto* picture = new _tagFBSE();
    picture->m_data[0] = 6;
    pictures.Add(picture);

    const struct {
        const char* name;
        Bytes body;
        uint32_t entries;
        uint32_t added;
    } rows[] = {
        {"a store made before the first property table", Join({group, properties}), 1, 8 + 44},
        {"appended to the store there is", Join({group, store, properties}), 2, 44},
        {"a store made last without a property table", group, 1, 8 + 44},
    };
    for (const auto& row : rows) {
        SvMemoryStream source(row.body.data(), static_cast<uint32_t>(row.body.size()));
        BDataStream out;
        CPPDrawManager manager;
        manager.m_pSrcStream = &source;
        manager.m_pOutStream = &out;
        const int n = manager.readWritemsofbtDggContainer(static_cast<uint32_t>(row.body.size()), &pictures, 3);
        const Bytes written = Output(out);
        EXPECT_EQ(n, static_cast<int>(row.body.size() + row.added)) << row.name;
        ASSERT_TRUE(Consistent(written.data(), static_cast<uint32_t>(written.size()))) << row.name;
        // The store follows the drawing group atom: its header, then its entries.
        CMSRecordHeader header;
        header.readHeader(written.data() + group.size());
        EXPECT_EQ(header.type(), kMsofbtBstoreContainer) << row.name;
        EXPECT_EQ(header.length(), 44 * row.entries) << row.name;
        EXPECT_EQ(header.instance(), row.entries) << row.name;
        const uint8_t* last = written.data() + group.size() + 8 + 44 * (row.entries - 1);
        EXPECT_EQ(last[8], 6) << row.name << ": the new picture's entry last";
        if (row.entries == 2) {
            EXPECT_EQ(TqUtil::getInt(written.data(), static_cast<uint32_t>(group.size() + 16 + 24)), 3)
                << "a kept entry's use count raised to the count given";
        }
        if (row.body.size() > group.size()) {
            EXPECT_EQ(Bytes(written.end() - static_cast<long>(properties.size()), written.end()), properties)
                << row.name;
        }
    }
    delete picture;
    pictures.clear();
}

TEST_F(Ppt97DrawManagerTest, EditedTextIsWrittenAsUtf16TextCharsInThePlaceOfTheTextBytes)
{
    Drawing drawing;
    const Bytes runs = {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    const Bytes box = Box(0xF00D, {Atom(3999, Words32({4})), Atom(4008, {'H', 'e', 'l', 'l', 'o'}), Atom(4001, runs)});
    drawing.shapeA = Box(0xF004, {Sp(1026, 0xA00), Atom(0xF010, Words16({575, 1150, 2300, 1725})), box});
    drawing.top = Box(0xF003, {Box(0xF004, {Sp(1024, 5, 0)}), drawing.shapeA});
    drawing.body = Join({Atom(0xF008, Words32({2, 1026}), 1), drawing.top});

    CFrame* frame = ListedFrame(CFrame::kTextBox, BRect(1440, 2880, 4320, 5760));
    frame->m_nShapeId = 1026;
    auto* line = new CLine(frame->lineList());
    for (const char16_t c : std::u16string(u"\uD55C\uAE00")) {
        line->charSets()->Add(CCharSet(c, 0, CCharSet::kText, 0));
    }
    line->charSets()->Add(CCharSet(10, 0, CCharSet::kText, 0));
    frame->lineList()->insertAtTail(line);
    frame->setModifiedTextAttribute();

    SvMemoryStream source(drawing.body.data(), static_cast<uint32_t>(drawing.body.size()));
    BDataStream out;
    CPPTConv conv(doc);
    CPPDrawManager manager;
    manager.m_pSrcStream = &source;
    manager.m_pOutStream = &out;
    manager.m_pConv = &conv;
    manager.setDrawingFrames({frame});
    ASSERT_GT(manager.readWritemsofbtDgContainer(static_cast<uint32_t>(drawing.body.size()), nullptr), 0);
    const Bytes written = Output(out);
    ASSERT_TRUE(Consistent(written.data(), static_cast<uint32_t>(written.size())));
    const Bytes text = Atom(4000, {0x5C, 0xD5, 0x00, 0xAE});
    EXPECT_NE(std::search(written.begin(), written.end(), text.begin(), text.end()), written.end())
        << "Hangul as a text chars atom";
    const Bytes old = Atom(4008, {'H', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(std::search(written.begin(), written.end(), old.begin(), old.end()), written.end());
    const Bytes anchor = Atom(0xF010, Words16({575, 1150, 2300, 1725}));
    EXPECT_NE(std::search(written.begin(), written.end(), anchor.begin(), anchor.end()), written.end())
        << "an unmoved shape keeps its anchor";
}

TEST_F(Ppt97DrawManagerTest, AFrameMadeInTheEditorIsAppendedWithTheNextId)
{
    Drawing drawing;
    drawing.top = Box(0xF003, {Box(0xF004, {Sp(1024, 5, 0)}), drawing.shapeA});
    drawing.body = Join({Atom(0xF008, Words32({2, 1026}), 1), drawing.top});
    Frame(1026, BRect(0, 0, 100, 100));
    CFrame* made = ListedFrame(CFrame::kTextBox, BRect(1440, 1440, 2880, 2880));
    auto* line = new CLine(made->lineList());
    line->charSets()->Add(CCharSet('x', 0, CCharSet::kText, 0));
    made->lineList()->insertAtTail(line);

    SvMemoryStream source(drawing.body.data(), static_cast<uint32_t>(drawing.body.size()));
    BDataStream out;
    CPPTConv conv(doc);
    CPPDrawManager manager;
    manager.m_pSrcStream = &source;
    manager.m_pOutStream = &out;
    manager.m_pConv = &conv;
    std::vector<CFrame*> frames = All();
    frames.push_back(made);
    manager.setDrawingFrames(frames);
    ASSERT_GT(manager.readWritemsofbtDgContainer(static_cast<uint32_t>(drawing.body.size()), nullptr), 0);
    const Bytes written = Output(out);
    ASSERT_TRUE(Consistent(written.data(), static_cast<uint32_t>(written.size())));
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), Bytes(drawing.body.begin(), drawing.body.begin() + 8))
        << "the drawing atom's header stays";
    EXPECT_EQ(TqUtil::getInt(written.data(), 8), 3) << "one shape more";
    EXPECT_EQ(TqUtil::getInt(written.data(), 12), 1027) << "the new shape's id follows the last";
    const Bytes kept(drawing.top.begin() + 8, drawing.top.end());
    EXPECT_NE(std::search(written.begin(), written.end(), kept.begin(), kept.end()), written.end())
        << "the source shapes come first, unchanged";
}

TEST_F(Ppt97DrawManagerTest, AChangedFrameKeepsTheFilesPropertiesItDidNotChange)
{
    // Text anchoring 1, a geometry value the editor has no use for, a fill colour.
    CMSShapeProperty source;
    ASSERT_EQ(source.AddData(135, 0, 0, 1), 1);
    ASSERT_EQ(source.AddData(327, 0, 0, 5400), 1);
    ASSERT_EQ(source.AddData(385, 0, 0, 0x00FF00), 1);
    CFrame* frame = ListedFrame(CFrame::kTextBox, BRect(0, 0, 1440, 1440));
    frame->setVerticalAlign(2);
    CPPDrawManager manager;
    CMSShapeProperty merged;
    ASSERT_EQ(manager.setDiffDrawAttribute(frame, &source, &merged), 1);
    ASSERT_NE(merged.find(135), nullptr);
    EXPECT_EQ(merged.find(135)->value, 2) << "the frame's vertical alignment";
    ASSERT_NE(merged.find(327), nullptr);
    EXPECT_EQ(merged.find(327)->value, 5400);
    frame->setVerticalAlign(3);
    CMSShapeProperty unchanged;
    ASSERT_EQ(manager.setDiffDrawAttribute(frame, &source, &unchanged), 1);
    EXPECT_EQ(unchanged.find(135)->value, 1) << "alignment 3 leaves the file's";
    EXPECT_EQ(manager.setDiffDrawAttribute(nullptr, &source, &unchanged), 0);
}

TEST_F(Ppt97DrawManagerTest, WithoutAConverterAnEditedTextKeepsTheFilesTextBox)
{
    Drawing drawing;
    const Bytes box = Box(0xF00D, {Atom(4008, {'H', 'i'})});
    drawing.shapeA = Box(0xF004, {Sp(1026, 0xA00), Atom(0xF010, Words16({575, 1150, 2300, 1725})), box});
    drawing.top = Box(0xF003, {Box(0xF004, {Sp(1024, 5, 0)}), drawing.shapeA});
    drawing.body = Join({Atom(0xF008, Words32({2, 1026}), 1), drawing.top});
    Frame(1026, BRect(0, 0, 100, 100))->setModifiedTextAttribute();
    Bytes written;
    ASSERT_GT(Rewrite(drawing.body, written), 0);
    EXPECT_EQ(written, drawing.body) << "nothing is dropped that cannot be rebuilt";
}

TEST_F(Ppt97DrawManagerTest, TheBackgroundsFrameIsNoNewShapeAndAFailedNewShapeFailsTheDrawing)
{
    const Drawing drawing;
    for (const uint32_t id : {1025u, 1026u, 1027u, 1028u}) {
        Frame(id, BRect(0, 0, 100, 100));
    }
    Bytes written;
    EXPECT_EQ(Rewrite(drawing.body, written), static_cast<int>(drawing.body.size()));
    EXPECT_EQ(written, drawing.body) << "the background's frame stays the background";

    Frame(0, BRect(0, 0, 100, 100));  // made in the editor, with no converter to build it
    EXPECT_EQ(Rewrite(drawing.body, written), 0);
    EXPECT_TRUE(written.empty());
}
