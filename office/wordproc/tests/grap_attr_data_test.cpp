// The object-format summary: set on each kind of frame and read back, only changed settings
// written, arrows, shadows, the picture fill turning frames into image frames and back, and
// the summaries' comparison and copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base_fixture.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/grap_attr_data.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

class GrapAttrData : public WordDoc {
protected:
    CFrame* Frame(int kind, CDrawObj* object = nullptr)
    {
        CFrame* f = ListedFrame(kind, BRect(1000, 1000, 3000, 2000));
        if (object != nullptr) {
            f->setDrawObj(object);
        }
        return f;
    }

    // A 4 x 4 picture file written by Pillow.
    std::string Picture(const char* name)
    {
        const std::string path = std::string("/tmp/grap-attr-") + name + "-" + std::to_string(getpid()) + ".png";
        wordproc_testing::RunPython("from PIL import Image\nImage.new('RGB', (4, 4), (200, 10, 10)).save('" + path +
                                    "')\n");
        return path;
    }

    static CGrapAttrData Settings()
    {
        CGrapAttrData d;
        d.m_nLineWidth = 45;
        d.m_nLineColor = 0x00123456;
        d.m_nLineDash = 4 | 2 << 8;
        d.m_nFillType = 2;
        d.m_nFillForeColor = 0x000000FF;
        d.m_nFillBackColor = 0x0000FF00;
        d.m_nFillPattern = 7;
        d.m_nGradientStyle = 3;
        d.m_nShadowColor = 0x00808080;
        d.m_nShadowDirection = 3;
        return d;
    }
};

void ExpectLineFillShadowEqual(const CGrapAttrData& got, const CGrapAttrData& want)
{
    EXPECT_EQ(got.m_nLineWidth, want.m_nLineWidth);
    EXPECT_EQ(got.m_nLineColor, want.m_nLineColor);
    EXPECT_EQ(got.m_nLineDash, want.m_nLineDash);
    EXPECT_EQ(got.m_nFillType, want.m_nFillType);
    EXPECT_EQ(got.m_nFillForeColor, want.m_nFillForeColor);
    EXPECT_EQ(got.m_nFillBackColor, want.m_nFillBackColor);
    EXPECT_EQ(got.m_nFillPattern, want.m_nFillPattern);
    EXPECT_EQ(got.m_nGradientStyle, want.m_nGradientStyle);
    EXPECT_EQ(got.m_nShadowColor, want.m_nShadowColor);
    EXPECT_EQ(got.m_nShadowDirection, want.m_nShadowDirection);
}

// Every kind of frame the dialog edits takes the line, fill and shadow and shows them back;
// a text box or table without a shape gets a rectangle shape to carry them.
TEST_F(GrapAttrData, SettingsReadBackOnEveryKind)
{
    const struct {
        const char* name;
        int kind;
        CDrawObj* (*make)();
        int straight;
        int noArrows;
    } rows[] = {
        {"line", CFrame::kLine, [] { return static_cast<CDrawObj*>(new CDrawLine()); }, 1, 0},
        {"box", CFrame::kRect, [] { return static_cast<CDrawObj*>(new CDrawRoundRect()); }, 0, 1},
        {"box without object", CFrame::kRect, [] { return static_cast<CDrawObj*>(nullptr); }, 0, 1},
        {"ellipse", CFrame::kEllipse, [] { return static_cast<CDrawObj*>(new CDrawEllipse()); }, 0, 1},
        {"polyline", CFrame::kPoly, [] { return static_cast<CDrawObj*>(new CDrawPoly()); }, 0, 0},
        {"arc", CFrame::kArc, [] { return static_cast<CDrawObj*>(new CDrawArc()); }, 0, 0},
        {"pie", CFrame::kPie, [] { return static_cast<CDrawObj*>(new CDrawPie()); }, 0, 1},
        {"text box", CFrame::kTextBox, [] { return static_cast<CDrawObj*>(nullptr); }, 0, 1},
        {"table", CFrame::kTable, [] { return static_cast<CDrawObj*>(nullptr); }, 0, 1},
    };
    CGrapAttrData want = Settings();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFrame* f = Frame(row.kind, row.make());
        ASSERT_EQ(want.setDataToFrame(f, nullptr), f);
        CGrapAttrData got;
        got.getDataFromFrame(f);
        ExpectLineFillShadowEqual(got, want);
        EXPECT_EQ(got.m_ptShadowOffset.x, 100);
        EXPECT_EQ(got.m_ptShadowOffset.y, -100);
        EXPECT_EQ(got.m_bStraightLine, row.straight);
        EXPECT_EQ(got.m_bNoArrow, row.noArrows);
        // Read back whole, only the flags and the offset the direction gave differ.
        CGrapAttrData shown = want;
        shown.m_ptShadowOffset = got.m_ptShadowOffset;
        EXPECT_TRUE(got.isEqual(&shown));
    }
}

// Only what the dialog changed is written: settings equal to the summary before stay as the
// frame has them (one of several selected frames may differ); a shadow that is not drawn
// shows nothing; a table whose new fill is none gets no shape; a shape of no preset is
// replaced by a rectangle that takes the settings.
TEST_F(GrapAttrData, UnchangedSettingsAndTargetsByKind)
{
    CFrame* line = Frame(CFrame::kLine, new CDrawLine());
    CGrapAttrData before;
    before.getDataFromFrame(line);
    CPenObj& pen = line->getDrawObj()->m_Pen;
    pen.m_nColor = 0x00ABCDEF;
    pen.m_nLineKind = 3;
    pen.m_nLineStyle = 1;
    CGrapAttrData d = before;
    d.m_nLineWidth = 60;
    ASSERT_EQ(d.setDataToFrame(line, &before), line);
    EXPECT_EQ(pen.m_nWidth, 60);
    EXPECT_EQ(pen.m_nColor, 0x00ABCDEFu) << "colour unchanged in the dialog";
    EXPECT_EQ(pen.m_nLineKind, 3);
    EXPECT_EQ(pen.m_nLineStyle, 1);

    // A shadow object of no type is not a shadow.
    CFrame* undrawn = Frame(CFrame::kEllipse, new CDrawEllipse());
    CShadowObj* shadow = undrawn->getDrawObj()->getShadow();
    ASSERT_NE(shadow, nullptr);
    shadow->m_nShadowType = CShadowObj::kShadowNone;
    shadow->m_ptOffset = {100, 100};
    shadow->m_nForeColor = 0x00222222;
    CGrapAttrData shown;
    shown.getDataFromFrame(undrawn);
    EXPECT_EQ(shown.m_nShadowDirection, 0);
    EXPECT_EQ(shown.m_nShadowColor, 0xFFFFFFFFu);

    CFrame* table = Frame(CFrame::kTable);
    CGrapAttrData none;
    none.getDataFromFrame(table);
    CGrapAttrData lined = none;
    lined.m_nLineWidth = 30;
    lined.m_nFillType = 0;
    lined.setDataToFrame(table, &none);
    EXPECT_EQ(table->getTemplate(), nullptr) << "no fill, no shape";

    CFrame* box = Frame(CFrame::kTextBox);
    CShape* blank = CShape::createShape(1, box->m_rcFrame, false, false);
    ASSERT_NE(blank, nullptr);
    blank->shapeType = -1;
    box->setShape(blank);
    CGrapAttrData want = Settings();
    want.setDataToFrame(box, nullptr);
    auto* shape = dynamic_cast<CShape*>(box->getTemplate());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shapeType, 1);
    CGrapAttrData got;
    got.getDataFromFrame(box);
    ExpectLineFillShadowEqual(got, want);
}

// Arrow heads on a line: a new head without a size gets size 9, a size already on the pen is
// kept, and a size the summary gives (the shape form's 5) is the one the pen takes; a closed
// polygon has none; a line-like shape takes the summary's sizes as they are.
TEST_F(GrapAttrData, ArrowHeads)
{
    struct Ends {
        int32_t startType, startSize, endType, endSize;
    };
    const struct Row {
        const char* what;
        Ends pen, summary, expected;
    } rows[] = {
        {"a new end head, no size", {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 2, 9}},
        {"a new end head of size 5", {0, 0, 0, 0}, {0, 0, 2, 5}, {0, 0, 2, 5}},
        {"a new start head keeps the pen's size", {0, 3, 0, 0}, {1, 3, 0, 0}, {1, 3, 0, 0}},
        {"size 5 over the default", {0, 0, 1, 9}, {0, 0, 1, 5}, {0, 0, 1, 5}},
        {"both heads of size 5", {0, 0, 0, 0}, {1, 5, 3, 5}, {1, 5, 3, 5}},
        {"the head moves to the other end", {1, 5, 0, 5}, {0, 5, 3, 5}, {0, 5, 3, 5}},
        {"a head taken off keeps the size", {1, 5, 3, 5}, {0, 5, 3, 5}, {0, 5, 3, 5}},
    };
    for (const Row& row : rows) {
        CFrame* line = Frame(CFrame::kLine, new CDrawLine());
        CPenObj& pen = line->getDrawObj()->m_Pen;
        if (row.pen.startType != 0 || row.pen.endType != 0) {
            pen.setArrowType(row.pen.startType, row.pen.endType);
        }
        if (row.pen.startSize != 0 || row.pen.endSize != 0) {
            pen.setStartArrowSizeIndex(row.pen.startSize);
            pen.setEndArrowSizeIndex(row.pen.endSize);
        }
        CGrapAttrData before;
        before.getDataFromFrame(line);
        CGrapAttrData d = before;
        d.m_nStartArrowType = row.summary.startType;
        d.m_nStartArrowSize = row.summary.startSize;
        d.m_nEndArrowType = row.summary.endType;
        d.m_nEndArrowSize = row.summary.endSize;
        ASSERT_EQ(d.setDataToFrame(line, &before), line) << row.what;
        const Ends got{pen.getStartArrowType(), pen.getStartArrowSizeIndex(), pen.getEndArrowType(),
                       pen.getEndArrowSizeIndex()};
        EXPECT_EQ(std::vector<int32_t>({got.startType, got.startSize, got.endType, got.endSize}),
                  std::vector<int32_t>(
                      {row.expected.startType, row.expected.startSize, row.expected.endType, row.expected.endSize}))
            << row.what;
    }

    auto* closedPoly = new CDrawPoly();
    closedPoly->m_bClosed = 1;
    CFrame* polygon = Frame(CFrame::kPoly, closedPoly);
    CGrapAttrData read;
    read.getDataFromFrame(polygon);
    EXPECT_EQ(read.m_bNoArrow, 1);

    CFrame* box = Frame(CFrame::kTextBox);
    box->setShape(CShape::createShape(20, box->m_rcFrame, false, false));
    ASSERT_NE(box->getTemplate(), nullptr);
    CGrapAttrData before;
    before.getDataFromFrame(box);
    EXPECT_EQ(before.m_bNoArrow, 0);
    CGrapAttrData d = before;
    d.m_nStartArrowType = 3;
    d.m_nStartArrowSize = 4;
    d.m_nEndArrowSize = 6;
    d.setDataToFrame(box, &before);
    EXPECT_EQ(box->getTemplate()->m_Pen.getStartArrowType(), 3);
    EXPECT_EQ(box->getTemplate()->m_Pen.getStartArrowSizeIndex(), 4);
    EXPECT_EQ(box->getTemplate()->m_Pen.getEndArrowSizeIndex(), 6);
}

// Shadows: a direction gives the default offset of that direction and a shadow that draws;
// direction 0 removes the shadow object.
TEST_F(GrapAttrData, ShadowDirection)
{
    CFrame* f = Frame(CFrame::kEllipse, new CDrawEllipse());
    CGrapAttrData before;
    before.getDataFromFrame(f);
    CGrapAttrData d = before;
    d.m_nShadowDirection = 2;
    d.m_nShadowColor = 0x00404040;
    d.setDataToFrame(f, &before);
    ASSERT_NE(f->getDrawObj()->m_pShadow, nullptr);
    EXPECT_TRUE(f->getDrawObj()->hasShadow());
    EXPECT_EQ(f->getDrawObj()->m_pShadow->m_ptOffset.x, -100);
    EXPECT_EQ(f->getDrawObj()->m_pShadow->m_ptOffset.y, 100);
    before.getDataFromFrame(f);
    EXPECT_EQ(before.m_nShadowDirection, 2);
    EXPECT_EQ(before.m_nShadowColor, 0x00404040u);
    d = before;
    d.m_nShadowDirection = 0;
    d.setDataToFrame(f, &before);
    EXPECT_EQ(f->getDrawObj()->m_pShadow, nullptr);
}

// A summary equal to the one before, or a group, changes nothing: no object is made.
TEST_F(GrapAttrData, UnchangedSummaryAndGroupsLeaveTheFrame)
{
    CFrame* box = Frame(CFrame::kTextBox);
    CGrapAttrData same;
    same.getDataFromFrame(box);
    EXPECT_EQ(same.setDataToFrame(box, nullptr), box);
    EXPECT_EQ(box->getTemplate(), nullptr);

    CFrame* group = Frame(CFrame::kGroup);
    group->m_pContent = new CFrameList();
    CGrapAttrData read;
    read.getDataFromFrame(group);
    EXPECT_EQ(read.m_nLineColor, 0xFFFFFFFFu) << "a group shows nothing";
    EXPECT_EQ(Settings().setDataToFrame(group, nullptr), group);
    EXPECT_EQ(group->getTemplate(), nullptr);
    EXPECT_EQ(group->m_pFrameList, &doc->frameList);
}

// Fill kind 4 with a picture turns a text box into an image frame in its place (same id,
// same text); fill kind 1 turns it back into a plain frame and gives its pictures back.
TEST_F(GrapAttrData, PictureFillConvertsTheFrame)
{
    CFrame* box = Frame(CFrame::kTextBox);
    const int32_t id = box->m_nID;
    CLineList* lines = box->getLineList();
    ASSERT_NE(lines, nullptr);
    const std::string path = Picture("fill");
    CGrapAttrData before;
    before.getDataFromFrame(box);
    CGrapAttrData d = before;
    d.m_nFillType = 4;
    d.m_strImageName = BString(path.c_str());
    d.m_bTiled = 1;
    CFrame* image = d.setDataToFrame(box, &before);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image, box);
    EXPECT_TRUE(image->isPictureFrame());
    EXPECT_EQ(image->m_nID, id);
    EXPECT_EQ(image->getLineList(), lines);
    EXPECT_EQ(lines->m_pFrame, image);
    EXPECT_EQ(doc->frameList.getFrame(static_cast<uint16_t>(id)), image);
    EXPECT_EQ(doc->frameList.count(), 1);
    EXPECT_EQ(doc->imageArray.count(), 2u) << "stored and decoded pictures";
    CGrapAttrData shown;
    shown.getDataFromFrame(image);
    EXPECT_EQ(shown.m_nFillType, 4);
    EXPECT_EQ(shown.m_bTiled, 1);
    EXPECT_TRUE(shown.m_strImageName == BString(path.c_str()));
    EXPECT_NE(shown.m_pDispImage, nullptr);
    // The same fill kind with tiling off: the picture stays and stops tiling.
    CGrapAttrData untiled = shown;
    untiled.m_bTiled = 0;
    ASSERT_EQ(untiled.setDataToFrame(image, &shown), image);
    EXPECT_EQ(static_cast<CImageObject*>(image)->m_nImageFlags & CImageObject::kTiled, 0u);
    shown.getDataFromFrame(image);
    EXPECT_EQ(shown.m_bTiled, 0);

    CGrapAttrData solid = shown;
    solid.m_nFillType = 1;
    CFrame* plain = solid.setDataToFrame(image, &shown);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isPictureFrame());
    EXPECT_EQ(plain->m_nID, id);
    EXPECT_EQ(plain->getLineList(), lines);
    EXPECT_EQ(doc->frameList.getFrame(static_cast<uint16_t>(id)), plain);
    EXPECT_EQ(doc->imageArray.count(), 0u) << "the image frame's pictures were given back";
    std::remove(path.c_str());
}

// A picture that cannot be read leaves the frame where and what it was.
TEST_F(GrapAttrData, MissingPictureKeepsTheFrame)
{
    CFrame* box = Frame(CFrame::kTextBox);
    CGrapAttrData before;
    before.getDataFromFrame(box);
    CGrapAttrData d = before;
    d.m_nFillType = 4;
    d.m_strImageName = BString("/tmp/no-such-picture.png");
    EXPECT_EQ(d.setDataToFrame(box, &before), nullptr);
    EXPECT_EQ(doc->frameList.getFirst(), box);
    EXPECT_FALSE(box->isPictureFrame());
    EXPECT_NE(box->getLineList(), nullptr);
    EXPECT_EQ(doc->imageArray.count(), 0u);
}

// Memory refused at each step of turning an image frame back into a plain frame: the image
// frame stays in its list with its text and pictures, or the plain frame took its place and
// the pictures went; nothing leaks. (Decoding the picture on the way in reports the image
// library's own error codes, so the sweep starts from a made image frame.)
TEST_F(GrapAttrData, RefusedPlainConversion)
{
    const std::string path = Picture("sweep");
    CFrame* image = nullptr;
    CFrame* result = nullptr;
    CGrapAttrData before;
    CGrapAttrData d;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        CFrame* box = Frame(CFrame::kTextBox);
        box->setShape(CShape::createShape(1, box->m_rcFrame, false, false));
        CGrapAttrData plain;
        plain.getDataFromFrame(box);
        CGrapAttrData picture = plain;
        picture.m_nFillType = 4;
        picture.m_strImageName = BString(path.c_str());
        image = picture.setDataToFrame(box, &plain);
        ASSERT_NE(image, nullptr);
        before.getDataFromFrame(image);
        d = before;
        d.m_nFillType = 1;
    };
    sweep.operation = [&] { result = d.setDataToFrame(image, &before); };
    sweep.check = [&] {
        ASSERT_EQ(doc->frameList.count(), 1);
        CFrame* listed = doc->frameList.getFirst();
        ASSERT_NE(listed->getLineList(), nullptr);
        EXPECT_EQ(listed->getLineList()->m_pFrame, listed);
        if (result == nullptr) {
            EXPECT_EQ(listed, image);
            EXPECT_TRUE(listed->isPictureFrame());
            EXPECT_EQ(doc->imageArray.count(), 2u);
        } else {
            EXPECT_EQ(listed, result);
            EXPECT_FALSE(listed->isPictureFrame());
            EXPECT_EQ(doc->imageArray.count(), 0u);
        }
    };
    sweep.release = [&] {
        doc->frameList.removeAll();
        doc->imageArray.RemoveAll();
        // The name's string record (and the 8-bit copy a file open caches on it) goes too.
        d = CGrapAttrData();
        before = CGrapAttrData();
    };
    // A first whole run grows the document's lasting tables, which the sweep would
    // otherwise count against its first run.
    sweep.prepare();
    sweep.operation();
    sweep.release();
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    std::remove(path.c_str());
}

// Memory refused at each step of writing settings that need a new object (a text box's or
// table's rectangle shape, a box's drawing object, a shadow): a frame given back carries
// every setting; a refusal gives null and the frame stays listed; nothing leaks.
TEST_F(GrapAttrData, RefusedObjectsAreReported)
{
    const struct {
        const char* name;
        int kind;
        bool withObject;
    } rows[] = {
        {"text box", CFrame::kTextBox, false},
        {"table", CFrame::kTable, false},
        {"box without object", CFrame::kRect, false},
        {"ellipse's shadow", CFrame::kEllipse, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFrame* f = nullptr;
        CFrame* result = nullptr;
        CGrapAttrData want = Settings();
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { f = Frame(row.kind, row.withObject ? new CDrawEllipse() : nullptr); };
        sweep.operation = [&] { result = want.setDataToFrame(f, nullptr); };
        sweep.check = [&] {
            ASSERT_EQ(doc->frameList.getFirst(), f);
            if (result != nullptr) {
                CGrapAttrData got;
                got.getDataFromFrame(f);
                ExpectLineFillShadowEqual(got, want);
            }
        };
        sweep.release = [&] { doc->frameList.removeAll(); };
        sweep.prepare();
        sweep.operation();
        sweep.release();
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

TEST_F(GrapAttrData, ComparisonAndCopies)
{
    CGrapAttrData a = Settings();
    CGrapAttrData b = Settings();
    EXPECT_FALSE(a.isEqual(nullptr));
    // No frame or no other summary: nothing read, written or copied.
    a.getDataFromFrame(nullptr);
    a.setData(nullptr);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_EQ(a.setDataToFrame(nullptr, &b), nullptr);
    b.m_nStartArrowSize = 1;
    EXPECT_FALSE(a.isEqual(&b)) << "start arrow size";
    b = Settings();
    b.m_strImageName = BString("x.png");
    EXPECT_FALSE(a.isEqual(&b)) << "picture name";
    b = Settings();
    b.m_bNoArrow = 1;
    b.m_bStraightLine = 1;
    b.m_pDispImage = reinterpret_cast<CFennikImage*>(&b);
    EXPECT_TRUE(a.isEqual(&b)) << "flags and picture are not compared";

    // setData: everything but the picture; the name only when the other has one.
    CGrapAttrData target;
    target.m_strImageName = BString("kept.png");
    target.m_pDispImage = reinterpret_cast<CFennikImage*>(&target);
    target.setData(&b);
    EXPECT_TRUE(target.isEqual(&b) == false) << "the name was kept";
    EXPECT_TRUE(target.m_strImageName == BString("kept.png"));
    EXPECT_EQ(target.m_pDispImage, reinterpret_cast<CFennikImage*>(&target));
    EXPECT_EQ(target.m_nFillPattern, 7);
    EXPECT_EQ(target.m_bNoArrow, 1);
    b.m_strImageName = BString("new.png");
    target.setData(&b);
    EXPECT_TRUE(target.m_strImageName == BString("new.png"));

    std::unique_ptr<CGrapAttrData> copy(b.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEqual(&b));
    EXPECT_EQ(copy->m_pDispImage, b.m_pDispImage);
    EXPECT_EQ(copy->m_bStraightLine, 1);
}

}  // namespace
