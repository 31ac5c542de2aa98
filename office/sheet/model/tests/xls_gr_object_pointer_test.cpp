// A drawing object under the pointer, scripted: hits within the tolerance, handles that
// resize, a body that moves and stops at the sheet's edge, proportions kept with Shift, a
// control's click, a creation released where it started; and the turning geometry the hits
// rely on.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_region.h"
#include "recording_object_host.h"
#include "sheetmodel/xls_sheet.h"

namespace {

using ObjectPointer = base_testing::EngineBase;

using RecordingObjectHost = object_pointer_testing::RecordingObjectHost;

struct Sheet {
    Sheet()
    {
        book.init(true);
        book.setNumSheets(1);
        sheet = book.getSheet(0);
    }
    xlsGRObject* Add(int type, int rotation = 0, int flips = 0)
    {
        auto* object = new xlsGRObject(sheet, type);
        object->setRotation(rotation);
        object->setFlipCode(flips);
        sheet->getObjList()->add(object);
        return object;
    }
    xlsBook book;
    xlsSheet* sheet = nullptr;
};

std::string Rect(const BRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(ObjectPointer, HitsTheFrameWithinTheTolerance)
{
    Sheet s;
    struct Row {
        int rotation, flips, width, height, x, y;
        bool edgeOnly, inside;
    } rows[] = {
        {0, 0, 100, 100, 50, 50, false, true},
        {0, 0, 100, 100, -3, 50, false, true},
        {0, 0, 100, 100, -4, 50, false, false},
        {0, 0, 100, 100, 102, 50, false, true},
        {0, 0, 100, 100, 103, 50, false, false},
        {0, 0, 100, 100, 50, 50, true, false},
        {0, 0, 100, 100, 50, 2, true, true},
        {0, 0, 100, 100, 97, 50, true, true},
        {0, 0, 100, 100, 96, 50, true, false},
        // Turned by 90 degrees the 100 x 50 frame stands upright about its centre.
        {90, 0, 100, 50, 40, 60, false, true},
        {0, 0, 100, 50, 40, 60, false, false},
        {90, 0, 100, 50, 5, 25, false, false},
    };
    for (const Row& row : rows) {
        xlsGRObject* object = s.Add(xlsGRObject::kRectangle, row.rotation, row.flips);
        EXPECT_EQ(object->hit(row.x, row.y, row.width, row.height, row.edgeOnly), row.inside)
            << row.rotation << " " << row.x << "," << row.y << " edge " << row.edgeOnly;
    }
}

TEST_F(ObjectPointer, HitsAnOvalInsideOrOnItsEdge)
{
    Sheet s;
    xlsGRObject* oval = s.Add(xlsGRObject::kOval);
    struct Row {
        int x, y;
        bool edgeOnly, inside;
    } rows[] = {
        {100, 50, false, true}, {5, 5, false, false},  {198, 50, false, true}, {201, 50, false, false},
        {100, 50, true, false}, {199, 50, true, true}, {100, 1, true, true},   {20, 10, false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(oval->hitOval(200, 100, row.x, row.y, row.edgeOnly), row.inside)
            << row.x << "," << row.y << " edge " << row.edgeOnly;
    }
}

TEST_F(ObjectPointer, LinesAndTheSideOfALine)
{
    EXPECT_TRUE(xlsGRObject::pointOnLine(0, 0, 100, 100, 52, 50));
    EXPECT_FALSE(xlsGRObject::pointOnLine(0, 0, 100, 100, 60, 50));
    const BPoint a(0, 0), b(100, 100);
    EXPECT_EQ(xlsGRObject::pointFromLine(a, b, 10, 50, 3), 1);
    EXPECT_EQ(xlsGRObject::pointFromLine(b, a, 50, 50, 3), 2);
    EXPECT_EQ(xlsGRObject::pointFromLine(a, b, 10, 102, 3), 1);  // the lower end extended
    EXPECT_EQ(xlsGRObject::pointFromLine(a, b, 110, 102, 3), 2);
    EXPECT_EQ(xlsGRObject::pointFromLine(a, b, 10, 104, 3), 0);
    EXPECT_EQ(xlsGRObject::pointFromLine(a, b, 10, -1, 3), 0);
    // Ends at the two ends of the range, where a file's free form can put them.
    EXPECT_TRUE(xlsGRObject::pointOnLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 50, 50));
    EXPECT_FALSE(xlsGRObject::pointOnLine(0, 0, INT_MAX, INT_MAX, 50, 10));
    EXPECT_TRUE(xlsGRObject::pointOnLine(INT_MAX, 0, INT_MAX, INT_MAX, INT_MAX, 5));
    const BPoint low(INT_MIN, INT_MIN), high(INT_MAX, INT_MAX);
    EXPECT_EQ(xlsGRObject::pointFromLine(low, high, 60, 50, 3), 2);
    EXPECT_EQ(xlsGRObject::pointFromLine(low, high, 40, 50, 3), 1);
    EXPECT_EQ(xlsGRObject::pointFromLine(low, high, 0, INT_MAX, 3), 1);
}

TEST_F(ObjectPointer, TurnsFlipsAndArcPoints)
{
    BPoint p(10, 0);
    xlsGRObject::rotatePoint(BPoint(0, 0), p, 90);  // clockwise on screen: right to below
    EXPECT_EQ(Rect(BRect(p.x, p.y, 0, 0)), "0,10,0,0");
    p = BPoint(7, 3);
    xlsGRObject::rotatePoint(BPoint(0, 0), p, 0);
    EXPECT_EQ(p.x, 7);
    Sheet s;
    xlsGRObject* both = s.Add(xlsGRObject::kRectangle, 0, 3);
    int x = 10, y = 20;
    both->changePointByRotateFlip(x, y, 100, 50, 0);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 30);
    BRect out;
    xlsGRObject::getRotateRect(BRect(0, 0, 100, 50), out, 90, true);
    EXPECT_EQ(Rect(out), "25,-25,75,75");
    xlsGRObject::getRotateRect(BRect(0, 0, 100, 50), out, 0, true);
    EXPECT_EQ(Rect(out), "0,0,100,50");
    BRect swapped(0, 0, 100, 50);
    xlsGRObject::swapWidthHeight(swapped);
    EXPECT_EQ(Rect(swapped), "25,-25,75,75");
    BPoint start, end;
    xlsGRObject::getArcPt(0, 0, 100, 100, 90, start, 180, &end);
    EXPECT_EQ(start.x, 50);
    EXPECT_EQ(start.y, 0);
    // The turn's 6.283184 falls just short of a full circle: 180 degrees stays a hair above
    // the middle, and the truncation shows it.
    EXPECT_EQ(end.x, 0);
    EXPECT_EQ(end.y, 49);
    BPoint flipped(30, 40);
    xlsGRObject::flipHor(BPoint(50, 50), flipped);
    xlsGRObject::flipVer(BPoint(50, 50), flipped);
    EXPECT_EQ(flipped.x, 70);
    EXPECT_EQ(flipped.y, 60);
}

TEST_F(ObjectPointer, HandlesSitOnTheCornersAndSetTheDrag)
{
    Sheet s;
    RecordingObjectHost host;
    xlsGRObject* object = s.Add(xlsGRObject::kRectangle);
    BRect box;
    object->getKnob(&host, 100, 50, 0, box);
    EXPECT_EQ(Rect(box), "-25,-25,26,26");
    struct Row {
        int x, y, knob, mode, cursor;
    } rows[] = {
        {-26, -26, 0, 0, 8},
        {126, -10, 1, 2, 1},
        {0, 76, 2, 5, 2},
        {100, 50, 3, 7, 7},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(object->hit(&host, 100, 50, row.x, row.y, true), 1) << row.x << "," << row.y;
        EXPECT_EQ(object->getActiveKnob(), row.knob);
        EXPECT_EQ(object->getDragMode(), row.mode);
        EXPECT_EQ(host.cursor, row.cursor);
    }
    // Without handles the body answers, with the move mode; just outside every box, nothing.
    EXPECT_EQ(object->hit(&host, 100, 50, 0, 0, false), 1);
    EXPECT_EQ(object->getDragMode(), xlsGRObject::kDragMove);
    EXPECT_EQ(object->hit(&host, 100, 50, -27, -10, true), 0);
    xlsRgn knobs;
    object->getKnobs(&host, knobs, 100, 50);
    BRect all;
    knobs.getRgnBox(all);
    EXPECT_EQ(Rect(all), "-25,-25,126,76");
}

// One scripted drag: press on the object's frame at (x, y) (handles first), moves, release.
struct Drag {
    const char* name;
    int pressX, pressY;
    std::vector<BPoint> moves;
    bool shift;
    const char* anchorAfter;
};

TEST_F(ObjectPointer, DraggingAHandleResizesAndTheBodyMoves)
{
    const Drag drags[] = {
        {"bottom-right handle", 200, 150, {{10, 5}, {30, 20}}, false, "100,100,230,170"},
        {"top-left handle", 100, 100, {{-20, -10}}, false, "80,90,200,150"},
        {"body", 150, 120, {{5, 5}, {40, -30}}, false, "140,70,239,119"},
        {"body stops at the sheet's end", 150, 120, {{20000, 0}}, false, "9901,100,10000,149"},
        {"body stops at the sheet's start", 150, 120, {{-500, -500}}, false, "0,0,99,49"},
        // 100 x 50 dragged 100 wider with Shift: it grows 50 taller as well.
        {"corner with Shift keeps the proportions", 200, 150, {{100, 10}}, true, "100,100,300,200"},
        // At the top-left corner the height grows upward: the correction takes the corner's side.
        {"top-left corner with Shift", 100, 100, {{-100, -10}}, true, "0,50,200,150"},
        {"a press without a move changes nothing", 150, 120, {{0, 0}}, false, "100,100,200,150"},
    };
    for (const Drag& d : drags) {
        Sheet s;
        RecordingObjectHost host;
        host.shift = d.shift;
        xlsGRObject* object = s.Add(xlsGRObject::kRectangle);
        const BRect frame = host.anchor;
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        object->hit(&host, w, h, d.pressX - frame.left, d.pressY - frame.top, true);
        host.shift = false;  // the press itself is not a Shift-click
        object->mouseDown(&host, frame, d.pressX, d.pressY);
        host.shift = d.shift;
        for (const BPoint& m : d.moves) {
            object->mouseMove(&host, m.x, m.y);
        }
        object->mouseUp(&host, d.moves.back().x, d.moves.back().y);
        EXPECT_EQ(Rect(host.anchor), d.anchorAfter) << d.name;
        EXPECT_FALSE(object->isTracking()) << d.name;
        // Every inverted frame drawn was erased again: frames come in pairs.
        size_t frames = 0;
        for (size_t at = host.log.find("[frame"); at != std::string::npos; at = host.log.find("[frame", at + 1)) {
            ++frames;
        }
        EXPECT_EQ(frames % 2, 0U) << d.name << ": " << host.log;
    }
}

TEST_F(ObjectPointer, MovesWithoutInvertedFeedbackFollowThePointer)
{
    Sheet s;
    RecordingObjectHost host;
    host.inverted = false;
    host.zoom = 200;
    xlsGRObject* object = s.Add(xlsGRObject::kRectangle);
    object->hit(&host, 100, 50, 50, 20, true);
    object->mouseDown(&host, host.anchor, 150, 120);
    object->mouseMove(&host, 10, 0);
    EXPECT_EQ(Rect(host.anchor), "110,100,209,149");
    EXPECT_EQ(host.log, "");
    EXPECT_EQ(object->getZoomlessWidth(), 50);  // 99 pixels at 200 %
    object->mouseUp(&host, 20, 0);
    EXPECT_EQ(Rect(host.anchor), "120,100,219,149");
}

TEST_F(ObjectPointer, ShiftPressesAddAndRemoveFromTheSelection)
{
    Sheet s;
    RecordingObjectHost host;
    xlsGRObject* a = s.Add(xlsGRObject::kRectangle);
    xlsGRObject* b = s.Add(xlsGRObject::kRectangle);
    a->mouseDown(&host, host.anchor, 150, 120);
    host.shift = true;
    b->hit(&host, 100, 50, 50, 20, true);
    b->mouseDown(&host, host.anchor, 150, 120);
    EXPECT_EQ(host.selected, (std::vector<xlsGRObject*>{a, b}));
    b->mouseDown(&host, host.anchor, 150, 120);  // pressed again off its handles
    a->hit(&host, 100, 50, 50, 20, true);
    a->mouseDown(&host, host.anchor, 150, 120);
    EXPECT_TRUE(host.selected.empty());
    EXPECT_EQ(host.cellSelections, 1);
    host.ctrl = true;
    host.shift = false;
    a->mouseDown(&host, host.anchor, 150, 120);
    a->hit(&host, 100, 50, 0, 0, true);  // on handle 0: stays selected
    a->mouseDown(&host, host.anchor, 100, 100);
    EXPECT_EQ(host.selected, (std::vector<xlsGRObject*>{a}));
}

TEST_F(ObjectPointer, AControlClicksOnlyWhenReleasedOverIt)
{
    Sheet s;
    RecordingObjectHost host;
    xlsGRObject* button = s.Add(xlsGRObject::kButton);
    const BRect frame(100, 100, 200, 150);
    button->clickDown(&host, frame, 150, 120);
    EXPECT_EQ(host.log, "");  // a control's feedback is not inverted in click mode
    button->clickUp(&host, 150, 120);
    EXPECT_EQ(host.clicked, button);
    EXPECT_FALSE(button->isClickMode());

    host.clicked = nullptr;
    xlsGRObject* box = s.Add(xlsGRObject::kRectangle);
    box->clickDown(&host, frame, 150, 120);
    EXPECT_EQ(host.log, "[solid 100,100,201,151 s4 w20]");
    box->clickMove(&host, 400, 400);  // off the object: the feedback goes
    EXPECT_EQ(host.log, "[solid 100,100,201,151 s4 w20][solid 100,100,201,151 s4 w20]");
    box->clickUp(&host, 400, 400);
    EXPECT_EQ(host.clicked, nullptr);
    EXPECT_FALSE(box->isClickMode());
}

TEST_F(ObjectPointer, ANewObjectIsDrawnOutOrDroppedAtTheOrigin)
{
    Sheet s;
    RecordingObjectHost host;
    xlsGRObject* button = s.Add(xlsGRObject::kButton);
    button->createDown(&host, 300, 200);
    EXPECT_TRUE(button->isCreating());
    EXPECT_EQ(host.creations, 1);
    BString expected = BString::fromLatin1("Button ");
    expected += BString::number(static_cast<int32_t>(button->getID()));
    EXPECT_EQ(button->getText(), expected);
    button->createUp(&host, 80, 40);
    EXPECT_FALSE(button->isCreating());
    EXPECT_EQ(Rect(host.anchor), "300,200,380,240");
    EXPECT_EQ(host.selected, (std::vector<xlsGRObject*>{button}));

    const int before = s.sheet->getObjList()->getCount();
    xlsGRObject* dropped = s.Add(xlsGRObject::kCheckBox);
    dropped->createDown(&host, 300, 200);
    dropped->createUp(&host, 0, 0);
    EXPECT_EQ(s.sheet->getObjList()->getCount(), before);

    xlsGRObject* chart = s.Add(xlsGRObject::kChart);
    EXPECT_EQ(chart->createNewChart(&host, 400, 200), 1);
    EXPECT_EQ(Rect(host.anchor), "100,50,300,150");
    EXPECT_EQ(s.Add(xlsGRObject::kRectangle)->createNewChart(&host, 400, 200), 0);

    // A window without a size would release the new chart where it was pressed, which takes
    // it out of the list and deletes it: it answers 0 before, and stays the caller's (once
    // it answered 1 over the deleted chart, which its caller then moved).
    const int charts = s.sheet->getObjList()->getCount();
    const int creations = host.creations;
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{1, 1}}) {
        xlsGRObject* unsized = s.Add(xlsGRObject::kChart);
        EXPECT_EQ(unsized->createNewChart(&host, width, height), 0) << width << " by " << height;
        EXPECT_FALSE(unsized->isCreating());
        EXPECT_EQ(s.sheet->getObjList()->getCount(), charts + 1);
        s.sheet->getObjList()->remove(unsized);
    }
    EXPECT_EQ(host.creations, creations) << "no creation started";
    EXPECT_EQ(s.Add(xlsGRObject::kChart)->createNewChart(&host, 2, 0), 1) << "released one pixel across";
}

}  // namespace
