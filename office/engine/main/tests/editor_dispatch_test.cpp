// The editors' dispatch: each editing event reaches its command with the event's fields, in
// the order and form the word editor's entry takes them, and the UI hears the results the
// event promises: its record, the screen, and the caret's result where a selection changes.
// A recording fake stands behind the word editor's slots.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/action_helper.h"
#include "engine/editor_api.h"
#include "engine/event_loop.h"
#include "engine/gui_events.h"
#include "engine_fixture.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/word_editor_slots.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"

namespace engine_testing {
namespace {

std::vector<std::string> gCalls;
int gAnswer = 1;

template <class... Values>
int Seen(const char* name, Values... values)
{
    std::ostringstream call;
    call << name;
    ((call << ' ' << static_cast<long long>(values)), ...);
    gCalls.push_back(call.str());
    return gAnswer;
}

WordEditorCommands RecordingCommands()
{
    WordEditorCommands c;
    c.makePagePixmap_Painter_ZAD = [](Painter*, uint8_t, uint8_t reset, void*, uint8_t, int32_t, int32_t) {
        gCalls.push_back(reset != 0 ? "redraw whole" : "redraw");
        return 1;
    };
    c.DezizEvavido_ScreenMode_ZAD = [](Painter*, int16_t m) { return Seen("ScreenMode", m); };
    c.DezizEvavido_ObjectAtt_ZAD = [](Painter*, const _tagBASEEVENTTYPE*, int kind) { return Seen("ObjectAtt", kind); };
    c.DezizEvavido_LineInsert_ZAD = [](Painter*, uint32_t a, uint32_t b, int32_t w, uint32_t d) {
        return Seen("LineInsert", a, b, w, d);
    };
    c.DezizEvavido_ShapeInsert_ZAD = [](Painter*, uint32_t a, uint32_t b) { return Seen("ShapeInsert", a, b); };
    c.DezizEvavido_ObjectPos_ZAD = [](Painter*, uint32_t a) { return Seen("ObjectPos", a); };
    c.DezizEvavido_CellBorderProperty_ZAD = [](Painter*, const int32_t* v, uint8_t apply) {
        return Seen("CellBorder", v[0], v[1], v[2], v[3], v[4], v[8], apply);
    };
    c.DezizEvavido_SetColors_ZAD = [](Painter*, uint16_t t, int32_t a, int32_t b, uint8_t apply) {
        return Seen("SetColors", t, a, b, apply);
    };
    c.DezizEvavido_ObjectDelete_ZAD = [](Painter*) { return Seen("ObjectDelete"); };
    c.DezizEvavido_ObjectResize_ZAD = [](Painter*, int32_t w, int32_t h) { return Seen("ObjectResize", w, h); };
    c.DezizEvavido_InputMouseEvent_ZAD = [](Painter*, uint16_t k, int16_t x, int16_t y, int16_t z, uint16_t v,
                                            const _tagBASEEVENTTYPE*) { return Seen("Mouse", k, x, y, z, v); };
    c.DezizEvavido_InputCharMode_ZAD = [](Painter*, int key, int v, int n, uint8_t a, uint8_t b) {
        return Seen("Char", key, v, n, a, b);
    };
    c.DezizEvavido_SetCaret_ZAD = [](Painter*, uint8_t show) { return Seen("SetCaret", show); };
    c.DezizEvavido_BulletNumberMode_ZAD = [](Painter*, int32_t t, int16_t v, uint8_t o) {
        return Seen("Bullet", t, v, o);
    };
    c.DezizEvavido_AttAlignMode_ZAD = [](Painter*, int a) { return Seen("Align", a); };
    c.DezizEvavido_SetCellSizeMode_ZAD = [](Painter*, int m) { return Seen("CellSize", m); };
    c.DezizEvavido_SelectInfoMode_ZAD = [](Painter*, int32_t a, int32_t b) { return Seen("SelectInfo", a, b); };
    c.SetImageShow_ZAD = [](uint8_t show) { return Seen("ImageShow", show); };
    c.DezizEvavido_InsertImage_ZAD = [](Painter*, uint16_t code, const char*, uint8_t flag) {
        return Seen("InsertImage", code, flag);
    };
    c.DezizEvavido_ReUndoMode_ZAD = [](Painter*, int m) {
        EditorState().undoInfo[0] = 7;
        return Seen("ReUndo", m);
    };
    c.DezizEvavido_UndoEx_ZAD = [](Painter*) { return Seen("UndoEx"); };
    c.DezizEvavido_InsTable_ZAD = [](Painter*, uint8_t r, uint8_t c, uint32_t o) {
        Seen("InsTable", r, c, o);
        return gAnswer == 1 ? 0 : gAnswer;
    };
    c.DezizEvavido_SetFontAtt_ZAD = [](Painter*, const char* face, uint16_t a, uint32_t b, uint32_t c, uint32_t d,
                                       uint32_t e, uint8_t apply) {
        gCalls.push_back(std::string("face ") + face);
        return Seen("SetFont", a, b, c, d, e, apply);
    };
    c.DezizEvavido_EditPagePtr_ZAD = [](Painter*, const _tagBASEEVENTTYPE* e) { return Seen("Edit", e->eventCode); };
    c.DezizEvavido_SetEditPageRedrawBitmap_ZAD = [] { return Seen("EditPageRedraw"); };
    c.DezizEvavido_CellFunction_ZAD = [](Painter*, int f, int16_t a, uint16_t b, uint16_t d) {
        return Seen("CellFunction", f, a, b, d);
    };
    c.DezizEvavido_IndentDepth_ZAD = [](Painter*, int d) { return Seen("Indent", d); };
    c.DezizEvavido_BookMarkEditor_ZAD = [](Painter*, int16_t m, const char* name) {
        gCalls.push_back(std::string("bookmark ") + name);
        return Seen("BookMark", m);
    };
    c.DezizEvavido_HyperLinkEditor_ZAD = [](Painter*, const char* target, const char* text) {
        gCalls.push_back(std::string("link ") + target + " " + text);
        return gAnswer;
    };
    c.DezizEvavido_SelectAllEditor_ZAD = [](Painter*) { return Seen("SelectAll"); };
    c.DezizEvavido_SetParaAtt_ZAD = [](Painter*, const int16_t* two, const int32_t* eight, uint8_t apply) {
        return Seen("ParaAtt", two[0], two[1], eight[0], eight[7], apply);
    };
    c.DezizEvavido_SearchAttr_ZAD = [](Painter*, int16_t a, int16_t b, int32_t d, int32_t e) {
        return static_cast<int8_t>(Seen("SearchAttr", a, b, d, e));
    };
    c.DezizEvavido_LineSpace_ZAD = [](Painter*, uint16_t s) { return Seen("LineSpace", s); };
    c.setScreenSizeChange_ZAD = [](Painter*, uint8_t f) { return Seen("ScreenSize", f); };
    c.SetPaperColumn_ZAD = [](Painter*, uint8_t a, int32_t b) { return Seen("PaperColumn", a, b); };
    return c;
}

// An event record laid out as the phone's: fields at their positions after its 12-byte
// header, which here is the engine's own.
struct EventBytes {
    explicit EventBytes(uint16_t code, uint16_t request = 0)
    {
        header().eventCode = code;
        header().requestCode = request != 0 ? request : code;
        header().size = sizeof bytes;
        header().callback = RecordResult;
    }
    _tagBASEEVENTTYPE& header() { return *reinterpret_cast<_tagBASEEVENTTYPE*>(bytes); }
    template <class T>
    EventBytes& Put(size_t position, T value)
    {
        std::memcpy(bytes + sizeof(_tagBASEEVENTTYPE) + position - 12, &value, sizeof value);
        return *this;
    }
    EventBytes& Text(size_t position, const char* text)
    {
        std::memcpy(bytes + sizeof(_tagBASEEVENTTYPE) + position - 12, text, std::strlen(text) + 1);
        return *this;
    }
    alignas(8) uint8_t bytes[4400] = {};
};

class EditorDispatchTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(Start(), 1);
        ASSERT_EQ(Open(WriteTestDocument("doc.doc", 2)), 1);
        RunTimer();
        const WordEditorCommands commands = RecordingCommands();
        RegisterWordEditorCommands(&commands);
        gpPaint->editorMode = kWordEditorMode;
        EditorState() = {};
        Clear();
    }
    void TearDown() override
    {
        RegisterWordEditorCommands(nullptr);
        if (gpPaint != nullptr) {
            gpPaint->editorMode = kViewerMode;
        }
        gAnswer = 1;
        EngineTest::TearDown();
    }
    static void Clear()
    {
        gCalls.clear();
        g_results.clear();
    }
    // The calls the fake saw, joined.
    static std::string Calls()
    {
        std::string joined;
        for (const std::string& call : gCalls) {
            joined += (joined.empty() ? "" : "; ") + call;
        }
        return joined;
    }
    // The results the UI heard: "request:code:value" for records, "draw" for the screen, "points" for the object
    // points.
    static std::string Heard()
    {
        std::string joined;
        for (const Recorded& r : g_results) {
            // The editors' page image goes with the object points ahead of it.
            const std::string one = r.type == kResultBitmap ? std::string("draw")
                                    : r.type == kResultObjectPoints
                                        ? std::string("points")
                                        : std::to_string(r.request) + ":" + std::to_string(r.type) + ":" +
                                              std::to_string(static_cast<int32_t>(r.detail));
            joined += (joined.empty() ? "" : " ") + one;
        }
        return joined;
    }
};

struct Row {
    const char* name;
    EventBytes event;
    int answer;  // what the fake's entries answer
    const char* calls;
    const char* heard;
};

std::vector<Row> WordEditorRows()
{
    std::vector<Row> rows;
    auto add = [&rows](const char* name, EventBytes event, int answer, const char* calls, const char* heard) {
        rows.push_back({name, event, answer, calls, heard});
    };
    add("alignment", EventBytes(266, 40), 1, "Align 266; redraw", "40:264:0 points draw");
    add("first character",
        EventBytes(272).Put<uint16_t>(12, 'a').Put<uint16_t>(16, 3).Put<uint8_t>(18, 4).Put<uint8_t>(19, 5), 1,
        "Char 272 97 3 4 5; redraw whole", "272:265:0 points draw");
    add("last character", EventBytes(283), 1, "Char 283 0 0 0 0; redraw whole", "283:276:0 points draw");
    add("redo", EventBytes(263), 1, "ReUndo 263; redraw", "263:262:0 points draw");
    add("undo with nothing to undo", EventBytes(264), 0, "ReUndo 264", "264:263:0");
    add("undo of the whole", EventBytes(307), 1, "UndoEx; redraw", "307:262:0 points draw");
    add("touch", EventBytes(284).Put<uint16_t>(12, 5).Put<int16_t>(14, 10).Put<int16_t>(16, 20).Put<uint16_t>(18, 9), 1,
        "Mouse 5 10 20 0 9; redraw", "284:277:5 points draw");
    add("cut", EventBytes(286), 1, "Edit 286; redraw", "points draw");
    add("select all", EventBytes(288), 1, "SelectAll; redraw", "288:281:0 points draw 284:540:2");
    add("font",
        EventBytes(289)
            .Put<uint16_t>(12, 1)
            .Put<int32_t>(16, 2)
            .Put<int32_t>(20, 3)
            .Text(24, "Serif")
            .Put<int32_t>(56, 4)
            .Put<int32_t>(60, 5),
        1, "face Serif; SetFont 1 3 2 4 5 1; redraw", "289:282:0 points draw");
    add("font with its apply flag", EventBytes(306).Text(24, "Sans").Put<uint8_t>(68, 0), 1,
        "face Sans; SetFont 0 0 0 0 0 0; redraw", "306:282:0 points draw");
    add("border",
        EventBytes(309)
            .Put<int32_t>(12, 1)
            .Put<int32_t>(16, 2)
            .Put<int32_t>(20, 3)
            .Put<int32_t>(24, 4)
            .Put<int32_t>(28, 5)
            .Put<int32_t>(44, 9)
            .Put<uint8_t>(48, 1),
        1, "CellBorder 1 2 3 5 4 9 1; redraw", "299:293:0 points draw");
    add("colours", EventBytes(544).Put<uint16_t>(12, 2).Put<int32_t>(16, 3).Put<int32_t>(20, 4).Put<uint8_t>(24, 1), 1,
        "SetColors 2 3 4 1; redraw", "300:294:0 points draw");
    add("object delete", EventBytes(302), 1, "ObjectDelete; redraw", "302:296:0 points draw");
    add("object resize", EventBytes(303).Put<int32_t>(12, 30).Put<int32_t>(16, 40), 1, "ObjectResize 30 40; redraw",
        "303:297:0 points draw");
    add("refused object delete", EventBytes(302), 0, "ObjectDelete", "");
    add("picture insert", EventBytes(512).Text(12, "/p.png"), 1, "InsertImage 512 0; redraw", "512:513:0 points draw");
    add("failed picture insert", EventBytes(512).Text(12, "/p.png"), 0, "InsertImage 512 0", "512:513:-1");
    add("table insert", EventBytes(513).Put<uint8_t>(14, 3).Put<uint8_t>(15, 4).Put<uint32_t>(16, 6), 1,
        "InsTable 3 4 6; redraw", "513:514:0 points draw 284:540:2");
    add("table insert failing with 5", EventBytes(513), 5, "InsTable 0 0 0", "513:514:5");
    add("caret shown", EventBytes(514, 41).Put<uint8_t>(28, 1), 1, "SetCaret 1; redraw", "41:515:1");
    add("selection mark", EventBytes(517).Put<uint16_t>(14, 8), 1, "SelectInfo 517 8; redraw", "517:518:0 points draw");
    add("cell size", EventBytes(519), 1, "CellSize 519; redraw", "519:520:0 points draw");
    add("numbering", EventBytes(521, 42).Put<uint16_t>(12, 3), 1, "Bullet 521 3 42; redraw", "42:521:0 points draw");
    add("pictures shown", EventBytes(523), 1, "ImageShow 1; redraw", "523:513:0 points draw");
    add("cell function", EventBytes(526).Put<uint16_t>(12, 1).Put<uint16_t>(14, 2).Put<uint16_t>(16, 3), 1,
        "CellFunction 526 3 1 2; redraw", "526:526:0 points draw");
    add("refused cell function", EventBytes(526), 0, "CellFunction 526 0 0 0", "526:526:0");
    add("indent", EventBytes(530), 1, "Indent 530; redraw", "530:530:0 points draw");
    add("bookmark", EventBytes(531).Put<uint16_t>(12, 2).Text(14, "mark"), 1, "bookmark mark; BookMark 2; redraw",
        "531:531:2 points draw");
    add("hyperlink", EventBytes(532).Text(12, "http://a").Text(2095, "a"), 1, "link http://a a; redraw",
        "532:532:0 points draw");
    add("hyperlink without a target", EventBytes(532).Text(2095, "a"), 1, "", "");
    add("paragraph",
        EventBytes(543).Put<int16_t>(12, 1).Put<int16_t>(14, 2).Put<int16_t>(16, 3).Put<int16_t>(30, 10).Put<uint8_t>(
            32, 0),
        1, "ParaAtt 1 2 3 10 0; redraw", "543:534:0 points draw");
    add("line spacing", EventBytes(539).Put<int32_t>(12, 0x102), 1, "LineSpace 2; redraw", "539:539:0 points draw");
    add("columns", EventBytes(540).Put<int32_t>(12, 2).Put<uint8_t>(16, 1), 1, "PaperColumn 1 2",
        "540:542:0 points draw");
    add("popup offset, not the editor's", EventBytes(533), 1, "", "");
    add("object order, answered whatever it did", EventBytes(297, 43).Put<uint16_t>(12, 2), 0, "ObjectPos 2",
        "43:290:0 points draw");
    add("line insert",
        EventBytes(295, 44).Put<int32_t>(12, 1).Put<int32_t>(16, 2).Put<int32_t>(20, 3).Put<int32_t>(24, 4), 1,
        "LineInsert 1 3 2 4; redraw", "44:288:0 points draw");
    add("screen mode", EventBytes(293, 45), 1, "ScreenMode 293; redraw", "45:286:0 points draw");
    add("object attributes", EventBytes(294, 46), 1, "ObjectAtt 1; redraw", "46:287:0 points draw");
    return rows;
}

// Each row: the event reaches its command with its fields, and the UI hears its results.
TEST_F(EditorDispatchTest, EachWordEditorEventReachesItsCommandAndAnswers)
{
    for (Row& row : WordEditorRows()) {
        SCOPED_TRACE(row.name);
        Clear();
        gAnswer = row.answer;
        RunEditor(gpPaint, &row.event.header());
        EXPECT_EQ(Calls(), row.calls);
        EXPECT_EQ(Heard(), row.heard);
    }
}

// The search by attribute answers its record, the screen and the search result; the undo's
// record carries the undo information.
TEST_F(EditorDispatchTest, SearchByAttributeAndUndoInformation)
{
    EventBytes search(535);
    search.Put<int16_t>(272, 6).Put<uint8_t>(280, 2).Put<int32_t>(284, 7).Put<int32_t>(288, 8);
    gAnswer = 3;
    RunEditor(gpPaint, &search.header());
    EXPECT_EQ(Calls(), "SearchAttr 2 6 7 8; redraw");
    ASSERT_GE(g_results.size(), 4u);
    EXPECT_EQ(g_results[0].type, 535u);
    EXPECT_EQ(g_results[1].type, static_cast<uint32_t>(kResultObjectPoints));
    EXPECT_EQ(g_results[2].type, static_cast<uint32_t>(kResultBitmap));
    EXPECT_EQ(g_results[3].type, static_cast<uint32_t>(kResultSearch));

    Clear();
    gAnswer = 1;
    EditorState().undoInfo[1] = 99;  // cleared before the undo
    EventBytes redo(263);
    redo.header().callback = [](void* record) {
        const auto& r = *static_cast<const _tagFENNIKEVENTPROCESS*>(record);
        if (r.type == 262) {
            const auto* info = static_cast<const int32_t*>(r.payload);
            g_results.push_back({r.request, r.type, static_cast<uint32_t>(info[0] * 100 + info[1]), {}, true});
        }
    };
    RunEditor(gpPaint, &redo.header());
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(g_results[0].detail, 700u) << "the fake's undo information, the old cleared";
}

// Leaving the word editor keeps the place the viewer returns to: the page the editor showed at
// its zoom. The view leaves the editor (the view's own code 257, the selection dropped first),
// the viewer shows that page, and the UI hears the open of 256 and gets the screen.
TEST_F(EditorDispatchTest, LeavingTheWordEditorKeepsItsPage)
{
    gpPaint->zoom = 150;
    EventBytes leave(256);
    leave.Put<uint8_t>(20, 1);
    EXPECT_EQ(RunEditor(gpPaint, &leave.header()), 1);
    EXPECT_EQ(Heard(), "256:256:0 draw") << "the viewer's screen: no object points";
    EXPECT_EQ(Calls(), "SelectInfo 518 -1");
    EXPECT_EQ(gpPaint->editorMode, kViewerMode);
    EXPECT_NE(gpPaint->page, nullptr) << "the viewer reads the page again";
    EXPECT_EQ(EditorState().leavingEditor, 1);
    EXPECT_EQ(EditorState().viewerReturn.zoom, 150);
    EXPECT_EQ(EditorState().viewerReturn.page, static_cast<int16_t>(gpPaint->curPage));
}

// Routes by the editor mode: the slide editor ignores leaving the editor, the viewer drops
// the word editor's events, and the sheet editor's events go to its own operation.
TEST_F(EditorDispatchTest, TheEditorModeDecidesTheRoute)
{
    gpPaint->editorMode = kSlideEditorMode;
    EventBytes leave(256);
    RunEditor(gpPaint, &leave.header());
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Heard(), "");

    gpPaint->editorMode = kViewerMode;
    EventBytes selectAll(288);
    RunEditor(gpPaint, &selectAll.header());
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Heard(), "");

    gpPaint->editorMode = kSheetEditorMode;
    EventBytes align(266);
    RunEditor(gpPaint, &align.header());
    EXPECT_EQ(Calls(), "") << "not a spreadsheet: the sheet editor refuses";
}

// A flick in the sheet editor is the sheet editor's event (its frame pans the sheet), not the
// viewer's scroll, and it makes the flick the action the pump steps on.
TEST_F(EditorDispatchTest, ASheetEditorsFlickGoesToTheSheetEditorAndBecomesTheAction)
{
    WordEditorCommands sheet;
    sheet.setSheetEditor_Painter = [](Painter*, const _tagBASEEVENTTYPE* event, void*) {
        return Seen("Sheet", event->eventCode);
    };
    RegisterWordEditorCommands(&sheet);
    const signed char kept = getDocType();
    setDocType(10);
    gpPaint->editorMode = kSheetEditorMode;
    gActionHelper.Clear();
    EventBytes flick(30, 61);
    flick.Put(12, int32_t{0}).Put(16, int32_t{300});
    RunMainQ(Tqcontext, &flick.header(), nullptr);
    EXPECT_EQ(Calls(), "Sheet 30");
    EXPECT_EQ(gActionHelper.currentAction, 61);
    EXPECT_EQ(TqFindEvent(24), 0) << "no viewer scroll queued";
    setDocType(kept);
    gActionHelper.Clear();
}

// Each sheet edit of a queue is answered in turn, one the engine unwound (its memory gone
// halfway) as refused: the interface pairs the answers with its edits by their order.
TEST_F(EditorDispatchTest, ASheetEditTheEngineUnwindsIsAnsweredAsRefused)
{
    WordEditorCommands sheet;
    sheet.setSheetEditor_Painter = [](Painter*, const _tagBASEEVENTTYPE* event, void*) {
        const char* name = reinterpret_cast<const FennikSheetEditEvent*>(event)->text;
        if (std::strcmp(name, "Unwound") == 0) {
            TqTerminate();
        }
        return Seen("Sheet", event->eventCode);
    };
    RegisterWordEditorCommands(&sheet);
    const signed char kept = getDocType();
    setDocType(10);
    gpPaint->editorMode = kSheetEditorMode;
    for (const char* name : {"North", "Unwound", "South"}) {
        EventBytes rename(773);
        rename.Put<uint16_t>(12, 3).Text(14, name);
        RunEditor(gpPaint, &rename.header());
    }
    setDocType(kept);
    EXPECT_EQ(Calls(), "Sheet 773; Sheet 773") << "the unwound edit never returned";
    std::vector<int32_t> answers;
    for (const Recorded& answer : ResultsOfType(773)) {
        answers.push_back(answer.values[0]);
    }
    EXPECT_EQ(answers, (std::vector<int32_t>{1, 0, 1}));
}

// The commands refuse outside their modes; the table insert answers 0 on success; a
// refused touch answers 0 and one the editor redraws later leaves the redraw pending.
TEST_F(EditorDispatchTest, CommandsAnswerAsTheirModesAndEntriesSay)
{
    gpPaint->editorMode = kSheetEditorMode;
    EXPECT_EQ(B_LineInsert(1, 2, 3, 4), 0);
    EXPECT_EQ(B_ScreenMode(292), 1) << "every editor takes the screen mode";
    gpPaint->editorMode = kWordEditorMode;
    EXPECT_EQ(B_InsTable(0, 2, 2, 0), 0);
    gAnswer = 2;
    EXPECT_EQ(B_InsTable(0, 2, 2, 0), 2);
    gAnswer = 0;
    EXPECT_EQ(B_WordEditorImageShow(1), 1) << "answered 1 though nothing changed";
    Clear();
    gAnswer = 13;
    EXPECT_EQ(B_InputMouseEvent(1, 0, 2, 3, 0, nullptr), 1);
    EXPECT_EQ(Calls(), "Mouse 1 0 2 3 0");
    EXPECT_EQ(EditorState().deferredRedraw, 1);
    gAnswer = 0;
    EXPECT_EQ(B_InputMouseEvent(1, 0, 2, 3, 0, nullptr), 0);
    // Nothing in the slots: every command refuses.
    RegisterWordEditorCommands(nullptr);
    gAnswer = 1;
    EXPECT_EQ(B_AttibuteAlign(265), 0);
    EXPECT_EQ(B_InsTable(0, 2, 2, 0), 2);
}

// A screen-size change the editor refused is reported as refused, after the redraw the new
// size needs either way.
TEST_F(EditorDispatchTest, AFailedScreenSizeChangeIsPassedOn)
{
    gAnswer = 0;
    EXPECT_EQ(B_ScreenSizeChange(1), 0);
    EXPECT_EQ(Calls(), "ScreenSize 1; redraw");
    Clear();
    gAnswer = 1;
    EXPECT_EQ(B_ScreenSizeChange(1), 1);
    EXPECT_EQ(Calls(), "ScreenSize 1; redraw");
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// The editors' queries ask the word editor in its modes and give the interface's defaults
// elsewhere.
TEST_F(EditorDispatchTest, QueriesAskTheWordEditorInItsModesOnly)
{
    WordEditorCommands queries;
    queries.GetDocModified_ZAD = [] { return 1; };
    queries.GetParaAttInfo_ZAD = [](_tagGUISETPARAATTINFO* info) {
        info->leftIndent = 36;
        return 1;
    };
    queries.GetCharPos_ZAD = [](int32_t* p, int32_t* c) {
        *p = 3;
        *c = 4;
        return 1;
    };
    RegisterWordEditorCommands(&queries);
    _tagGUISETPARAATTINFO info{};
    EXPECT_EQ(TqGetParaAttInfo_Editor(&info), 1);
    EXPECT_EQ(info.leftIndent, 36);
    int32_t paragraph = 0;
    int32_t character = 0;
    EXPECT_EQ(TqGetCharPos_Editor(&paragraph, &character), 1);
    EXPECT_EQ(paragraph * 10 + character, 34);
    EXPECT_EQ(TqGetEditorMode_Editor(), kWordEditorMode);

    gpPaint->editorMode = kViewerMode;
    EXPECT_EQ(TqGetParaAttInfo_Editor(&info), 0);
    EXPECT_EQ(TqGetWordEditorImageShow_Editor(), -1);
    int32_t split[2] = {};
    EXPECT_EQ(TqGetZADSplitCellMaxNum_Editor(split), 0);
    EXPECT_EQ(split[0] * 10 + split[1], 22);
    int32_t cell[5] = {7, 7, 7, 7, 7};
    TqGetCellProperty_Editor(&cell[0], &cell[1], &cell[2], &cell[3], &cell[4]);
    EXPECT_EQ(std::vector<int32_t>(cell, cell + 5), (std::vector<int32_t>{-1, -1, 0, 0, -1}));
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// A new word document: the open one goes, the word editor takes the new one, and the UI
// hears the open result 512 and gets the screen; without an editor to make it, a failed open.
TEST_F(EditorDispatchTest, ANewWordDocumentOpensInTheWordEditor)
{
    WordEditorCommands maker;
    maker.NewFilter_Painter = [](Painter*, int templateId) { return Seen("NewFilter", templateId); };
    RegisterWordEditorCommands(&maker);
    FennikNewDocumentEvent event{};
    event.header.eventCode = kEventNewDocument;
    event.header.requestCode = kEventNewDocument;
    event.header.size = sizeof event;
    event.header.callback = RecordResult;
    const std::string path = folder + "/Untitled.docx";
    path.copy(event.path, sizeof event.path - 1);
    EXPECT_EQ(RunEditor(gpPaint, &event.header), 1);
    EXPECT_EQ(Calls(), "NewFilter 1; redraw");
    EXPECT_EQ(Heard(), "261:512:0 points draw");
    ASSERT_NE(gpPaint, nullptr);
    EXPECT_EQ(gpPaint->editorMode, kWordEditorMode);
    EXPECT_EQ(getDocType(), 15);

    Clear();
    RegisterWordEditorCommands(nullptr);
    EXPECT_EQ(RunEditor(gpPaint, &event.header), 0);
    EXPECT_EQ(Heard(), "261:5:0") << "the document screen hears of the failure";
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// The changed part of the page is handed over once; the whole screen is given as a zeroed
// record (the interface redraws everything).
TEST_F(EditorDispatchTest, TheInvalidRectangleIsHandedOverOnce)
{
    WordEditorState& state = EditorState();
    state.invalidRect[0] = 1;
    state.invalidRect[1] = 2;
    state.invalidRect[2] = 30;
    state.invalidRect[3] = 40;
    state.invalidFlag = 1;
    TqInvalidRect rect{};
    EXPECT_EQ(TqGetInvalidRect_Editor(&rect), kWordEditorMode);
    EXPECT_EQ(rect.left + rect.top + rect.right + rect.bottom + rect.flag, 74);
    EXPECT_EQ(TqGetInvalidRect_Editor(&rect), kWordEditorMode);
    EXPECT_EQ(rect.right, 0) << "asked again: nothing has changed";
    state.invalidRect[2] = gpPaint->getScreenWidth();
    state.invalidRect[3] = gpPaint->getScreenHeight();
    TqGetInvalidRect_Editor(&rect);
    EXPECT_EQ(rect.right, 0) << "the whole screen";
}

// Outside the editors the operation record says there is nothing to select, copy or paste.
TEST_F(EditorDispatchTest, TheViewerCanNeitherCopyNorPaste)
{
    gpPaint->editorMode = kViewerMode;
    uint8_t info[kOpInfoBytes];
    std::memset(info, 0x55, sizeof info);
    EXPECT_EQ(TqGetZADOpInfo_Editor(info), 0);
    int32_t kind = 0;
    int32_t status = 1;
    std::memcpy(&kind, info, sizeof kind);
    std::memcpy(&status, info + 8, sizeof status);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(info[4] + info[5] + info[12] + info[56], 0);
    EXPECT_EQ(status, 0);
    int16_t fonts = -1;
    EXPECT_EQ(TqGetUseFontCount_Editor(&fonts), fonts);
    EXPECT_GE(fonts, 0);
}

}  // namespace
}  // namespace engine_testing
