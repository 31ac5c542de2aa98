// The slide creator of re-written packages: the kinds a new slide shows, the ids its shapes
// take (unique in the part, past the shape tree's own and past a re-emitted slide's), the
// notes slide's fixed shapes, and the table properties of new tables; each part read back
// with xml.etree, one element a line.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ooxml/dml_shape.h"
#include "ooxml/dml_table_records.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_slide_creater.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc_fixture.h"
#include "written_elements.h"

namespace slide_creater_test {

using Strings = std::vector<std::string>;

constexpr int kPptxDocument = 20;
// The shape object's mark of a shape the user drew.
constexpr uint16_t kUserDrawn = 0x4;

class SlideCreater : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        MakeSlideDocument(kPptxDocument);
        page = new CPage(&doc->bodyPages);
        ASSERT_EQ(doc->bodyPages.Add(page), 1);
        page->m_nPageNum = 1;
        package = std::make_unique<CTqXmlPackage>();
        relations = std::make_unique<CXmlRelItemArray>(BString("ppt/slides/_rels/slide1.xml.rels"));
    }

    // The package and its strings go before the engine's heap does.
    void TearDown() override
    {
        relations.reset();
        package.reset();
        WordDoc::TearDown();
    }

    // A frame of the kind on the slide, listed in the document's frames.
    CFrame* Frame(int kind, const BRect& rect = BRect(1440, 720, 2880, 1440))
    {
        auto* frame = new CFrame();
        frame->m_nType = static_cast<uint8_t>(kind);
        frame->m_pContent = frame->newElementByType(kind);
        frame->m_rcFrame = rect;
        frame->m_nPageNum = page->m_nPageNum;
        frame->m_pPage = page;
        doc->frameList.insertAtTail(frame);
        return frame;
    }

    CFrame* TextBox(uint32_t sourceId = 0)
    {
        CFrame* frame = Frame(CFrame::kTextBox);
        frame->setShape(CShape::createShape(1, frame->m_rcFrame, false, false));
        frame->m_nShapeId = sourceId;
        return frame;
    }

    // The part the creator writes through `make`, each element a line.
    template <typename Make>
    Strings Written(const char* partName, Make make)
    {
        std::unique_ptr<CTqXmlWriter> writer = package->openPartWriter(partName);
        EXPECT_NE(writer, nullptr);
        CPPTXSlideCreater creator(*doc, writer.get());
        creator.setRelationList(relations.get());
        creator.setPackage(package.get());
        EXPECT_EQ(make(creator, *writer), 1);
        writer->saveXmlData();
        EXPECT_EQ(package->closePackage(writer.get()), 1);
        return pptx_testing::ElementLines(package->part(package->partCount() - 1)->filePath.latin1());
    }

    // The "id" of every "p:cNvPr" line.
    static Strings Ids(const Strings& lines)
    {
        Strings ids;
        for (const std::string& line : pptx_testing::LinesNamed(lines, "p:cNvPr")) {
            const size_t at = line.find(" id=");
            ids.push_back(at == std::string::npos ? "" : line.substr(at + 4, line.find(' ', at + 4) - at - 4));
        }
        return ids;
    }

    CPage* page = nullptr;
    std::unique_ptr<CTqXmlPackage> package;
    std::unique_ptr<CXmlRelItemArray> relations;
};

// The shape tree's own properties carry id 1: the shapes of a new slide count on from 2, so
// that no two elements of the part share an id.
TEST_F(SlideCreater, ShapesOfANewSlideTakeIdsPastTheTreesOwn)
{
    TextBox();
    TextBox();
    TextBox(7);  // an id read from a file does not name a shape of this new part
    const Strings lines = Written("ppt/slides/slide1.xml", [&](CPPTXSlideCreater& creator, CTqXmlWriter&) {
        return creator.createOneSlide(page);
    });
    EXPECT_EQ(Ids(lines), (Strings{"1", "2", "3", "4"}));
    EXPECT_EQ(pptx_testing::LinesNamed(lines, "p:sld").size(), 1u);
    EXPECT_EQ(pptx_testing::LinesNamed(lines, "a:masterClrMapping").size(), 1u);
    EXPECT_TRUE(pptx_testing::LinesNamed(lines, "p:bg").empty()) << "the source's backgrounds stay its own";
}

// A shape the user drew keeps that mark on a slide, as it does on masters.
TEST_F(SlideCreater, AShapeTheUserDrewIsMarkedSoOnASlide)
{
    TextBox()->getShape()->presentationFlags |= kUserDrawn;
    TextBox();
    const Strings lines = Written("ppt/slides/slide1.xml", [&](CPPTXSlideCreater& creator, CTqXmlWriter&) {
        return creator.createOneSlide(page);
    });
    EXPECT_EQ(pptx_testing::LinesNamed(lines, "p:nvPr"), (Strings{"p:nvPr", "p:nvPr userDrawn=1", "p:nvPr"}));
}

// Drawing objects other than pictures and drawn lines have no form in a re-written slide.
TEST_F(SlideCreater, ANewSlideWritesLinesWithAPenButNoEllipse)
{
    Frame(CFrame::kEllipse)->setDrawObj(new CDrawEllipse());
    auto* drawn = new CDrawLine();
    drawn->m_Pen.m_nLineStyle = 1;
    Frame(CFrame::kLine)->setDrawObj(drawn);
    auto* unseen = new CDrawLine();
    unseen->m_Pen.m_nLineStyle = 0;
    Frame(CFrame::kLine)->setDrawObj(unseen);
    TextBox();
    const Strings lines = Written("ppt/slides/slide1.xml", [&](CPPTXSlideCreater& creator, CTqXmlWriter&) {
        return creator.createOneSlide(page);
    });
    EXPECT_EQ(Ids(lines), (Strings{"1", "2", "3"})) << "the tree, the drawn line and the text box";
    EXPECT_EQ(pptx_testing::LinesNamed(lines, "p:cxnSp").size() + pptx_testing::LinesNamed(lines, "p:sp").size(), 2u);
}

TEST_F(SlideCreater, ANewNotesSlideHoldsTheSlideImageAndTheBody)
{
    CFrame* notes = Frame(CFrame::kSlideNotes);
    const Strings lines = Written("ppt/notesSlides/notesSlide1.xml", [&](CPPTXSlideCreater& creator, CTqXmlWriter&) {
        return creator.createOneNote(notes);
    });
    EXPECT_EQ(pptx_testing::LinesNamed(lines, "p:notes").size(), 1u);
    EXPECT_EQ(Ids(lines), (Strings{"1", "2", "3"})) << "tree, slide image, body: none shares an id";
    const Strings placeholders = pptx_testing::LinesNamed(lines, "p:ph");
    ASSERT_EQ(placeholders.size(), 2u);
    EXPECT_EQ(placeholders[0], "p:ph type=sldImg");
    EXPECT_NE(placeholders[1].find("type=body"), std::string::npos);
    EXPECT_EQ(pptx_testing::LinesNamed(lines, "a:spLocks")[0], "a:spLocks noChangeArrowheads=1 noGrp=1 noRot=1");
}

// Frames made in the editor and appended to a re-emitted slide count on from the largest id
// the source slide's shapes carry; a regenerated frame read from the file keeps its own.
TEST_F(SlideCreater, AppendedFramesTakeIdsPastTheSourceSlidesLargest)
{
    CFrame* added = TextBox();
    CFrame* read = TextBox(5);
    CFrame* another = TextBox();
    const Strings lines = Written("ppt/slides/slide1.xml", [&](CPPTXSlideCreater& creator, CTqXmlWriter& writer) {
        CTqXmlElement* tree = writer.createElement("p:spTree", 1, 0);
        for (const char* prefix : {"xmlns:a", "xmlns:p", "xmlns:r"}) {
            writer.createNameSpaceAttribute(tree, prefix, 0);
        }
        creator.setPage(page);
        creator.setShapeCounter(9);
        int made = 1;
        for (CFrame* frame : {added, read, another}) {
            made = made != 0 && creator.convertFrame(tree, frame, 0) != 0 ? 1 : 0;
        }
        EXPECT_EQ(creator.getShapeCounter(), 11);
        return made;
    });
    EXPECT_EQ(Ids(lines), (Strings{"10", "5", "11"}));
}

// One row of a turned shape's transform.
struct TurnRow {
    int32_t degrees;
    bool flipH;
    bool flipV;
    const char* transform;
};

// A turn past half a turn of a shape flipped horizontally only is written half a turn back.
TEST_F(SlideCreater, AFlippedShapeTurnedPastHalfATurnIsWrittenHalfATurnBack)
{
    const TurnRow rows[] = {
        {200, true, false, "a:xfrm flipH=1 rot=1200000"},
        {200, false, false, "a:xfrm rot=12000000"},
        {200, true, true, "a:xfrm flipH=1 flipV=1 rot=12000000"},
        {90, true, false, "a:xfrm flipH=1 rot=5400000"},
    };
    for (const TurnRow& row : rows) {
        SCOPED_TRACE(row.transform);
        Renew();
        CShape* shape = TextBox()->getShape();
        shape->m_nRotation = row.degrees;
        shape->flipHorizontal = row.flipH ? 1 : 0;
        shape->flipVertical = row.flipV ? 1 : 0;
        const Strings lines = Written("ppt/slides/slide1.xml", [&](CPPTXSlideCreater& creator, CTqXmlWriter&) {
            return creator.createOneSlide(page);
        });
        const Strings transforms = pptx_testing::LinesNamed(lines, "a:xfrm");
        ASSERT_EQ(transforms.size(), 2u) << "the tree's and the shape's";
        EXPECT_EQ(transforms[1], row.transform);
    }
}

// One row of the table properties a table written into a re-emitted slide takes.
struct TableRow {
    const char* name;
    bool newFrame;
    std::string handedStyle;
    const char* style;  // the "a:tableStyleId" text, null for none
};

TEST_F(SlideCreater, TablesAskForTheFirstRowAndBandedRowsInTheirStyle)
{
    const TableRow rows[] = {
        {"a new table", true, "", CPPTXSlideCreater::kNewTableStyle},
        {"a table given its source's style", false, "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}",
         "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"},
        {"a table read without a style", false, "", nullptr},
    };
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.name);
        Renew();
        CFrame* table = Frame(CFrame::kTable, BRect(0, 0, 2880, 1440));
        auto* content = new CBTable();
        content->m_pFrame = table;
        table->m_pContent = content;
        auto* cells = new CCellList(content, 2);
        content->addCellList(cells);
        BRect rect(0, 0, 1440, 1440);
        for (CBCell* cell = cells->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            ASSERT_NE(cell->createFrame(doc, page, &rect, nullptr), nullptr);
            rect.left += 1440;
            rect.right += 1440;
        }
        table->m_nShapeId = row.newFrame ? 0 : 4;
        std::unique_ptr<CTqXmlWriter> writer = package->openPartWriter("ppt/slides/slide9.xml");
        ASSERT_NE(writer, nullptr);
        CPPTXSlideCreater creator(*doc, writer.get());
        creator.setTableStyleId(row.handedStyle);
        const std::unique_ptr<CTqDMLGraphic> graphic = creator.setDMLGraphic(table);
        ASSERT_NE(graphic, nullptr);
        const auto* written = dynamic_cast<const CTqDMLTable*>(graphic->graphicData.get());
        ASSERT_NE(written, nullptr);
        ASSERT_NE(written->properties, nullptr);
        EXPECT_EQ(written->properties->firstRow, 1);
        EXPECT_EQ(written->properties->bandRow, 1);
        EXPECT_EQ(written->properties->styleId, row.style != nullptr ? row.style : "");
        EXPECT_EQ(creator.setDMLGraphic(TextBox()), nullptr) << "only a table frame has a table graphic";
    }
}

}  // namespace slide_creater_test
