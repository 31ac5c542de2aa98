// The word editor's road through the engine: a new word document made by event 261 opens in
// the editor on Untitled.docx, typed events enter two paragraphs (English and Korean), the
// save writes the UTF-16 text that Python, LibreOffice's UTF-16 text import read back through
// pdftotext, and the viewer's own text command read back; leaving the editor (256) shows the
// caret's page in the viewer, and the next new document's editor is a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "docx/docx_reader.h"
#include "docx/docx_writer.h"
#include "engine/editor_api.h"
#include "engine/results.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine/print_and_save.h"
#include "engine/painter_link.h"
#include "engine/viewer_api.h"
#include "engine_fixture.h"
#include "page_break_judge.h"
#include "painter/document_globals.h"
#include "rt/engine_context.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "painter/word_editor.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_rendering.h"
#include "painter/word_editor_slots.h"
#include "porting/host_seams.h"
#include "tools_common/run_command.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/word_filters.h"
#include "wordproc_fixture.h"
#include "editor_events.h"
#include "engine_word_editor_fixture.h"
#include "whole_redraw.h"

namespace word_editor_testing {
namespace {

constexpr const char* kEnglish = "Typed in English";
constexpr const char* kKorean = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEB\x8B\xA8";
constexpr uint16_t kParagraphMark = 10;

class WordEditorRoad : public EngineWordEditorTest {
protected:
    template <class Record>
    int Dispatch(Record& record)
    {
        return RunEditor(gpPaint, &record.header);
    }
    int NewDocument(const std::string& name)
    {
        auto event = EventOf<FennikNewDocumentEvent>(261);
        (folder + "/" + name).copy(event.path, sizeof event.path - 1);
        event.screenWidth = 480;
        event.screenHeight = 800;
        return Dispatch(event);
    }
    void Character(uint16_t character)
    {
        auto input = EventOf<FennikInputCharEvent>(kEditInsertChar);
        input.character = character;
        input.value6 = 1;
        Dispatch(input);
    }
    // A key as the UI sends it: its code, the key's value and the shift state.
    int Press(uint16_t code, uint16_t key, uint8_t shift = 0)
    {
        auto input = EventOf<FennikInputCharEvent>(code);
        input.character = key;
        input.value6 = 1;
        input.value8 = shift;
        return Dispatch(input);
    }
    void Type(const std::string& latin)
    {
        for (char c : latin) {
            Character(static_cast<uint8_t>(c));
        }
    }
    // Input-method text, its composition ended.
    int Compose(const char* utf8)
    {
        auto insert = EventOf<FennikInsertStringEvent>(538);
        std::string(utf8).copy(insert.text, sizeof insert.text - 1);
        insert.values[0] = 1;
        insert.values[2] = 6;
        return Dispatch(insert);
    }
    // The file opened for editing through the app's filters, the editor on it.
    void OpenForEditing(const std::string& source)
    {
        ASSERT_EQ(Open(source, kOpenForEditing), 1);
        RunTimer();
        ASSERT_NE(theDOvizDoc, nullptr) << g_FennikThreadAtom.errorCode;
        ASSERT_EQ(gpPaint->editorMode, kWordEditorMode);
    }
    int Save(const std::string& path)
    {
        auto save = EventOf<FennikSaveEvent>(262);
        path.copy(save.path, sizeof save.path - 1);
        return DezizEvavido_SavePagePtr_ZAD(&save);
    }
};

// Each line of the text, its blanks and form feeds trimmed, the empty ones left out.
std::string Rows(const std::string& text)
{
    std::string rows;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        std::string row = text.substr(at, end - at);
        const size_t first = row.find_first_not_of(" \f");
        const size_t last = row.find_last_not_of(" \f");
        if (first != std::string::npos) {
            rows += row.substr(first, last - first + 1) + "|";
        }
        at = end + 1;
    }
    return rows;
}

TEST_F(WordEditorRoad, ANewDocumentTypedAndSavedAsTextReadsBack)
{
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    ASSERT_NE(gpPaint, nullptr);
    EXPECT_EQ(gpPaint->editorMode, kWordEditorMode);
    EXPECT_NE(CurrentWordEditor(), nullptr) << "the editor took the new document";
    EXPECT_EQ(getDocType(), 15);

    Type(kEnglish);
    Character(kParagraphMark);
    EXPECT_EQ(Compose(kKorean), 1);

    const std::string text = folder + "/typed.txt";
    ASSERT_EQ(Save(text), 1);
    EXPECT_EQ(
        wordproc_testing::RunPython("print(repr(open('" + text + "', 'rb').read().decode('utf-16').splitlines()))\n"),
        "['" + std::string(kEnglish) + "', '" + kKorean + "']\n");

    // LibreOffice names its UTF-16 text import's character set UNICODE.
    const std::string pdf = wordproc_testing::ConvertToPdf(text, folder, "Text (encoded):UNICODE,CRLF,,");
    ASSERT_FALSE(pdf.empty()) << "soffice did not convert the file";
    EXPECT_EQ(Rows(wordproc_testing::PdfText(pdf)), std::string(kEnglish) + "|" + kKorean + "|");

    const auto shown = vorn::tools::run_command(std::string(VANTOR_RENDER) + " text " + text);
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(Rows(shown.out), std::string(kEnglish) + "|" + kKorean + "|");

    // Leaving the editor shows the caret's page in the viewer.
    auto leave = EventOf<FennikViewModeEvent>(256);
    leave.drawAfter = 1;
    EXPECT_EQ(Dispatch(leave), 1);
    EXPECT_EQ(gpPaint->editorMode, kViewerMode);
    EXPECT_EQ(gpPaint->curPage, 1u);
    EXPECT_NE(gpPaint->page, nullptr);

    // The viewer passes the layout switches (258 to 260) on, but the web view is the
    // editors' own: in the viewer it is refused and the viewer keeps its page.
    auto web = EventOf<FennikViewModeEvent>(258);
    EXPECT_EQ(Dispatch(web), 0);
    EXPECT_EQ(gpPaint->editorMode, kViewerMode);
    EXPECT_NE(gpPaint->page, nullptr);

    // The next new document closes this one, the editor with it, and takes a new editor.
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    EXPECT_EQ(gpPaint->editorMode, kWordEditorMode);
    EXPECT_NE(CurrentWordEditor(), nullptr);
}

// The editor's web view through its events (258 in, 259 out): the text reflowed to the
// screen and drawn, the zoom range the reflowed view's, and the text saved before, in and
// after the web view the same, byte for byte.
TEST_F(WordEditorRoad, TheWebViewSwitchesLeaveTheSavedTextAsItWas)
{
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    for (int i = 0; i < 12; ++i) {
        Type(std::string(kEnglish) + " ");
    }
    Character(kParagraphMark);
    ASSERT_EQ(Compose(kKorean), 1);
    const auto saved = [&](const char* name) {
        const std::string path = folder + "/" + name;
        theDOvizDoc->setModifiedFlag(1);
        EXPECT_EQ(Save(path), 1) << name;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = saved("before.txt");
    ASSERT_FALSE(before.empty());

    auto web = EventOf<FennikViewModeEvent>(258);
    ASSERT_EQ(Dispatch(web), 1);
    EXPECT_TRUE(theDOvizDoc->isWebLayout());
    EXPECT_EQ(Tqcontext.documentMaxZoom, 200);
    EXPECT_NE(gpPaint->drawBitmap, nullptr) << "the reflowed page is drawn";
    EXPECT_EQ(saved("web.txt"), before);

    auto pages = EventOf<FennikViewModeEvent>(259);
    ASSERT_EQ(Dispatch(pages), 1);
    EXPECT_FALSE(theDOvizDoc->isWebLayout());
    EXPECT_EQ(Tqcontext.documentMaxZoom, 400);
    EXPECT_EQ(saved("after.txt"), before);
}

// The frame the screen is sent is the page the editor drew, typed line and all: the viewer's
// page tiles, which the editor never fills, would send the desk alone.
TEST_F(WordEditorRoad, TheFrameSentIsThePageTheEditorDrew)
{
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    Type(kEnglish);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    DibLayout drawn;
    ASSERT_TRUE(ReadDibLayout(gpPaint->drawBitmap, &drawn));
    ASSERT_EQ(drawn.bits, 16);

    int width = 0, height = 0;
    const auto* frame = static_cast<const uint8_t*>(B_GetImageBufferFrame(&width, &height));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(width, drawn.width);
    ASSERT_EQ(height, drawn.height);
    int differing = 0, ink = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * drawn.rowSize + static_cast<size_t>(x) * 2;
            uint16_t sent = 0, page = 0;
            std::memcpy(&sent, frame + at, 2);
            std::memcpy(&page, drawn.pixels + at, 2);
            differing += sent != page ? 1 : 0;
            ink += page == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 50) << "the typed line is drawn in black";
    EXPECT_EQ(differing, 0) << "pixels of the sent frame that are not the editor's";
}

// A finger down and up at (x, y) through the touch row the UI's finger takes; the caret's
// column after it.
int TapAt(int32_t x, int16_t y)
{
    for (uint16_t action : {kPointerDown, kPointerUp}) {
        auto touch = EventOf<FennikHidActionEvent>(284);
        touch.action = action;
        touch.x = static_cast<int16_t>(x);
        touch.y = y;
        touch.value16 = 1;
        RunEditor(gpPaint, &touch.header);
    }
    return theDOvizDoc->cmdEngine.caret.column;
}

// The screen point of the caret's line before its character `column`, halfway up the line.
BPoint BeforeColumn(int column)
{
    const CCmdEngine& engine = theDOvizDoc->cmdEngine;
    const CLine* line = engine.caret.line;
    const CFrame* frame = line->getFrame();
    return BPoint(engine.frame2LogicalX(frame, static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(column)])),
                  engine.frame2LogicalY(frame, line->m_nBase - line->m_nAscent / 2));
}

// A tap on the screen between two typed letters puts the caret between them: at each letter
// boundary of the line, and a pixel to either side of it. (The editor's pointer slot once
// took the touch row's y for x.)
TEST_F(WordEditorRoad, ATapBetweenTwoLettersPutsTheCaretBetweenThem)
{
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    Type(kEnglish);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    ASSERT_NE(theDOvizDoc, nullptr);
    ASSERT_NE(theDOvizDoc->cmdEngine.caret.line, nullptr);
    ASSERT_GT(theDOvizDoc->cmdEngine.caret.line->m_arPos.count(), 8u);
    // "Typed in English": between "Ty" and "ped", "Typed" and " in", "Typed i" and "n".
    for (int column : {2, 5, 7}) {
        const BPoint at = BeforeColumn(column);
        for (int32_t off : {-1, 0, 1}) {
            EXPECT_EQ(TapAt(at.x + off, static_cast<int16_t>(at.y)), column)
                << "pixel " << at.x + off << " of the boundary at " << at.x;
        }
    }
}

// The rows of the editor's drawn page that hold black ink.
int InkRows()
{
    DibLayout drawn;
    EXPECT_TRUE(ReadDibLayout(gpPaint->drawBitmap, &drawn));
    int rows = 0;
    for (int32_t y = 0; y < drawn.height; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(drawn.pixels + static_cast<size_t>(y) * drawn.rowSize);
        rows += std::count(row, row + drawn.width, uint16_t{0}) > 0 ? 1 : 0;
    }
    return rows;
}

// The rows the page inks left of column `endX` (the typed line is the page's only text):
// false when it inks none.
bool InkSpan(int32_t endX, int32_t& top, int32_t& bottom)
{
    DibLayout drawn;
    EXPECT_TRUE(ReadDibLayout(gpPaint->drawBitmap, &drawn));
    top = drawn.height;
    bottom = -1;
    for (int32_t y = 0; y < drawn.height; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(drawn.pixels + static_cast<size_t>(y) * drawn.rowSize);
        const int32_t end = std::min<int32_t>(endX, drawn.width);
        if (std::any_of(row, row + end, [](uint16_t pixel) { return pixel == 0; })) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return bottom >= 0;
}

// The ink's rows [top, bottom] lie within [from, to] (a row either way for the rounding of
// twips to pixels), and those are not much taller than the ink.
void ExpectInkWithin(int32_t top, int32_t bottom, int32_t from, int32_t to, const std::string& what)
{
    SCOPED_TRACE("ink rows " + std::to_string(top) + "-" + std::to_string(bottom) + ", " + what + " " +
                 std::to_string(from) + "-" + std::to_string(to));
    EXPECT_GE(top + 1, from) << "ink above " << what;
    EXPECT_LE(bottom, to + 1) << "ink below " << what;
    EXPECT_LE(to - from + 1, (bottom - top + 1) * 3 / 2) << what << " much taller than the letters";
}

// The caret's bar and the selection's stems stand at the line's glyphs: every row the typed
// line inks on the page lies within the caret record's rows, and within the stems' line with
// the line selected whole. (Both once stood on the laid-out base while the text is drawn half
// the line's spacing lower, so they rose half a line above the letters.)
TEST_F(WordEditorRoad, TheCaretBarAndTheStemsSpanTheRowsTheLineInks)
{
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    Type(kEnglish);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    _tagGUICARETINFO bar{};
    ASSERT_EQ(getCaretInfo(gpPaint, &bar), 1);
    ASSERT_GT(bar.height, 0);
    int32_t top = 0, bottom = 0;
    ASSERT_TRUE(InkSpan(bar.x, top, bottom)) << "the typed line inks nothing";
    ExpectInkWithin(top, bottom, bar.y, bar.y + bar.height - 1, "the caret's bar");

    CCaret& caret = theDOvizDoc->cmdEngine.caret;
    caret.anchorLine = caret.line;
    caret.anchorColumn = 0;
    caret.anchorRealColumn = -1;
    caret.status = CCaret::kSelection;
    ASSERT_EQ(caret.SetMarkingCaretPos(), 1);
    // The stems' handles stand 35 pixels clear of the line, above its top and below its foot.
    const BRect stems = AppStatic().objectHandle.rect;
    ExpectInkWithin(top, bottom, stems.top + 35, stems.bottom - 35, "the stems' line");
}

// Two fingers spread along the typed line to half as far apart again, the zoom following them
// and then released: the page shows the line, larger, and the caret stays where it was.
TEST_F(WordEditorRoad, APinchAlongTheTypedLineShowsItLarger)
{
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    Type(kEnglish);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    const int before = InkRows();
    const int column = theDOvizDoc->cmdEngine.caret.column;
    const int16_t start = gpPaint->zoom;
    const BPoint at = BeforeColumn(3);
    gpPaint->zoomCenterX = at.x;
    gpPaint->zoomCenterY = at.y;
    for (int step = 1; step <= 5; ++step) {
        B_Zoom(kZoomToPercent, 0, start + start * step / 10, step < 5 ? 1 : 2);
    }
    EXPECT_EQ(gpPaint->zoom, start * 3 / 2);
    EXPECT_EQ(theDOvizDoc->cmdEngine.caret.column, column);
    const int after = InkRows();
    EXPECT_GE(after * 10, before * 13) << "the line's ink rows, " << before << " at " << start << " %";
}

// A letter typed into the middle of a line redraws only what changed, and what it leaves is
// the page as a whole redraw draws it: nothing of the line's old letters shows under the new
// ones (a new document has no page colour to paint the changed part over).
TEST_F(WordEditorRoad, ALetterTypedIntoALineLeavesNothingOfTheOldLetters)
{
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    Type(kEnglish);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    const BPoint at = BeforeColumn(3);
    ASSERT_EQ(TapAt(at.x, static_cast<int16_t>(at.y)), 3);
    Character('X');
    EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "pixels of the partial redraw that the whole redraw does not draw";
}

// The input method's composition replaces the character before the caret and redraws its
// line: each step leaves the screen as a whole redraw draws it, in the middle of a typed line
// and at its end.
TEST_F(WordEditorRoad, EachCompositionStepLeavesThePageAsAWholeRedrawDrawsIt)
{
    constexpr char16_t kSteps[] = {u'\u314E', u'\uD558', u'\uD55C'};  // ㅎ, 하, 한
    for (const int column : {3, static_cast<int>(std::strlen(kEnglish))}) {
        SCOPED_TRACE(column);
        ASSERT_EQ(NewDocument("composed.docx"), 1);
        Type(kEnglish);
        makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
        if (column < static_cast<int>(std::strlen(kEnglish))) {
            const BPoint at = BeforeColumn(column);
            ASSERT_EQ(TapAt(at.x, static_cast<int16_t>(at.y)), 3);
        }
        Character(kSteps[0]);
        for (const char16_t step : {kSteps[1], kSteps[2]}) {
            makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
            const std::vector<uint8_t> before = Screen();
            Press(kEditReplaceChar, step);
            const CCaret& caret = theDOvizDoc->cmdEngine.caret;
            ASSERT_EQ(caret.column, column + 1);
            EXPECT_EQ(caret.line->getCharSet(column)->code, step);
            EXPECT_NE(Screen(), before) << "the new character drawn";
            EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "pixels the replaced character's redraw left";
        }
    }
}

// A selection stretched by shift and the arrows is painted by the engine itself, and a key
// that then turns it back into a caret leaves the screen as a whole redraw draws it: no
// highlight of the dropped selection stays behind, whichever way the caret goes. (A caret
// step asks for no redraw, and the drop once looked like one.)
TEST_F(WordEditorRoad, AKeyThatDropsASelectionLeavesNoHighlightBehind)
{
    const struct {
        const char* name;
        uint16_t code;
        uint16_t key;
    } keys[] = {{"left", kEditLeft, 37}, {"right", kEditRight, 39}, {"up", kEditUp, 38},
                {"down", kEditDown, 40}, {"home", kEditHome, 36},   {"end", kEditEnd, 35}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        ASSERT_EQ(NewDocument(std::string(key.name) + ".docx"), 1);
        Type(kEnglish);
        Character(kParagraphMark);
        Type(kEnglish);
        makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
        const std::vector<uint8_t> unselected = Screen();
        for (int i = 0; i < 4; ++i) {
            Press(kEditLeft, 37, 1);
        }
        ASSERT_EQ(theDOvizDoc->cmdEngine.caret.status, CCaret::kSelection);
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "the selection as the engine painted it";
        ASSERT_NE(Screen(), unselected) << "the selection is highlighted";
        Press(key.code, key.key);
        ASSERT_EQ(theDOvizDoc->cmdEngine.caret.status, CCaret::kCaret);
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "pixels the dropped selection left";
    }
}

// ... even when a partial redraw is still pending (an edit's line, say): the dropped
// highlight lies outside it.
TEST_F(WordEditorRoad, ADroppedSelectionIsRedrawnPastAPendingPartialRedraw)
{
    ASSERT_EQ(NewDocument("pending.docx"), 1);
    Type(kEnglish);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    for (int i = 0; i < 4; ++i) {
        Press(kEditLeft, 37, 1);
    }
    ASSERT_EQ(theDOvizDoc->cmdEngine.caret.status, CCaret::kSelection);
    theDOvizDoc->invalidArea = BRect(0, 0, 8, 8);
    theDOvizDoc->drawFlags |= FennikDoc::kInvalidArea;
    Press(kEditRight, 39);
    ASSERT_EQ(theDOvizDoc->cmdEngine.caret.status, CCaret::kCaret);
    EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "pixels the dropped selection left";
}

// A new document tells the UI the zoom range it has, as an opened one does: two fingers
// spread half as far again ask for the zoom one and a half times as large, not for the
// least zoom a range of 0 to 0 would hold them to.
TEST_F(WordEditorRoad, ANewDocumentTellsItsZoomRange)
{
    Tqcontext.documentMinZoom = Tqcontext.documentMaxZoom = 0;
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    // What the engine's configuration reports to the UI as the range.
    EXPECT_GT(Tqcontext.documentMinZoom, 0);
    EXPECT_LE(Tqcontext.documentMinZoom, gpPaint->zoom);
    EXPECT_GE(Tqcontext.documentMaxZoom, gpPaint->zoom * 3 / 2);
}

// A zoom asked of the engine (the zoom form's step, two fingers' gesture and its release)
// zooms the editor's own view: the typed line is drawn larger, at the zoom the engine reports.
TEST_F(WordEditorRoad, AZoomAskedOfTheEngineZoomsTheEditorsView)
{
    ASSERT_EQ(NewDocument("Untitled.docx"), 1);
    Type(kEnglish);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    const int before = InkRows();
    const int16_t start = gpPaint->zoom;
    const CCmdEngine& engine = theDOvizDoc->cmdEngine;
    const struct {
        const char* what;
        int zoom;
        int release;
    } steps[] = {{"a step", 125, 0}, {"the gesture", start * 3 / 2, 1}, {"its release", start * 3 / 2, 2}};
    // The fingers' middle, on the typed line, as the UI's zoom request gives it.
    gpPaint->zoomCenterX = 40;
    gpPaint->zoomCenterY = 30;
    for (const auto& step : steps) {
        B_Zoom(kZoomToPercent, 0, step.zoom, step.release);
        EXPECT_EQ(gpPaint->zoom, step.zoom) << step.what;
        EXPECT_EQ(engine.zoom, step.zoom) << step.what << ": the editor's view";
    }
    const int after = InkRows();
    EXPECT_GE(after * 10, before * 14) << "the line's ink rows, " << before << " at " << start << " %";
}

// The word filters as the application has them, in place of the engine tests' own document
// type of that filter mode, with the DOCX reader and writer while it lives: they are its
// holder's alone, the editor's other tests save without the writer.
struct AppWordFilters {
    AppWordFilters()
    {
        UnregisterPageFilters();
        UnregisterBackgroundPageLoads();
        registered = RegisterWordDocumentFilters() && RegisterWordEditor();
        RegisterDocxReader();
        RegisterDocxWriter();
    }
    ~AppWordFilters()
    {
        FennikDoc::registerReader(FennikDoc::kReadDocx, nullptr);
        FennikDoc::registerWriter(FennikDoc::kSaveDocx, nullptr);
    }
    bool registered = false;
};

// A DOCX opened for editing holds only its first pages: the editor's own save (request 262)
// edits one paragraph and writes the whole document, the pages not read yet too, as
// python3-docx reads it back; a save whose rename fails leaves the old target as it was.
TEST_F(WordEditorRoad, ADocxOpenedPageByPageIsSavedWholeWithItsEdit)
{
    const std::string source = folder + "/long.docx";
    const auto paragraphs = [](const std::string& path) {
        return wordproc_testing::RunPython("import docx\nd = docx.Document('" + path + R"(')
texts = [p.text for p in d.paragraphs]
print(len(texts), sum(t.startswith('Paragraph ') for t in texts), repr(texts[0]), repr(texts[-1]))
)");
    };
    wordproc_testing::RunPython(
        "import docx\nd = docx.Document()\n"
        "for n in range(400):\n"
        "    d.add_paragraph('Paragraph %d of the long document, words enough to fill a line' % n)\n"
        "d.save('" +
        source + "')\n");
    ASSERT_EQ(paragraphs(source),
              "400 400 'Paragraph 0 of the long document, words enough to fill a line' "
              "'Paragraph 399 of the long document, words enough to fill a line'\n");
    const AppWordFilters filters;
    ASSERT_TRUE(filters.registered);
    ASSERT_NO_FATAL_FAILURE(OpenForEditing(source));
    ASSERT_FALSE(theDOvizDoc->isFullyLoaded()) << "the editor reads the pages as it shows them";

    Type("Edited ");
    const std::string saved = folder + "/saved.docx";
    ASSERT_EQ(Save(saved), 1) << theDOvizDoc->resultCode;
    EXPECT_EQ(paragraphs(saved),
              "400 399 'Edited Paragraph 0 of the long document, words enough to fill a line' "
              "'Paragraph 399 of the long document, words enough to fill a line'\n");

    // A failed rename of the finished package keeps the target's bytes.
    Type("again ");
    const std::string before = [&] {
        std::ifstream in(saved, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    porting::FailFileCall(porting::FileCall::Rename, 1);
    EXPECT_NE(Save(saved), 1);
    const bool renameFailed = !porting::FileCallFailurePending(porting::FileCall::Rename);
    porting::FailFileCall(porting::FileCall::Rename, 0);
    EXPECT_TRUE(renameFailed);
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_FALSE(std::ifstream(saved + ".qbk").good()) << "no temporary is left beside the target";
}

// A DOCX that holds a picture (python3-docx's word/media/image1.png) opened for editing, a
// bitmap inserted at the caret through the editor's picture event (512) and the document
// saved (262): docx_pictures_judge.py finds both pictures, each its own part whose bytes
// decode to its file's pixels (the bitmap written again as PNG, under a name the opened
// file's picture does not have), reached by python3-docx; LibreOffice draws both, the
// inserted one above the opened one.
TEST_F(WordEditorRoad, APictureInsertedIntoADocxWithPicturesIsSavedBesideThem)
{
    const std::string source = folder + "/pictured.docx";
    const std::string opened = folder + "/yellow.png";
    const std::string inserted = folder + "/blue.bmp";
    wordproc_testing::RunPython(
        "import docx\nfrom docx.shared import Pt\nfrom PIL import Image\n"
        "Image.new('RGB', (80, 40), (230, 200, 0)).save('" +
        opened +
        "')\n"
        "blue = Image.new('RGB', (120, 80))\n"
        "blue.putdata([(x % 32, y % 32, 200) for y in range(80) for x in range(120)])\n"
        "blue.save('" +
        inserted +
        "')\n"
        "d = docx.Document()\nd.add_paragraph('Before the picture')\n"
        "d.add_picture('" +
        opened +
        "', width=Pt(60))\nd.add_paragraph('After the picture')\n"
        "d.save('" +
        source + "')\n");
    const AppWordFilters filters;
    ASSERT_TRUE(filters.registered);
    ASSERT_NO_FATAL_FAILURE(OpenForEditing(source));
    auto insert = EventOf<FennikInsertImageEvent>(512);
    inserted.copy(insert.path, sizeof insert.path - 1);
    ASSERT_EQ(Dispatch(insert), 1);
    const std::string saved = folder + "/saved.docx";
    ASSERT_EQ(Save(saved), 1) << theDOvizDoc->resultCode;
    const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                                 " " WORD_EDITOR_TESTS_DIR "/docx_pictures_judge.py " + saved + " " +
                                                 folder + " " + inserted + " " + opened);
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    std::istringstream lines(judged.out);
    std::string parts[2];
    for (std::string& part : parts) {
        std::string line;
        std::getline(lines, line);
        part = line.substr(0, line.find(' '));
        EXPECT_NE(line.find(" image/png same docx"), std::string::npos) << judged.out;
    }
    EXPECT_NE(parts[0], parts[1]) << "the inserted picture took the opened one's name: " << judged.out;
    int tops[2] = {-1, -1};
    for (int& top : tops) {
        std::string name;
        char skip = 0;
        int left = 0;
        lines >> name >> skip >> left >> skip >> top;
        lines.ignore(1000, '\n');
    }
    ASSERT_FALSE(lines.fail()) << judged.out;
    EXPECT_LT(tops[0], tops[1]) << "both drawn, the inserted one first: " << judged.out;
}

// A DOCX opened in the viewer and switched to the editor (event 257): the editor takes the
// document with a caret on its first page, typing goes into it and the save holds the edit.
TEST_F(WordEditorRoad, ADocxViewedThenEditedTakesTheTyping)
{
    const std::string source = folder + "/letter.docx";
    wordproc_testing::RunPython(
        "import docx\nd = docx.Document()\nd.add_paragraph('Alpha one')\n"
        "d.add_paragraph('Beta two')\nd.save('" +
        source + "')\n");
    const AppWordFilters filters;
    ASSERT_TRUE(filters.registered);
    ASSERT_EQ(Open(source), 1);
    RunTimer();
    ASSERT_NE(gpPaint, nullptr);
    ASSERT_EQ(gpPaint->editorMode, kViewerMode);
    auto enter = EventOf<FennikViewModeEvent>(257);
    enter.screenWidth = 480;
    enter.screenHeight = 800;
    enter.drawAfter = 1;
    ASSERT_EQ(Dispatch(enter), 1);
    RunTimer();
    ASSERT_EQ(gpPaint->editorMode, kWordEditorMode);
    ASSERT_NE(theDOvizDoc, nullptr);
    ASSERT_NE(CurrentWordEditor(), nullptr);
    EXPECT_NE(theDOvizDoc->cmdEngine.caret.line, nullptr) << "a caret to type at";
    Type("Edited ");
    const std::string saved = folder + "/saved.docx";
    ASSERT_EQ(Save(saved), 1) << theDOvizDoc->resultCode;
    EXPECT_EQ(wordproc_testing::RunPython("import docx\nprint([p.text for p in docx.Document('" + saved +
                                          "').paragraphs])\n"),
              "['Edited Alpha one', 'Beta two']\n");
}

}  // namespace
}  // namespace word_editor_testing
