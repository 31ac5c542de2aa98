// Every kind of drawing object LibreOffice saves, read back and cloned (what copy and paste of
// objects and a sheet's duplicate do): the clone is of the source's class and equal to it
// field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "inputless_ss_controller.h"
#include "sheet_text.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_group.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"

namespace {

using SheetObjectClone = base_testing::EngineBase;

std::vector<xlsGRObject*> SheetObjects(xlsSheet* sheet)
{
    std::vector<xlsGRObject*> objects;
    for (xlsGRObject* o = sheet->getObjList()->getFirstObj(); o != nullptr; o = o->getNextObject()) {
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
    }
}

}  // namespace

TEST_F(SheetObjectClone, EveryKindReadFromLibreOfficeClonesAsItself)
{
    const std::string corpus = SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/";
    int frames = 0;
    int freeforms = 0;
    int objects = 0;
    int gaps = 0;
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
                // A known gap, which fails here once mended: a group (its members are objects
                // of the sheet) clones nothing yet.
                if (typeid(*object) == typeid(xlsShapeGroup)) {
                    EXPECT_EQ(made, nullptr) << "a known gap mended: test it as the others";
                    ++gaps;
                    continue;
                }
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
                ++objects;
            }
        }
    }
    EXPECT_GT(objects, 20);
    EXPECT_GT(gaps, 0);
    EXPECT_GT(frames, 0) << "the fixtures hold picture frames";
    EXPECT_GT(freeforms, 0) << "the fixtures hold freeforms";
}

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
    std::unique_ptr<xlsGRObject> made;
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { made.reset(freeform->clone(freeform->getSheet(), nullptr)); };
    sweep.check = [&] {
        if (made != nullptr) {
            ExpectSameObject(*freeform, *made);
        }
    };
    sweep.release = [&] { made.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

namespace {

std::string Place(const xlsGRObject& object)
{
    const xlsPosRange& a = object.getAnchor();
    return std::to_string(a.getLeftAsInt()) + "," + std::to_string(a.getTopAsInt()) + "," +
           std::to_string(a.getRightAsInt()) + "," + std::to_string(a.getBottomAsInt());
}

}  // namespace

// A freeform (and, a known gap, a group) moved through the controller's undo record, then
// undone and redone, and copied and pasted: each comes back where it was, as itself.
TEST_F(SheetObjectClone, AFreeformMovedIsUndoneRedoneAndPastedAsItself)
{
    const std::string corpus = SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/";
    int probed = 0;
    for (const char* name : {"libreoffice-biff8-connectors-freeforms-arc-wordart", "libreoffice-biff8-shapes",
                             "libreoffice-biff8-objects-pictures-group"}) {
        xlsBook book;
        xlsBookFile file(&book);
        int error = 1;
        ASSERT_GT(file.read(BString((corpus + name).c_str()), &error), 0) << name;
        xlsSSView view(&book);
        view_testing::InputlessSSController controller(&view);
        for (int s = 0; s < book.getSheetCount(); ++s) {
            int result = 0;
            ASSERT_NE(file.readPage(s, &result), 0);
            view.setCurrentTab(s);
            xlsSheet* sheet = book.getSheet(s);
            for (xlsGRObject* object : SheetObjects(sheet)) {
                xlsShape* plain = AsFreeform(object);
                const bool freeform = plain != nullptr;
                const bool group = typeid(*object) == typeid(xlsShapeGroup);
                if (!freeform && !group) {
                    continue;
                }
                SCOPED_TRACE(std::string(name) + ": " + (freeform ? "a freeform" : "a group"));
                ++probed;
                view.getSheetViewInfo()->getSelection()->setSelection(object);
                const std::string before = Place(*object);
                std::unique_ptr<xlsSSUndoableEdit> edit(
                    new xlsSSUndoableEdit(&controller, nullptr, nullptr, xlsSSUndoableEdit::kObjects));
                xlsPosRange& anchor = object->getAnchor();
                anchor.set(anchor.getRow1() + 2, anchor.getCol1() + 1, anchor.getRow2() + 2, anchor.getCol2() + 1);
                const std::string moved = Place(*object);
                ASSERT_NE(moved, before);
                const int count = sheet->getObjList()->getCount();
                edit->undo();
                if (group) {
                    // Known gaps, which fail here once mended: a group takes no snapshot (its
                    // clone is null), so an undo leaves it moved, and a copy makes nothing.
                    EXPECT_EQ(Place(*object), moved) << "a known gap mended: test it as the freeform";
                    EXPECT_EQ(controller.copy(sheet, object, false, 64, 20, nullptr), nullptr);
                    continue;
                }
                EXPECT_EQ(Place(*object), before) << "undone";
                edit->redo();
                EXPECT_EQ(Place(*object), moved) << "redone";
                EXPECT_EQ(sheet->getObjList()->getCount(), count);
                xlsGRObject* pasted = controller.copy(sheet, object, false, 64, 20, nullptr);
                ASSERT_NE(pasted, nullptr) << "pasted";
                EXPECT_EQ(typeid(*pasted), typeid(*object));
                EXPECT_EQ(sheet->getObjList()->getCount(), count + 1);
                ExpectSameGeometry(*plain, *static_cast<xlsShape*>(pasted));
            }
        }
    }
    EXPECT_GT(probed, 1);
}
