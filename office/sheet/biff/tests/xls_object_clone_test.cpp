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
#include "sheet_text.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_group.h"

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
    }
}

}  // namespace

TEST_F(SheetObjectClone, EveryKindReadFromLibreOfficeClonesAsItself)
{
    const std::string corpus = SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/";
    int frames = 0;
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
                // Known gaps, which fail here once mended: a freeform (a plain shape with the
                // file's own geometry) and a group (its members are objects of the sheet) clone
                // nothing yet.
                if (typeid(*object) == typeid(xlsShape) || typeid(*object) == typeid(xlsShapeGroup)) {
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
                ++objects;
            }
        }
    }
    EXPECT_GT(objects, 20);
    EXPECT_GT(gaps, 0);
    EXPECT_GT(frames, 0) << "the fixtures hold picture frames";
}
