#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fcommon/tqutil.h"
#include "ppt/ppt97_container.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc_fixture.h"

namespace {

class Ppt97DefaultMasterTest : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        wordproc_testing::WordDoc::SetUp();
        MakeSlideDocument(11);
    }
    // A converter in master mode for the first master's drawing.
    std::unique_ptr<CPPTConv> MasterConverter()
    {
        auto conv = std::make_unique<CPPTConv>(doc);
        conv->m_bMasterMode = 1;
        conv->m_nShapeIdBase = CPPTConv::kMasterShapeIdBase;
        conv->m_nNextShapeOffset = CPPTConv::kMasterFirstOffset;
        conv->m_pShapeList = new BVector<CPPShape>;  // the page's fresh list, as the converter makes it
        return conv;
    }
    static void ReleaseShapes(CPPTConv& conv)
    {
        for (uint32_t i = 0; conv.m_pShapeList != nullptr && i < conv.m_pShapeList->count(); ++i) {
            delete conv.m_pShapeList->at(i);
        }
        delete conv.m_pShapeList;
        conv.m_pShapeList = nullptr;
    }
};

std::vector<CPPShape*> MasterShapes(const CPPTConv& conv)
{
    std::vector<CPPShape*> out;
    for (uint32_t i = 0; conv.m_pShapeList != nullptr && i < conv.m_pShapeList->count(); ++i) {
        out.push_back(conv.m_pShapeList->at(i));
    }
    return out;
}

uint32_t MasterParagraphRunTotal(const CPPShape& shape)
{
    uint32_t total = 0;
    for (const auto& run : shape.m_pStyleTextProp->paraRuns()) {
        total += run->m_nCount;
    }
    return total;
}

TEST_F(Ppt97DefaultMasterTest, TheDefaultMasterHoldsItsFivePlaceholders)
{
    std::unique_ptr<CPPTConv> conv = MasterConverter();
    ASSERT_EQ(conv->createDefaultMasterSlide(), 1);
    const std::vector<CPPShape*> shapes = MasterShapes(*conv);
    ASSERT_EQ(shapes.size(), 5u);
    struct Want {
        int type;
        BRect rect;
    };
    const Want want[] = {{1, BRect(288, 173, 5472, 893)},
                         {2, BRect(288, 1008, 5472, 3859)},
                         {7, BRect(288, 3934, 1632, 4234)},
                         {9, BRect(1968, 3934, 3792, 4234)},
                         {8, BRect(4128, 3934, 5472, 4234)}};
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(shapes[i]->m_nPlaceholderType, want[i].type) << i;
        EXPECT_EQ(shapes[i]->m_nID, 1026 + static_cast<int32_t>(i)) << i;
        EXPECT_EQ(shapes[i]->m_nFlags, 0x0A00u) << i;
        EXPECT_EQ(shapes[i]->m_nType, 1) << i;
        EXPECT_EQ(shapes[i]->m_rect.left, want[i].rect.left) << i;
        EXPECT_EQ(shapes[i]->m_rect.bottom, want[i].rect.bottom) << i;
        EXPECT_EQ(shapes[i]->m_bHasText, 1) << i;
    }
    EXPECT_EQ(PPTSpecialAtomOf(shapes[0]->m_nSpecialAtomType), kPPTTextSpecialInfoAtom);
    EXPECT_EQ(PPTSpecialAtomOf(shapes[2]->m_nSpecialAtomType), kPPTGenericDateMetaCharAtom);
    EXPECT_EQ(PPTSpecialAtomOf(shapes[4]->m_nSpecialAtomType), kPPTSlideNumberMetaCharAtom);
    ReleaseShapes(*conv);
}

TEST_F(Ppt97DefaultMasterTest, TheBodyTextIsFortyThreeCharactersWithRunsOfFortyFour)
{
    std::unique_ptr<CPPTConv> conv = MasterConverter();
    ASSERT_EQ(conv->createMasterTextStyleShape(BRect(288, 1008, 5472, 3859)), 1);
    ASSERT_EQ(conv->createMasterTitleShape(BRect(288, 173, 5472, 893)), 1);
    const std::vector<CPPShape*> shapes = MasterShapes(*conv);
    const CPPShape& body = *shapes[0];
    EXPECT_EQ(body.textCharacterCount(), 43u);
    EXPECT_EQ(body.m_nTextLength, 86u) << "UTF-16";
    EXPECT_EQ(body.textCharacters().substr(18, 6), std::u16string(u"\r\uB458\uC9F8 \uC218\uC900"));
    EXPECT_EQ(MasterParagraphRunTotal(body), 44u);
    std::vector<uint16_t> levels;
    for (const auto& run : body.m_pStyleTextProp->paraRuns()) {
        levels.push_back(run->m_nIndentLevel);
    }
    EXPECT_EQ(levels, (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(body.m_pStyleTextProp->siRuns().size(), 1u);
    EXPECT_EQ(body.m_pStyleTextProp->siRuns()[0]->m_nCount, 44u);
    EXPECT_TRUE(body.m_pStyleTextProp->charRuns().empty());

    const CPPShape& title = *shapes[1];
    EXPECT_EQ(title.textCharacterCount(), 13u);
    EXPECT_EQ(MasterParagraphRunTotal(title), 14u);
    ReleaseShapes(*conv);
}

TEST_F(Ppt97DefaultMasterTest, NotesMasterShapesLeaveAnIdFreeAfterEach)
{
    std::unique_ptr<CPPTConv> conv = MasterConverter();
    conv->m_nShapeIdBase += CPPTConv::kShapeIdStep;
    ASSERT_EQ(conv->createDefaultNotesMasterSlide(), 1);
    const std::vector<CPPShape*> shapes = MasterShapes(*conv);
    ASSERT_EQ(shapes.size(), 6u);
    const int types[] = {10, 7, 5, 2, 9, 8};
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(shapes[i]->m_nID, conv->m_nShapeIdBase + 2 + 2 * static_cast<int32_t>(i)) << i;
        EXPECT_EQ(shapes[i]->m_nPlaceholderType, types[i]) << i;
        EXPECT_EQ(shapes[i]->m_nPlaceholderPos, static_cast<int32_t>(i)) << i;
        EXPECT_EQ(shapes[i]->m_bHasClientData, 1) << i;
    }
    EXPECT_EQ(shapes[2]->m_bHasText, 0) << "the slide image shows no text";
    EXPECT_EQ(shapes[2]->m_rect.right, 3600);
    ReleaseShapes(*conv);
}

// A footer from the default master shows "*" centred at 14 points and ends its text box with
// a footer meta character atom.
TEST_F(Ppt97DefaultMasterTest, AFooterIsACentredStarAndItsMetaCharacter)
{
    std::unique_ptr<CPPTConv> conv = MasterConverter();
    ASSERT_EQ(conv->createMasterFooterShape(BRect(1968, 3934, 3792, 4234)), 1);
    CPPShape* footer = MasterShapes(*conv)[0];
    EXPECT_EQ(footer->textCharacters(), u"*");
    const auto& para = footer->m_pStyleTextProp->paraRuns();
    ASSERT_EQ(para.size(), 1u);
    EXPECT_EQ(para[0]->m_nCount, 2u);
    EXPECT_NE(para[0]->m_nMask & CPPTParaFormat::kAlign, 0u);
    EXPECT_EQ(para[0]->m_nAlign, 1);
    const auto& chars = footer->m_pStyleTextProp->charRuns();
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0]->m_nSize, 14);

    CPPTContainer c(kPPTMainMaster, 0);
    ASSERT_EQ(c.createmsofbtClientTextbox(footer), 1);
    std::vector<uint16_t> types;
    for (uint32_t i = 0; i < c.recordCount(); ++i) {
        types.push_back(c.header(i).type());
    }
    EXPECT_EQ(types, (std::vector<uint16_t>{kPPTMainMaster, kMsofbtClientTextbox, kPPTTextHeaderAtom, kPPTTextCharsAtom,
                                            kPPTStyleTextPropAtom, kPPTFooterMetaCharAtom}));
    ReleaseShapes(*conv);
}

// A shape or run refused at any step fails the master, leaves -1 for the document, and
// leaves on the list only whole shapes.
TEST_F(Ppt97DefaultMasterTest, ARefusedAllocationFailsTheMaster)
{
    std::unique_ptr<CPPTConv> conv;
    int result = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        doc->resultCode = 1;
        conv = MasterConverter();
    };
    sweep.operation = [&] { result = conv->createDefaultNotesMasterSlide(); };
    sweep.check = [&] {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(doc->resultCode, -1);
        for (CPPShape* shape : MasterShapes(*conv)) {
            EXPECT_NE(shape->m_nType, -1);
        }
    };
    sweep.release = [&] {
        ReleaseShapes(*conv);
        conv.reset();
    };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 6) << "one text buffer a shape";
}

}  // namespace
