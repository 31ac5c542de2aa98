// Graphic frames (charts, tables, OLE objects, diagrams) and the non-visual blocks with the
// placeholder answers of the shapes.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::Parse;

using GraphicFrame = OoxmlTest;
using NonVisual = OoxmlTest;

// One shape of type T read from `xml` (its root element), as a group reads its children.
template <class T>
std::unique_ptr<T> Read(const std::string& xml)
{
    auto shape = std::make_unique<T>(nullptr);
    ooxml_testing::Into into(shape.get());
    std::string root = xml;
    root.insert(root.find_first_of(" >"), " xmlns:p='urn:p' xmlns:a='urn:a' xmlns:r='urn:r' xmlns:c='urn:c'");
    Parse(root, &into);
    return shape;
}

std::string Frame(const std::string& data, const std::string& xfrm = "")
{
    return "<p:graphicFrame>" + xfrm + "<a:graphic><a:graphicData uri='urn:x'>" + data +
           "</a:graphicData></a:graphic></p:graphicFrame>";
}

TEST_F(GraphicFrame, ChartsAndDiagramsShowThePlaceholderOfTheirSize)
{
    auto chart = Read<BCOfficeXShapeGraphicFrame>(
        Frame("<c:chart r:id='rId2'/>",
              "<p:xfrm rot='-5400000'><a:off x='914400' y='0'/><a:ext cx='1828800' cy='914400'/></p:xfrm>"));
    ASSERT_NE(chart->graphicData, nullptr);
    ASSERT_EQ(chart->graphicData->kind, BCOfficeXGraphicData::kChart);
    EXPECT_EQ(static_cast<BCOfficeXGraphicChart&>(*chart->graphicData).relationshipId, "rId2");
    EXPECT_EQ(chart->graphicDataUri, "urn:x");
    EXPECT_EQ(chart->rotation, 270);
    EXPECT_TRUE(chart->ShowsPlaceholder());
    chart->SetTransform2D(nullptr);
    BPoint at;
    BSize size;
    chart->GetPosInfo(at, size);
    EXPECT_EQ(at.x, 1440);
    EXPECT_EQ(size.width, 2880);
    EXPECT_EQ(size.height, 1440);
    EXPECT_EQ(kFennikOfficeXGraphicPlaceholderColor, 0xF0F0F0u);

    auto diagram = Read<BCOfficeXShapeGraphicFrame>(
        Frame("<dgm:relIds xmlns:dgm='urn:d' r:dm='rId1' r:lo='rId2' r:qs='rId3' r:cs='rId4'/>"));
    EXPECT_EQ(diagram->graphicData, nullptr) << "a diagram whose parts cannot be read is dropped";
    EXPECT_FALSE(diagram->ShowsPlaceholder());

    auto table = Read<BCOfficeXShapeGraphicFrame>(Frame("<a:tbl><a:tr/></a:tbl>"));
    ASSERT_NE(table->graphicData, nullptr);
    EXPECT_EQ(table->graphicData->kind, BCOfficeXGraphicData::kTable);
    EXPECT_FALSE(table->ShowsPlaceholder());
    auto empty = Read<BCOfficeXShapeGraphicFrame>("<p:graphicFrame/>");
    EXPECT_EQ(empty->graphicData, nullptr);
    EXPECT_FALSE(empty->ShowsPlaceholder());
}

TEST_F(GraphicFrame, AnObjectInAChoiceAndItsFallbackKeepsOneRecord)
{
    auto frame = Read<BCOfficeXShapeGraphicFrame>(
        Frame("<mc:AlternateContent xmlns:mc='urn:mc'><mc:Choice><p:oleObj r:id='rId3' name='Sheet' "
              "progId='Excel.Sheet.12' spid='_x0000_s1' imgW='914400' imgH='457200' showAsIcon='1'/></mc:Choice>"
              "<mc:Fallback><p:oleObj r:id='rId4'/></mc:Fallback></mc:AlternateContent>"));
    ASSERT_NE(frame->graphicData, nullptr);
    auto& ole = static_cast<BCOfficeXGraphicOle&>(*frame->graphicData);
    EXPECT_EQ(ole.relationshipId, "rId4") << "the later value";
    EXPECT_EQ(ole.name, "Sheet");
    EXPECT_EQ(ole.progId, "Excel.Sheet.12");
    EXPECT_EQ(ole.imageWidth, 1440);
    EXPECT_EQ(ole.imageHeight, 720);
    EXPECT_EQ(ole.showAsIcon, 1);
}

TEST_F(NonVisual, PlaceholdersAndTheirDefaults)
{
    auto bare = Read<BCOfficeXShapeNormal>("<p:sp><p:nvSpPr><p:nvPr><p:ph/></p:nvPr></p:nvSpPr></p:sp>");
    int type = -9;
    int size = -9;
    int index = -9;
    ASSERT_EQ(bare->GetPlaceHolderInfo(type, size, index), 1);
    EXPECT_EQ(type, kPlaceHolderBody);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(index, -1);
    const BCOfficeXPlaceholderShape& ph = *bare->nonVisual->applicationProperties->placeholder;
    EXPECT_EQ(ph.orientation, 0);
    EXPECT_EQ(ph.hasCustomPrompt, 0);

    auto odd = Read<BCOfficeXShapeNormal>(
        "<p:sp><p:nvSpPr><p:nvPr><p:ph type='dt' sz='tiny' orient='vert' idx='3' hasCustomPrompt='1'/></p:nvPr>"
        "</p:nvSpPr></p:sp>");
    ASSERT_EQ(odd->GetPlaceHolderInfo(type, size, index), 1);
    EXPECT_EQ(type, kPlaceHolderDt);
    EXPECT_EQ(size, 0) << "a size outside the three";
    EXPECT_EQ(index, 3);
    EXPECT_EQ(odd->nonVisual->applicationProperties->placeholder->orientation, 1);

    auto none = Read<BCOfficeXShapeNormal>("<p:sp/>");
    EXPECT_EQ(none->GetPlaceHolderInfo(type, size, index), 0);
    EXPECT_EQ(none->IsPlaceHolder(), 0);
    EXPECT_EQ(FennikOfficeXGetHolderType("sldImg"), kPlaceHolderSldImg);
    EXPECT_EQ(FennikOfficeXGetHolderType("Title"), kPlaceHolderOther);
}

TEST_F(NonVisual, FamilyPlaceholders)
{
    auto holder = [](const char* type, int index) {
        return Read<BCOfficeXShapeNormal>(std::string("<p:sp><p:nvSpPr><p:nvPr><p:ph type='") + type + "' idx='" +
                                          std::to_string(index) + "'/></p:nvPr></p:nvSpPr></p:sp>");
    };
    const struct {
        const char* has;
        int index;
        int askType;
        int askIndex;
        int widen;
        int answer;
    } rows[] = {
        {"title", -1, kPlaceHolderCtrTitle, -1, 1, 1},
        {"title", -1, kPlaceHolderCtrTitle, -1, 0, 0},
        {"dt", 10, kPlaceHolderDt, 4, 0, 1},
        {"body", 2, kPlaceHolderOther, 1, 1, 1},
        {"body", 2, kPlaceHolderOther, 0, 1, 0},
        {"body", 2, kPlaceHolderSubTitle, 7, 1, 1},
        {"subTitle", 2, kPlaceHolderSubTitle, 7, 0, 1},
        {"body", 2, kPlaceHolderSubTitle, 7, 0, 0},
        {"body", 2, kPlaceHolderBody, 2, 0, 1},
        {"body", 2, kPlaceHolderBody, 3, 0, 0},
        {"pic", 2, kPlaceHolderPic, 2, 1, 1},
        {"pic", 2, kPlaceHolderPic, 3, 1, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(holder(row.has, row.index)->IsMyFamilyPlaceHolder(row.askType, 0, row.askIndex, row.widen),
                  row.answer)
            << row.has << " asked " << row.askType << " " << row.askIndex << " " << row.widen;
    }
    auto pic = Read<BCOfficeXShapePic>(
        "<p:pic><p:nvPicPr><p:cNvPr id='1' name='P' descr='A cat' hidden='true'/><p:nvPr><p:ph type='title'/>"
        "</p:nvPr></p:nvPicPr></p:pic>");
    EXPECT_EQ(pic->IsMyFamilyPlaceHolder(kPlaceHolderCtrTitle, 0, -1, 1), 0) << "pictures match exactly";
    EXPECT_EQ(pic->IsHidden(), 1);
    EXPECT_EQ(pic->nonVisual->drawingProperties->description, "A cat");
}

TEST_F(NonVisual, AnchorsDrillUpWithoutAnOffset)
{
    auto drill = Read<BCOfficeXShapeNormal>(
        "<p:sp><p:nvSpPr><p:cNvPr id='2' name='T' hidden='0'/><p:nvPr><p:ph type='title'/></p:nvPr></p:nvSpPr>"
        "<p:spPr><a:xfrm><a:ext cx='10' cy='20'/></a:xfrm></p:spPr></p:sp>");
    EXPECT_EQ(drill->NeedToDrillUpPlaceHolderAnchor(), 1);
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    EXPECT_EQ(drill->GetPlaceHolderAnchor(x, y, cx, cy), 0);
    EXPECT_EQ(drill->IsHidden(), 0) << "hidden='0' leaves it visible";
    auto placed = Read<BCOfficeXShapeNormal>(
        "<p:sp><p:nvSpPr><p:cNvPr id='2' name='T' descr='not read'/><p:cNvSpPr txBox='1'/><p:nvPr><p:ph/>"
        "</p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x='1' y='2'/><a:ext cx='10' cy='20'/></a:xfrm></p:spPr></p:sp>");
    EXPECT_EQ(placed->NeedToDrillUpPlaceHolderAnchor(), 0);
    ASSERT_EQ(placed->GetPlaceHolderAnchor(x, y, cx, cy), 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(cy, 20);
    EXPECT_EQ(placed->nonVisual->drawingProperties->description, "") << "read in pictures only";
    EXPECT_EQ(placed->nonVisual->shapeDrawingProperties->textBox, 1);
}

TEST_F(NonVisual, TheLaterMediaElementSetsTheKind)
{
    auto pic = Read<BCOfficeXShapePic>(
        "<p:pic><p:nvPicPr><p:nvPr isPhoto='1' userDrawn='false'><a:videoFile r:link='rId7'/>"
        "<a:audioFile r:link='rId8'/></p:nvPr></p:nvPicPr></p:pic>");
    std::string path = "unchanged";
    int kind = -1;
    pic->SetMediaLink(path, kind);
    EXPECT_EQ(kind, BCOfficeXNonVisualProperties::kAudio);
    EXPECT_EQ(path, "rId8");
    const BCOfficeXNonVisualProperties& application = *pic->nonVisual->applicationProperties;
    EXPECT_EQ(application.videoLink, "rId7") << "both links are kept";
    EXPECT_EQ(application.isPhoto, 1);
    EXPECT_EQ(application.userDrawn, 0);
    auto silent = Read<BCOfficeXShapePic>("<p:pic><p:nvPicPr><p:nvPr/></p:nvPicPr></p:pic>");
    silent->SetMediaLink(path, kind);
    EXPECT_EQ(path, "rId8") << "no media: left as it was";
}

}  // namespace
