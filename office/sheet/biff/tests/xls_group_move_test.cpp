// A group on the sheet moved by the pointer, resized by its handle and restacked: its members
// at every depth go with it (anchors and frames), an undo and a redo take them back and
// forth, the list keeps them right behind their group, and a save holds them where they
// went, for our reader and for LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "tools_common/run_command.h"
#include "sheet_window_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape_group.h"
#include "sheetview/xls_ss_object_host.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_undo.h"
#include "writer_fixture.h"

namespace {

using view_testing::kMove;
using view_testing::kPress;
using view_testing::kRelease;
using Box = std::array<int32_t, 4>;

struct History : xlsUndoableEditListener {
    bool wantsUndoableEdit() override { return true; }
    void undoableEditHappened(xlsUndoableEdit* edit) override { manager.addEdit(new xlsWndUndoableEdit(edit)); }
    xlsSUndoManager* getUndoManager() override { return &manager; }
    xlsWndUndoManager manager;
};

// An outer group (B4:E10) of an inner group (C4:E7, an oval over C4:D5 and a box over
// D6:E7) and a rectangle (B9:C10), the sheet listing each group before its members; each
// group spans its members, as a file's do; cells of 64 by 20 pixels.
class GroupMoves : public view_testing::SheetWindow {
protected:
    void SetUp() override
    {
        SheetWindow::SetUp();
        outer = Put(new xlsShapeGroup(sheet), 3, 1, 10, 5);
        inner = Put(new xlsShapeGroup(sheet), 3, 2, 7, 5);
        oval = Put(new xlsShapeEllipse(sheet), 3, 2, 5, 4);
        box = Put(new xlsShapeRectangle(sheet), 5, 3, 7, 5);
        alone = Put(new xlsShapeRectangle(sheet), 8, 1, 10, 3);
        inner->addChild(oval);
        inner->addChild(box);
        outer->addChild(inner);
        outer->addChild(alone);
        controller->addUndoableEditListener(history.get());
        cells->invalidateObjects();
        Window()->paint(device);
    }
    // The steps hold the book's objects: they go before the book.
    void TearDown() override
    {
        history.reset();
        SheetWindow::TearDown();
    }
    template <class T>
    T* Put(T* object, int row1, int col1, int row2, int col2)
    {
        object->getAnchor().set(row1, col1, row2, col2);
        object->setBook(book.get());
        sheet->getObjList()->add(object);
        return object;
    }
    Box At(const xlsGRObject* object)
    {
        Box box{};
        sheet->rangeToPos(object->getAnchor(), box.data(), sheet->isAbsoluteAnchors());
        return box;
    }
    std::vector<Box> Places()
    {
        std::vector<Box> places;
        for (xlsGRObject* o : All()) {
            places.push_back(At(o));
        }
        return places;
    }
    std::vector<xlsGRObject*> All() { return {outer, inner, oval, box, alone}; }
    std::vector<xlsGRObject*> Order()
    {
        std::vector<xlsGRObject*> order;
        for (xlsGRObject* o = sheet->getObjList()->getFirstObj(); o != nullptr; o = o->getNextObject()) {
            order.push_back(o);
        }
        return order;
    }
    // A drag from the middle of cell (row, col) by (dx, dy) pixels.
    void Drag(int row, int col, int dx, int dy)
    {
        cells->invalidateObjects();  // as the view lays out again after an undo
        Window()->paint(device);
        Pointer(kPress, X(col), Y(row));
        Pointer(kMove, X(col) + dx, Y(row) + dy);
        Pointer(kRelease, X(col) + dx, Y(row) + dy);
        cells->invalidateObjects();
        Window()->paint(device);
    }

    std::unique_ptr<History> history = std::make_unique<History>();
    xlsShapeGroup* outer = nullptr;
    xlsShapeGroup* inner = nullptr;
    xlsGRObject* oval = nullptr;
    xlsGRObject* box = nullptr;
    xlsGRObject* alone = nullptr;
};

Box Shifted(Box b, int dx, int dy) { return {b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy}; }

// Per object the anchor line LibreOffice gives a group's member, in drawing order.
std::vector<std::vector<int>> MemberAnchors(const std::string& judged)
{
    std::vector<std::vector<int>> anchors;
    std::istringstream lines(judged);
    bool member = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  anchor ", 0) == 0) {
            if (member) {
                std::istringstream numbers(line.substr(9));
                std::vector<int> anchor(8);
                for (int& n : anchor) {
                    numbers >> n;
                }
                anchors.push_back(anchor);
            }
        } else {
            member = line.rfind("member ", 0) == 0;
        }
    }
    return anchors;
}

}  // namespace

// A group dragged by its own body (where no member lies) takes every member at every depth
// the same way, the frame a layout set as well; an inner group takes only its own; the move
// is undone and redone as one step, members and all.
TEST_F(GroupMoves, ADraggedGroupTakesEveryMemberAtEveryDepthAndUndoBringsThemBack)
{
    struct Row {
        const char* what;
        int row, col;             // a cell of the group no member covers
        std::vector<bool> moves;  // outer, inner, oval, box, alone
    };
    for (const Row& row : {Row{"the outer group", 3, 1, {true, true, true, true, true}},
                           Row{"the inner group", 3, 4, {false, true, true, true, false}}}) {
        SCOPED_TRACE(row.what);
        const std::vector<Box> before = Places();
        int32_t edges[4] = {};
        sheet->rangeToPos(box->getAnchor(), edges, false);
        const BRect framed(edges[0], edges[1], edges[2], edges[3]);
        box->setFrame(framed);
        Drag(row.row, row.col, 64, 20);
        const std::vector<Box> after = Places();
        // The group dragged goes where the pointer took it, to the pixel of the anchor's
        // rounding; its members at every depth exactly as far.
        const size_t dragged = row.moves[0] ? 0 : 1;
        const int dx = after[dragged][0] - before[dragged][0];
        const int dy = after[dragged][1] - before[dragged][1];
        EXPECT_NEAR(dx, 64, 1);
        EXPECT_NEAR(dy, 20, 1);
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE("object " + std::to_string(i));
            EXPECT_EQ(after[i], row.moves[i] ? Shifted(before[i], dx, dy) : before[i]);
        }
        const BRect& frame = box->getFrame();
        EXPECT_EQ(frame.left, framed.left + dx) << "the frame moves with the anchor";
        EXPECT_EQ(frame.bottom, framed.bottom + dy);
        ASSERT_TRUE(history->manager.undo());
        EXPECT_EQ(Places(), before) << "undone, members and all, as one step";
        ASSERT_TRUE(history->manager.redo());
        EXPECT_EQ(Places(), after) << "redone";
        ASSERT_TRUE(history->manager.undo());
        EXPECT_EQ(Places(), before);
        EXPECT_EQ(Order(), (std::vector<xlsGRObject*>{outer, inner, oval, box, alone}));
        box->setFrame(BRect(0, 0, 0, 0));
    }
}

// A group made wider by its bottom-right handle scales its members across from its old box
// into its new one; their heights stay.
TEST_F(GroupMoves, AGroupResizedScalesItsMembersIntoItsNewBox)
{
    Drag(3, 1, 0, 0);  // selected
    const Box from = At(outer);
    const std::vector<Box> before = Places();
    const xlsPixelRect shown = cells->findGRObjView(outer)->getObjectRect();
    Pointer(kPress, shown.right, shown.bottom);
    ASSERT_EQ(outer->getDragMode(), xlsGRObject::kDragBottomRight);
    Pointer(kMove, shown.right + 32, shown.bottom);
    Pointer(kRelease, shown.right + 64, shown.bottom);
    const Box to = At(outer);
    ASSERT_EQ(to[0], from[0]);
    ASSERT_NEAR(to[2], from[2] + 64, 1);
    const double scale = double(to[2] - to[0]) / (from[2] - from[0]);
    const std::vector<Box> after = Places();
    for (size_t i = 1; i < before.size(); ++i) {
        SCOPED_TRACE("member " + std::to_string(i));
        EXPECT_NEAR(after[i][0], from[0] + (before[i][0] - from[0]) * scale, 1);
        EXPECT_NEAR(after[i][2], from[0] + (before[i][2] - from[0]) * scale, 1);
        EXPECT_EQ(after[i][1], before[i][1]);
        EXPECT_EQ(after[i][3], before[i][3]);
    }
}

// Brought to the front or sent to the back, a group takes its members with it, right behind
// it in their order; a member restacked stays among its group's. Saved, every group comes
// back with its members.
TEST_F(GroupMoves, RestackingKeepsEveryGroupsMembersRightBehindIt)
{
    xlsGRObject* other = Put(new xlsShapeRectangle(sheet), 12, 0, 13, 1);
    using Objects = std::vector<xlsGRObject*>;
    struct Row {
        const char* what;
        xlsGRObject* object;
        bool toFront;
        Objects order;
    };
    const Row rows[] = {
        {"the outer group to the back", outer, false, {outer, inner, oval, box, alone, other}},
        {"the outer group to the front", outer, true, {other, outer, inner, oval, box, alone}},
        {"the oval to its group's front", oval, true, {other, outer, inner, box, oval, alone}},
        {"the inner group to its group's front", inner, true, {other, outer, alone, inner, box, oval}},
        {"the rectangle to its group's back", alone, false, {other, outer, alone, inner, box, oval}},
        {"the box to its group's back", box, false, {other, outer, alone, inner, box, oval}},
        {"the oval to its group's back", oval, false, {other, outer, alone, inner, oval, box}},
    };
    const Objects first = Order();
    xlsSSUndoableEdit record(controller.get(), nullptr, nullptr,
                             xlsSSUndoableEdit::kObjects | xlsSSUndoableEdit::kCurrentSheet);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.toFront) {
            sheet->bringToFront(row.object);
        } else {
            sheet->sendToBack(row.object);
        }
        EXPECT_EQ(Order(), row.order);
    }
    // An undo step of the sheet's objects puts back the order it holds, groups and all.
    record.undo();
    EXPECT_EQ(Order(), first) << "undone";
    record.redo();
    EXPECT_EQ(Order(), rows[std::size(rows) - 1].order) << "redone";
    const std::string path = biff_testing::ScratchFolder() + "/restacked-groups.xls";
    ASSERT_EQ(writer_testing::Save(book.get(), 11, path).result, 1);
    writer_testing::Opened back(path);
    std::vector<int> kinds;  // members below each object, in the order read
    for (xlsGRObject* o = back.sheet()->getObjList()->getFirstObj(); o != nullptr; o = o->getNextObject()) {
        const auto* group = dynamic_cast<const xlsShapeGroup*>(o);
        kinds.push_back(group != nullptr && o->isGroup() ? static_cast<int>(group->getMembersAtEveryDepth().size())
                                                         : -1);
    }
    EXPECT_EQ(kinds, (std::vector<int>{-1, 4, -1, 2, -1, -1}));
}

// A group dragged and saved: our reader finds every member where the drag took it, and
// LibreOffice places each member where our sheet shows it, before the drag and after.
TEST_F(GroupMoves, AMovedGroupIsSavedWithItsMembersWhereTheyWent)
{
    const std::string folder = biff_testing::ScratchFolder() + "/moved-group";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    // Along each edge, the cell and its offset as one position (columns of 1024 units and
    // rows of 256, 64 and 20 pixels): LibreOffice's members against ours, within 2 pixels.
    auto judged = [&](const std::string& file) {
        SCOPED_TRACE(file);
        const std::vector<std::vector<int>> theirs =
            MemberAnchors(biff_testing::RunJudge("saved_objects_judge.py read " + folder + " " + file));
        const std::vector<xlsGRObject*> ours{oval, box, alone};
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE("member " + std::to_string(i));
            const xlsPosRange& a = ours[i]->getAnchor();
            const int mine[4] = {a.getCol1() * 1024 + a.m_left, a.getRow1() * 256 + a.m_top,
                                 a.getCol2() * 1024 + a.m_right, a.getRow2() * 256 + a.m_bottom};
            for (size_t edge = 0; edge < 4; ++edge) {
                const int unit = edge % 2 == 0 ? 1024 : 256;
                const int pixel = edge % 2 == 0 ? 16 : 13;
                EXPECT_NEAR(theirs[i][2 * edge] * unit + theirs[i][2 * edge + 1], mine[edge], 2 * pixel);
            }
        }
    };
    const std::string unmoved = folder + "/unmoved.xls";
    ASSERT_EQ(writer_testing::Save(book.get(), 11, unmoved).result, 1);
    judged(unmoved);
    Drag(3, 1, 64, 20);
    const std::vector<Box> places = Places();
    const std::string moved = folder + "/moved.xls";
    ASSERT_EQ(writer_testing::Save(book.get(), 11, moved).result, 1);
    {
        writer_testing::Opened back(moved);
        std::vector<Box> read;
        for (xlsGRObject* o = back.sheet()->getObjList()->getFirstObj(); o != nullptr; o = o->getNextObject()) {
            Box b{};
            back.sheet()->rangeToPos(o->getAnchor(), b.data(), back.sheet()->isAbsoluteAnchors());
            read.push_back(b);
        }
        ASSERT_EQ(read.size(), places.size());
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE("object " + std::to_string(i));
            for (size_t e = 0; e < 4; ++e) {
                EXPECT_NEAR(read[i][e], places[i][e], 1);
            }
        }
    }
    judged(moved);
}

// Dragged past the sheet's top and left into the headers, a group or a lone shape stops at
// the sheet's start with its size, a group's members as far as the group: no edge stops
// alone and squeezes the box (a group's members with it).
TEST_F(GroupMoves, ADragPastTheSheetsStartStopsThereWithTheSize)
{
    xlsGRObject* lone = Put(new xlsShapeRectangle(sheet), 3, 4, 7, 5);
    xlsPosRange corner;
    corner.set(0, 0, 1, 1);
    Box start{};
    sheet->rangeToPos(corner, start.data(), sheet->isAbsoluteAnchors());
    struct Row {
        const char* what;
        int row, col;  // the cell pressed
        std::vector<xlsGRObject*> moving;
    };
    for (const Row& row : {Row{"a group", 3, 1, {outer, inner, oval, box, alone}}, Row{"a lone shape", 5, 4, {lone}}}) {
        SCOPED_TRACE(row.what);
        std::vector<Box> before;
        for (xlsGRObject* o : row.moving) {
            before.push_back(At(o));
        }
        Drag(row.row, row.col, -300, -200);
        const Box moved = At(row.moving[0]);
        EXPECT_EQ(moved[0], start[0]) << "at the first column";
        EXPECT_EQ(moved[1], start[1]) << "at the first row";
        const int dx = moved[0] - before[0][0];
        const int dy = moved[1] - before[0][1];
        for (size_t i = 0; i < row.moving.size(); ++i) {
            SCOPED_TRACE("object " + std::to_string(i));
            EXPECT_EQ(At(row.moving[i]), Shifted(before[i], dx, dy)) << "moved whole, its size kept";
        }
        ASSERT_TRUE(history->manager.undo());
        for (size_t i = 0; i < row.moving.size(); ++i) {
            EXPECT_EQ(At(row.moving[i]), before[i]);
        }
    }
}

// A group moved to any rectangle a caller names, past every edge of the sheet and of 32
// bits: no arithmetic overflows, the group and its members stay on the sheet (each anchor
// within its last row and column, the right way round), and a save reads back every object.
TEST_F(GroupMoves, AGroupMovedToAnyRectangleStaysOnTheSheet)
{
    xlsSSObjectHost host(controller.get());
    struct Row {
        const char* what;
        BRect rect;
    };
    const Row rows[] = {
        {"past the far corner", BRect(INT32_MAX - 100, INT32_MAX - 100, INT32_MAX - 1, INT32_MAX - 1)},
        {"before the first cell", BRect(INT32_MIN + 1, INT32_MIN + 1, INT32_MIN + 100, INT32_MIN + 100)},
        {"as wide as 32 bits", BRect(INT32_MIN + 1, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX - 1)},
        {"rows and columns away", BRect(16000, 1300000, 16200, 1310000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        outer->move(&host, row.rect);
        for (xlsGRObject* o : All()) {
            const xlsPosRange& a = o->getAnchor();
            EXPECT_LE(a.getRow2(), xlsSheet::kLastRow);
            EXPECT_LE(a.getCol2(), xlsSheet::kLastCol);
            EXPECT_LE(a.getRow1(), a.getRow2());
            EXPECT_LE(a.getCol1(), a.getCol2());
            const Box b = At(o);
            EXPECT_LE(b[0], b[2]);
            EXPECT_LE(b[1], b[3]);
        }
        const std::string path = biff_testing::ScratchFolder() + "/group-at-the-edge.xls";
        ASSERT_EQ(writer_testing::Save(book.get(), 11, path).result, 1);
        writer_testing::Opened back(path);
        int read = 0;
        for (xlsGRObject* o = back.sheet()->getObjList()->getFirstObj(); o != nullptr; o = o->getNextObject()) {
            ++read;
        }
        EXPECT_EQ(read, 5);
    }
}

// Two groups each other's member (as no file gives them, the model allows): the ring clones
// to nothing, restacks as one span, moves, saves and is deleted whole, each without a fault.
TEST_F(GroupMoves, GroupsHoldingEachOtherRestackMoveAndGoWhole)
{
    inner->addChild(outer);
    ASSERT_EQ(outer->getParent(), inner);
    ASSERT_EQ(inner->getParent(), outer);
    std::unique_ptr<xlsGRObject> made(outer->clone(sheet, nullptr));
    EXPECT_EQ(made, nullptr) << "a ring has no whole copy";
    struct Row {
        xlsGRObject* object;
        bool toFront;
    };
    for (const Row& row : {Row{outer, true}, Row{inner, false}, Row{oval, true}, Row{inner, true}, Row{outer, false}}) {
        if (row.toFront) {
            sheet->bringToFront(row.object);
        } else {
            sheet->sendToBack(row.object);
        }
        std::vector<xlsGRObject*> order = Order();
        std::sort(order.begin(), order.end());
        std::vector<xlsGRObject*> all = All();
        std::sort(all.begin(), all.end());
        EXPECT_EQ(order, all) << "every object listed once";
        EXPECT_EQ(sheet->getObjList()->getCount(), 5);
    }
    Drag(3, 1, 64, 20);
    const std::string path = biff_testing::ScratchFolder() + "/ring-of-groups.xls";
    EXPECT_EQ(writer_testing::Save(book.get(), 11, path).result, 1);
    sheet->deleteGRObject(outer);
    for (xlsGRObject* o : All()) {
        EXPECT_TRUE(o->isDeleted());
    }
}

// A group dragged with each heap request refused in turn (the undo record's copies of the
// group and its members, the pointer work, the repaint), both ways a refusal ends: every
// step the history took is undone to the group and its members where they were, in order.
TEST_F(GroupMoves, ADragWithEachRequestRefusedIsUndoneWhole)
{
    const std::vector<Box> before = Places();
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { Drag(3, 1, 64, 20); };
    sweep.check = [] {};
    sweep.release = [&] {
        while (history->manager.undo()) {
        }
        EXPECT_EQ(Places(), before) << "undone";
        EXPECT_EQ(Order(), (std::vector<xlsGRObject*>{outer, inner, oval, box, alone}));
        for (xlsGRObject* o : All()) {
            EXPECT_FALSE(o->isDeleted());
        }
        EXPECT_EQ(sheet->getObjList()->getCount(), 5);
        history->manager.discardAllEdits();
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

// A member deleted, then its group pasted and saved: the copy holds the deleted member as
// deleted, the save and the read agree; the deletion undone gives the member back to its
// group, and the group then clones with every member.
TEST_F(GroupMoves, AMemberDeletedAndUndoneAroundAPasteOfItsGroup)
{
    xlsSSUndoableEdit erase(controller.get(), nullptr, nullptr,
                            xlsSSUndoableEdit::kObjects | xlsSSUndoableEdit::kCurrentSheet);
    sheet->deleteGRObject(oval);
    xlsGRObject* pasted = controller->copy(sheet, outer, false, 64, 20, nullptr);
    ASSERT_NE(pasted, nullptr);
    auto shown = [](xlsSheet* of) {
        int count = 0;
        xlsGRIterator walk(of->getObjList());
        for (xlsGRObject* o = walk.getObj(); o != nullptr; o = walk.next()) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(shown(sheet), 8) << "the group twice, the oval in neither";
    const std::string path = biff_testing::ScratchFolder() + "/member-deleted.xls";
    ASSERT_EQ(writer_testing::Save(book.get(), 11, path).result, 1);
    {
        writer_testing::Opened back(path);
        EXPECT_EQ(shown(back.sheet()), 8);
    }
    erase.undo();
    EXPECT_FALSE(oval->isDeleted());
    EXPECT_EQ(oval->getParent(), inner);
    std::unique_ptr<xlsGRObject> made(outer->clone(sheet, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->countHeldMembers(), 4);
}

// A group copied out to another sheet (the clipboard's way), its source deleted and the
// source's sheet with it: the copy pastes whole into the sheet left, and saves.
TEST_F(GroupMoves, AGroupCopiedOutOutlivesItsSourceAndItsSheet)
{
    ASSERT_EQ(book->insertSheets(1, 2), 1);
    xlsSheet* clip = book->getSheet(1);
    xlsSelection* selection = view->getSheetViewInfo()->getSelection();
    selection->setSelection(outer);
    controller->copySelectedObjectsToSheet(clip);
    selection->clear();
    sheet->deleteGRObject(outer);
    view->setCurrentTab(2);
    ASSERT_EQ(book->deleteSheets(0, 1), 1);
    ASSERT_EQ(controller->copyAllObjectsFromSheet(clip), 1);
    xlsSheet* target = book->getSheet(1);
    int count = 0;
    for (xlsGRObject* o = target->getObjList()->getFirstObj(); o != nullptr; o = o->getNextObject()) {
        ++count;
    }
    EXPECT_EQ(count, 5);
    ASSERT_NE(target->getObjList()->getFirstObj(), nullptr);
    const auto* pasted = dynamic_cast<const xlsShapeGroup*>(target->getObjList()->getFirstObj());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->getMembersAtEveryDepth().size(), 4u);
    const std::string path = biff_testing::ScratchFolder() + "/source-gone.xls";
    ASSERT_EQ(writer_testing::Save(book.get(), 11, path).result, 1);
}
