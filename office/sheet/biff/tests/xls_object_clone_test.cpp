// Every kind of drawing object LibreOffice saves, read back and cloned (what copy and paste of
// objects and a sheet's duplicate do): the clone is of the source's class and equal to it
// field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "book_fixture.h"
#include "inputless_ss_controller.h"
#include "sheet_text.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_group.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "writer_fixture.h"

namespace {

using SheetObjectClone = base_testing::EngineBase;

std::vector<xlsGRObject*> SheetObjects(xlsSheet* sheet)
{
    std::vector<xlsGRObject*> objects;
    xlsGRIterator shown(sheet->getObjList());
    for (xlsGRObject* o = shown.getObj(); o != nullptr; o = shown.next()) {
        objects.push_back(o);
    }
    return objects;
}

// The object as a freeform (a plain shape with the file's own geometry), null for another.
xlsShape* AsFreeform(xlsGRObject* object)
{
    auto* plain = typeid(*object) == typeid(xlsShape) ? static_cast<xlsShape*>(object) : nullptr;
    return plain != nullptr && plain->getTemplateGeometry() != nullptr ? plain : nullptr;
}

template <class T>
void ExpectSameArray(const BArray<T>& source, const BArray<T>& made, const char* what)
{
    ASSERT_EQ(made.count(), source.count()) << what;
    for (uint32_t i = 0; i < source.count(); ++i) {
        EXPECT_EQ(std::memcmp(made.at(i), source.at(i), sizeof(T)), 0) << what << " " << i;
    }
    if (source.count() > 0) {
        EXPECT_NE(made.at(0), source.at(0)) << what << ": the clone's own, not the source's";
    }
}

// The file's own geometry (a freeform's), copied whole and the clone's own.
void ExpectSameGeometry(const xlsShape& source, const xlsShape& made)
{
    const _tagFreeFormShapeAtts* from = source.getTemplateGeometry();
    const _tagFreeFormShapeAtts* to = made.getTemplateGeometry();
    ASSERT_EQ(to != nullptr, from != nullptr) << "the geometry";
    if (from == nullptr) {
        return;
    }
    EXPECT_EQ(to->left, from->left);
    EXPECT_EQ(to->top, from->top);
    EXPECT_EQ(to->width, from->width);
    EXPECT_EQ(to->height, from->height);
    ExpectSameArray(from->guides, to->guides, "guides");
    ExpectSameArray(from->vertices, to->vertices, "vertices");
    ExpectSameArray(from->segments, to->segments, "segments");
    ExpectSameArray(from->shading, to->shading, "shading");
    ASSERT_EQ(made.getKeptGeometryArrays().size(), source.getKeptGeometryArrays().size());
    for (size_t i = 0; i < source.getKeptGeometryArrays().size(); ++i) {
        EXPECT_EQ(made.getKeptGeometryArrays()[i].propertyId, source.getKeptGeometryArrays()[i].propertyId);
        EXPECT_EQ(made.getKeptGeometryArrays()[i].bytes, source.getKeptGeometryArrays()[i].bytes);
    }
    EXPECT_EQ(std::memcmp(made.getRcText(), source.getRcText(), 4 * sizeof(double)), 0) << "the text rectangle";
}

void ExpectSameShadow(const xlsShape& source, const xlsShape& made)
{
    const xlsShadow* from = source.getShadow();
    const xlsShadow* to = made.getShadow();
    ASSERT_EQ(to != nullptr, from != nullptr) << "the shadow";
    if (from == nullptr) {
        return;
    }
    EXPECT_NE(to, from) << "the clone's own shadow";
    EXPECT_EQ(to->type, from->type);
    EXPECT_EQ(to->style, from->style);
    EXPECT_EQ(to->colour, from->colour);
    EXPECT_EQ(to->highlight, from->highlight);
    EXPECT_EQ(to->opacity, from->opacity);
    EXPECT_EQ(to->offsetX, from->offsetX);
    EXPECT_EQ(to->offsetY, from->offsetY);
    EXPECT_EQ(to->secondOffsetX, from->secondOffsetX);
    EXPECT_EQ(to->secondOffsetY, from->secondOffsetY);
    EXPECT_EQ(to->scaleXToX, from->scaleXToX);
    EXPECT_EQ(to->scaleYToX, from->scaleYToX);
    EXPECT_EQ(to->scaleXToY, from->scaleXToY);
    EXPECT_EQ(to->scaleYToY, from->scaleYToY);
    EXPECT_EQ(to->perspectiveX, from->perspectiveX);
    EXPECT_EQ(to->perspectiveY, from->perspectiveY);
    EXPECT_EQ(to->weight, from->weight);
    EXPECT_EQ(to->originX, from->originX);
    EXPECT_EQ(to->originY, from->originY);
}

// What the classes with more than a shape's record keep: word art's text attributes, a
// scribble's closing and its points.
void ExpectSameClassData(const xlsShape& source, const xlsShape& made)
{
    if (const auto* art = dynamic_cast<const xlsShapeWordArt*>(&source)) {
        const auto* copied = dynamic_cast<const xlsShapeWordArt*>(&made);
        ASSERT_NE(copied, nullptr);
        const xlsWordArtText& a = art->getTextAttributes();
        const xlsWordArtText& b = copied->getTextAttributes();
        EXPECT_EQ(Utf8(b.faceName), Utf8(a.faceName));
        EXPECT_EQ(b.fontSize, a.fontSize);
        EXPECT_EQ(b.textAlign, a.textAlign);
        EXPECT_EQ(b.textItalic, a.textItalic);
        EXPECT_EQ(b.textUnderline, a.textUnderline);
        EXPECT_EQ(b.textBold, a.textBold);
        EXPECT_EQ(b.textStrike, a.textStrike);
        EXPECT_EQ(b.textPathFlag, a.textPathFlag);
    }
    if (const auto* scribble = dynamic_cast<const xlsShapeScribble*>(&source)) {
        const auto* copied = dynamic_cast<const xlsShapeScribble*>(&made);
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->isClosed(), scribble->isClosed());
        EXPECT_EQ(copied->hasVertexPoints(), scribble->hasVertexPoints());
    }
    ExpectSameArray(source.getPointList(), made.getPointList(), "points");
}

void ExpectSameObject(const xlsGRObject& source, const xlsGRObject& made);

// A group's clone holds a clone of each member (its own objects, not the source's), of each
// one's class and equal to it, at every depth.
void ExpectSameMembers(const xlsGRObject& source, const xlsGRObject& made)
{
    const auto* from = dynamic_cast<const xlsShapeGroup*>(&source);
    const auto* to = dynamic_cast<const xlsShapeGroup*>(&made);
    if (from == nullptr || to == nullptr) {
        return;
    }
    const std::vector<xlsGRObject*> theirs = from->getMembers();
    const std::vector<xlsGRObject*> mine = to->getMembers();
    ASSERT_EQ(mine.size(), theirs.size()) << "the members";
    for (size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE("member " + std::to_string(i));
        EXPECT_NE(mine[i], theirs[i]) << "the clone's own member";
        EXPECT_EQ(mine[i]->getParent(), &made);
        ExpectSameObject(*theirs[i], *mine[i]);
    }
}

void ExpectSameObject(const xlsGRObject& source, const xlsGRObject& made)
{
    EXPECT_STREQ(made.className(), source.className());
    EXPECT_EQ(made.getType(), source.getType());
    EXPECT_EQ(made.getShapeType(), source.getShapeType());
    EXPECT_EQ(made.getID(), source.getID());
    EXPECT_EQ(Utf8(made.getName()), Utf8(source.getName()));
    EXPECT_EQ(Utf8(made.getText()), Utf8(source.getText()));
    EXPECT_EQ(made.getTextAlign(), source.getTextAlign());
    EXPECT_EQ(made.getTextRotation(), source.getTextRotation());
    EXPECT_EQ(made.getRotation(), source.getRotation());
    EXPECT_EQ(made.getFlipCode(), source.getFlipCode());
    EXPECT_EQ(made.getOpacity(), source.getOpacity());
    EXPECT_EQ(made.getBook(), source.getBook());
    const xlsPosRange& a = made.getAnchor();
    const xlsPosRange& b = source.getAnchor();
    EXPECT_EQ(a.getLeftAsInt(), b.getLeftAsInt());
    EXPECT_EQ(a.getTopAsInt(), b.getTopAsInt());
    EXPECT_EQ(a.getRightAsInt(), b.getRightAsInt());
    EXPECT_EQ(a.getBottomAsInt(), b.getBottomAsInt());
    auto& from = const_cast<xlsGRObject&>(source);
    auto& to = const_cast<xlsGRObject&>(made);
    EXPECT_EQ(to.getBrush()->getImageIndex(), from.getBrush()->getImageIndex()) << "the picture";
    // A line or connector keeps a fill of its own (none is drawn): only filled kinds take theirs.
    const bool connector = source.getShapeType() >= 32 && source.getShapeType() <= 40;
    if (source.getType() != xlsGRObject::kLine && !connector) {
        EXPECT_EQ(to.getBrush()->getFillColor(), from.getBrush()->getFillColor());
        EXPECT_EQ(to.getBrush()->getPatternColor(), from.getBrush()->getPatternColor());
        EXPECT_EQ(to.getBrush()->getPattern(), from.getBrush()->getPattern());
    }
    EXPECT_EQ(to.getBrush()->getGradientVariant(), from.getBrush()->getGradientVariant());
    EXPECT_EQ(to.getBrush()->getGradientAngle(), from.getBrush()->getGradientAngle());
    EXPECT_EQ(to.getPen()->getColor(), from.getPen()->getColor());
    EXPECT_EQ(to.getPen()->getStyle(), from.getPen()->getStyle());
    EXPECT_EQ(to.getPen()->getWeight(), from.getPen()->getWeight());
    EXPECT_EQ(to.getPen()->getDashStyle(), from.getPen()->getDashStyle());
    const auto* sourceShape = dynamic_cast<const xlsShape*>(&source);
    const auto* madeShape = dynamic_cast<const xlsShape*>(&made);
    ASSERT_EQ(madeShape != nullptr, sourceShape != nullptr);
    if (sourceShape != nullptr) {
        EXPECT_EQ(std::memcmp(&madeShape->getAdjustValues(), &sourceShape->getAdjustValues(),
                              sizeof(sourceShape->getAdjustValues())),
                  0);
        EXPECT_EQ(madeShape->getQuadrant(), sourceShape->getQuadrant());
        ExpectSameGeometry(*sourceShape, *madeShape);
        ExpectSameShadow(*sourceShape, *madeShape);
        ExpectSameClassData(*sourceShape, *madeShape);
    }
    EXPECT_EQ(made.isGroup(), source.isGroup());
    ExpectSameMembers(source, made);
}

}  // namespace

TEST_F(SheetObjectClone, EveryKindReadFromLibreOfficeClonesAsItself)
{
    const std::string corpus = SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/";
    int frames = 0;
    int freeforms = 0;
    int objects = 0;
    int groups = 0;
    int shadows = 0;
    for (const char* name : {"libreoffice-biff8-shapes", "libreoffice-biff8-objects-pictures-group",
                             "libreoffice-biff8-connectors-freeforms-arc-wordart", "libreoffice-biff8-shadows"}) {
        xlsBook book;
        xlsBookFile file(&book);
        int error = 1;
        ASSERT_GT(file.read(BString((corpus + name).c_str()), &error), 0) << name;
        for (int s = 0; s < book.getSheetCount(); ++s) {
            int result = 0;
            ASSERT_NE(file.readPage(s, &result), 0) << name << " sheet " << s;
            xlsSheet* sheet = book.getSheet(s);
            for (xlsGRObject* object : SheetObjects(sheet)) {
                SCOPED_TRACE(std::string(name) + ": " + object->className() + " of shape type " +
                             std::to_string(object->getShapeType()));
                std::unique_ptr<xlsGRObject> made(object->clone(sheet, nullptr));
                if (made == nullptr) {
                    ADD_FAILURE() << "no clone of " << typeid(*object).name() << " type " << object->getType();
                    continue;
                }
                ExpectSameObject(*object, *made);
                if (auto* shape = dynamic_cast<xlsShape*>(object)) {
                    std::unique_ptr<xlsShape> cloned(shape->Clone(BRect(0, 0, 10, 10)));
                    EXPECT_NE(cloned, nullptr) << "Clone";
                    if (cloned != nullptr) {
                        ExpectSameObject(*object, *cloned);
                    }
                }
                frames += object->getShapeType() == xlsShape::kPictureFrame ? 1 : 0;
                freeforms += AsFreeform(object) != nullptr ? 1 : 0;
                groups += typeid(*object) == typeid(xlsShapeGroup) ? 1 : 0;
                const auto* shape = dynamic_cast<const xlsShape*>(object);
                shadows += shape != nullptr && shape->getShadow() != nullptr ? 1 : 0;
                ++objects;
            }
        }
    }
    EXPECT_GT(objects, 20);
    EXPECT_GT(groups, 0) << "the fixtures hold groups";
    EXPECT_GT(shadows, 0) << "the fixtures hold shadows";
    EXPECT_GT(frames, 0) << "the fixtures hold picture frames";
    EXPECT_GT(freeforms, 0) << "the fixtures hold freeforms";
}

namespace {

// The object cloned with each heap request refused in turn, both ways a refusal ends: the
// clone is whole or null. The number of requests swept.
int SweepCloneRefusals(const xlsGRObject& source)
{
    std::unique_ptr<xlsGRObject> made;
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { made.reset(source.clone(source.getSheet(), nullptr)); };
    sweep.check = [&] {
        if (made != nullptr) {
            ExpectSameObject(source, *made);
        }
    };
    sweep.release = [&] { made.reset(); };
    return base_testing::SweepAllocationFailuresBothWays(sweep);
}

}  // namespace

// A freeform cloned with each heap request refused in turn: the clone is whole or null (the
// refusal reported), never a shape that lost part of its outline.
TEST_F(SheetObjectClone, ARefusedRequestFailsAFreeformsCloneVisibly)
{
    const std::string corpus = SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/";
    xlsShape* freeform = nullptr;
    std::vector<std::unique_ptr<xlsBook>> books;
    for (const char* name : {"libreoffice-biff8-connectors-freeforms-arc-wordart", "libreoffice-biff8-shapes"}) {
        books.push_back(std::make_unique<xlsBook>());
        xlsBookFile file(books.back().get());
        int error = 1;
        ASSERT_GT(file.read(BString((corpus + name).c_str()), &error), 0);
        for (int s = 0; s < books.back()->getSheetCount() && freeform == nullptr; ++s) {
            int result = 0;
            ASSERT_NE(file.readPage(s, &result), 0);
            for (xlsGRObject* object : SheetObjects(books.back()->getSheet(s))) {
                xlsShape* plain = AsFreeform(object);
                if (plain != nullptr && plain->getTemplateGeometry()->vertices.count() > 0 && freeform == nullptr) {
                    freeform = plain;
                }
            }
        }
    }
    ASSERT_NE(freeform, nullptr) << "the fixture holds a freeform";
    EXPECT_GT(SweepCloneRefusals(*freeform), 0);
}

namespace {

std::string Place(const xlsGRObject& object)
{
    const xlsPosRange& a = object.getAnchor();
    return std::to_string(a.getLeftAsInt()) + "," + std::to_string(a.getTopAsInt()) + "," +
           std::to_string(a.getRightAsInt()) + "," + std::to_string(a.getBottomAsInt());
}

// The objects of a group at every depth below it, in order.
std::vector<xlsGRObject*> Tree(const xlsGRObject* object)
{
    std::vector<xlsGRObject*> tree;
    if (const auto* group = dynamic_cast<const xlsShapeGroup*>(object)) {
        for (xlsGRObject* member : group->getMembers()) {
            tree.push_back(member);
            for (xlsGRObject* below : Tree(member)) {
                tree.push_back(below);
            }
        }
    }
    return tree;
}

// The anchor's rectangle in the sheet's pixels.
BRect Pixels(xlsSheet* sheet, const xlsGRObject& object)
{
    int32_t rect[4] = {};
    sheet->rangeToPos(object.getAnchor(), rect, object.isAbsoluteOffsets());
    return BRect(rect[0], rect[1], rect[2], rect[3]);
}

// A paste of `source` by (dx, dy) pixels: of its class, and for a group its members' copies
// are the list's, with ids of their own, in the group, each moved as far as the group.
void ExpectPasted(xlsSheet* sheet, const xlsGRObject& source, xlsGRObject* pasted, int dx, int dy)
{
    ASSERT_NE(pasted, nullptr) << "pasted";
    EXPECT_EQ(typeid(*pasted), typeid(source));
    EXPECT_EQ(sheet->getObjList()->findShapeID(pasted->getID()), pasted);
    const std::vector<xlsGRObject*> from = Tree(&source);
    const std::vector<xlsGRObject*> made = Tree(pasted);
    ASSERT_EQ(made.size(), from.size()) << "the members";
    for (size_t i = 0; i < from.size(); ++i) {
        SCOPED_TRACE("member " + std::to_string(i));
        EXPECT_EQ(typeid(*made[i]), typeid(*from[i]));
        EXPECT_NE(made[i], from[i]);
        EXPECT_NE(made[i]->getID(), from[i]->getID());
        EXPECT_EQ(sheet->getObjList()->findShapeID(made[i]->getID()), made[i]) << "one of the list's";
        EXPECT_TRUE(made[i]->getHeldMembers().empty()) << "the list's, not the group's";
        const BRect a = Pixels(sheet, *from[i]);
        const BRect b = Pixels(sheet, *made[i]);
        EXPECT_NEAR(b.left - a.left, dx, 1);
        EXPECT_NEAR(b.top - a.top, dy, 1);
        EXPECT_NEAR(b.right - a.right, dx, 1);
        EXPECT_NEAR(b.bottom - a.bottom, dy, 1);
    }
    EXPECT_TRUE(pasted->getHeldMembers().empty()) << "the list's, not the group's";
}

// Every id the sheet shows is one object's.
void ExpectUniqueIDs(xlsSheet* sheet)
{
    std::set<int> ids;
    for (xlsGRObject* o : SheetObjects(sheet)) {
        EXPECT_TRUE(ids.insert(o->getID()).second) << "id " << o->getID() << " twice";
    }
    EXPECT_FALSE(ids.empty());
}

}  // namespace

// A freeform and a group moved through the controller's undo record (the group with its
// members, as a drag of them all would), then undone and redone, and copied and pasted: each
// comes back where it was, as itself.
TEST_F(SheetObjectClone, AFreeformAndAGroupMovedAreUndoneRedoneAndPastedAsThemselves)
{
    const std::string corpus = SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/";
    int freeforms = 0;
    int groups = 0;
    for (const char* name : {"libreoffice-biff8-connectors-freeforms-arc-wordart", "libreoffice-biff8-shapes",
                             "libreoffice-biff8-objects-pictures-group"}) {
        writer_testing::Opened opened(corpus + name);
        xlsBook& book = *opened.book;
        xlsSSView view(&book);
        view_testing::InputlessSSController controller(&view);
        for (int s = 0; s < book.getSheetCount(); ++s) {
            view.setCurrentTab(s);
            xlsSheet* sheet = book.getSheet(s);
            for (xlsGRObject* object : SheetObjects(sheet)) {
                xlsShape* plain = AsFreeform(object);
                const bool group = typeid(*object) == typeid(xlsShapeGroup) && object->getParent() == nullptr;
                if (plain == nullptr && !group) {
                    continue;
                }
                SCOPED_TRACE(std::string(name) + ": " + (group ? "a group" : "a freeform"));
                (group ? groups : freeforms) += 1;
                std::vector<xlsGRObject*> moving = Tree(object);
                moving.insert(moving.begin(), object);
                std::vector<std::string> before;
                for (xlsGRObject* o : moving) {
                    before.push_back(Place(*o));
                }
                view.getSheetViewInfo()->getSelection()->setSelection(object);
                std::unique_ptr<xlsSSUndoableEdit> edit(
                    new xlsSSUndoableEdit(&controller, nullptr, nullptr, xlsSSUndoableEdit::kObjects));
                std::vector<std::string> moved;
                for (xlsGRObject* o : moving) {
                    xlsPosRange& anchor = o->getAnchor();
                    anchor.set(anchor.getRow1() + 2, anchor.getCol1() + 1, anchor.getRow2() + 2, anchor.getCol2() + 1);
                    moved.push_back(Place(*o));
                }
                ASSERT_NE(moved, before);
                const int count = sheet->getObjList()->getCount();
                edit->undo();
                std::vector<std::string> now;
                for (xlsGRObject* o : moving) {
                    now.push_back(Place(*o));
                }
                EXPECT_EQ(now, before) << "undone";
                edit->redo();
                now.clear();
                for (xlsGRObject* o : moving) {
                    now.push_back(Place(*o));
                }
                EXPECT_EQ(now, moved) << "redone";
                EXPECT_EQ(sheet->getObjList()->getCount(), count);
                xlsGRObject* pasted = controller.copy(sheet, object, false, 64, 20, nullptr);
                ExpectPasted(sheet, *object, pasted, 64, 20);
                EXPECT_EQ(sheet->getObjList()->getCount(), count + static_cast<int>(moving.size()));
                if (plain != nullptr) {
                    ExpectSameGeometry(*plain, *static_cast<xlsShape*>(pasted));
                }
                ExpectUniqueIDs(sheet);
            }
        }
    }
    EXPECT_GT(freeforms, 0);
    EXPECT_GT(groups, 0);
}

namespace {

// The first group of the sheets that no group holds.
xlsShapeGroup* TopGroup(xlsBook& book, int* sheetIndex)
{
    for (int s = 0; s < book.getSheetCount(); ++s) {
        for (xlsGRObject* object : SheetObjects(book.getSheet(s))) {
            if (typeid(*object) == typeid(xlsShapeGroup) && object->getParent() == nullptr) {
                *sheetIndex = s;
                return static_cast<xlsShapeGroup*>(object);
            }
        }
    }
    return nullptr;
}

// Per group of the sheet (in order), the number of objects below it.
std::vector<size_t> GroupSizes(xlsSheet* sheet)
{
    std::vector<size_t> sizes;
    for (xlsGRObject* object : SheetObjects(sheet)) {
        if (object->isGroup()) {
            sizes.push_back(Tree(object).size());
        }
    }
    return sizes;
}

// LibreOffice's book of pictures and a group, its first sheet with a group no group holds
// shown in a view with its controller.
struct LibreOfficeGroup {
    writer_testing::Opened opened{std::string(SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/") +
                                  "libreoffice-biff8-objects-pictures-group"};
    int s = 0;
    xlsShapeGroup* group = TopGroup(*opened.book, &s);
    xlsSheet* sheet = opened.book->getSheet(s);
    xlsSSView view{opened.book.get()};
    view_testing::InputlessSSController controller{&view};
    LibreOfficeGroup() { view.setCurrentTab(s); }
};

}  // namespace

// A group read from LibreOffice pasted twice: each copy's members its own, with ids of their
// own; saved, both come back as groups of their members; a pasted group deleted takes its
// members with it, and the save after that holds the other copy only.
TEST_F(SheetObjectClone, AGroupPastedTwiceSavedAndDeletedStandsWhole)
{
    const std::string corpus = SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/";
    LibreOfficeGroup fixture;
    ASSERT_NE(fixture.group, nullptr);
    writer_testing::Opened& opened = fixture.opened;
    const int s = fixture.s;
    xlsShapeGroup* group = fixture.group;
    xlsSheet* sheet = fixture.sheet;
    view_testing::InputlessSSController& controller = fixture.controller;
    const std::vector<size_t> groupsBefore = GroupSizes(sheet);
    const size_t members = Tree(group).size();
    ASSERT_GT(members, 1u);

    xlsGRObject* first = controller.copy(sheet, group, false, 64, 20, nullptr);
    xlsGRObject* second = controller.copy(sheet, group, false, 128, 40, nullptr);
    ExpectPasted(sheet, *group, first, 64, 20);
    ExpectPasted(sheet, *group, second, 128, 40);
    ExpectUniqueIDs(sheet);
    const std::vector<xlsGRObject*> a = Tree(first);
    const std::vector<xlsGRObject*> b = Tree(second);
    for (xlsGRObject* member : a) {
        EXPECT_EQ(std::find(b.begin(), b.end(), member), b.end()) << "a member the two copies share";
    }
    std::vector<size_t> groupsAfter = groupsBefore;
    groupsAfter.push_back(members);
    groupsAfter.push_back(members);
    EXPECT_EQ(GroupSizes(sheet), groupsAfter);

    const std::string path = biff_testing::ScratchFolder() + "/pasted-groups.xls";
    ASSERT_EQ(writer_testing::Save(opened.book.get(), 11, path).result, 1);
    {
        writer_testing::Opened back(path);
        EXPECT_EQ(GroupSizes(back.sheet(s)), groupsAfter) << "saved with their members";
    }
    // LibreOffice reads each copy's members as members of a group, as it reads the source's.
    const std::vector<xlsGRObject*> tree = Tree(group);
    const auto leaves = std::count_if(tree.begin(), tree.end(), [](const xlsGRObject* o) { return !o->isGroup(); });
    const std::string folder = biff_testing::ScratchFolder() + "/pasted-groups";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + folder).exit_code, 0);
    auto grouped = [&](const std::string& file) {
        const std::string judged = biff_testing::RunJudge("saved_objects_judge.py read " + folder + " " + file);
        const std::string mark = (s == 0 ? "" : "sheet " + std::to_string(s) + " ") + "member ";
        long count = 0;
        for (size_t at = judged.find(mark); at != std::string::npos; at = judged.find(mark, at + 1)) {
            count += at == 0 || judged[at - 1] == '\n' ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(grouped(path), grouped(corpus + "libreoffice-biff8-objects-pictures-group") + 2 * leaves);

    const size_t shown = SheetObjects(sheet).size();
    sheet->deleteGRObject(first);
    EXPECT_EQ(SheetObjects(sheet).size(), shown - 1 - members) << "the members go with their group";
    for (xlsGRObject* object : SheetObjects(sheet)) {
        EXPECT_EQ(std::find(a.begin(), a.end(), object), a.end()) << "a member left behind";
    }
    groupsAfter.pop_back();
    EXPECT_EQ(GroupSizes(sheet), groupsAfter);
    ASSERT_EQ(writer_testing::Save(opened.book.get(), 11, path).result, 1);
    writer_testing::Opened back(path);
    EXPECT_EQ(GroupSizes(back.sheet(s)), groupsAfter);
}

namespace {

// An outer group of a rectangle and an inner group of an oval and a rectangle, the sheet
// listing each group before its members.
struct NestedGroups {
    std::unique_ptr<xlsBook> book = book_testing::NewBook();
    xlsSheet* sheet = book->getSheet(0);
    xlsShapeGroup* outer = Place(new xlsShapeGroup(sheet), 1, 1);
    xlsShapeGroup* inner = Place(new xlsShapeGroup(sheet), 2, 2);
    xlsGRObject* oval = Place(new xlsShapeEllipse(sheet), 2, 2);
    xlsGRObject* box = Place(new xlsShapeRectangle(sheet), 3, 3);
    xlsGRObject* alone = Place(new xlsShapeRectangle(sheet), 1, 5);

    NestedGroups()
    {
        inner->addChild(oval);
        inner->addChild(box);
        outer->addChild(inner);
        outer->addChild(alone);
    }
    template <class T>
    T* Place(T* object, int row, int col)
    {
        object->getAnchor().set(row, col, row + 2, col + 2);
        object->setBook(book.get());
        sheet->getObjList()->add(object);
        return object;
    }
};

}  // namespace

// Groups in groups, moved inside their group, deleted and pasted through records of the
// sheet's objects or the whole sheet (as the editor's commands take them), and moved through
// a record of the selected inner group alone: each undo puts back the groups with their
// members where they were, each redo does the action again, and no group loses or shares a
// member.
TEST_F(SheetObjectClone, GroupsInGroupsAreUndoneAndRedoneWithTheirMembers)
{
    NestedGroups groups;
    auto book = std::move(groups.book);
    xlsSheet* sheet = groups.sheet;
    xlsShapeGroup* outer = groups.outer;
    xlsShapeGroup* inner = groups.inner;
    xlsGRObject* oval = groups.oval;
    xlsGRObject* box = groups.box;
    xlsGRObject* alone = groups.alone;
    xlsSSView view(book.get());
    view_testing::InputlessSSController controller(&view);
    auto places = [&](const xlsGRObject* group) {
        std::vector<std::string> out{Place(*group)};
        for (const xlsGRObject* o : Tree(group)) {
            out.push_back(Place(*o));
        }
        return out;
    };
    auto moveAll = [&](xlsGRObject* group) {
        std::vector<xlsGRObject*> all = Tree(group);
        all.insert(all.begin(), group);
        for (xlsGRObject* o : all) {
            xlsPosRange& anchor = o->getAnchor();
            anchor.set(anchor.getRow1() + 3, anchor.getCol1(), anchor.getRow2() + 3, anchor.getCol2());
        }
    };
    const std::vector<std::string> before = places(outer);
    struct Row {
        const char* what;
        int flags;
    };
    for (const Row& row :
         {Row{"the selected inner group", xlsSSUndoableEdit::kObjects},
          Row{"the sheet's objects", xlsSSUndoableEdit::kObjects | xlsSSUndoableEdit::kCurrentSheet}}) {
        SCOPED_TRACE(row.what);
        view.getSheetViewInfo()->getSelection()->setSelection(inner);
        xlsSSUndoableEdit move(&controller, nullptr, nullptr, row.flags);
        moveAll(inner);
        const std::vector<std::string> moved = places(outer);
        move.undo();
        EXPECT_EQ(places(outer), before) << "the move undone";
        move.redo();
        EXPECT_EQ(places(outer), moved) << "the move redone";
        move.undo();
        ASSERT_EQ(Tree(outer).size(), 4u);
        EXPECT_EQ(inner->getParent(), outer);
    }

    // The outer group deleted and pasted, each under a record of the sheet's objects.
    view.getSheetViewInfo()->getSelection()->setSelection(outer);
    const int flags = xlsSSUndoableEdit::kObjects | xlsSSUndoableEdit::kCurrentSheet;
    xlsSSUndoableEdit erase(&controller, nullptr, nullptr, flags);
    sheet->deleteGRObject(outer);
    EXPECT_EQ(SheetObjects(sheet).size(), 0u) << "every member goes with the group";
    erase.undo();
    EXPECT_EQ(SheetObjects(sheet).size(), 5u);
    EXPECT_EQ(places(outer), before);
    EXPECT_EQ(Tree(outer), (std::vector<xlsGRObject*>{inner, oval, box, alone}));
    erase.redo();
    EXPECT_EQ(SheetObjects(sheet).size(), 0u);
    erase.undo();

    // A paste's record holds the whole sheet, as the editor's does.
    xlsSSUndoableEdit paste(&controller, nullptr, nullptr,
                            xlsSSUndoableEdit::kCurrentSheet | xlsSSUndoableEdit::kWholeSheets);
    xlsGRObject* pasted = controller.copy(sheet, outer, false, 64, 20, nullptr);
    ExpectPasted(sheet, *outer, pasted, 64, 20);
    EXPECT_EQ(SheetObjects(sheet).size(), 10u);
    paste.undo();
    EXPECT_EQ(SheetObjects(sheet).size(), 5u) << "the paste undone, members and all";
    paste.redo();
    EXPECT_EQ(SheetObjects(sheet).size(), 10u);
    ExpectPasted(sheet, *outer, pasted, 64, 20);
    ExpectUniqueIDs(sheet);
    EXPECT_EQ(Tree(outer), (std::vector<xlsGRObject*>{inner, oval, box, alone}));
}

// A group cloned with each heap request refused in turn: the clone is the whole group with
// every member or null (the refusal reported), never a group short of a member, and nothing
// is left held.
TEST_F(SheetObjectClone, ARefusedRequestFailsAGroupsCloneVisibly)
{
    const std::string corpus = SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/";
    writer_testing::Opened opened(corpus + "libreoffice-biff8-objects-pictures-group");
    int s = 0;
    xlsShapeGroup* group = TopGroup(*opened.book, &s);
    ASSERT_NE(group, nullptr);
    EXPECT_GT(SweepCloneRefusals(*group), 0);
}

// A group pastes whole or not at all: with ids left for fewer objects than it has nothing is
// added; with ids for all, all of it.
TEST_F(SheetObjectClone, AGroupPastesWholeOrNotAtAll)
{
    NestedGroups groups;
    xlsGRObjList* list = groups.sheet->getObjList();
    const int room = 4;  // the group and its four objects need five
    while (list->getCount() < xlsGRObjList::kMaxObjects - room) {
        list->add(new xlsGRObject(groups.sheet, xlsGRObject::kRectangle));
    }
    xlsSSView view(groups.book.get());
    view_testing::InputlessSSController controller(&view);
    EXPECT_EQ(controller.copy(groups.sheet, groups.outer, false, 64, 20, nullptr), nullptr);
    EXPECT_EQ(list->getCount(), xlsGRObjList::kMaxObjects - room) << "nothing of it added";
    list->add(new xlsGRObject(groups.sheet, xlsGRObject::kRectangle));
    list->remove(list->getLastObj());
    list->remove(list->getLastObj());
    ExpectPasted(groups.sheet, *groups.outer, controller.copy(groups.sheet, groups.outer, false, 64, 20, nullptr), 64,
                 20);
    EXPECT_EQ(list->getCount(), xlsGRObjList::kMaxObjects);
}

// A group copied out to another sheet and pasted back from it (the clipboard's way), with
// one of its members selected too: each goes as one group of its members, once.
TEST_F(SheetObjectClone, AGroupGoesThroughAnotherSheetOnce)
{
    NestedGroups groups;
    ASSERT_EQ(groups.book->insertSheets(1, 1), 1);
    xlsSheet* clip = groups.book->getSheet(1);
    xlsSSView view(groups.book.get());
    view_testing::InputlessSSController controller(&view);
    xlsSelection* selection = view.getSheetViewInfo()->getSelection();
    selection->setSelection(groups.inner);
    selection->addSelection(groups.outer);
    controller.copySelectedObjectsToSheet(clip);
    ASSERT_EQ(SheetObjects(clip).size(), 5u) << "one copy of the group, its members in it";
    xlsGRObject* copied = SheetObjects(clip).front();
    EXPECT_EQ(Tree(copied).size(), 4u);
    EXPECT_EQ(copied->getParent(), nullptr);

    ASSERT_EQ(controller.copyAllObjectsFromSheet(clip), 1);
    EXPECT_EQ(SheetObjects(groups.sheet).size(), 10u) << "the group pasted once";
    ASSERT_EQ(selection->getObjectCount(), 1) << "the group selected, not its members too";
    xlsGRObject* pasted = selection->getObject(0);
    EXPECT_EQ(Tree(pasted).size(), 4u);
    ExpectUniqueIDs(groups.sheet);
}

// A group pasted under a record of the whole sheet (the editor's) with each heap request
// refused in turn, both ways a refusal ends: the paste is whole or adds nothing, and the
// record's undo leaves the sheet's objects and groups as they were.
TEST_F(SheetObjectClone, APasteWithEachRequestRefusedIsWholeOrNothingAndUndoes)
{
    LibreOfficeGroup fixture;
    ASSERT_NE(fixture.group, nullptr);
    xlsShapeGroup* group = fixture.group;
    xlsSheet* sheet = fixture.sheet;
    view_testing::InputlessSSController& controller = fixture.controller;
    const int count = sheet->getObjList()->getCount();
    const std::vector<size_t> sizes = GroupSizes(sheet);
    xlsGRObject* pasted = nullptr;
    std::unique_ptr<xlsSSUndoableEdit> edit;
    std::vector<int> pastedIDs;
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] {
        edit = std::make_unique<xlsSSUndoableEdit>(&controller, nullptr, nullptr,
                                                   xlsSSUndoableEdit::kCurrentSheet | xlsSSUndoableEdit::kWholeSheets);
        if (!edit->isWhole()) {
            edit.reset();
            return;
        }
        pasted = controller.copy(sheet, group, false, 64, 20, nullptr);
        if (pasted != nullptr) {
            pastedIDs.push_back(pasted->getID());
            for (const xlsGRObject* member : Tree(pasted)) {
                pastedIDs.push_back(member->getID());
            }
        }
    };
    sweep.check = [&] {
        if (pasted == nullptr) {
            EXPECT_EQ(sheet->getObjList()->getCount(), count) << "nothing of it added";
        } else {
            ExpectPasted(sheet, *group, pasted, 64, 20);
        }
    };
    sweep.release = [&] {
        if (edit != nullptr) {
            edit->undo();
        }
        EXPECT_EQ(static_cast<int>(SheetObjects(sheet).size()), count);
        EXPECT_EQ(GroupSizes(sheet), sizes);
        edit.reset();
        // What the undo marked deleted goes, as the editor's list keeps it no longer.
        for (int id : std::exchange(pastedIDs, {})) {
            xlsGRObject* o = sheet->getObjList()->findShapeID(id);
            if (o != nullptr && o->isDeleted()) {
                sheet->getObjList()->remove(o);
            }
        }
        pasted = nullptr;
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}
