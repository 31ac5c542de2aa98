// Editing events through the engine's dispatch, its slots filled by the word editor: after
// each, the page stream exported (as the model's codec reads it) is the one the command
// engine exports after the same edit made by its own calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "engine/search_call.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_find.h"
#include "painter/word_editor_queries.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_slots.h"
#include "wordproc/app_static.h"
#include "wordproc/find_replace.h"
#include "wordproc/style_att.h"
#include "editor_events.h"
#include "dispatch_fixture.h"

namespace word_editor_testing {
namespace {

TEST_F(WordEditorDispatch, EachEditingEventExportsWhatTheCommandEngineExports)
{
    const std::vector<EditCase> cases = {
        {"bold", [this] { Select(4, 30); }, [this] { EXPECT_EQ(Font(0, 0x20, 0x400), 1); },
         [this] { EngineFont(0x20, CTextAtt::kBold, 0); }},
        {"size steps", [this] { Select(50, 90); },
         [this] {
             EXPECT_EQ(Font(14, 0xC, 0), 1);
             EXPECT_EQ(Font(18, 0xC, 0), 1);
         },
         [this] {
             EngineFont(0xC, 0, 280);
             EngineFont(0xC, 0, 360);
         }},
        {"undo and redo", [this] { CaretAt(20); },
         [this] {
             Type(u"abcd");
             EXPECT_EQ(Plain(kEditUndo), 1);
             EXPECT_EQ(BodyText().find(u"abcd"), std::u16string::npos) << "undone";
             EXPECT_EQ(Plain(kEditRedo), 1);
             EXPECT_NE(BodyText().find(u"abcd"), std::u16string::npos) << "redone";
             EXPECT_EQ(Plain(kEditUndo), 1);
             EXPECT_EQ(Plain(kEditRedo), 1);
         },
         [this] {
             EngineTyping(u"abcd");
             EngineUndoRedoTwice();
         }},
        {"cut and paste", [this] { Select(3, 25); },
         [this] {
             EXPECT_EQ(Clipboard(kEditCut), 1);
             CaretAt(60);
             EXPECT_EQ(Clipboard(kEditPaste), 1);
         },
         [this] { EngineCutAndPaste(60); }},
    };
    for (const EditCase& c : cases) {
        ExpectSameExport(c, Pangrams());
    }
}

// Page down twice and up once through the dispatch: the caret stands at page 2's first line
// with the Painter's page, so a character typed lands where the engine puts one typed there.
TEST_F(WordEditorDispatch, PageKeysThroughTheDispatch)
{
    const EditCase pages = {"page down and up", [] {},
                            [this] {
                                ASSERT_GE(doc->getEditingTotalPage(), 3);
                                Character(kEditPageDown, 34);
                                Character(kEditPageDown, 34);
                                Character(kEditPageUp, 33);
                                EXPECT_EQ(painter.curPage, 2u);
                                Character(kEditInsertChar, u'#');
                            },
                            [this] {
                                caret().update(doc->getEditingPage(2)->getFirstLine(), 0, CCaret::kCaret, 1, 1);
                                caret().insert(u'#', 0, 0, 1);
                            }};
    ExpectSameExport(pages, Pages(40));
}

// The search event's replace-all reaches the editor's find: all 40 matches go in one
// request, as the find engine's own replace-all does them.
TEST_F(WordEditorDispatch, ReplaceAllOfFortyMatchesThroughTheSearch)
{
    const std::vector<std::u16string> body(8, u"a cat, the cat; cats and a catalogue, cat");
    const EditCase replaceAll = {"replace all", [this] { CaretAt(0); },
                                 [] {
                                     auto search = EventOf<FennikSearchEvent>(13);
                                     std::strcpy(search.text, "cat");
                                     std::strcpy(search.replacement, "dog");
                                     search.replaceMode = kWordReplaceAll;
                                     EXPECT_EQ(B_Search(&search.header), 1);
                                     EXPECT_EQ(WordEditorReplaceCount(), 40);
                                 },
                                 [this] {
                                     CFindReplace& find = *g_pAppStatic->getFindReplace();
                                     const std::u16string cat = u"cat";
                                     const std::u16string dog = u"dog";
                                     find.setFindString(reinterpret_cast<const uint16_t*>(cat.c_str()));
                                     find.setReplaceString(reinterpret_cast<const uint16_t*>(dog.c_str()));
                                     find.mode = CFindReplace::kReplaceAllRun;
                                     EXPECT_EQ(find.OnReplaceAll(doc, painter.dc), 40);
                                     find.setEndSearch(doc);
                                 }};
    ExpectSameExport(replaceAll, body);
}

}  // namespace
}  // namespace word_editor_testing

namespace word_editor_testing {
namespace {

// The caret record: where the caret stands on its line (further right after more letters,
// on the line's height), a selection's moving end as its own kind, and the move of a caret
// step that asked for no redraw reported as a change; a turned view shows no caret.
TEST_F(WordEditorDispatch, TheCaretRecordFollowsTheCaret)
{
    Open(Pangrams());
    _tagGUICARETINFO start{};
    CaretAt(0);
    ASSERT_EQ(getCaretInfo(gpPaint, &start), 1);
    EXPECT_EQ(start.type, kCaretBar);
    EXPECT_GT(start.height, 0);
    EXPECT_GE(start.y, 0);

    CaretAt(0);
    Character(kEditRight, 39);
    _tagGUICARETINFO stepped{};
    ASSERT_EQ(getCaretInfo(gpPaint, &stepped), 1);
    EXPECT_GT(stepped.x, start.x);
    EXPECT_EQ(stepped.y, start.y);
    EXPECT_EQ(stepped.changed, 1) << "the step moved the caret without a redraw";

    Select(0, 10);
    _tagGUICARETINFO selection{};
    ASSERT_EQ(getCaretInfo(gpPaint, &selection), 1);
    EXPECT_EQ(selection.type, kCaretSelectionEnd);

    painter.rotation = 90;
    _tagGUICARETINFO turned{};
    getCaretInfo(gpPaint, &turned);
    EXPECT_EQ(turned.type, kCaretNone);
    painter.rotation = 0;

    painter.editorMode = kViewerMode;
    EXPECT_EQ(getCaretInfo(gpPaint, &turned), 0) << "outside the editors: the editor mode";
    EXPECT_EQ(turned.type, kCaretNone);
    painter.editorMode = kWordEditorMode;
}

}  // namespace
}  // namespace word_editor_testing
