// Anchored drawings: LibreOffice's document of shapes and pictures (the drawing records'
// tests make it), its anchors read by olefile, and the frames the reader gives them.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "word97_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace word97_testing {
namespace {

// The shapes of the document by id: the kind each draws as (a group: none yet), and
// whether it is a picture.
struct ExpectedShape {
    int32_t spid;
    int kind;
    bool picture;
};
constexpr ExpectedShape kDrawnShapes[] = {
    {1026, CFrame::kRect, false},    {1027, CFrame::kEllipse, false}, {1028, CFrame::kLine, false},
    {1034, CFrame::kTextBox, false}, {1035, CFrame::kRect, true},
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
    EXPECT_EQ(frames[0]->m_nType, CFrame::kEllipse);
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
