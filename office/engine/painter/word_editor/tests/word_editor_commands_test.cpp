// Each editor command against the command engine's own result of the same edit: the page
// streams exported after each, as the model's codec reads them, are the same, and the edit
// changed the documen
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gui_events.h"
#include "engine/results.h"
#include "painter/edit_object_points.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_view.h"
#include "wordproc/app_static.h"
#include "wordproc/line.h"
#include "wordproc/style_att.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorCommands : public WordEditorTest {
protected:
    int Key(int32_t code, uint32_t key, uint16_t count = 1)
    {
        return DezizEvavido_InputCharMode_ZAD(&painter, code, key, count, 0, 0);
    }
    int Edit(uint16_t command, FennikResultCallback callback = nullptr)
    {
        FennikEditEvent event{};
        event.header.callback = callback;
        event.command = command;
        return DezizEvavido_EditPagePtr_ZAD(&painter, &event);
    }
    int MovingEndOfDocument()
    {
        caret().moveToEndOfDoc(1);
        return MovingEnd();
    }
};

TEST_F(WordEditorCommands, EachEditExportsWhatTheCommandEngineExports)
{
    const auto none = [] {};
    const auto type = [this](const std::u16string& text) {
        return [this, text] {
            for (char16_t c : text) {
                Key(kEditInsertChar, c);
            }
        };
    };
    const std::vector<EditCase> cases = {
        {"typing", [this] { CaretAt(10); }, type(u"xyz"), [this] { EngineTyping(u"xyz"); }},
        {"bold", [this] { Select(4, 30); },
         [this] { DezizEvavido_SetFontAtt_ZAD(&painter, nullptr, 0, 0x20, 0x400, 0, 0, 1); },
         [this] { EngineFont(0x20, CTextAtt::kBold, 0); }},
        {"size steps", [this] { Select(50, 90); },
         [this] {
             DezizEvavido_SetFontAtt_ZAD(&painter, nullptr, 14, 0xC, 0, 0, 0, 1);
             DezizEvavido_SetFontAtt_ZAD(&painter, nullptr, 18, 0xC, 0, 0, 0, 1);
         },
         [this] {
             EngineFont(0xC, 0, 280);
             EngineFont(0xC, 0, 360);
         }},
        {"undo, redo, undo", [this] { CaretAt(20); },
         [this, type] {
             type(u"abc")();
             type(u"d")();
             DezizEvavido_ReUndoMode_ZAD(&painter, kEditUndo);
             DezizEvavido_ReUndoMode_ZAD(&painter, kEditRedo);
             DezizEvavido_ReUndoMode_ZAD(&painter, kEditUndo);
             DezizEvavido_ReUndoMode_ZAD(&painter, kEditRedo);
         },
         [this] {
             EngineTyping(u"abcd");
             EngineUndoRedoTwice();
         }},
        {"cut and paste", [this] { Select(3, 25); },
         [this] {
             Edit(kEditCut);
             CaretAt(60);
             Edit(kEditPaste);
         },
         [this] { EngineCutAndPaste(60); }},
        {"copy and paste", [this] { Select(0, 9); },
         [this] {
             Edit(kEditCopy);
             CaretAt(70);
             Edit(kEditPaste);
         },
         [this] {
             engine().OnEditCopy();
             CaretAt(70);
             engine().OnEditPaste(editor, nullptr, 0, 0);
         }},
        {"paragraph attributes, points capped at 200", [this] { CaretAt(50); },
         [this] { DezizEvavido_SetParaAtt_ZAD(&painter, 0, 7, 10, 0, 5, 0, 300, 6, 0, 0, 1); },
         [this] { engine().onSetParaAtt(3, 200, 0, 100, 0, 4000, 120, 0, 0); }},
        {"line spacing in percent capped at 600", [this] { Select(10, 60); },
         [this] { DezizEvavido_SetParaAtt_ZAD(&painter, 0, -1, 0, 0, 0, 1, 900, 0, 0, 0, 1); },
         [this] { engine().onSetParaAtt(-1, 0, 0, 0, 1, 600, 0, 0, 0); }},
        {"bullets", [this] { CaretAt(50); }, [this] { DezizEvavido_BulletNumberMode_ZAD(&painter, 520, 1, 0); },
         [this] { engine().OnInsertBullet(1); }},
        {"alignment", [this] { CaretAt(50); }, [this] { DezizEvavido_AttAlignMode_ZAD(&painter, kEditAlignCentre); },
         [this] { engine().OnSetParaAlign(1); }},
        {"input-method text, its composition replaced", [this] { CaretAt(12); },
         [this] {
             DezizEvavido_InsertString_ZAD(&painter, 0, "\xea\xb0\x80", 0, 1);  // composing
             DezizEvavido_InsertString_ZAD(&painter, 1, "\xea\xb0\x81 \xed\x95\x9c", 0, 3);
         },
         [this] {
             const std::u16string text = u"\uAC01 \uD55C";
             engine().doInsertString(reinterpret_cast<const uint16_t*>(text.data()), 3, 1, 1, 1, 1);
         }},
        {"select all and delete", none,
         [this] {
             DezizEvavido_SelectAllEditor_ZAD(&painter);
             DezizEvavido_ObjectDelete_ZAD(&painter);
         },
         [this] {
             Select(0, MovingEndOfDocument());
             engine().processOnEditClear(nullptr, 0);
         }},
        {"backspace past the start deletes one", [this] { CaretAt(3); },
         [this] { DezizEvavido_InputCharMode_ZAD(&painter, kEditDelete, 8, 9, 0, 0); },
         [this] { caret().deleteChar(0, 1); }},
        {"delete forward", [this] { CaretAt(3); },
         [this] { DezizEvavido_InputCharMode_ZAD(&painter, kEditDelete, 46, 1, 0, 0); },
         [this] { caret().deleteChar(1, 1); }},
    };
    for (const EditCase& c : cases) {
        ExpectSameExport(c, Pangrams());
    }
}

// Page down and up take the caret to the first line of the page after or before the
// caret's (the engine's own caret does not move by pages), the Painter's page with it: a
// character typed after them lands at page 2's first line.
TEST_F(WordEditorCommands, PageKeysMoveTheCaretAndThePainterPage)
{
    const std::vector<std::u16string> body = Pages(40);
    Open(body);
    ASSERT_GE(doc->getEditingTotalPage(), 3);
    EXPECT_EQ(Key(kEditPageDown, 34), 1);
    EXPECT_EQ(painter.curPage, 2u);
    EXPECT_EQ(Key(kEditPageDown, 34), 1);
    EXPECT_EQ(painter.curPage, 3u);
    EXPECT_EQ(Key(kEditPageUp, 33), 1);
    EXPECT_EQ(painter.curPage, 2u);
    EXPECT_EQ(static_cast<uint32_t>(PageNumberOf(caret().line)), painter.curPage);
    const int offset = MovingEnd();
    Key(kEditInsertChar, u'#');
    const std::string edited = Decoded();

    Renew();
    Open(body);
    caret().update(doc->getEditingPage(2)->getFirstLine(), 0, CCaret::kCaret, 1, 1);
    EXPECT_EQ(MovingEnd(), offset);
    caret().insert(u'#', 0, 0, 1);
    EXPECT_EQ(Decoded(), edited);
}

TEST_F(WordEditorCommands, PageUpOnTheFirstPageAndDownOnTheLastKeepThePage)
{
    Open(Pages(40));
    const int last = doc->getEditingTotalPage();
    Key(kEditPageUp, 33);
    EXPECT_EQ(painter.curPage, 1u);
    ASSERT_EQ(setPage_Painter_ZAD(&painter, static_cast<uint32_t>(last)), 1);
    ASSERT_EQ(PageNumberOf(caret().line), last);
    Key(kEditPageDown, 34);
    EXPECT_EQ(painter.curPage, static_cast<uint32_t>(last));
}

// A caret move that needs no redraw says so: 0 with the caret reported moved.
TEST_F(WordEditorCommands, ACaretStepWithinThePageAsksForNoRedraw)
{
    Open(Pangrams());
    CaretAt(5);
    EXPECT_EQ(Key(kEditRight, 39), 0);
    EXPECT_EQ(editor->caretChanged, 1);
    EXPECT_EQ(MovingEnd(), 6);
    EXPECT_EQ(Key(kEditInsertChar, u'x'), 1);
    EXPECT_EQ(Key(999, 0), 0);
}

// ... unless the caret's line is not placed on its page yet (its base still unknown): where
// the caret stands on the screen is known only once the page is drawn again.
TEST_F(WordEditorCommands, ACaretStepOnAnUnplacedLineAsksForARedraw)
{
    Open(Pangrams());
    CaretAt(5);
    CLine* line = caret().line;
    const int32_t base = line->m_nBase;
    line->m_nBase = CLine::kOverFrame;
    EXPECT_EQ(Key(kEditRight, 39), 1);
    EXPECT_EQ(caret().line, line);
    EXPECT_EQ(editor->caretChanged, 0);
    line->m_nBase = base;
}

// Shift and an arrow stretch the selection, which the command engine paints itself: no
// redraw, and the selection's handles published at its new ends. Stretched back to a
// caret, the handles' record is cleared.
TEST_F(WordEditorCommands, ShiftAndAnArrowPublishTheSelectionsHandles)
{
    Open(Pangrams());
    CaretAt(5);
    const auto shifted = [this](int32_t code, uint32_t key) {
        return DezizEvavido_InputCharMode_ZAD(&painter, code, key, 1, 1, 0);
    };
    for (const int end : {6, 7}) {
        AppStatic().objectHandle = CGuiObjectHandle();
        EXPECT_EQ(shifted(kEditRight, 39), 0);
        ASSERT_EQ(caret().status, CCaret::kSelection);
        EXPECT_EQ(MovingEnd(), end);
        const CGuiObjectHandle published = AppStatic().objectHandle;
        EXPECT_EQ(published.shown, 1);
        EXPECT_EQ(published.kindCode, CGuiObjectHandle::kTextSelection);
        ASSERT_EQ(caret().SetMarkingCaretPos(), 1);
        EXPECT_TRUE(published.rect.EqualRect(AppStatic().objectHandle.rect)) << "the handles at the new ends";
    }
    EXPECT_EQ(shifted(kEditLeft, 37), 0);
    TheEditObjectPoints().shown = 1;
    EXPECT_EQ(shifted(kEditLeft, 37), 0);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(TheEditObjectPoints().shown, 0) << "the handles' record cleared";
}

std::u16string g_reported;
uint32_t g_reportedType = 0;

void Capture(void* record)
{
    const auto* result = static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    const auto* report = static_cast<const ClipboardReport*>(result->payload);
    g_reportedType = result->type;
    g_reported.assign(report->plain, report->plain + report->plainLength);
}

TEST_F(WordEditorCommands, CutReportsTheTextItTook)
{
    Open(Pangrams());
    Select(4, 9);
    g_reported.clear();
    EXPECT_NE(Edit(kEditCut, Capture), 0);
    EXPECT_EQ(g_reportedType, kResultCut);
    EXPECT_EQ(g_reported, u"quick");
    EXPECT_EQ(Edit(999, Capture), 0);
}

// A tap puts the caret where the command engine finds the text under the point.
TEST_F(WordEditorCommands, ATapPutsTheCaretOnTheTextUnderIt)
{
    Open(Pangrams());
    CLine* second = doc->getFirstLine()->getNext();
    ASSERT_NE(second, nullptr);
    BPoint at(1200, second->m_nBase - second->m_nAscent / 2);
    engine().frame2Logical(second->getFrame(), at);
    CLocation expected;
    ASSERT_EQ(engine().getLocation(second->getFrame(), at, expected, 0), 1);
    const auto x = static_cast<int16_t>(at.x), y = static_cast<int16_t>(at.y);
    DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerDown, x, y, 0, 0);
    EXPECT_NE(DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerUp, x, y, 0, 0), 0)
        << "the command engine's result code, which has the screen redrawn";
    EXPECT_EQ(caret().line, expected.line);
    EXPECT_EQ(caret().column, expected.index);
    EXPECT_EQ(DezizEvavido_InputMouseEvent_ZAD(&painter, 9, x, y, 0, 0), 0);
    editor->zoomGesture = 1;
    CaretAt(0);
    DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerDown, x, y, 0, 0);
    DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerUp, x, y, 0, 0);
    EXPECT_EQ(MovingEnd(), 0) << "ignored during a pinch";
}

TEST_F(WordEditorCommands, AttributesNeedACaretAndPagesReportTheirChanges)
{
    Open(Pangrams());
    caret().setCaretStatus(CCaret::kNone);
    EXPECT_EQ(DezizEvavido_SetFontAtt_ZAD(&painter, nullptr, 0, 0x20, 0x400, 0, 0, 1), 0);
    EXPECT_EQ(DezizEvavido_IsPageModified_ZAD(0), 0);
    EXPECT_EQ(DezizEvavido_IsPageModified_ZAD(99), 0);
    doc->getEditingPage(1)->setModifiedFlag(1);
    EXPECT_EQ(DezizEvavido_IsPageModified_ZAD(1), 1);
}

}  // namespace
}  // namespace word_editor_testing
