// A freehand scribble drawn with the pointer: presses and drags join its chain, hovering only
// shows a rubber band, a press near the start closes it, a single point leaves nothing; the
// finished scribble is saved and read back, by us and by LibreOffice, with the vertices it
// was drawn with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "book_fixture.h"
#include "recording_object_host.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "writer_fixture.h"

namespace {

using Scribble = base_testing::EngineBase;
using object_pointer_testing::RecordingObjectHost;

struct Drawn {
    std::unique_ptr<xlsBook> book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    RecordingObjectHost host;
    xlsShapeScribble* scribble = nullptr;

    Drawn()
    {
        scribble = new xlsShapeScribble(sheet);
        sheet->getObjList()->add(scribble);
    }
    // A press at the point, then drags through each offset from it.
    int Stroke(BPoint press, const std::vector<BPoint>& drags)
    {
        const int closed = scribble->createDown(&host, press.x, press.y);
        for (const BPoint& d : drags) {
            scribble->createMove(&host, d.x, d.y);
        }
        return closed;
    }
    std::vector<BPoint> Points() const
    {
        std::vector<BPoint> out;
        const BPointArray& list = scribble->getPointList();
        for (uint32_t i = 0; i < list.count(); ++i) {
            out.push_back(list.point(i));
        }
        return out;
    }
};

std::string Text(const std::vector<BPoint>& points)
{
    std::string out;
    for (const BPoint& p : points) {
        out += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    }
    return out;
}

TEST_F(Scribble, DragsJoinTheChainAndHoversShowARubberBand)
{
    Drawn d;
    EXPECT_EQ(d.Stroke({100, 100}, {{0, 0}, {99, 0}, {99, 49}, {50, 20}}), 0);
    EXPECT_EQ(d.scribble->getChainCount(), 4) << "a move onto the last point is no point";
    // The chain's box (100..199, 100..149) onto the unit box; the last point inside it.
    EXPECT_EQ(Text(d.Points()), "0,0 990,0 990,980 500,400 ");
    EXPECT_EQ(d.host.anchor.left, 100);
    EXPECT_EQ(d.host.anchor.bottom, 149);
    d.host.pointerDown = false;
    d.scribble->createMove(&d.host, 0, 80);
    d.scribble->createMove(&d.host, 10, 80);
    EXPECT_EQ(d.scribble->getChainCount(), 4) << "hovering adds nothing";
    EXPECT_TRUE(d.scribble->isRubberBandShown());
    // Each rubber band is drawn, then drawn again (erased) before the next.
    EXPECT_NE(d.host.log.find("line 150,120-100,180;][frame line 150,120-100,180;line 150,120-110,180;"),
              std::string::npos)
        << d.host.log;
}

TEST_F(Scribble, APressNearTheStartClosesAndFinishesIt)
{
    struct Row {
        int dx, dy;
        bool closes;
    } rows[] = {{-3, -3, true}, {4, 4, true}, {0, 0, true}, {5, 0, false}, {0, -4, false}};
    for (const Row& row : rows) {
        Drawn d;
        d.Stroke({100, 100}, {{50, 0}, {50, 50}});
        EXPECT_EQ(d.scribble->createDown(&d.host, 100 + row.dx, 100 + row.dy), row.closes ? 1 : 0)
            << row.dx << "," << row.dy;
        EXPECT_EQ(d.scribble->isClosed(), row.closes);
        if (row.closes) {
            EXPECT_EQ(d.scribble->getChainCount(), 0);
            EXPECT_EQ(d.host.selected, (std::vector<xlsGRObject*>{d.scribble}));
        }
    }
}

TEST_F(Scribble, ASinglePointLeavesNothingOnTheSheetOrInTheSelection)
{
    Drawn d;
    const int before = d.sheet->getObjList()->getCount();
    d.Stroke({100, 100}, {});
    d.scribble->finishCreating(&d.host);  // deletes it
    EXPECT_EQ(d.sheet->getObjList()->getCount(), before - 1);
    EXPECT_TRUE(d.host.selected.empty()) << "the selection kept a deleted object";
}

TEST_F(Scribble, TheChainStopsAtItsLimitAndShowsTheRestAsARubberBand)
{
    Drawn d;
    d.scribble->createDown(&d.host, 0, 0);
    for (int i = 1; i <= xlsShapeScribble::kMaxChainPoints + 5; ++i) {
        d.scribble->createMove(&d.host, i % 2000, i / 2000);
    }
    EXPECT_EQ(d.scribble->getChainCount(), xlsShapeScribble::kMaxChainPoints);
    EXPECT_TRUE(d.scribble->isRubberBandShown());
}

TEST_F(Scribble, ReaderPointsOffTheSheetAreRefused)
{
    Drawn d;
    EXPECT_TRUE(d.scribble->setPoints({{0, 0}, {16384, 5}, {3, 16384}}, true));
    EXPECT_TRUE(d.scribble->isClosed());
    EXPECT_FALSE(d.scribble->setPoints({{0, 0}, {16385, 5}}, false));
    EXPECT_FALSE(d.scribble->setPoints({{-1, 0}, {5, 5}}, false));
    EXPECT_EQ(Text(d.Points()), "0,0 16384,5 3,16384 ") << "a refused list changes nothing";
    EXPECT_TRUE(d.scribble->isClosed());
}

TEST_F(Scribble, ADrawnScribbleIsSavedAndReadBackWithItsVertices)
{
    Drawn d;
    d.Stroke({200, 100}, {{40, 10}, {80, 60}, {30, 90}, {-20, 40}});
    d.scribble->createDown(&d.host, 201, 101);  // closes it
    d.scribble->getAnchor().set(1, 1, 6, 4);
    const std::vector<BPoint> drawn = d.Points();
    ASSERT_EQ(drawn.size(), 5u);
    const std::string file = biff_testing::ScratchFolder() + "/scribble.xls";
    ASSERT_EQ(writer_testing::Save(d.book.get(), 11, file).result, 1);

    writer_testing::Opened back(file);
    xlsGRIterator walk(back.sheet()->getObjList());
    const auto* shape = dynamic_cast<const xlsShape*>(walk.getObj());
    ASSERT_NE(shape, nullptr);
    const _tagFreeFormShapeAtts* geometry = shape->getTemplateGeometry();
    ASSERT_NE(geometry, nullptr);
    std::vector<BPoint> read;
    for (uint32_t i = 0; i < geometry->vertices.count(); ++i) {
        read.emplace_back(geometry->vertices[i].x, geometry->vertices[i].y);
    }
    EXPECT_EQ(Text(read), Text(drawn));
    EXPECT_EQ(geometry->width, 1000);
    EXPECT_EQ(geometry->height, 1000);

    // LibreOffice reads the same outline: a closed path through the drawn vertices.
    std::string path = "path 0 0 1000 1000";
    for (size_t i = 0; i < drawn.size(); ++i) {
        path += (i == 0 ? " M " : i == 1 ? " L " : " ") + std::to_string(drawn[i].x) + " " + std::to_string(drawn[i].y);
    }
    path += " Z N";
    const std::string folder = biff_testing::ScratchFolder() + "/drawn-scribble";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    const std::string judged = biff_testing::RunJudge("saved_objects_judge.py read " + folder + " " + file);
    EXPECT_NE(judged.find(path), std::string::npos) << judged;
}

}  // namespace

namespace {

// What the reader gives back hits where it was drawn before it is ever painted.
TEST_F(Scribble, AScribbleReadBackIsClosedAndHitsWhereItWasDrawn)
{
    Drawn d;
    d.Stroke({200, 100}, {{100, 0}, {100, 100}, {0, 100}});
    d.scribble->createDown(&d.host, 201, 101);  // closes it
    d.scribble->getBrush()->setPattern(1);
    d.scribble->getAnchor().set(1, 1, 6, 4);
    ASSERT_EQ(d.scribble->hit(&d.host, 100, 100, 50, 50, false), 1);
    const std::string path = biff_testing::ScratchFolder() + "/scribble-hit.xls";
    ASSERT_EQ(writer_testing::Save(d.book.get(), 11, path).result, 1);

    writer_testing::Opened back(path);
    xlsGRIterator walk(back.sheet()->getObjList());
    auto* read = dynamic_cast<xlsShapeScribble*>(walk.getObj());
    ASSERT_NE(read, nullptr) << "read back as another class";
    EXPECT_TRUE(read->hasVertexPoints());
    EXPECT_EQ(read->getBrush()->getPattern(), 1);
    EXPECT_EQ(read->hit(&d.host, 100, 100, 50, 50, false), 1) << "the filled inside";
    EXPECT_EQ(read->hit(&d.host, 100, 100, 150, 50, false), 0);
}

}  // namespace

namespace {

std::string TemplateVertices(const xlsGRObject* object);

// A drawn scribble, closed and filled or left open, clones as itself: its points, its closing
// and its vertices, so the clone hits where the scribble does before either is painted.
TEST_F(Scribble, ADrawnScribbleClonesAsItself)
{
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed and filled" : "open");
        Drawn d;
        d.Stroke({200, 100}, {{100, 0}, {100, 100}, {0, 100}});
        if (closed) {
            d.scribble->createDown(&d.host, 201, 101);
            d.scribble->getBrush()->setPattern(1);
        } else {
            d.scribble->finishCreating(&d.host);
        }
        d.scribble->getAnchor().set(1, 1, 6, 4);
        std::unique_ptr<xlsGRObject> made(d.scribble->clone(d.sheet, nullptr));
        auto* copy = dynamic_cast<xlsShapeScribble*>(made.get());
        ASSERT_NE(copy, nullptr) << "cloned as another class";
        std::vector<BPoint> points;
        for (uint32_t i = 0; i < copy->getPointList().count(); ++i) {
            points.push_back(copy->getPointList().point(i));
        }
        EXPECT_EQ(Text(points), Text(d.Points()));
        EXPECT_EQ(copy->isClosed(), closed);
        EXPECT_TRUE(copy->hasVertexPoints());
        EXPECT_EQ(TemplateVertices(copy), TemplateVertices(d.scribble));
        for (const BPoint at : {BPoint(50, 50), BPoint(150, 50), BPoint(99, 0), BPoint(0, 50)}) {
            EXPECT_EQ(copy->hit(&d.host, 100, 100, at.x, at.y, false),
                      d.scribble->hit(&d.host, 100, 100, at.x, at.y, false))
                << at.x << "," << at.y;
        }
        EXPECT_EQ(copy->hit(&d.host, 100, 100, 50, 0, false), 1) << "on its first segment";
        if (closed) {
            EXPECT_EQ(copy->hit(&d.host, 100, 100, 50, 50, false), 1) << "the filled inside";
        }
    }
}

}  // namespace

namespace {

std::string TemplateVertices(const xlsGRObject* object)
{
    const auto* shape = dynamic_cast<const xlsShape*>(object);
    const _tagFreeFormShapeAtts* geometry = shape != nullptr ? shape->getTemplateGeometry() : nullptr;
    std::string out;
    for (uint32_t i = 0; geometry != nullptr && i < geometry->vertices.count(); ++i) {
        out += std::to_string(geometry->vertices[i].x) + "," + std::to_string(geometry->vertices[i].y) + " ";
    }
    return out;
}

// A free form read from a file, shown once (its outline built for the screen), then saved
// again keeps its vertices.
TEST_F(Scribble, AFreeFormShownAfterReadingIsSavedWithItsVertices)
{
    Drawn d;
    d.Stroke({200, 100}, {{40, 10}, {80, 60}, {30, 90}, {-20, 40}});
    d.scribble->createDown(&d.host, 201, 101);
    d.scribble->getAnchor().set(1, 1, 6, 4);
    const std::string first = biff_testing::ScratchFolder() + "/scribble-first.xls";
    ASSERT_EQ(writer_testing::Save(d.book.get(), 11, first).result, 1);
    writer_testing::Opened back(first);
    xlsGRIterator walk(back.sheet()->getObjList());
    auto* read = dynamic_cast<xlsShape*>(walk.getObj());
    ASSERT_NE(read, nullptr);
    const std::string before = TemplateVertices(read);
    ASSERT_FALSE(before.empty());
    read->makeUnitShape(BRect(0, 0, 2000, 1500));  // what its first paint does
    const std::string second = biff_testing::ScratchFolder() + "/scribble-second.xls";
    ASSERT_EQ(writer_testing::Save(back.book.get(), 11, second).result, 1);
    writer_testing::Opened again(second);
    xlsGRIterator walkAgain(again.sheet()->getObjList());
    EXPECT_EQ(TemplateVertices(walkAgain.getObj()), before);
}

}  // namespace
