// The drawings of the Word 97 save: the drawing records' containers as rows of bytes, the
// shape ids groups take, and LibreOffice's document of shapes and pictures saved: its anchors
// and frames read back by our reader, its drawing data walked by olefile's script, and
// LibreOffice's DOCX of our file naming the shapes where its DOCX of the source does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ole/ms_draw_records.h"
#include "ole/ms_shape_property.h"
#include "scratch_folder.h"
#include "word97/word97_writer.h"
#include "word97/word97_writer_drawing.h"
#include "word97_fixture.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_image.h"
#include "word97/word97_writer_breaks.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace {

using namespace word97_testing;

struct Record {
    uint16_t type;
    uint16_t instance;
    uint32_t length;
    int depth;
};

uint16_t LittleEndian16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

bool IsContainer(uint16_t verInstance) { return (verInstance & 0xF) == 0xF; }

// The records of `bytes` from `at` to `end`, containers walked into; false when a record
// passes its container or a container's children do not end exactly at its end.
bool Walk(const std::string& bytes, size_t at, size_t end, int depth, std::vector<Record>& out)
{
    while (at < end) {
        if (end - at < 8) {
            return false;
        }
        const uint16_t verInstance = LittleEndian16(bytes, at);
        const uint32_t length = Get32(bytes, at + 4);
        if (length > end - at - 8) {
            return false;
        }
        out.push_back({LittleEndian16(bytes, at + 2), static_cast<uint16_t>(verInstance >> 4), length, depth});
        if (IsContainer(verInstance) && !Walk(bytes, at + 8, at + 8 + length, depth + 1, out)) {
            return false;
        }
        at += 8 + length;
    }
    return at == end;
}

std::vector<std::pair<uint16_t, int>> TypesAndDepths(const std::vector<Record>& records)
{
    std::vector<std::pair<uint16_t, int>> out;
    for (const Record& r : records) {
        out.emplace_back(r.type, r.depth);
    }
    return out;
}

// The records' rows, in the engine the frames and tables are made in.
class Word97WriterDrawing : public Word97Import {};

// A group of two rectangles at the top level of a drawing, then a nested group of one:
// every record's length and header count in each container open above it, so the walk of
// the bytes ends each container exactly at its children's end; an empty table writes no
// property record.
TEST_F(Word97WriterDrawing, ContainersHoldExactlyTheRecordsAddedInsideThem)
{
    CDgg dgg;
    dgg.AddDgContainer();
    dgg.Adddg(1, 4, 1029);
    dgg.AddSpgrContainer();  // the patriarch's
    dgg.AddSpContainer();
    dgg.AddSpgr(BRect(0, 0, 0, 0));
    dgg.AddSp(0, 1024, kShapeGroup | kShapePatriarch);
    dgg.ResetConatiner(false);
    dgg.AddSpgrContainer();  // the group's
    dgg.AddSpContainer();
    dgg.AddSpgr(BRect(0, 0, 100, 50));
    dgg.AddSp(0, 1026, kShapeGroup | kShapeHaveAnchor);
    dgg.AddClientAnchor(1);
    dgg.AddClientData(1);
    dgg.ResetConatiner(false);
    for (uint32_t spid : {1027u, 1028u}) {
        dgg.AddSpContainer();
        dgg.AddSp(1, spid, kShapeChild | kShapeHaveAnchor | kShapeHaveSpt);
        ASSERT_EQ(dgg.ReAllocOpt()->AddData(385, 0, 0, 0xFF), 1);
        ASSERT_TRUE(dgg.AddOPT());
        dgg.AddChildAnchor(BRect(0, 0, 40, 50));
        dgg.AddClientData(1);
        dgg.ResetConatiner(false);
    }
    dgg.AddSpgrContainer();  // a group in the group
    dgg.AddSpContainer();
    dgg.AddSp(0, 1029, kShapeGroup | kShapeChild | kShapeHaveAnchor);
    const size_t before = dgg.recordCount();
    dgg.ReAllocOpt();
    ASSERT_TRUE(dgg.AddOPT());
    EXPECT_EQ(dgg.recordCount(), before) << "an empty table writes no record";
    dgg.ResetConatiner(true);
    dgg.ResetConatiner(true);
    dgg.ResetConatiner(true);
    const std::string bytes = dgg.Write();
    std::vector<Record> records;
    ASSERT_TRUE(Walk(bytes, 0, bytes.size(), 0, records));
    const std::vector<std::pair<uint16_t, int>> expected = {
        {kMsofbtDgContainer, 0},
        {kMsofbtDg, 1},
        {kMsofbtSpgrContainer, 1},
        {kMsofbtSpContainer, 2},
        {kMsofbtSpgr, 3},
        {kMsofbtSp, 3},
        {kMsofbtSpgrContainer, 2},
        {kMsofbtSpContainer, 3},
        {kMsofbtSpgr, 4},
        {kMsofbtSp, 4},
        {kMsofbtClientAnchor, 4},
        {kMsofbtClientData, 4},
        {kMsofbtSpContainer, 3},
        {kMsofbtSp, 4},
        {kMsofbtOPT, 4},
        {kMsofbtChildAnchor, 4},
        {kMsofbtClientData, 4},
        {kMsofbtSpContainer, 3},
        {kMsofbtSp, 4},
        {kMsofbtOPT, 4},
        {kMsofbtChildAnchor, 4},
        {kMsofbtClientData, 4},
        {kMsofbtSpgrContainer, 3},
        {kMsofbtSpContainer, 4},
        {kMsofbtSp, 5},
    };
    EXPECT_EQ(TypesAndDepths(records), expected);
    EXPECT_EQ(records[1].instance, 1) << "the drawing's id";
    EXPECT_EQ(records[14].instance, 1) << "the property count";
}

// The ids of the drawn objects: 1026 for the first; a group takes one for itself and one for
// each member (a nested group's own and its members' too).
TEST_F(Word97WriterDrawing, AGroupTakesAnIdForItselfAndEachMember)
{
    const auto group = [](int members) {
        auto* frame = new CFrame();
        frame->m_nType = CFrame::kGroup;
        frame->m_pContent = frame->newElementByType(CFrame::kGroup);
        for (int i = 0; i < members; ++i) {
            frame->getChildList()->insertAtTail(new CFrame());
        }
        return frame;
    };
    std::unique_ptr<CFrame> three(group(3));
    std::unique_ptr<CFrame> shape(new CFrame());
    std::unique_ptr<CFrame> nested(group(1));
    nested->getChildList()->insertAtTail(group(2));
    std::unique_ptr<CFrame> last(new CFrame());
    CDOArray objects;
    for (CFrame* frame : {three.get(), shape.get(), nested.get(), last.get()}) {
        objects.Append(frame, 0, CDObject::kDrawingKind);
    }
    EXPECT_EQ(objects.UpdateFramelspid(), 4 + 1 + 5 + 1);
    std::vector<int32_t> ids;
    for (const CDObject& object : objects.objects()) {
        ids.push_back(object.spid);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1026, 1030, 1031, 1036}));
    EXPECT_EQ(objects.getObjectCount(), 11);
}

// The headers' drawing takes its ids in the first cluster past the main drawing's last id:
// a main drawing of more shapes than one cluster holds never shares an id with it.
TEST_F(Word97WriterDrawing, TheHeadersIdsFollowTheMainDrawingsClusters)
{
    const struct {
        int32_t mainIds, headerFirst;
    } cases[] = {{0, 2050}, {2, 2050}, {1024, 2050}, {1025, 3074}, {1102, 3074}, {2049, 4098}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainIds);
        EXPECT_EQ(CDOArray::headerFirstId(c.mainIds), c.headerFirst);
        // The main drawing's ids: its patriarch at 1024, its background and shapes after.
        EXPECT_GT(CDOArray::headerFirstId(c.mainIds) - 2, CDOArray::kFirstShapeId - 2 + c.mainIds - 1);
    }
}

// A line's shape record runs from its box's top left to its bottom right: a line of its own
// two points takes a flip on each axis its end lies before its start; without points, the
// drawing's own flips.
TEST_F(Word97WriterDrawing, ALineFlipsByItsDirection)
{
    const struct {
        BPoint start, end;
        uint8_t flipV, flipH;
        uint32_t flags;
    } rows[] = {
        {{0, 0}, {100, 50}, 0, 0, 0},           {{0, 50}, {100, 0}, 0, 0, kShapeFlipV},
        {{100, 0}, {0, 50}, 0, 0, kShapeFlipH}, {{100, 50}, {0, 0}, 0, 0, kShapeFlipV | kShapeFlipH},
        {{0, 0}, {0, 0}, 1, 0, kShapeFlipV},    {{0, 0}, {0, 0}, 0, 1, kShapeFlipH},
    };
    for (const auto& row : rows) {
        CFrame frame;
        frame.m_nType = CFrame::kLine;
        frame.m_rcFrame = BRect(0, 0, 100, 50);
        auto* line = new CDrawLine();
        line->setCoordinate(row.start, row.end);
        line->m_bFlip1 = row.flipV;
        line->m_bFlip2 = row.flipH;
        frame.setDrawObj(line);
        EXPECT_EQ(CMSShapeProperty::getShapeFlipFlags(&frame), row.flags)
            << row.start.x << "," << row.start.y << " to " << row.end.x << "," << row.end.y;
    }
}

// A picture frame whose picture could not be stored names no store entry (a picture id of 0
// would name the first), one that was names its own.
TEST_F(Word97WriterDrawing, AnEmptyPictureFrameNamesNoStoredPicture)
{
    for (const int32_t id : {0, 2}) {
        CImageObject frame;
        frame.m_nType = CFrame::kRect;
        frame.m_rcFrame = BRect(0, 0, 100, 50);
        frame.setDrawObj(new CDrawRoundRect());
        frame.m_flags[1] |= CImageObject::kPictureFrameBit;
        frame.m_settings.pictureId = id;
        CMSShapeProperty table;
        char hasText = 0;
        ASSERT_EQ(table.convertZadDrawToMsDraw(&frame, hasText, 0), 1);
        const _FOPTE* picture = table.find(260);
        if (id == 0) {
            EXPECT_EQ(picture, nullptr);
        } else {
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->value, id);
        }
    }
}

// The older page and break descriptors as Word 97 leaves them: a right page starting a new
// page, page 1, no line numbers; one break descriptor of the CPs 0 and the one given, its
// page named only when given, its marks set and cleared.
TEST_F(Word97WriterDrawing, ThePageAndBreakDescriptorsHoldTheirFields)
{
    std::string pgd;
    EXPECT_EQ(CPgd().Write(pgd), 14u);
    EXPECT_EQ(pgd, std::string("\x01\0\0\0\x04\x20\xFF\xFF\x01\0\0\0\0\0", 14));
    CBkd breaks(2);
    breaks.AddCp(16, 0);
    breaks.AddCp(30, 3);
    breaks.SetMarked(true);
    breaks.SetUnk(true);
    breaks.SetUnk(false);
    std::string bkd;
    EXPECT_EQ(breaks.Write(bkd), 4u * 3u + 6u * 2u);
    EXPECT_EQ(Get32(bkd, 0), 0u);
    EXPECT_EQ(Get32(bkd, 4), 16u);
    EXPECT_EQ(Get32(bkd, 8), 30u);
    EXPECT_EQ(bkd.substr(12, 6), std::string(6, '\0'));
    EXPECT_EQ(LittleEndian16(bkd, 18), 3);
    EXPECT_EQ(LittleEndian16(bkd, 22), 0x0400);
}

struct SavedFrame {
    int kind;
    int32_t width, height, offsetX, offsetY;
    int horizontal, vertical, wrap;
    bool picture;
    bool operator==(const SavedFrame& o) const
    {
        return kind == o.kind && width == o.width && height == o.height && offsetX == o.offsetX &&
               offsetY == o.offsetY && horizontal == o.horizontal && vertical == o.vertical && wrap == o.wrap &&
               picture == o.picture;
    }
};

std::ostream& operator<<(std::ostream& out, const SavedFrame& f)
{
    return out << "{kind " << f.kind << ", " << f.width << " x " << f.height << " at " << f.offsetX << ", " << f.offsetY
               << ", refs " << f.horizontal << "/" << f.vertical << ", wrap " << f.wrap
               << (f.picture ? ", picture}" : "}");
}

std::vector<SavedFrame> FramesOf(FennikDoc* doc)
{
    std::vector<SavedFrame> out;
    for (const CFrame* f : DrawingFrames(doc)) {
        const auto* image = dynamic_cast<const CImageObject*>(f);
        out.push_back({f->m_nType, f->m_rcFrame.right - f->m_rcFrame.left, f->edgeHeight(), f->m_nOffsetX,
                       f->m_nOffsetY, f->m_nHorzRel, f->m_nVertRel, f->wrapType(),
                       image != nullptr && image->isPictureFrame() && image->m_nRawID > 0});
    }
    return out;
}

// The floating drawings of LibreOffice's document, its group among them, saved: the anchors
// olefile reads name the shape ids LibreOffice gave (a group's members take the ids after
// its own) at each frame's offsets from its column and paragraph with its size and wrap; the
// drawing data's records each lie inside their containers; our reader reads the same frames
// back, each at the same reference and offsets (a column's frame once came back as the
// page's, its offset moved by the margin), the picture's in the document's picture table;
// and LibreOffice's DOCX of our file holds each, the group too, where its DOCX of the source
// does, within a twip.
TEST_F(Word97Save, FloatingShapesAndPicturesReadBackAtTheirAnchors)
{
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    ASSERT_EQ(Open(drawings.path), 1) << doc->resultCode;
    ConvertAll();
    const std::vector<SavedFrame> frames = FramesOf(doc);
    ASSERT_EQ(frames.size(), 6u);
    ASSERT_EQ(drawings.anchors.size(), frames.size());
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/drawings.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;

    const std::vector<DrawingAnchor> anchors = DrawingAnchorsOf(path);
    ASSERT_EQ(anchors.size(), frames.size());
    constexpr int kAnchorWrap[] = {3, 2, 1};
    for (size_t i = 0; i < anchors.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawingAnchor& a = anchors[i];
        EXPECT_EQ(a.spid, drawings.anchors[i].spid);
        EXPECT_EQ(a.left, frames[i].offsetX);
        EXPECT_EQ(a.top, frames[i].offsetY);
        EXPECT_EQ(a.right - a.left, frames[i].width);
        EXPECT_EQ(a.bottom - a.top, frames[i].height);
        EXPECT_EQ(a.bx, 2);  // the column
        EXPECT_EQ(a.by, 2);  // the paragraph
        EXPECT_EQ(a.wr, kAnchorWrap[frames[i].wrap]);
    }
    const Streams streams = ReadStreams(path);
    EXPECT_EQ(streams.count("Data"), 1u) << "the inline picture's";
    const std::string& word = streams.at("WordDocument");
    const std::string& table = streams.at("1Table");
    const uint32_t fc = Get32(word, 154 + 8 * CMsFIB::kDggInfo);
    const uint32_t lcb = Get32(word, 158 + 8 * CMsFIB::kDggInfo);
    ASSERT_LE(uint64_t{fc} + lcb, table.size());
    const std::string info = table.substr(fc, lcb);
    std::vector<Record> group;
    const uint32_t groupLength = 8 + Get32(info, 4);
    ASSERT_TRUE(Walk(info, 0, groupLength, 0, group));
    std::vector<Record> drawing;
    ASSERT_TRUE(Walk(info, groupLength + 1, info.size(), 0, drawing));
    EXPECT_EQ(info[groupLength], 0) << "the main text's drawing";
    int blips = 0;
    for (const Record& r : group) {
        blips += r.type == kMsofbtBSE ? 1 : 0;
    }
    EXPECT_EQ(blips, 1);

    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    EXPECT_EQ(FramesOf(doc), frames);

    // LibreOffice's DOCX of the source and of our file, their anchors as lines.
    base_testing::ScratchFolder source;
    source.Write("drawings.doc", FileText(drawings.path));
    Judge(source.path(), {source.path() + "/drawings.doc"});
    Judge(saved.path(), {path});
    const auto anchorsOf = [](const std::string& docx) {
        const std::string listed = docx + ".anchors";
        const std::string command = std::string(VORN_SYSTEM_PYTHON) + " " WORD97_TESTS_DIR "/docx_anchors.py " + docx +
                                    " > " + listed + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << FileText(listed);
        std::vector<std::string> lines;
        std::istringstream in(FileText(listed));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        // LibreOffice lists a paragraph's drawings by their depth, which the anchors' order
        // does not keep.
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    std::vector<std::string> theirs = anchorsOf(source.path() + "/converted/drawings.docx");
    std::vector<std::string> ours = anchorsOf(saved.path() + "/converted/drawings.docx");
    ASSERT_EQ(theirs.size(), 6u);
    ASSERT_EQ(ours.size(), theirs.size());
    // LibreOffice sizes the group of its own document by its members' rounded rectangles,
    // up to 2 twips inside the anchor's that we keep; and it reads that group as in front
    // of the text by its properties where its anchor, which we follow, puts it behind.
    const auto groupLine = [](std::vector<std::string>& lines) {
        const auto group = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.find(" group") != std::string::npos; });
        std::vector<std::string> fields;
        if (group != lines.end()) {
            std::istringstream in(*group);
            for (std::string field; in >> field;) {
                if (field != "behind") {
                    fields.push_back(field);
                }
            }
            lines.erase(group);
        }
        return fields;
    };
    const std::vector<std::string> theirGroup = groupLine(theirs), ourGroup = groupLine(ours);
    EXPECT_EQ(ours, theirs);
    ASSERT_EQ(ourGroup.size(), 10u);
    ASSERT_EQ(theirGroup.size(), ourGroup.size());
    for (size_t i = 0; i < ourGroup.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 4 || i == 5) {  // width and height
            EXPECT_NEAR(std::stoi(ourGroup[i]), std::stoi(theirGroup[i]), 2);
        } else {
            EXPECT_EQ(ourGroup[i], theirGroup[i]);
        }
    }
}

// The brush the frame fills with: its drawing's or its shape's.
CBrushObj* BrushOf(CFrame* frame)
{
    if (CFrame::isDrawObjType(frame->m_nType) && frame->getDrawObj() != nullptr) {
        return &frame->getDrawObj()->m_Brush;
    }
    return frame->getShape() != nullptr ? &frame->getShape()->m_Brush : nullptr;
}

// The pen the frame draws its outline with: its drawing's or its shape's.
CPenObj* PenOf(CFrame* frame)
{
    if (CFrame::isDrawObjType(frame->m_nType) && frame->getDrawObj() != nullptr) {
        return &frame->getDrawObj()->m_Pen;
    }
    return frame->getShape() != nullptr ? &frame->getShape()->m_Pen : nullptr;
}

// LibreOffice's shapes (a rectangle, an ellipse, a star, a group's rectangle) given no line,
// saved: "no line" is written, as a shape's line is on unless it is turned off, and our
// reader reads each back without one.
TEST_F(Word97Save, ShapesWithoutALineReadBackWithout)
{
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    ASSERT_EQ(Open(drawings.path), 1) << doc->resultCode;
    ConvertAll();
    const auto pens = [this] {
        std::vector<CPenObj*> out;
        const std::vector<const CFrame*> frames = DrawingFrames(doc);
        if (frames.size() == 6 && frames[3]->getChildList() != nullptr) {
            for (size_t i : {0, 1, 4}) {
                out.push_back(PenOf(const_cast<CFrame*>(frames[i])));
            }
            out.push_back(PenOf(frames[3]->getChildList()->getFirst()));
        }
        return out;
    };
    std::vector<CPenObj*> given = pens();
    ASSERT_EQ(given.size(), 4u);
    for (CPenObj* pen : given) {
        ASSERT_NE(pen, nullptr);
        ASSERT_NE(pen->m_nLineStyle, 0) << "LibreOffice's shapes have lines";
        pen->m_nLineStyle = 0;
    }
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/nolines.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;

    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    const std::vector<CPenObj*> read = pens();
    ASSERT_EQ(read.size(), given.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(read[i], nullptr);
        EXPECT_EQ(read[i]->m_nLineStyle, 0);
    }
}

// LibreOffice's rectangle and ellipse given pattern fills of their own, saved: each pattern's
// picture goes into the store and each fill names its own (without them both fills named the
// store's first picture); our reader finds each pattern and its colours again.
TEST_F(Word97Save, PatternFillsNameTheirPatternsPicturesInTheStore)
{
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    ASSERT_EQ(Open(drawings.path), 1) << doc->resultCode;
    ConvertAll();
    const auto brushOf = [this](size_t i) {
        const std::vector<const CFrame*> frames = DrawingFrames(doc);
        return i < frames.size() ? BrushOf(const_cast<CFrame*>(frames[i])) : nullptr;
    };
    constexpr int32_t kPatterns[] = {20, 30};
    constexpr uint32_t kColours[][2] = {{0x0000FF, 0x00FF00}, {0xFF0000, 0x00FFFF}};
    for (size_t i = 0; i < 2; ++i) {
        const std::unique_ptr<CFennikImage> drawn(CBrushObj::getPatternData(kPatterns[i] - 1));
        ASSERT_EQ(CBrushObj::ComparePattern(drawn.get()), kPatterns[i] - 1) << "a pattern the reader tells apart";
        CBrushObj* brush = brushOf(i);
        ASSERT_NE(brush, nullptr) << i;
        brush->m_nFillType = CBrushObj::kFillPattern;
        brush->m_nPattern = kPatterns[i];
        brush->setForeColor(kColours[i][0]);
        brush->setBackColor(kColours[i][1]);
    }
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/patterns.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;

    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CBrushObj* brush = brushOf(i);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->m_nFillType, CBrushObj::kFillPattern);
        EXPECT_EQ(brush->m_nPattern, kPatterns[i]);
        EXPECT_EQ(brush->m_nForeColor, kColours[i][0]);
        EXPECT_EQ(brush->m_nBackColor, kColours[i][1]);
    }
}

// LibreOffice's floating picture made a rectangle filled with its picture, saved: the picture
// goes into the store (it was left out, the fill naming no picture of ours), LibreOffice's
// DOCX of our file fills the rectangle with a picture, and our reader reads a rectangle filled
// with that picture, not a picture frame (it lost the picture, the fill's frame holding none).
TEST_F(Word97Save, APictureFillKeepsItsPictureInTheStore)
{
    const DrawingsDocument& drawings = LibreOfficeDrawingsDocument();
    ASSERT_EQ(Open(drawings.path), 1) << doc->resultCode;
    ConvertAll();
    CImageObject* image = nullptr;
    for (const CFrame* f : DrawingFrames(doc)) {
        auto* candidate = dynamic_cast<CImageObject*>(const_cast<CFrame*>(f));
        image = candidate != nullptr && candidate->isPictureFrame() ? candidate : image;
    }
    ASSERT_NE(image, nullptr);
    CBrushObj* brush = BrushOf(image);
    ASSERT_NE(brush, nullptr);
    image->m_flags[1] = static_cast<uint8_t>(image->m_flags[1] & ~CImageObject::kPictureFrameBit);
    brush->m_nFillType = CBrushObj::kFillByContext;
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/fill.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;

    Judge(saved.path(), {path});
    const std::string listed = saved.path() + "/fill.anchors";
    const std::string list = std::string(VORN_SYSTEM_PYTHON) + " " WORD97_TESTS_DIR "/docx_anchors.py " + saved.path() +
                             "/converted/fill.docx > " + listed + " 2>&1";
    ASSERT_EQ(std::system(list.c_str()), 0) << FileText(listed);
    const std::string anchors = FileText(listed);
    EXPECT_NE(anchors.find(" picture\n"), std::string::npos) << anchors;

    const int32_t width = image->m_rcFrame.right - image->m_rcFrame.left;
    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    const CImageObject* filled = nullptr;
    for (const CFrame* f : DrawingFrames(doc)) {
        if (f->m_rcFrame.right - f->m_rcFrame.left == width && f->getShape() != nullptr) {
            filled = dynamic_cast<const CImageObject*>(f);
        }
    }
    ASSERT_NE(filled, nullptr) << "the rectangle read back with its picture";
    EXPECT_FALSE(filled->isPictureFrame());
    EXPECT_EQ(filled->getShape()->m_Brush.m_nFillType, CBrushObj::kFillByContext);
    EXPECT_GT(filled->m_nRawID, 0) << "the picture in the document's picture table";
    EXPECT_GT(filled->m_settings.pictureId, 0);
    EXPECT_EQ(filled->getShape()->m_Pen.m_nLineStyle, 0) << "LibreOffice's picture has no line";
}

// A placeable Windows metafile of 2,000 x 1,000 units at 1,440 an inch (1.39 x 0.69 inches):
// a window over the box and a rectangle filling it.
const std::string kRectangleMetafile(
    "\xD7\xCD\xC6\x9A\x00\x00\x00\x00\x00\x00\xD0\x07\xE8\x03\xA0\x05\x00\x00\x00\x00\x89\x56"
    "\x01\x00\x09\x00\x00\x03\x1D\x00\x00\x00\x00\x00\x07\x00\x00\x00\x00\x00"
    "\x05\x00\x00\x00\x0B\x02\x00\x00\x00\x00"
    "\x05\x00\x00\x00\x0C\x02\xE8\x03\xD0\x07"
    "\x07\x00\x00\x00\x1B\x04\xE8\x03\xD0\x07\x00\x00\x00\x00"
    "\x03\x00\x00\x00\x00\x00",
    22 + 18 + 10 + 10 + 14 + 6);

// The floating picture frame of the document and its entry in the picture table.
CImageAttr* FloatingPicture(FennikDoc* doc, CImageObject** frame)
{
    for (const CFrame* f : DrawingFrames(doc)) {
        auto* image = dynamic_cast<CImageObject*>(const_cast<CFrame*>(f));
        if (image != nullptr && image->isPictureFrame() && image->m_nRawID > 0) {
            *frame = image;
            return doc->imageArray.Get(image->m_nRawID);
        }
    }
    return nullptr;
}

// LibreOffice's floating picture given a Windows metafile and saved: our reader reads back
// the metafile it was given, and LibreOffice's DOCX of our file holds it (the metafile, or
// the picture LibreOffice draws of it, of the metafile's shape) at the frame's size, where
// it once held no picture (it takes a metafile's record deflated, the placeable header
// dropped, with its sizes).
TEST_F(Word97Save, AWindowsMetafileReadsBackAsGivenAndLibreOfficeShowsIt)
{
    ASSERT_EQ(Open(LibreOfficeDrawingsDocument().path), 1) << doc->resultCode;
    ConvertAll();
    CImageObject* frame = nullptr;
    CImageAttr* entry = FloatingPicture(doc, &frame);
    ASSERT_NE(entry, nullptr);
    auto* metafile = new CFennikImage();
    BArray<uint8_t> bytes;
    bytes.store(reinterpret_cast<const uint8_t*>(kRectangleMetafile.data()),
                static_cast<uint32_t>(kRectangleMetafile.size()));
    metafile->SetImage(bytes);
    entry->SetImage(entry->m_nID, metafile, 10);
    const int32_t width = frame->m_rcFrame.right - frame->m_rcFrame.left, height = frame->edgeHeight();
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/metafile.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;

    Judge(saved.path(), {path});
    const std::string listed = saved.path() + "/metafile.pictures";
    const std::string script =
        "import struct, sys, zipfile\n"
        "from lxml import etree\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "body = etree.fromstring(z.read('word/document.xml'))\n"
        "rels = etree.fromstring(z.read('word/_rels/document.xml.rels'))\n"
        "targets = {r.get('Id'): r.get('Target') for r in rels}\n"
        "WP = '{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}'\n"
        "A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'\n"
        "R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'\n"
        "for anchor in body.iter(WP + 'anchor'):\n"
        "    for blip in anchor.iter(A + 'blip'):\n"
        "        data = z.read('word/' + targets[blip.get(R + 'embed')])\n"
        "        # the picture's own width to height: a metafile's box, or the pixels LibreOffice drew\n"
        "        if data[:4] == b'\\xd7\\xcd\\xc6\\x9a':\n"
        "            box = struct.unpack('<4h', data[6:14]); shape = (box[2] - box[0], box[3] - box[1])\n"
        "        elif data[:8] == b'\\x89PNG\\r\\n\\x1a\\n':\n"
        "            shape = struct.unpack('>2I', data[16:24])\n"
        "        else:\n"
        "            shape = (0, 1)\n"
        "        extent = anchor.find(WP + 'extent')\n"
        "        print('%.2f' % (shape[0] / shape[1]), round(int(extent.get('cx')) / 635), "
        "round(int(extent.get('cy')) / 635))\n";
    const std::string command = std::string(VORN_SYSTEM_PYTHON) + " -c \"" + script + "\" " + saved.path() +
                                "/converted/metafile.docx > " + listed + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << FileText(listed);
    std::ostringstream want;
    want << "2.00 " << width << " " << height << "\n";
    EXPECT_EQ(FileText(listed), want.str());

    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    entry = FloatingPicture(doc, &frame);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->m_pImage, nullptr);
    ASSERT_NE(entry->m_pImage->m_pRawData, nullptr);
    const BArray<uint8_t>& back = *entry->m_pImage->m_pRawData;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.at(0)), back.count()), kRectangleMetafile);
    EXPECT_EQ(entry->m_nType, 10);
}

// The one picture of the document's table of the type, as its bytes; empty when none.
std::string PictureOfType(FennikDoc* doc, int type)
{
    for (uint32_t i = 0; i < doc->imageArray.count(); ++i) {
        const CImageAttr* entry = doc->imageArray.at(i);
        if (entry->m_nType == type && entry->m_pImage != nullptr && entry->m_pImage->m_pRawData != nullptr) {
            const BArray<uint8_t>& bytes = *entry->m_pImage->m_pRawData;
            return std::string(reinterpret_cast<const char*>(bytes.at(0)), bytes.count());
        }
    }
    return {};
}

// LibreOffice's document of a Windows metafile in its text (which it keeps deflated, the
// placeable header dropped): our reader reads the metafile with a placeable header made
// of the record's bounds and size, of the frame's 3.53 x 1.76 cm, and a save and a second
// reading give the same bytes.
TEST_F(Word97Save, LibreOfficesWindowsMetafileReadsWithAPlaceableHeaderOfItsSize)
{
    base_testing::ScratchFolder folder;
    folder.Write("rect.wmf", kRectangleMetafile);
    const std::string make =
        "import base64, sys\n"
        "data = base64.b64encode(open(sys.argv[1] + '/rect.wmf', 'rb').read()).decode()\n"
        "open(sys.argv[1] + '/pic.fodt', 'w').write('<?xml version=\\\"1.0\\\"?><office:document "
        "xmlns:office=\\\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\\\" "
        "xmlns:text=\\\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\\\" "
        "xmlns:draw=\\\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\\\" "
        "xmlns:svg=\\\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\\\" office:version=\\\"1.2\\\" "
        "office:mimetype=\\\"application/vnd.oasis.opendocument.text\\\"><office:body><office:text><text:p>Before"
        "<draw:frame draw:name=\\\"p\\\" text:anchor-type=\\\"as-char\\\" svg:width=\\\"3.528cm\\\" "
        "svg:height=\\\"1.764cm\\\"><draw:image><office:binary-data>' + data + '</office:binary-data></draw:image>"
        "</draw:frame>After</text:p></office:text></office:body></office:document>')\n";
    const std::string profile = "-env:UserInstallation=file://" + folder.path() + "/profile";
    const std::string command = "cd '" + folder.path() + "' && " + VORN_SYSTEM_PYTHON + " -c \"" + make +
                                "\" . && soffice " + profile +
                                " --headless --convert-to doc:'MS Word 97' pic.fodt > make.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << FileText(folder.path() + "/make.log");
    ASSERT_EQ(Open(folder.path() + "/pic.doc"), 1) << doc->resultCode;
    ConvertAll();
    const std::string read = PictureOfType(doc, 10);
    ASSERT_EQ(read.size(), kRectangleMetafile.size());
    EXPECT_EQ(read.substr(22), kRectangleMetafile.substr(22)) << "the metafile itself";
    EXPECT_EQ(read.substr(0, 6), kRectangleMetafile.substr(0, 6)) << "a placeable header";
    const double width = LittleEndian16(read, 10) - LittleEndian16(read, 6);
    const double height = LittleEndian16(read, 12) - LittleEndian16(read, 8);
    const double inch = static_cast<uint16_t>(LittleEndian16(read, 14));
    EXPECT_NEAR(width / inch * 2.54, 3.528, 0.01) << "cm wide";
    EXPECT_NEAR(height / inch * 2.54, 1.764, 0.01) << "cm high";
    uint16_t checksum = 0;
    for (size_t at = 0; at < 20; at += 2) {
        checksum ^= static_cast<uint16_t>(LittleEndian16(read, at));
    }
    EXPECT_EQ(static_cast<uint16_t>(LittleEndian16(read, 20)), checksum);

    const std::string path = folder.path() + "/saved.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;
    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    EXPECT_EQ(PictureOfType(doc, 10), read);
}

}  // namespace
