// Anchored drawings: LibreOffice's documents of shapes, groups, text boxes and pictures (the
// drawing records' tests make them), their anchors read by olefile, and the frames the
// reader gives them.
#include <array>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cfb/load_ole_file.h"
#include "scratch_folder.h"
#include "word97_fixture.h"
#include "ole/ms_draw_manager.h"
#include "word97/bfennik_doc.h"
#include "word97/dviz_doc.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

namespace word97_testing {
namespace {

// The shapes of the document by id: the kind each draws as, its preset (-1 none), and
// whether it is a picture.
struct ExpectedShape {
    int32_t spid;
    int kind;
    int preset;
    bool picture;
};
constexpr ExpectedShape kDrawnShapes[] = {
    {1026, CFrame::kTextBox, 1, false}, {1027, CFrame::kTextBox, 3, false},  {1028, CFrame::kLine, -1, false},
    {1029, CFrame::kGroup, 1, false},   {1034, CFrame::kTextBox, 12, false}, {1035, CFrame::kRect, -1, true},
};

const DrawingAnchor* AnchorOf(const std::vector<DrawingAnchor>& anchors, int32_t spid)
{
    for (const DrawingAnchor& a : anchors) {
        if (a.spid == spid) {
            return &a;
        }
    }
    return nullptr;
}

TEST_F(Word97Open, AnchoredShapesAndPicturesAreFramesAtTheirAnchors)
{
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    ASSERT_EQ(drawings.anchors.size(), 6u);
    ASSERT_EQ(Open(drawings.path), 1) << doc->resultCode;
    ConvertAll();
    const std::vector<const CFrame*> frames = DrawingFrames(doc);
    ASSERT_EQ(frames.size(), std::size(kDrawnShapes));
    // Every anchor is relative to its column and paragraph: one margin for all.
    const int32_t margin = frames[0]->m_rcFrame.left - AnchorOf(drawings.anchors, kDrawnShapes[0].spid)->left;
    for (size_t i = 0; i < frames.size(); ++i) {
        const DrawingAnchor* anchor = AnchorOf(drawings.anchors, kDrawnShapes[i].spid);
        ASSERT_NE(anchor, nullptr) << kDrawnShapes[i].spid;
        const CFrame* frame = frames[i];
        EXPECT_EQ(frame->m_nType, kDrawnShapes[i].kind) << anchor->spid;
        if (kDrawnShapes[i].preset >= 0) {
            const auto* preset = dynamic_cast<const CShape*>(const_cast<CFrame*>(frame)->getShape());
            ASSERT_NE(preset, nullptr) << anchor->spid;
            EXPECT_EQ(preset->shapeType, kDrawnShapes[i].preset) << anchor->spid;
        }
        EXPECT_EQ(frame->m_rcFrame.left - anchor->left, margin) << anchor->spid;
        EXPECT_EQ(frame->m_rcFrame.right - frame->m_rcFrame.left, anchor->right - anchor->left) << anchor->spid;
        EXPECT_EQ(frame->m_rcFrame.bottom - frame->m_rcFrame.top, anchor->bottom - anchor->top) << anchor->spid;
        EXPECT_EQ(frame->m_nOffsetX, anchor->left) << anchor->spid;
        EXPECT_EQ(frame->m_nOffsetY, anchor->top) << anchor->spid;
        EXPECT_EQ(frame->m_nHorzRel, 4) << anchor->spid;  // the column
        EXPECT_EQ(frame->m_nVertRel, 2) << anchor->spid;  // the paragraph
        // LibreOffice's wraps: 1 above and below, 2 around (the frame's 2 and 1).
        EXPECT_EQ((frame->m_flags[0] >> 4) & 3, anchor->wr == 1 ? 2 : 1) << anchor->spid;
        const bool picture = (frame->m_flags[1] & CImageObject::kPictureFrameBit) != 0;
        EXPECT_EQ(picture, kDrawnShapes[i].picture) << anchor->spid;
        if (kDrawnShapes[i].picture) {
            EXPECT_GT(static_cast<const CImageObject*>(frame)->m_nRawID, 0)
                << "the picture is in the document's picture table";
        }
    }
}

TEST_F(Word97Open, AnAnchorNamingNoShapeShowsNone)
{
    // The first anchor's id changed to one no shape carries: its frame goes, no other shape
    // stands in for it, the rest stay.
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    Streams streams = ReadStreams(drawings.path);
    std::string& word = streams["WordDocument"];
    std::string& table = streams[(word[0x0B] & 0x02) != 0 ? "1Table" : "0Table"];
    const uint32_t fc = Get32(word, 0x1DA);
    const size_t n = drawings.anchors.size();
    Put32(table, fc + 4 * (n + 1), 4000);
    const std::string path = folder.path() + "/unmatched.doc";
    WriteStreams(streams, path);
    ASSERT_EQ(Open(path), 1);
    ConvertAll();
    const std::vector<const CFrame*> frames = DrawingFrames(doc);
    ASSERT_EQ(frames.size(), std::size(kDrawnShapes) - 1);
    EXPECT_EQ(frames[0]->m_nType, kDrawnShapes[1].kind);
}

TEST_F(Word97Open, ABackgroundShapeLiesBehindTheText)
{
    // The rectangle's shape record (FSP, 0xF00A, its id 1026) marked as a background shape.
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    ASSERT_EQ(Open(drawings.path), 1);
    ConvertAll();
    ASSERT_EQ(DrawingFrames(doc)[0]->m_flags[0] & 0x02, 0) << "in front of the text as LibreOffice wrote it";
    Streams streams = ReadStreams(drawings.path);
    std::string& word = streams["WordDocument"];
    std::string& table = streams[(word[0x0B] & 0x02) != 0 ? "1Table" : "0Table"];
    const std::string fsp = std::string("\x0A\xF0\x08\x00\x00\x00\x02\x04", 8);
    const size_t at = table.find(fsp, Get32(word, 0x22A));
    ASSERT_NE(at, std::string::npos);
    Put32(table, at + 10, Get32(table, at + 10) | 0x400);  // after the type, length and id
    const std::string path = folder.path() + "/background.doc";
    WriteStreams(streams, path);
    ASSERT_EQ(Open(path), 1);
    ConvertAll();
    const std::vector<const CFrame*> frames = DrawingFrames(doc);
    ASSERT_EQ(frames.size(), std::size(kDrawnShapes));
    EXPECT_NE(frames[0]->m_flags[0] & 0x02, 0) << "behind the text";
}

// Each frame's box relative to the first member's, and its kind, depth first.
void CollectMembers(const CFrame* group, const BRect& origin, std::vector<std::pair<int, BRect>>& out)
{
    const CFrameList* members = group->getChildList();
    for (const CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
        const BRect& r = m->m_rcFrame;
        out.emplace_back(m->m_nType,
                         BRect(r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top));
        if (m->m_nType == CFrame::kGroup) {
            CollectMembers(m, origin, out);
        }
    }
}

TEST_F(Word97Open, AGroupHoldsItsMembersWhereTheirAnchorsPlaceThem)
{
    // LibreOffice's group: a rectangle and a group of an ellipse and a rectangle, their child
    // anchors (olefile's reading of the records) in the group's own coordinates, which here
    // are the page's twips from the group's anchor: each member stands that far into the
    // group's frame, of its size.
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    ASSERT_EQ(Open(drawings.path), 1);
    ConvertAll();
    const std::vector<const CFrame*> frames = DrawingFrames(doc);
    ASSERT_EQ(frames.size(), std::size(kDrawnShapes));
    const CFrame* group = frames[3];
    ASSERT_EQ(group->m_nType, CFrame::kGroup);
    const DrawingAnchor* anchor = AnchorOf(drawings.anchors, 1029);
    std::vector<std::pair<int, BRect>> members;
    CollectMembers(group, group->m_rcFrame, members);
    // Child anchors: 567 3969 1699 4534; the inner group 2268 3969 4536 5102 with 2268 3969
    // 3400 5101 and 3969 3969 4534 5101; the outer anchor 567 3969 4535 5102.
    const struct {
        int kind;
        int32_t left, top, right, bottom;
    } expected[] = {{CFrame::kTextBox, 567, 3969, 1699, 4534},
                    {CFrame::kGroup, 2268, 3969, 4536, 5102},
                    {CFrame::kTextBox, 2268, 3969, 3400, 5101},
                    {CFrame::kTextBox, 3969, 3969, 4534, 5101}};
    ASSERT_EQ(members.size(), std::size(expected));
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& e = expected[i];
        const BRect& r = members[i].second;
        EXPECT_EQ(members[i].first, e.kind) << i;
        // The members' box (567 to 4536) is fitted into the anchor's 567 to 4535: a twip.
        EXPECT_NEAR(r.left, e.left - anchor->left, 1) << i;
        EXPECT_NEAR(r.top, e.top - anchor->top, 1) << i;
        EXPECT_NEAR(r.right, e.right - anchor->left, 1) << i;
        EXPECT_NEAR(r.bottom, e.bottom - anchor->top, 1) << i;
    }
}

TEST_F(Word97Open, AGroupsMembersAreFittedIntoItsAnchor)
{
    // calcDrawGroupSize: the members' box scaled in each direction to the group's anchor and
    // moved to its corner.
    const struct {
        const char* why;
        int32_t group[4];
        std::vector<std::array<int32_t, 4>> members, fitted;
    } cases[] = {
        {"the same size",
         {100, 200, 300, 400},
         {{0, 0, 100, 100}, {100, 100, 200, 200}},
         {{100, 200, 200, 300}, {200, 300, 300, 400}}},
        {"members twice as wide: halved across",
         {0, 0, 1000, 500},
         {{0, 0, 1000, 250}, {1000, 250, 2000, 500}},
         {{0, 0, 500, 250}, {500, 250, 1000, 500}}},
        {"members in a far corner of their own coordinates",
         {10, 10, 110, 60},
         {{5000, 9000, 5100, 9050}},
         {{10, 10, 110, 60}}},
        {"a member's corners given the other way round", {0, 0, 100, 100}, {{100, 100, 0, 0}}, {{0, 0, 100, 100}}},
        {"members of no width or height", {0, 0, 100, 100}, {{7, 7, 7, 7}}, {{0, 0, 0, 0}}},
        {"coordinates at the ends of the range",
         {0, 0, 100, 100},
         {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
         {{0, 0, 100, 100}}},
        {"a group and members of the whole range: their products do not overflow",
         {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         {{INT32_MIN, INT32_MIN, 0, 0}, {0, 0, INT32_MAX, INT32_MAX}},
         {{INT32_MIN, INT32_MIN, 0, 0}, {0, 0, INT32_MAX, INT32_MAX}}},
    };
    for (const auto& c : cases) {
        CMSShape group;
        group.m_nFlags = kShapeGroup;
        group.m_pChildren = new BArray<CMSShape*>();
        for (const auto& m : c.members) {
            auto* child = new CMSShape();
            std::copy(m.begin(), m.end(), child->m_anchor);
            group.m_pChildren->Add(child);
        }
        CFSPA anchor;
        anchor.xaLeft = c.group[0];
        anchor.yaTop = c.group[1];
        anchor.xaRight = c.group[2];
        anchor.yaBottom = c.group[3];
        const std::vector<CFSPA> fitted = BFennikDoc::calcDrawGroupSize(anchor, group);
        ASSERT_EQ(fitted.size(), c.fitted.size()) << c.why;
        for (size_t i = 0; i < fitted.size(); ++i) {
            const std::array<int32_t, 4> got = {fitted[i].xaLeft, fitted[i].yaTop, fitted[i].xaRight,
                                                fitted[i].yaBottom};
            EXPECT_EQ(got, c.fitted[i]) << c.why << " " << i;
        }
    }
    CMSShape empty;
    empty.m_nFlags = kShapeGroup;
    EXPECT_TRUE(BFennikDoc::calcDrawGroupSize(CFSPA(), empty).empty()) << "a group of no members shows none";
}

// LibreOffice's document of text boxes (made with the drawings).
std::string BoxesPath()
{
    LibreOfficeDrawingsDocument();
    static const std::string path = LibreOfficeDrawingsDocument().folder->path() + "/boxes.doc";
    return path;
}

// The text frames anchored in the main text and in groups, and their paragraphs.
void TextFrames(const FennikDoc* doc, const CFrame* frame, std::vector<std::vector<std::string>>& out)
{
    if (frame->m_nType == CFrame::kGroup) {
        const CFrameList* members = frame->getChildList();
        for (const CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
            TextFrames(doc, m, out);
        }
    } else if (frame->m_nType == CFrame::kTextBox) {
        out.push_back(FrameParagraphs(doc, frame));
    }
}

std::vector<std::vector<std::string>> TextBoxTexts(FennikDoc* doc)
{
    std::vector<std::vector<std::string>> out;
    for (const CFrame* frame : DrawingFrames(doc)) {
        TextFrames(doc, frame, out);
    }
    return out;
}

// The text boxes' texts as the document gives them (LibreOffice ends each story with an
// empty paragraph); the ellipse has none.
const std::vector<std::vector<std::string>> kBoxTexts = {
    {"First box line one.", "Second line of the box.", ""}, {"Text in a rectangle.", ""}, {"Grouped words.", ""}, {""}};

// LibreOffice saves a page colour as a background shape filled with it; the drawings
// document's background shape has no fill of its own and leaves the pages uncoloured.
TEST_F(Word97Open, ABackgroundShapesFillColoursThePages)
{
    const struct {
        std::string path;
        int32_t colour;
    } cases[] = {{BoxesPath(), 0xEEFFCC}, {LibreOfficeDrawingsDocument().path, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(Open(c.path), 1);
        ConvertAll();
        EXPECT_EQ(doc->backgroundColor, c.colour);
    }
}

TEST_F(Word97Open, TextBoxesShowTheirStoriesInTheirOwnLines)
{
    ASSERT_EQ(Open(BoxesPath()), 1);
    ConvertAll();
    EXPECT_EQ(TextBoxTexts(doc), kBoxTexts);
    // The body keeps its own text only (the blanks LibreOffice leaves where the shapes stood).
    EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"Text boxes.   ", "A group with text.  ", "After the boxes."}));
}

// The boxes document with its text boxes' table (PlcftxbxTxt: CPs, then descriptors) or
// its first anchor changed.
struct BoxesCopy {
    Streams streams;
    std::string* table;
    uint32_t boxesAt, boxesLength, anchorsAt;
};
BoxesCopy CopyOfBoxes()
{
    BoxesCopy copy{ReadStreams(BoxesPath()), nullptr, 0, 0, 0};
    std::string& word = copy.streams["WordDocument"];
    copy.table = &copy.streams[(word[0x0B] & 0x02) != 0 ? "1Table" : "0Table"];
    copy.boxesAt = Get32(word, 154 + 8 * 56);
    copy.boxesLength = Get32(word, 154 + 8 * 56 + 4);
    copy.anchorsAt = Get32(word, 0x1DA);
    return copy;
}

TEST_F(Word97Open, TextBoxStoriesPastTheirStoryOrOutOfOrderShowNoOtherText)
{
    const BoxesCopy source = CopyOfBoxes();
    const uint32_t boxes = (source.boxesLength - 4) / 26;
    ASSERT_EQ(boxes, 4u);  // three and the closing one
    const struct {
        const char* why;
        size_t cp;  // which CP of the table
        uint32_t value;
        std::vector<std::vector<std::string>> texts;
    } cases[] = {
        {"the last box's end past the story: held to it, the story's closing mark in it",
         3,
         0x7FFFFFF0,
         {kBoxTexts[0], kBoxTexts[1], {"Grouped words.", "", ""}, {""}}},
        {"a CP before the one ahead of it: the boxes from there on have none", 2, 10, {kBoxTexts[0], {""}, {""}, {""}}},
        {"the first box's start past the story", 0, 0xFFFFFFFF, {{""}, {""}, {""}, {""}}},
    };
    for (const auto& c : cases) {
        BoxesCopy copy = CopyOfBoxes();
        Put32(*copy.table, copy.boxesAt + 4 * c.cp, c.value);
        const std::string path = folder.path() + "/boxes.doc";
        WriteStreams(copy.streams, path);
        ASSERT_EQ(Open(path), 1) << c.why;
        ConvertAll();
        EXPECT_EQ(TextBoxTexts(doc), c.texts) << c.why;
        EXPECT_EQ(Paragraphs().back(), "After the boxes.") << c.why;
    }
}

TEST_F(Word97Open, AShapeNamedByTwoAnchorsShowsItsTextOnce)
{
    // The rectangle's anchor made to name the first text box's shape too: a story converted
    // for every anchor naming its shape would let a file of many anchors cost without end.
    BoxesCopy copy = CopyOfBoxes();
    const uint32_t anchors = 3;
    const uint32_t firstSpid = Get32(*copy.table, copy.anchorsAt + 4 * (anchors + 1));
    Put32(*copy.table, copy.anchorsAt + 4 * (anchors + 1) + 26, firstSpid);
    const std::string path = folder.path() + "/twice.doc";
    WriteStreams(copy.streams, path);
    ASSERT_EQ(Open(path), 1);
    ConvertAll();
    const std::vector<std::vector<std::string>> texts = TextBoxTexts(doc);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], kBoxTexts[0]);
    EXPECT_EQ(texts[1], std::vector<std::string>{""});
}

TEST_F(Word97Open, ShapesFindTheirTextBoxesByBisection)
{
    // 65,536 text boxes naming shapes in pairs, from the highest id down, and a lookup for
    // each id and the missing ones around them, as a file of as many anchors would make: a
    // walk of the boxes for each would look at two billion. Each of a pair's shapes shows
    // the first box's story.
    constexpr uint32_t kBoxes = 65536, kBisection = 17;
    constexpr int32_t kIds = kBoxes / 2;
    const auto idOf = [](uint32_t box) { return static_cast<int32_t>(kIds - box / 2); };
    BoxesCopy copy = CopyOfBoxes();
    std::string boxes(4 * (kBoxes + 1) + 22 * kBoxes, '\0');
    for (uint32_t box = 0; box <= kBoxes; ++box) {
        Put32(boxes, 4 * box, box);
    }
    for (uint32_t box = 0; box < kBoxes; ++box) {
        Put32(boxes, 4 * (kBoxes + 1) + 22 * box + 14, static_cast<uint32_t>(idOf(box)));
    }
    std::string& word = copy.streams["WordDocument"];
    Put32(word, 154 + 8 * 56, static_cast<uint32_t>(copy.table->size()));
    Put32(word, 154 + 8 * 56 + 4, static_cast<uint32_t>(boxes.size()));
    *copy.table += boxes;
    const std::string path = folder.path() + "/many.doc";
    WriteStreams(copy.streams, path);

    DropDocument();
    doc = new FennikDoc();
    LoadOleFile storage;
    storage.Open(BString(path.c_str()));
    Word97Context context;
    DOvizDoc reader(context, storage, *doc);
    ASSERT_NE(reader.readData(), 0);
    const uint32_t length = reader.fib.ccpTxbx;
    ASSERT_GT(length, 8u) << "the stories of the first boxes lie inside the text boxes' story";
    const long before = w97::Work().textBoxSteps;
    long lookups = 0;
    for (int32_t spid = -1; spid <= kIds + 1; ++spid, ++lookups) {
        SCOPED_TRACE(spid);
        uint32_t start = 0, end = 0;
        const bool found = reader.textBoxStory(false, spid, start, end);
        // The first box of the id, as a walk of them in the file's order finds it.
        const uint32_t first = spid >= 1 && spid <= kIds ? 2 * static_cast<uint32_t>(kIds - spid) : kBoxes;
        EXPECT_EQ(found, spid != 0 && first + 1 <= length);
        if (found) {
            EXPECT_EQ(start, reader.textBoxBase(false) + first);
            EXPECT_EQ(end, start + 1);
        }
    }
    const long steps = w97::Work().textBoxSteps - before;
    EXPECT_GT(steps, 0) << "the lookup counts the boxes it looks at";
    EXPECT_LE(steps, lookups * kBisection);
}

TEST_F(Word97Open, DrawingDataCutOrOutsideTheTableStreamLeavesTheText)
{
    // The FIB's drawing data (fcDggInfo, lcbDggInfo at 0x22A) cut to a part of its records,
    // or claimed past the table stream: the text opens, and no frame is made of records that
    // are not whole.
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    const Streams source = ReadStreams(drawings.path);
    const uint32_t length = Get32(source.at("WordDocument"), 0x22E);
    const struct {
        uint32_t length;
        const char* why;
    } cases[] = {{length / 2, "cut inside the drawing group"},
                 {length - 1, "the last record cut"},
                 {0x7FFFFFFF, "past the table stream"},
                 {0, "none"}};
    for (const auto& c : cases) {
        Streams streams = source;
        Put32(streams["WordDocument"], 0x22E, c.length);
        const std::string path = folder.path() + "/cut.doc";
        WriteStreams(streams, path);
        ASSERT_EQ(Open(path), 1) << c.why;
        ConvertAll();
        EXPECT_LE(DrawingFrames(doc).size(), std::size(kDrawnShapes)) << c.why;
        EXPECT_FALSE(Paragraphs().empty()) << c.why;
        if (c.length == 0) {
            EXPECT_TRUE(DrawingFrames(doc).empty());
        }
    }
}

}  // namespace
}  // namespace word97_testing

namespace word97_testing {
namespace {

// Office drawing records of our own: a record of a type, instance and version around a body.
std::string DrawingRecord(uint16_t type, uint16_t instance, uint8_t version, const std::string& body)
{
    std::string record(8, '\0');
    Put16(record, 0, static_cast<uint16_t>((instance << 4) | version));
    Put16(record, 2, type);
    Put32(record, 4, static_cast<uint32_t>(body.size()));
    return record + body;
}

std::string Words(std::initializer_list<uint32_t> values)
{
    std::string out;
    for (const uint32_t v : values) {
        out.append(4, '\0');
        Put32(out, out.size() - 4, v);
    }
    return out;
}

constexpr uint8_t kContainer = 0xF;
constexpr uint32_t kGroupFlag = 0x1, kChildFlag = 0x2, kPatriarchFlag = 0x4, kAnchored = 0x200;

// A group `depth` groups deep around one rectangle, each member anchored over its group's
// whole extent; the outermost group's id 2000.
std::string NestedGroups(int depth)
{
    std::string inner = DrawingRecord(0xF004, 0, kContainer,
                                      DrawingRecord(0xF00A, 1, 2, Words({3000, kChildFlag | kAnchored})) +
                                          DrawingRecord(0xF00F, 0, 0, Words({0, 0, 1000, 1000})));
    for (int level = depth - 1; level >= 0; --level) {
        const uint32_t flags = kGroupFlag | kAnchored | (level > 0 ? kChildFlag : 0);
        std::string group = DrawingRecord(0xF009, 0, 1, Words({0, 0, 1000, 1000})) +
                            DrawingRecord(0xF00A, 0, 2, Words({2000u + static_cast<uint32_t>(level), flags}));
        if (level > 0) {
            group += DrawingRecord(0xF00F, 0, 0, Words({0, 0, 1000, 1000}));
        }
        inner = DrawingRecord(0xF003, 0, kContainer, DrawingRecord(0xF004, 0, kContainer, group) + inner);
    }
    const std::string patriarch =
        DrawingRecord(0xF004, 0, kContainer, DrawingRecord(0xF00A, 0, 2, Words({1024, kGroupFlag | kPatriarchFlag})));
    const std::string drawing = DrawingRecord(
        0xF002, 0, kContainer,
        DrawingRecord(0xF008, 1, 0, Words({3, 3001})) + DrawingRecord(0xF003, 0, kContainer, patriarch + inner));
    const std::string group = DrawingRecord(0xF000, 0, kContainer, DrawingRecord(0xF006, 0, 0, Words({3001, 1, 3, 1})));
    return group + std::string(1, '\0') + drawing;
}

// How deep groups nest in a frame, and the kinds at the bottom.
int GroupDepth(const CFrame* frame, int& leafKind)
{
    int depth = 0;
    while (frame != nullptr && frame->m_nType == CFrame::kGroup) {
        ++depth;
        frame = frame->getChildList()->getFirst();
    }
    leafKind = frame != nullptr ? frame->m_nType : -1;
    return depth;
}

TEST_F(Word97Open, GroupsNestedDeepShowAsFarAsTheirRecordsAreWhole)
{
    // The drawings document's drawing data replaced by groups nested within one another
    // around a rectangle, the first anchor naming the outermost: 20 deep are built whole; 40
    // pass how deep the records' walk goes, so the innermost groups have no members and the
    // group shows nothing, the text staying.
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    for (const int depth : {20, 40}) {
        Streams streams = ReadStreams(drawings.path);
        std::string& word = streams["WordDocument"];
        std::string& table = streams[(word[0x0B] & 0x02) != 0 ? "1Table" : "0Table"];
        const std::string data = NestedGroups(depth);
        Put32(word, 0x22A, static_cast<uint32_t>(table.size()));
        Put32(word, 0x22E, static_cast<uint32_t>(data.size()));
        table += data;
        Put32(table, Get32(word, 0x1DA) + 4 * (drawings.anchors.size() + 1), 2000);
        const std::string path = folder.path() + "/nested.doc";
        WriteStreams(streams, path);
        ASSERT_EQ(Open(path), 1) << depth;
        ConvertAll();
        const std::vector<const CFrame*> frames = DrawingFrames(doc);
        EXPECT_FALSE(Paragraphs().empty()) << depth;
        if (depth == 20) {
            ASSERT_EQ(frames.size(), 1u);
            int leaf = 0;
            EXPECT_EQ(GroupDepth(frames[0], leaf), 20);
            EXPECT_EQ(leaf, CFrame::kTextBox);
            // Every group fills its parent: the rectangle is the outermost group's size.
            const CFrame* bottom = frames[0];
            while (bottom->m_nType == CFrame::kGroup) {
                bottom = bottom->getChildList()->getFirst();
            }
            EXPECT_EQ(bottom->m_rcFrame.GetWidth(), frames[0]->m_rcFrame.GetWidth());
        } else {
            EXPECT_TRUE(frames.empty());
        }
    }
}

}  // namespace
}  // namespace word97_testing
