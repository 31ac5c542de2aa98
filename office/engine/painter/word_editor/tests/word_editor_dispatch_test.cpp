// Editing events through the engine's dispatch, its slots filled by the word editor: after
// each, the page stream exported (as the model's codec reads it) is the one the command
// engine exports after the same edit made by its own calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/action_helper.h"
#include "engine/editor_api.h"
#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/gui_events.h"
#include "engine/results.h"
#include "engine/search_call.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_find.h"
#include "painter/word_editor_queries.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_slots.h"
#include "painter/word_editor_text_queries.h"
#include "wordproc/app_static.h"
#include "wordproc/find_replace.h"
#include "wordproc/style_att.h"
#include "editor_events.h"
#include "dispatch_fixture.h"
#include "whole_redraw.h"
#include "base_fixture.h"

namespace word_editor_testing {
namespace {

// The queries answer while the viewer shows its document, as the engine's start has it.
struct ShownDocument {
    decltype(gFennikBuilderHooks.documentShown) saved = gFennikBuilderHooks.documentShown;
    ShownDocument()
    {
        gFennikBuilderHooks.documentShown = [] { return 1; };
    }
    ~ShownDocument() { gFennikBuilderHooks.documentShown = saved; }
    ShownDocument(const ShownDocument&) = delete;
    ShownDocument& operator=(const ShownDocument&) = delete;
};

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

namespace word_editor_testing {
namespace {

// The engine's editor queries reach the word editor's through their slots: the texts, the
// font record at its byte positions, the columns and the bookmark place; outside the editors
// they answer their defaults.
TEST_F(WordEditorDispatch, TheEnginesQueriesReachTheWordEditor)
{
    const ShownDocument shown;
    Open(Pangrams());
    Select(4, 15);
    char text[kCaretTextBytes] = {};
    ASSERT_EQ(TqGetMarkString_Editor(text, sizeof text), 1);
    EXPECT_STREQ(text, "quick brown");
    EXPECT_EQ(TqGetSeparateMarkString_Editor(text), 0);
    EXPECT_STREQ(text, "quick");
    CaretAt(9);
    ASSERT_EQ(TqGetCaretBeforeString_Editor(text, 5), 1);
    EXPECT_STREQ(text, "quick");
    ASSERT_EQ(TqGetCaretAfterString_Editor(text, 3), 1);
    EXPECT_STREQ(text, " br");
    EXPECT_EQ(TqGetColumnCnt_Editor(), 1);
    EXPECT_EQ(TqIsComplexColumn_Editor(), 0);
    EXPECT_EQ(TqCanInsertBookmark_Editor(), 1);
    EXPECT_EQ(TqGetZADCellStatusInfo_Editor(), 0) << "body text";
    EXPECT_EQ(TqCanCellDelete_Editor(), 0);
    int32_t type = 0, level = 0;
    EXPECT_EQ(TqGetBulletType_Editor(&type, &level), 0) << "no list";

    uint8_t record[kFontAttRecordBytes] = {};
    ASSERT_EQ(TqGetFontAttInfo_Editor(record), 1);
    char face[kFaceNameBytes];
    uint16_t points = 0;
    uint32_t style = 0, colour = 0, highlight = 0, extra = 0;
    ASSERT_EQ(GetFontAtt_ZAD(face, &points, &style, &colour, &highlight, &extra), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 2), face);
    EXPECT_EQ(record[34] | record[35] << 8, points);
    uint32_t colourAt44 = 0;
    std::memcpy(&colourAt44, record + 44, sizeof colourAt44);
    EXPECT_EQ(colourAt44, colour);

    painter.ptView = BPoint(3, 40);
    int32_t width = 0, height = 0, x = 0, y = 0;
    uint8_t over = 9;
    ASSERT_EQ(TqGetScrollInfo_Editor(&width, &height, &x, &y, &over), 1);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(over, 0);
    EXPECT_GT(height, 0);

    uint8_t attributes[kGrapAttrRecordBytes];
    std::memset(attributes, 0xFF, sizeof attributes);
    EXPECT_EQ(TqGetZADGrapAttrInfo_Editor(attributes), 0) << "nothing selected";
    EXPECT_EQ(attributes[36], 0) << "kind 0, the document's defaults";
    int16_t fonts = -1;
    EXPECT_EQ(TqGetSystemFontCount_Editor(&fonts), 0) << "no result";
    EXPECT_EQ(fonts, -1) << "no list made yet: the count untouched";

    std::vector<char> display(2082), target(2082);
    int32_t isLink = 7;
    uint8_t fromSelection = 0;
    EXPECT_EQ(TqGetHyperLinkInfo_Editor(&isLink, display.data(), target.data(), &fromSelection), 1);
    EXPECT_EQ(isLink, 0) << "no link in the text";

    painter.editorMode = kViewerMode;
    EXPECT_EQ(TqGetHyperLinkInfo_Editor(&isLink, display.data(), target.data(), &fromSelection), 0);
    EXPECT_EQ(TqGetZADGrapAttrInfo_Editor(attributes), kViewerMode) << "the editor mode";
    EXPECT_EQ(TqGetMarkString_Editor(text, sizeof text), 0);
    EXPECT_EQ(TqGetSeparateMarkString_Editor(text), kViewerMode) << "the editor mode";
    int32_t most[2] = {};
    TqGetZADSplitCellMaxNum_Editor(most);
    EXPECT_EQ(most[0], 2);
    EXPECT_EQ(most[1], 2);
    EXPECT_EQ(TqGetFontAttInfo_Editor(record), 0);
    painter.editorMode = kWordEditorMode;
}

// The system fonts the editor offers are the Painter's list, made once from the font
// manager: the count, and each name in UTF-8 cut to its 31-byte field and terminated.
TEST_F(WordEditorDispatch, TheSystemFontsAreThePaintersList)
{
    Open(Pangrams());
    painter.SetFontNameList();
    const BArray<uint16_t*>* list = painter.GetFontNameList();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0u);
    const uint32_t made = list->count();
    painter.SetFontNameList();
    EXPECT_EQ(list->count(), made) << "asked of the font manager once";

    int16_t count = -1;
    EXPECT_EQ(TqGetSystemFontCount_Editor(&count), 0);
    EXPECT_EQ(count, static_cast<int16_t>(made));
    std::vector<std::vector<char>> fields(made, std::vector<char>(31, 'x'));
    std::vector<char*> names;
    for (auto& field : fields) {
        names.push_back(field.data());
    }
    ASSERT_EQ(TqGetSystemFontName_Editor(names.data()), 1);
    for (uint32_t i = 0; i < made; ++i) {
        const uint16_t* name = (*list)[i];
        std::string expected;
        for (int k = 0; name[k] != 0 && expected.size() < 30; ++k) {
            ASSERT_LT(name[k], 0x80) << "the test's fonts have ASCII names";
            expected += static_cast<char>(name[k]);
        }
        EXPECT_EQ(std::string(fields[i].data()), expected) << "font " << i;
    }
    painter.ReleaseFontNameList();
    EXPECT_EQ(painter.GetFontNameList(), nullptr);
    EXPECT_EQ(TqGetSystemFontName_Editor(names.data()), 0) << "no list";
}

}  // namespace
}  // namespace word_editor_testing

namespace word_editor_testing {
namespace {

// The engine's editor entries with the word editor behind them, given what a caller can
// hand them at the far ends: no text, no record, pages, codes and sizes past any document.
// Each answers (0 where it did nothing); ASan and UBSan judge the rest (a selection-mode
// code near INT32_MIN once overflowed its subtraction).
TEST_F(WordEditorDispatch, EditorEntriesTakeHostileArguments)
{
    const ShownDocument shown;
    Open(Pangrams());
    const struct {
        const char* name;
        std::function<void()> call;
    } rows[] = {
        {"pages",
         [] {
             for (const uint32_t page : {0u, 4u, 65535u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
                 B_SetPageEditor(page, 0);
             }
             for (const int32_t page : {INT32_MIN, -1, 0, 4, 65535, INT32_MAX}) {
                 EXPECT_EQ(B_IsPageModified(page), 0) << page;
             }
         }},
        {"texts",
         [] {
             EXPECT_EQ(B_InsertString(0, nullptr, 0, 0), 0);
             EXPECT_EQ(B_BookMarkEditor(1, nullptr), 0);
             EXPECT_EQ(B_HyperLinkEditor(nullptr, nullptr), 0);
             B_SetFont(0, nullptr, 0, 0, 0, 0, 0);
         }},
        {"records",
         [] {
             EXPECT_EQ(B_ObjectAtt(nullptr), 0);
             EXPECT_EQ(B_InsertImg(nullptr), 0);
             EXPECT_EQ(B_Edit(nullptr), 0);
             EXPECT_EQ(B_GetPageThumbnail(nullptr), 0);
             EXPECT_EQ(B_Flick(0, 0, nullptr) >= 0, true);
         }},
        {"queries",
         [] {
             EXPECT_EQ(TqGetCharPos_Editor(nullptr, nullptr), 0);
             EXPECT_EQ(TqGetBulletType_Editor(nullptr, nullptr), 0);
             EXPECT_EQ(TqGetHyperLinkInfo_Editor(nullptr, nullptr, nullptr, nullptr), 0);
             EXPECT_EQ(TqGetHyperLinkInfoWithPos_Editor(INT32_MAX, INT32_MIN, nullptr, nullptr), 0);
             EXPECT_EQ(TqGetScrollInfo_Editor(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
             EXPECT_EQ(TqGetMarkString_Editor(nullptr, 100), 0);
             char text[8] = {};
             EXPECT_EQ(TqGetMarkString_Editor(text, 0), 0);
             EXPECT_EQ(TqGetMarkString_Editor(text, -1), 0);
             EXPECT_EQ(TqGetCaretBeforeString_Editor(text, INT32_MIN), 0);
             EXPECT_EQ(TqGetCaretAfterString_Editor(nullptr, 5), 0);
             EXPECT_EQ(TqGetSeparateMarkString_Editor(nullptr), 0);
             EXPECT_EQ(TqGetBookmarkInfo_Editor(INT32_MIN, text), 0);
             EXPECT_EQ(TqGetBookmarkInfo_Editor(INT32_MAX, text), 0);
             EXPECT_EQ(TqGetFontAttInfo_Editor(nullptr), 0);
             EXPECT_EQ(TqGetZADGrapAttrInfo_Editor(nullptr), 0);
             EXPECT_EQ(TqGetEditStauts_Editor(nullptr), 0);
             EXPECT_EQ(TqGetParaAttInfo_Editor(nullptr), 0);
             EXPECT_EQ(TqGetCaretInfo_Editor(nullptr), 0);
             EXPECT_EQ(TqGetInvalidRect_Editor(nullptr), 0);
             EXPECT_EQ(TqGetZADOpInfo_Editor(nullptr), 0);
             EXPECT_EQ(TqGetBorderProerty_Editor(nullptr), 0);
             EXPECT_EQ(TqGetSystemFontName_Editor(nullptr), 0);
             EXPECT_EQ(TqGetUseFontName_Editor(nullptr), 0);
             TqGetSystemFontCount_Editor(nullptr);
             TqGetUseFontCount_Editor(nullptr);
         }},
        {"sizes",
         [] {
             B_ObjectResize(0, INT32_MAX, INT32_MAX);
             B_ObjectResize(0, INT32_MIN, -1);
             B_InsTable(0, 255, 255, 0xFFFFFFFFu);
             B_InsTable(0, 0, 0, 0);
             B_LineSpace(65535);
             B_IndentDepth(INT32_MIN);
             B_IndentDepth(INT32_MAX);
             B_ShapeInsertEx(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
             B_SelectInfo(INT32_MIN, INT32_MAX);
             B_Flick(INT32_MIN, INT32_MAX, nullptr);
             B_InputMouseEvent(0, INT16_MIN, INT16_MAX, INT16_MIN, 65535, nullptr);
         }},
        {"codes",
         [] {
             for (const int32_t v : {INT32_MIN, -1, 0, 65535, INT32_MAX}) {
                 SCOPED_TRACE(v);
                 B_ScreenMode(static_cast<int16_t>(v));
                 B_AttibuteAlign(v);
                 B_CellSize(v);
                 B_BulletNumber(v, static_cast<int16_t>(v), static_cast<uint8_t>(v));
                 B_SetColors(static_cast<uint16_t>(v), v, v, 1);
                 B_DetailMark(static_cast<int8_t>(v), v, v);
                 B_SearchAttr(static_cast<int16_t>(v), static_cast<int16_t>(v), v, v);
                 B_ObjectPosition(static_cast<uint32_t>(v));
                 B_ObjectGradient(static_cast<uint32_t>(v), static_cast<uint32_t>(v), static_cast<uint32_t>(v));
                 B_LineInsert(static_cast<uint32_t>(v), static_cast<uint32_t>(v), v, static_cast<uint32_t>(v));
                 B_ReUndoMode(v);
                 B_ScreenSizeChange(static_cast<uint8_t>(v));
                 B_SetCaret(static_cast<uint8_t>(v));
                 B_SetParaAtt(static_cast<int16_t>(v), static_cast<int16_t>(v), v, v, v, v, v, v, v, v);
                 B_SetParaAttEx(static_cast<int16_t>(v), static_cast<int16_t>(v), v, v, v, v, v, v, v, v, 1);
                 B_SetFont(0, "Serif", static_cast<uint16_t>(v), static_cast<uint32_t>(v), static_cast<uint32_t>(v),
                           static_cast<uint32_t>(v), static_cast<uint32_t>(v));
                 B_BorderStyle(v, v, v, v, v, v, v, v, v, 1);
                 B_CellFunctionEvent(v, static_cast<int16_t>(v), static_cast<uint16_t>(v), static_cast<uint16_t>(v));
                 B_ShapeInsert(static_cast<uint32_t>(v), static_cast<uint32_t>(v));
             }
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.call();
        // Whatever the entries took is laid out, drawn and exported.
        B_EditPageRedrawBitmap();
        EXPECT_FALSE(Decoded().empty());
    }
}

}  // namespace
}  // namespace word_editor_testing

namespace word_editor_testing {
namespace {

// A character typed through the dispatch redraws only its line, and what it leaves on the
// screen is the page drawn whole: in the middle of a line, at its end before the paragraph
// mark, at the start of the text, in a line whose paragraph mark sits on the line above's
// redrawn rows, and with a paragraph mark typed.
TEST_F(WordEditorDispatch, ATypedCharacterLeavesTheScreenAsAWholeRedrawDrawsIt)
{
    const struct {
        const char* name;
        int at;
        char16_t typed;
    } cases[] = {
        {"in the middle of a line", 20, u'X'}, {"at the end of the first paragraph", 44, u'y'},
        {"at the start of the text", 0, u'g'}, {"in the second paragraph", 60, u'j'},
        {"a paragraph mark", 30, u'\r'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Pangrams());
        CaretAt(c.at);
        makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
        const std::vector<uint8_t> before = Screen();
        Character(kEditInsertChar, c.typed);
        EXPECT_NE(Screen(), before) << "the character drawn";
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0);
    }
}

// The input method composes a syllable at the caret: its first letter typed (273), then the
// character before the caret turned into each longer composition (274).
constexpr char16_t kLetter = u'\u314E';    // ㅎ
constexpr char16_t kSyllable = u'\uD558';  // 하
constexpr char16_t kComposed = u'\uD55C';  // 한

class WordEditorComposition : public WordEditorDispatch {
protected:
    // Each step leaves the screen as the page drawn whole.
    void Compose(int at)
    {
        CaretAt(at);
        makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
        Character(kEditInsertChar, kLetter);
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "the letter's redraw";
        Character(kEditReplaceChar, kSyllable);
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "the syllable's redraw";
        Character(kEditReplaceChar, kComposed);
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "the composed syllable's redraw";
    }
    std::u16string With(const std::u16string& body, int at, char16_t c)
    {
        return body.substr(0, static_cast<size_t>(at)) + c + body.substr(static_cast<size_t>(at));
    }
};

// Each step stands in the text where the letter was typed; undo takes the steps back one by one to the text before the
// letter, and redo brings each again.
TEST_F(WordEditorComposition, EachStepReplacesTheCharacterBeforeTheCaretAndIsUndoneAlone)
{
    Open(Pangrams());
    const std::u16string before = BodyText();
    Compose(20);
    EXPECT_EQ(BodyText(), With(before, 20, kComposed));
    EXPECT_EQ(caret().column, 21) << "the caret stays after the composed character";
    EXPECT_NE(doc->stateFlags & FennikDoc::kChanged, 0u);

    const std::u16string steps[] = {With(before, 20, kSyllable), With(before, 20, kLetter), before};
    for (const std::u16string& step : steps) {
        EXPECT_EQ(Plain(kEditUndo), 1);
        EXPECT_EQ(BodyText(), step);
    }
    for (const std::u16string& step :
         {With(before, 20, kLetter), With(before, 20, kSyllable), With(before, 20, kComposed)}) {
        EXPECT_EQ(Plain(kEditRedo), 1);
        EXPECT_EQ(BodyText(), step);
    }
    EXPECT_EQ(Plain(kEditUndo), 1);
    EXPECT_EQ(BodyText(), With(before, 20, kSyllable)) << "the redone step is undone again";
}

// Where no composed character stands before the caret, or the caret cannot take input, the
// step changes nothing and records nothing: the letter typed before is still undone first.
TEST_F(WordEditorComposition, AStepWithoutAComposedCharacterBeforeTheCaretChangesNothing)
{
    const struct {
        const char* name;
        std::function<void()> place;
    } cases[] = {
        {"a narrow letter before the caret", [this] { CaretAt(5); }},
        {"the start of the text", [this] { CaretAt(0); }},
        {"a paragraph mark before the caret", [this] { CaretAt(static_cast<int>(BodyText().find(u'\n')) + 1); }},
        {"a selection", [this] { Select(21, 25); }},
        {"cell resizing",
         [this] {
             CaretAt(21);
             caret().caretMode = 4;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Pangrams());
        CaretAt(20);
        Character(kEditInsertChar, kLetter);
        const std::u16string typed = BodyText();
        c.place();
        const int status = caret().status;
        Character(kEditReplaceChar, kComposed);
        EXPECT_EQ(BodyText(), typed);
        EXPECT_EQ(caret().status, status);
        EXPECT_EQ(Plain(kEditUndo), 1);
        EXPECT_EQ(BodyText().find(kLetter), std::u16string::npos) << "the typed letter's record is the newest";
    }
}

// At the start of a wrapped line the caret stands at the end of the line before: the
// character there is the one composed.
TEST_F(WordEditorComposition, AtALineStartTheCharacterEndingTheLineBeforeIsReplaced)
{
    Open({std::u16string(120, kSyllable)});
    CLine* second = doc->getEditingPage(1)->getFirstLine()->getNext();
    ASSERT_NE(second, nullptr) << "the paragraph wraps";
    const int firstLength = second->getPrev()->getCharNum();
    caret().update(second, 0, CCaret::kCaret, 1, 1);
    Character(kEditReplaceChar, kComposed);
    std::u16string expected(120, kSyllable);
    expected[static_cast<size_t>(firstLength - 1)] = kComposed;
    EXPECT_EQ(BodyText().substr(0, 120), expected);
}

// Every heap request of a step refused in turn, answered with null or unwound by the
// engine: the text and its history as they were, nothing held.
TEST_F(WordEditorComposition, ARefusedRequestAtAnyStepLeavesTheTextAndItsHistory)
{
    Open(Pangrams());
    CaretAt(20);
    Character(kEditInsertChar, kSyllable);
    // An empty history, so that a record left behind shows.
    undo().resetUndoData();
    const std::u16string typed = BodyText();
    base_testing::FailureSweep sweep;
    sweep.prepare = [this] { CaretAt(21); };
    sweep.operation = [this] { DezizEvavido_InputCharMode_ZAD(&painter, kEditReplaceChar, kComposed, 1, 0, 0); };
    sweep.check = [this, typed] {
        EXPECT_EQ(BodyText(), typed);
        EXPECT_EQ(undo().isUndoAvailable(), 0) << "no record of a step not made";
    };
    sweep.release = [this, typed] {
        if (BodyText() != typed) {
            EXPECT_EQ(undo().isUndoAvailable(), 1) << "the step made is recorded";
            undo().resetUndoData();
            caret().line->getCharSet(caret().column - 1)->code = kSyllable;
        }
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

// A step refused at any heap request, on a history of accepted steps (or with the newest
// undone): the text, the caret and the history as they were, so that undo and redo give the
// state before and after each accepted step exactly; the step taken again afterwards is one
// undo step of its own.
TEST_F(WordEditorComposition, AStepRefusedAtAnyRequestKeepsTheHistoryOfTheAcceptedOnes)
{
    for (const bool syllableUndone : {false, true}) {
        SCOPED_TRACE(syllableUndone ? "with the accepted step undone" : "on an accepted step");
        std::u16string before;
        const auto with = [&](char16_t composed) { return With(before, 20, composed); };
        const auto compose = [&] {
            Open(Pangrams());
            before = BodyText();
            CaretAt(20);
            Character(kEditInsertChar, kLetter);
            Character(kEditReplaceChar, kSyllable);
            if (syllableUndone) {
                Plain(kEditUndo);
                CaretAt(21);
            }
        };
        const auto step = [this] { DezizEvavido_InputCharMode_ZAD(&painter, kEditReplaceChar, kComposed, 1, 0, 0); };
        // Undone from `current` to the first state, then redone to the last.
        const auto expectHistory = [&](const std::vector<std::u16string>& states, size_t current) {
            for (size_t i = current; i-- > 0;) {
                EXPECT_EQ(Plain(kEditUndo), 1);
                EXPECT_EQ(BodyText(), states[i]) << "undone to state " << i;
            }
            EXPECT_EQ(undo().isUndoAvailable(), 0) << "nothing recorded before the letter";
            for (size_t i = 1; i < states.size(); ++i) {
                EXPECT_EQ(Plain(kEditRedo), 1);
                EXPECT_EQ(BodyText(), states[i]) << "redone to state " << i;
            }
            EXPECT_EQ(undo().isRedoAvailable(), 0) << "nothing recorded after state " << states.size() - 1;
        };
        const auto expectStepTaken = [&] {
            ASSERT_EQ(BodyText(), with(kComposed));
            std::vector<std::u16string> states = {before, with(kLetter), with(kSyllable), with(kComposed)};
            if (syllableUndone) {
                states.erase(states.begin() + 2);
            }
            expectHistory(states, states.size() - 1);
        };
        // Once whole, so that the sweep's first run starts from the blocks every run leaves.
        compose();
        step();
        expectStepTaken();
        base_testing::FailureSweep sweep;
        sweep.prepare = compose;
        sweep.operation = step;
        const std::function<std::u16string()> standing = [&] { return with(syllableUndone ? kLetter : kSyllable); };
        sweep.check = [&] {
            ASSERT_EQ(BodyText(), standing());
            EXPECT_EQ(caret().column, 21) << "the caret after the composed character";
            expectHistory({before, with(kLetter), with(kSyllable)}, syllableUndone ? 1 : 2);
            if (syllableUndone) {
                Plain(kEditUndo);
            }
        };
        // The step refused is taken again, or the one taken judged.
        sweep.release = [&] {
            if (BodyText() == standing()) {
                CaretAt(21);
                step();
            }
            expectStepTaken();
        };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

// Each step keeps the attributes of the character it composes: bold typed, composed, then
// undone and redone, the page stream is at every state the one that state had.
TEST_F(WordEditorComposition, UndoAndRedoGiveBackThePageStreamOfEachStep)
{
    Open(Pangrams());
    CaretAt(20);
    ASSERT_EQ(Font(0, 0x20, 0x400), 1) << "bold at the caret";
    std::vector<std::string> states = {Decoded()};
    for (const auto& [code, c] : {std::pair{kEditInsertChar, kLetter}, std::pair{kEditReplaceChar, kSyllable},
                                  std::pair{kEditReplaceChar, kComposed}}) {
        Character(code, c);
        states.push_back(Decoded());
        EXPECT_NE(states.back(), states[states.size() - 2]);
    }
    EXPECT_NE(states.back().find("bold"), std::string::npos) << states.back();
    for (size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_EQ(Plain(kEditUndo), 1);
        EXPECT_EQ(Decoded(), states[i]) << "undone to state " << i;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_EQ(Plain(kEditRedo), 1);
        EXPECT_EQ(Decoded(), states[i]) << "redone to state " << i;
    }
}

// The result types a flick's callback is told, in their order.
std::vector<uint32_t> s_told;
void Told(void* record) { s_told.push_back(static_cast<const _tagFENNIKEVENTPROCESS*>(record)->type); }

// A flick in the word editor is told started (37) with the page drawn, then pans on at each
// step of the action pump, each step sent drawn and no longer than the one before, until it
// dies out and the action ends; a flick that starts nothing ends the action at the first
// step, drawing nothing. The editor's own flick timer takes the same steps.
TEST_F(WordEditorDispatch, AFlickPansOnAndSlowsStepByStepUntilItEnds)
{
    const ShownDocument shown;
    // The action pump asks the engine's start for the editor it runs in.
    const auto savedMode = gFennikBuilderHooks.editorMode;
    gFennikBuilderHooks.editorMode = [] { return static_cast<int>(kWordEditorMode); };
    Open(Pages(40));
    const auto flick = [](int32_t vy) {
        auto event = EventOf<FennikWordsEvent<3>>(kEventFlick);
        event.header.requestCode = 61;
        event.header.callback = Told;
        event.values[1] = vy;
        s_told.clear();
        RunMainQ(Tqcontext, &event.header, nullptr);
    };
    const auto pump = [] {
        s_told.clear();
        uint8_t queued = 0;
        ProcessActionEvent(&queued, &gActionHelper, Told, gActionHelper.currentAction);
    };
    flick(0);
    EXPECT_TRUE(s_told.empty()) << "a flick without speed starts nothing";
    EXPECT_EQ(gActionHelper.currentAction, 61);
    pump();
    EXPECT_EQ(gActionHelper.currentAction, 0);
    EXPECT_TRUE(s_told.empty());

    flick(120);
    ASSERT_FALSE(s_told.empty());
    EXPECT_EQ(s_told.front(), kResultFlickStarted);
    EXPECT_EQ(s_told.back(), kResultBitmap) << "the page drawn";
    ASSERT_EQ(gActionHelper.currentAction, 61);
    std::vector<int32_t> steps;
    for (int tick = 0; tick < 1000 && gActionHelper.currentAction != 0; ++tick) {
        const int32_t before = painter.ptView.y;
        pump();
        if (gActionHelper.currentAction != 0) {
            EXPECT_EQ(s_told.empty() ? 0u : s_told.back(), kResultBitmap) << "step " << tick;
            steps.push_back(painter.ptView.y - before);
        }
    }
    EXPECT_EQ(gActionHelper.currentAction, 0) << "the flick died out";
    EXPECT_TRUE(s_told.empty()) << "the end draws nothing more";
    ASSERT_GE(steps.size(), 3u);
    EXPECT_GT(steps.front(), 0) << "the view pans on after the flick";
    EXPECT_TRUE(std::is_sorted(steps.rbegin(), steps.rend())) << "it never speeds up";
    EXPECT_GT(steps.front(), steps.back()) << "it slows";
    EXPECT_GT(steps.size(), static_cast<size_t>(std::count(steps.begin(), steps.end(), 0)) * 2);

    // The flick timer's request: a step drawn while the flick runs, nothing once it has ended.
    flick(120);
    FennikWordsRequest timer{};
    timer.requestCode = kRequestTimer;
    timer.words[0] = 1;
    bool queued = false;
    const int32_t before = painter.ptView.y;
    s_told.clear();
    RunTimerRequest(reinterpret_cast<const FennikRequest*>(&timer), Told, queued);
    EXPECT_GT(painter.ptView.y, before);
    EXPECT_EQ(s_told.empty() ? 0u : s_told.back(), kResultBitmap);
    for (int tick = 0; tick < 1000 && gActionHelper.currentAction != 0; ++tick) {
        pump();
    }
    s_told.clear();
    RunTimerRequest(reinterpret_cast<const FennikRequest*>(&timer), Told, queued);
    EXPECT_TRUE(s_told.empty());
    gFennikBuilderHooks.editorMode = savedMode;
}

}  // namespace
}  // namespace word_editor_testing
