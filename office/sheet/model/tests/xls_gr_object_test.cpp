// Drawing objects: the list's order, ids and iterator, anchors as packed edges, and the
// object's own rules (text alignment, flip flags, copies between kinds).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_sheet.h"

namespace {

using DrawingObjects = base_testing::EngineBase;

std::vector<int> Ids(const xlsGRObjList& list)
{
    std::vector<int> ids;
    xlsGRIterator it(&list);
    for (xlsGRObject* object = it.getObj(); object != nullptr; object = it.next()) {
        ids.push_back(object->getID());
    }
    return ids;
}

TEST_F(DrawingObjects, TheListKeepsDrawingOrderAndUniqueIds)
{
    xlsBook book;
    book.init(true);
    book.setNumSheets(1);
    xlsSheet* sheet = book.getSheet(0);
    xlsGRObjList* list = sheet->getObjList();
    xlsGRObject* objects[4];
    for (int i = 0; i < 4; ++i) {
        objects[i] = new xlsGRObject(sheet, xlsGRObject::kRectangle);
        objects[i]->setID(i == 2 ? 1 : 10 + i);  // 10, 11, 1, 13
        list->add(objects[i]);
    }
    EXPECT_EQ(Ids(*list), (std::vector<int>{10, 11, 1, 13}));
    // A taken id, or none, gets the next free one.
    auto* again = new xlsGRObject(sheet, xlsGRObject::kOval);
    again->setID(11);
    list->add(again);
    EXPECT_EQ(again->getID(), 14);
    auto* none = new xlsGRObject(sheet, xlsGRObject::kOval);
    list->add(none);
    EXPECT_EQ(none->getID(), 15);
    list->bringToFront(objects[0]);
    list->sendToBack(objects[3]);
    EXPECT_EQ(Ids(*list), (std::vector<int>{13, 11, 1, 14, 15, 10}));
    // Deleted objects stay in the list and are skipped.
    objects[2]->setDeleted(true);
    EXPECT_EQ(Ids(*list), (std::vector<int>{13, 11, 14, 15, 10}));
    EXPECT_EQ(list->getCount(), 6);
    EXPECT_EQ(list->findShapeID(11), objects[1]);
    list->remove(objects[1]);
    EXPECT_EQ(list->findShapeID(11), nullptr);
    EXPECT_EQ(list->getCount(), 5);
    EXPECT_EQ(list->getFirstObj(), objects[3]);
    EXPECT_EQ(list->getLastObj(), objects[0]);
    list->clearTmpFlags();
    // The sheet's clearing takes its objects.
    sheet->clear();
    EXPECT_EQ(sheet->getObjList()->getCount(), 0);
}

TEST_F(DrawingObjects, IdsPastTheLastComeFromTheLowestFree)
{
    xlsGRObjList list(nullptr);
    auto* last = new xlsGRObject(nullptr, xlsGRObject::kLine);
    last->setID(65535);
    list.add(last);
    auto* first = new xlsGRObject(nullptr, xlsGRObject::kLine);
    first->setID(1);
    list.add(first);
    auto* next = new xlsGRObject(nullptr, xlsGRObject::kLine);
    list.add(next);
    EXPECT_EQ(next->getID(), 2);
    auto* outside = new xlsGRObject(nullptr, xlsGRObject::kLine);
    outside->setID(70000);
    list.add(outside);
    EXPECT_EQ(outside->getID(), 3);
}

// A group's copy off any list holds its members (nested ones with theirs); the list that
// takes it takes them too, behind it, with ids of their own.
TEST_F(DrawingObjects, AListTakesTheMembersAGroupsCopyHolds)
{
    xlsGRObjList list(nullptr);
    auto* taken = new xlsGRObject(nullptr, xlsGRObject::kLine);
    taken->setID(2);
    list.add(taken);
    auto group = std::make_unique<xlsGRObject>(nullptr, xlsGRObject::kRectangle);
    group->setGroup(true);
    auto inner = std::make_unique<xlsGRObject>(nullptr, xlsGRObject::kRectangle);
    inner->setGroup(true);
    auto nested = std::make_unique<xlsGRObject>(nullptr, xlsGRObject::kOval);
    nested->setID(2);  // taken: another is given
    xlsGRObject* deepest = nested.get();
    inner->holdMember(std::move(nested));
    xlsGRObject* middle = inner.get();
    group->holdMember(std::move(inner));
    group->holdMember(std::make_unique<xlsGRObject>(nullptr, xlsGRObject::kLine));
    group->holdMember(nullptr);
    EXPECT_EQ(group->countHeldMembers(), 3);
    xlsGRObject* top = group.release();
    list.add(top);
    EXPECT_EQ(list.getCount(), 5);
    EXPECT_TRUE(top->getHeldMembers().empty());
    EXPECT_TRUE(middle->getHeldMembers().empty());
    const std::vector<int> ids = Ids(list);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4, 5, 6})) << "the group, then its members in order";
    EXPECT_EQ(list.findShapeID(4), middle);
    EXPECT_EQ(list.findShapeID(5), deepest);
    EXPECT_EQ(deepest->getParent(), middle);
    EXPECT_EQ(middle->getParent(), top);
    EXPECT_EQ(top->getChildren().size(), 2u);
}

// A rectangle, or a group, added to the list.
xlsGRObject* AddObject(xlsGRObjList& list, xlsSheet* sheet, bool group)
{
    auto* object = new xlsGRObject(sheet, xlsGRObject::kRectangle);
    object->setGroup(group);
    list.add(object);
    return object;
}

// An object is in one group at most, and whichever of a group and its member goes first, the
// other keeps no link to it (a save walks a group's members).
TEST_F(DrawingObjects, LinksBetweenAGroupAndItsMembersGoWithEither)
{
    xlsGRObjList list(nullptr);
    auto add = [&list](bool group) { return AddObject(list, nullptr, group); };
    xlsGRObject* first = add(true);
    xlsGRObject* second = add(true);
    xlsGRObject* member = add(false);
    xlsGRObject* other = add(false);
    first->addChild(member);
    second->addChild(member);
    EXPECT_TRUE(first->getChildren().empty()) << "moved to the second group";
    EXPECT_EQ(member->getParent(), second);
    second->addChild(other);
    list.remove(member);
    EXPECT_EQ(second->getChildren(), (std::vector<xlsGRObject*>{other}));
    list.remove(second);
    EXPECT_EQ(other->getParent(), nullptr);
    first->addChild(other);
    first->clearChildren();
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_TRUE(first->getChildren().empty());
}

// Deleting a group deletes its members at every depth, each once, even of groups that hold
// each other.
TEST_F(DrawingObjects, ADeletedGroupTakesItsMembers)
{
    xlsBook book;
    book.init(true);
    book.setNumSheets(1);
    xlsSheet* sheet = book.getSheet(0);
    auto add = [sheet](bool group) { return AddObject(*sheet->getObjList(), sheet, group); };
    xlsGRObject* outer = add(true);
    xlsGRObject* inner = add(true);
    xlsGRObject* leaf = add(false);
    xlsGRObject* kept = add(false);
    outer->addChild(inner);
    inner->addChild(leaf);
    inner->addChild(outer);  // a cycle: each group in the other
    outer->addChild(inner);
    sheet->deleteGRObject(inner);
    EXPECT_EQ(Ids(*sheet->getObjList()), (std::vector<int>{kept->getID()}));
}

TEST_F(DrawingObjects, AnchorsAsPackedEdges)
{
    xlsPosRange anchor;
    anchor.set(3, 2, 9, 5);
    anchor.m_top = 128;
    anchor.m_left = 512;
    anchor.m_bottom = 10;
    anchor.m_right = 1023;
    EXPECT_EQ(anchor.getTopAsInt(), 3 << 16 | 128);
    EXPECT_EQ(anchor.getRightAsInt(), 5 << 16 | 1023);
    int32_t edges[4];
    anchor.copyToRect(edges);
    xlsPosRange copy;
    copy.copyFromRect(edges);
    EXPECT_EQ(copy.getRow1(), 3);
    EXPECT_EQ(copy.getCol2(), 5);
    EXPECT_EQ(copy.m_left, 512);
    copy.offsetFromInts(2 << 16, 1 << 16);
    EXPECT_EQ(copy.getRow1(), 5);
    EXPECT_EQ(copy.getRow2(), 11);
    EXPECT_EQ(copy.getCol1(), 3);
    EXPECT_EQ(copy.m_bottom, 10);
}

TEST_F(DrawingObjects, KindsFlagsAndTextAlignment)
{
    struct Case {
        int type;
        bool valid, control, made;
    } cases[] = {{1, true, false, true},    {5, true, true, true},   {6, false, false, true}, {7, true, true, false},
                 {10, false, false, false}, {11, true, true, false}, {101, true, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(xlsGRObject::isValidObjectType(c.type), c.valid) << c.type;
        EXPECT_EQ(xlsGRObject::isControl(c.type), c.control) << c.type;
        std::unique_ptr<xlsGRObject> made(xlsGRObject::createObject95(c.type, nullptr));
        EXPECT_EQ(made != nullptr, c.made) << c.type;
    }
    EXPECT_EQ(xlsGRObject::getQuadrantFlags(2), 0x0AC0);
    EXPECT_EQ(xlsGRObject::getQuadrantFlags(7), 0x0A00);
    xlsGRObject box(nullptr, xlsGRObject::kTextBox);
    box.setTextAlign(0x04 | 0x20);
    EXPECT_EQ(box.getTextAlign(), 2 | 0x10 | 0x100);
    box.setTextAlign(0x06 | 0x30);
    EXPECT_EQ(box.getTextAlign(), 3 | 0x20 | 0x100);
    // A copy between kinds does nothing; within one kind it takes the fields.
    xlsGRObject rectangle(nullptr, xlsGRObject::kRectangle);
    xlsGRObject oval(nullptr, xlsGRObject::kOval);
    oval.setName(BString("Oval 1"));
    rectangle.copy(&oval);
    EXPECT_EQ(rectangle.getName().length(), 0u);
    xlsGRObject other(nullptr, xlsGRObject::kOval);
    other.copy(&oval);
    EXPECT_TRUE(other.getName() == BString("Oval 1"));
}

}  // namespace
