// The selection's graphic attributes as the object dialog reads them: a line's weight class,
// dash code and arrow-head bits, the kinds that answer and those that do not, the document's
// defaults without a selection, and the same record inside the editing-state record.
#include <gtest/gtest.h>

#include <cstring>

#include "floating_frame_maker.h"
#include "painter/document_globals.h"
#include "painter/word_editor_object_attributes.h"
#include "painter/word_editor_queries.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/frame_list.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorObjectAttributes : public WordEditorTest {
protected:
    void TearDown() override
    {
        if (doc != nullptr) {
            doc->frameSet.removeAll(0);
        }
        WordEditorTest::TearDown();
    }
    CFrame* Selected(int type)
    {
        CFrame* frame =
            wordproc_testing::NewFloatingFrame(doc, type, doc->getEditingPage(1), BRect(0, 0, 900, 900), nullptr,
                                               [](CFrame* f) { f->setDrawObj(new CDrawEllipse()); });
        doc->frameSet.removeAll(0);
        EXPECT_EQ(doc->frameSet.insertAtTail(frame), 1);
        engine().selFrames = &doc->frameSet;
        return frame;
    }
};

TEST_F(WordEditorObjectAttributes, ALinesWeightDashAndArrowsAsTheDialogCountsThem)
{
    Open(Pangrams());
    CFrame* line = Selected(CFrame::kLine);
    CPenObj& pen = line->getDrawObj()->m_Pen;
    pen.m_nWidth = 120;
    pen.m_nLineStyle = 1;
    pen.m_nLineKind = 4;
    ASSERT_NE(pen.setArrowType(1, 4), 0);
    pen.m_nColor = 0x123456;
    _tagTqBWPGRAPATTRINFO info;
    ASSERT_EQ(GetZADGrapAttrInfo_ZAD(&info), 1);
    EXPECT_EQ(info.kind, kObjectLine);
    EXPECT_EQ(info.weightClass, 2) << "120 twips";
    EXPECT_EQ(info.dashCode, 3) << "a dash";
    EXPECT_EQ(info.arrowBits, 1 | 64);
    EXPECT_EQ(info.lineColour, 0x123456);

    struct Row {
        int32_t width;
        uint8_t style, kind;
        int32_t weightClass, dash;
    };
    for (const Row& row :
         {Row{0, 1, 1, 0, 15}, Row{30, 1, 2, 1, 4}, Row{99, 1, 5, 1, 9}, Row{100, 1, 9, 2, 11}, Row{30, 0, 4, 1, 0}}) {
        pen.m_nWidth = row.width;
        pen.m_nLineStyle = row.style;
        pen.m_nLineKind = row.kind;
        ASSERT_EQ(GetZADGrapAttrInfo_ZAD(&info), 1);
        EXPECT_EQ(info.weightClass, row.weightClass) << row.width;
        EXPECT_EQ(info.dashCode, row.dash) << static_cast<int>(row.kind);
    }

    // The editing-state record carries the same 40 bytes at 16.
    uint8_t op[kOpInfoRecordBytes];
    ASSERT_EQ(GetZADOpInfo_ZAD(op), 1);
    uint8_t alone[_tagTqBWPGRAPATTRINFO::kBytes];
    info.encode(alone);
    EXPECT_EQ(std::memcmp(op + 16, alone, sizeof alone), 0);
    EXPECT_EQ(op[16 + 36], kObjectLine);
}

TEST_F(WordEditorObjectAttributes, OnlyTablesLinesPicturesAndTextFramesAnswer)
{
    Open(Pangrams());
    _tagTqBWPGRAPATTRINFO info;
    Selected(CFrame::kEllipse);
    EXPECT_EQ(GetZADGrapAttrInfo_ZAD(&info), 0);
    EXPECT_EQ(info.kind, kObjectShape);
    Selected(CFrame::kTextBox);
    EXPECT_EQ(GetZADGrapAttrInfo_ZAD(&info), 1);
    EXPECT_EQ(info.kind, kObjectTextFrame);
    doc->frameSet.removeAll(0);
    EXPECT_EQ(GetZADGrapAttrInfo_ZAD(&info), 0) << "nothing selected";
    EXPECT_EQ(info.kind, kObjectNothing);
    EXPECT_EQ(GetZADGrapAttrInfo_ZAD(nullptr), 0);
    FennikDoc* open = theDOvizDoc;
    theDOvizDoc = nullptr;
    EXPECT_EQ(GetZADGrapAttrInfo_ZAD(&info), 0);
    theDOvizDoc = open;
}

}  // namespace
}  // namespace word_editor_testing
