// The records that exchange a picture's effect values or picture and a drawing object's
// pen, fill and shadow with the document: undo gives the old values back (the page stream
// byte for byte), redo the new ones, and a refused copy changes nothing.
#include <string>

#include "base_fixture.h"
#include "frame_edit_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/template.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/pen_obj.h"

namespace wordproc_testing {
namespace {

class FrameAttributeUndo : public FrameEditing {
protected:
    CImageObject* Picture(const char* name, uint16_t raw, uint16_t display)
    {
        auto* picture = new CImageObject();
        picture->m_nType = CFrame::kRect;
        picture->m_rcFrame = BRect(2000, 2000, 4000, 4000);
        picture->m_pPage = doc->getEditingPage(1);
        EXPECT_NE(doc->assignFrameId(picture), 0u);
        picture->SetPath(BString(name));
        picture->m_nRawID = raw;
        picture->m_nDisplayID = display;
        doc->frameList.insertAtTail(picture);
        return picture;
    }
};

TEST_F(FrameAttributeUndo, APicturesEffectValuesGoBackAndForth)
{
    Start({u"text"});
    CImageObject* picture = Picture("a.png", 0, 0);
    Select({picture});
    CUndoFrameImageEffect* record = undo().makeUndoImageEffectFrames(engine().selFrames, picture->m_pPage, 5, 0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(undo().storeUndoData(kUndoImageEffect, record), 1);
    picture->m_nFurther[0] = 7;
    picture->m_nFurther[1] = 3;
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(picture->m_nFurther[0], 5);
    EXPECT_EQ(picture->m_nFurther[1], 0);
    EXPECT_EQ(picture->m_nImageFlags & 0x3, 0x1u) << "only the first value is set";
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(picture->m_nFurther[0], 7);
    EXPECT_EQ(picture->m_nFurther[1], 3);
    EXPECT_EQ(picture->m_nImageFlags & 0x3, 0x3u);

    EXPECT_EQ(undo().makeUndoImageEffectFrames(engine().selFrames, nullptr, 1, 1), nullptr) << "no page";
    CFrameSet empty;
    EXPECT_EQ(undo().makeUndoImageEffectFrames(&empty, picture->m_pPage, 1, 1), nullptr) << "no selection";
    CUndoFrameImageEffect alone;
    engine().selFrames->removeAll(0);
    EXPECT_EQ(CUndoEngine::undoImageEffectFrame(&engine(), &alone), 0) << "no selected frame";
}

TEST_F(FrameAttributeUndo, AReplacedPictureComesBackByItsFramesId)
{
    Start({u"text"});
    CImageObject* picture = Picture("first.png", 3, 4);
    picture->m_nOpenValue = 9;
    CUndoReplaceImageFrame* record = undo().makeUndoReplaceImageFrame(picture);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(undo().storeUndoData(kUndoReplaceImage, record), 1);
    picture->SetPath(BString("second.png"));
    picture->m_nRawID = 5;
    picture->m_nDisplayID = 6;
    picture->m_nOpenValue = 2;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        EXPECT_EQ(picture->getImageName(), BString("first.png"));
        EXPECT_EQ(picture->m_nRawID, 3);
        EXPECT_EQ(picture->m_nDisplayID, 4);
        EXPECT_EQ(picture->m_nOpenValue, 9);
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        EXPECT_EQ(picture->getImageName(), BString("second.png"));
        EXPECT_EQ(picture->m_nRawID, 5);
        EXPECT_EQ(picture->m_nOpenValue, 2);
    }
    CFrame* plain = Floating(CFrame::kEllipse, 1, BRect(100, 100, 200, 200));
    EXPECT_EQ(undo().makeUndoReplaceImageFrame(plain), nullptr) << "no picture";
}

// Pen, fill and shadow changed and undone: the page stream comes back byte for byte.
TEST_F(FrameAttributeUndo, ADrawingsPenFillAndShadowGoBackAndForth)
{
    TwoPages();
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(2000, 2000, 4000, 4000));
    // The object that draws the frame: its shape when it has one.
    CDrawObj* object =
        ellipse->getTemplate() != nullptr ? static_cast<CDrawObj*>(ellipse->getTemplate()) : ellipse->getDrawObj();
    ASSERT_NE(object->getShadow(), nullptr);
    object->m_pShadow->m_nShadowType = 0;
    const std::string before = State();
    CUndoDrawing* record = undo().makeUndoDrawObjAttr(ellipse);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(undo().storeUndoData(kUndoDrawObjAttr, record), 1);
    object->m_Pen.m_nColor = 0x0000FF;
    object->m_Pen.m_nWidth = 60;
    object->m_Brush.setForeColor(0x00FF00);
    object->m_pShadow->m_nForeColor = 0x123456;
    // A stream of the new look first: the exporter must not keep its records for the next.
    const std::string after = State();
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        EXPECT_TRUE(State() == before) << "the page stream as it was";
        EXPECT_NE(object->m_Pen.m_nColor, 0x0000FFu);
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        EXPECT_TRUE(State() == after) << "the page stream of the new look";
        EXPECT_EQ(object->m_Pen.m_nColor, 0x0000FFu);
        EXPECT_EQ(object->m_Pen.m_nWidth, 60);
        EXPECT_EQ(object->m_Brush.m_nForeColor, 0x00FF00u);
        EXPECT_EQ(object->m_pShadow->m_nForeColor, 0x123456u);
    }
    CFrame* group = Floating(CFrame::kGroup, 1, BRect(5000, 5000, 6000, 6000));
    EXPECT_EQ(undo().makeUndoDrawObjAttr(group), nullptr) << "a group draws no object of its own";
}

// Each heap request of the builder refused in turn: no record, or one that holds the
// object's pen, fill and shadow whole.
TEST_F(FrameAttributeUndo, ARefusedCopyOfTheBuilderMakesNoRecord)
{
    Start({u"text"});
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(2000, 2000, 4000, 4000));
    CDrawObj* object =
        ellipse->getTemplate() != nullptr ? static_cast<CDrawObj*>(ellipse->getTemplate()) : ellipse->getDrawObj();
    ASSERT_NE(object->getShadow(), nullptr);
    object->m_pShadow->m_nShadowType = 0;
    object->m_Pen.m_nColor = 0x0000FF;
    CUndoDrawing* record = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { record = undo().makeUndoDrawObjAttr(ellipse); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(record, nullptr) << "a record short of a copy is not made";
    };
    sweep.release = [&] {
        delete record;
        record = nullptr;
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// A text box's attributes changed and undone: a copy of the box takes its place again (the
// page stream byte for byte, the caret's frame following), redo brings the changed box.
TEST_F(FrameAttributeUndo, AFramesAttributesComeBackByACopyInItsPlace)
{
    TwoPages();
    CFrame* before1 = Floating(CFrame::kEllipse, 1, BRect(1000, 1000, 1500, 1500));
    CFrame* box = Floating(CFrame::kTextBox, 1, BRect(2000, 2000, 5000, 4000));
    CFrame* after1 = Floating(CFrame::kEllipse, 1, BRect(6000, 6000, 6500, 6500));
    box->makeAnchorNode();
    Arrange();
    const int32_t id = box->m_nID;
    Select({box});
    const std::string before = State();
    ASSERT_EQ(undo().makeUndoChangeFrameAttr(&engine(), engine().selFrames), 1);
    box->m_rcInner = BRect(100, 100, 100, 100);
    box->m_flags[0] = static_cast<uint8_t>(box->m_flags[0] | 0x10);  // the text flows around it
    engine().objFrame = box;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        CFrame* now = CTextProc::findObjectWithID(doc, id);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->m_rcInner, BRect(0, 0, 0, 0));
        EXPECT_EQ(now->wrapType(), 0);
        EXPECT_EQ(doc->frameList.getPrev(now), before1) << "in the place of the frame it replaced";
        EXPECT_EQ(doc->frameList.getNext(now), after1);
        EXPECT_EQ(engine().objFrame, now) << "the engine's pointers follow the copy";
        EXPECT_EQ(SelectedIds(), std::vector<int32_t>{id});
        EXPECT_TRUE(State() == before) << "the page stream as it was";
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        now = CTextProc::findObjectWithID(doc, id);
        EXPECT_EQ(now->m_rcInner, BRect(100, 100, 100, 100));
        EXPECT_NE(now->wrapType(), 0);
        EXPECT_NE(now->m_pAnchorLine, nullptr) << "on the anchor the frame had";
    }
    CFrameSet empty;
    EXPECT_EQ(undo().makeUndoChangeFrameAttr(&engine(), &empty), 0);
}

// Each heap request of the builder refused in turn: no record, the history as it was.
TEST_F(FrameAttributeUndo, ARefusedCopyOfAFrameAttributeRecordStoresNothing)
{
    Start({u"text"});
    CFrame* box = Floating(CFrame::kTextBox, 1, BRect(2000, 2000, 5000, 4000));
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(6000, 6000, 6500, 6500));
    Select({box, ellipse});
    int stored = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { stored = undo().makeUndoChangeFrameAttr(&engine(), engine().selFrames); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(stored, 0);
        EXPECT_EQ(undo().isUndoAvailable(), 0);
    };
    sweep.release = [&] { undo().resetUndoData(); };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing
