// The engine's editor commands over the word editor's entries: the mode each accepts, the
// escape point of those an engine stop may end, and the redraw after a change.
#include <cstdio>

#include "engine/editor_api.h"
#include "engine/engine_properties.h"
#include "engine/gui_events.h"
#include "graphics/tq_bitmap.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/word_editor_slots.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"

namespace {

// The entry in `slot` with these arguments; an empty slot refuses (0).
template <class Slot, class... Arguments>
int Call(Slot WordEditorCommands::*slot, Arguments... arguments)
{
    const auto entry = WordEditorEntry(slot);
    return entry != nullptr ? static_cast<int>(entry(arguments...)) : 0;
}

Painter* WordOrSlidePainter()
{
    Painter* painter = gpPaint;
    return InWordOrSlideEditor(painter) ? painter : nullptr;
}

// What a command answers once its entry changed the page.
enum class Answer { One, Entry };

// The common command: in the word or slide editor the entry runs; a change redraws the
// editing page and answers 1 (or the entry's own answer); no change answers 0.
template <class Entry>
int WordOrSlide(Entry entry, Answer answer = Answer::One)
{
    Painter* painter = WordOrSlidePainter();
    if (painter == nullptr) {
        return 0;
    }
    const int result = entry(painter);
    if (result == 0) {
        return 0;
    }
    RedrawEditingPage(painter, 0);
    return answer == Answer::One ? 1 : result;
}

// The same under an escape point: an engine stop inside answers `stopped`.
template <class Entry>
int Escaping(Entry entry, Answer answer = Answer::One, int stopped = 0)
{
    return FennikEscapePoint(stopped, [&] { return WordOrSlide(entry, answer); });
}

// Commands every editor takes, without a redraw of their own answer.
template <class Entry>
int AnyEditor(Entry entry)
{
    Painter* painter = gpPaint;
    if (IsEditorMode(painter) == 0) {
        return 0;
    }
    const int result = entry(painter);
    if (result != 0) {
        RedrawEditingPage(painter, 0);
    }
    return result != 0 ? 1 : 0;
}

constexpr uint16_t kObjectAttributeEvent = 294;
constexpr size_t kObjectKindPosition = 52 - 12;

}  // namespace

void RedrawEditingPage(Painter* painter, int flag)
{
    Call(&WordEditorCommands::makePagePixmap_Painter_ZAD, painter, 1, static_cast<uint8_t>(flag != 0 ? 1 : 0), nullptr,
         0, 0, 0);
}

int EditorCharacterInput(Painter* painter, int key, int value, int count, uint8_t a, uint8_t b)
{
    if (Call(&WordEditorCommands::DezizEvavido_InputCharMode_ZAD, painter, key, value, count, a, b) != 0) {
        RedrawEditingPage(painter, 1);
    }
    return 1;
}

extern "C" {

int B_ScreenMode(int16_t mode)
{
    return AnyEditor([mode](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ScreenMode_ZAD, p, mode); });
}

int B_ObjectAtt(const _tagBASEEVENTTYPE* event)
{
    if (event == nullptr) {
        return 0;
    }
    // The kind is 1 for the attribute event, else the record's kind byte.
    const auto* body = reinterpret_cast<const uint8_t*>(event + 1);
    const int kind = event->eventCode == kObjectAttributeEvent ? 1 : body[kObjectKindPosition];
    return AnyEditor([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ObjectAtt_ZAD, p, event, kind); });
}

int B_LineInsert(uint32_t style, uint32_t colour, int32_t width, uint32_t arrow)
{
    return WordOrSlide(
        [=](Painter* p) {
            return Call(&WordEditorCommands::DezizEvavido_LineInsert_ZAD, p, style, colour, width, arrow);
        },
        Answer::Entry);
}

int B_ShapeInsert(uint32_t shape, uint32_t value)
{
    return WordOrSlide(
        [=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ShapeInsert_ZAD, p, shape, value); },
        Answer::Entry);
}

int B_ShapeInsertEx(uint32_t shape, uint32_t x, uint32_t y, uint32_t value)
{
    return WordOrSlide(
        [=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ShapeInsertEx_ZAD, p, shape, x, y, value); },
        Answer::Entry);
}

int B_ObjectPosition(uint32_t order)
{
    return WordOrSlide([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ObjectPos_ZAD, p, order); },
                       Answer::Entry);
}

int B_ObjectGradient(uint32_t a, uint32_t b, uint32_t c)
{
    return WordOrSlide([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_Gradient_ZAD, p, a, b, c); },
                       Answer::Entry);
}

int B_BorderStyle(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8,
                  int32_t a9, uint8_t apply)
{
    const int32_t nine[9] = {a1, a2, a3, a4, a5, a6, a7, a8, a9};
    return WordOrSlide(
        [&](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_CellBorderProperty_ZAD, p, nine, apply); },
        Answer::Entry);
}

int B_SetColors(uint16_t target, int32_t a, int32_t b, uint8_t apply)
{
    return WordOrSlide(
        [=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_SetColors_ZAD, p, target, a, b, apply); },
        Answer::Entry);
}

int B_ObjectTextEdit(int)
{
    return WordOrSlide([](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ObjectTextEdit_ZAD, p); },
                       Answer::Entry);
}

int B_ObjectDelete(int)
{
    return WordOrSlide([](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ObjectDelete_ZAD, p); },
                       Answer::Entry);
}

int B_ObjectResize(int, int32_t width, int32_t height)
{
    return WordOrSlide(
        [=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ObjectResize_ZAD, p, width, height); },
        Answer::Entry);
}

int B_InputMouseEvent(uint16_t kind, int16_t x, int16_t y, int16_t z, uint16_t value, const _tagBASEEVENTTYPE* event)
{
    Painter* painter = WordOrSlidePainter();
    if (painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [&] {
        const int answer =
            Call(&WordEditorCommands::DezizEvavido_InputMouseEvent_ZAD, painter, kind, x, y, z, value, event);
        if (answer == 0) {
            return 0;
        }
        WordEditorState& state = EditorState();
        state.deferredRedraw = 0;
        switch (answer) {
            case 1: RedrawEditingPage(painter, 0); break;
            case 3:
            case 7:
            case 9:
            case 11:
            case 12:
            case 14:
            case 16:
                std::fprintf(stderr, "editor: touch answered %d\n", answer);
                RedrawEditingPage(painter, 0);
                break;
            case 13: state.deferredRedraw = 1; break;
            case 2:
            case 4:
            case 5:
            case 6:
            case 8:
            case 10:
            case 15:
            case 17: std::fprintf(stderr, "editor: touch answered %d\n", answer); break;
            default: break;
        }
        return 1;
    });
}

int B_SetCaret(uint8_t show)
{
    return WordOrSlide([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_SetCaret_ZAD, p, show); });
}

int B_BulletNumber(int32_t type, int16_t value, uint8_t option)
{
    return Escaping([=](Painter* p) {
        return Call(&WordEditorCommands::DezizEvavido_BulletNumberMode_ZAD, p, type, value, option);
    });
}

int B_AttibuteAlign(int alignment)
{
    return Escaping([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_AttAlignMode_ZAD, p, alignment); });
}

int B_CellSize(int mode)
{
    return Escaping([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_SetCellSizeMode_ZAD, p, mode); });
}

int B_SelectInfo(int32_t command, int32_t value)
{
    return Escaping(
        [=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_SelectInfoMode_ZAD, p, command, value); });
}

int B_SetPageEditor(uint32_t page, int)
{
    return WordOrSlide([=](Painter* p) { return Call(&WordEditorCommands::setPage_Painter_ZAD, p, page); });
}

int B_WordEditorImageShow(uint8_t show)
{
    // Answered 1 in the editors whether the pictures' state changed or not.
    WordOrSlide([=](Painter*) { return Call(&WordEditorCommands::SetImageShow_ZAD, show); });
    return WordOrSlidePainter() != nullptr ? 1 : 0;
}

int B_InsertImg(const _tagBASEEVENTTYPE* event)
{
    if (event == nullptr) {
        return 0;
    }
    const auto& picture = *reinterpret_cast<const FennikInsertImageEvent*>(event);
    return Escaping([&](Painter* p) {
        if (picture.path[0] != '\0') {
            return Call(&WordEditorCommands::DezizEvavido_InsertImage_ZAD, p, event->eventCode, picture.path,
                        picture.flag);
        }
        if (picture.data == nullptr) {
            return 0;
        }
        const int32_t* v = picture.values;
        return Call(&WordEditorCommands::DezizEvavido_InsertImageMem_ZAD, p, picture.data, picture.format, v[0], v[1],
                    v[2], v[3], picture.flag);
    });
}

int B_ReUndoMode(int mode)
{
    return Escaping([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_ReUndoMode_ZAD, p, mode); });
}

int B_UndoEx()
{
    return Escaping([](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_UndoEx_ZAD, p); });
}

int B_InsTable(int, uint8_t rows, uint8_t columns, uint32_t option)
{
    constexpr int kRefused = 2;
    Painter* painter = WordOrSlidePainter();
    if (painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(kRefused, [&] {
        // An empty slot refuses as the entry itself would.
        const auto entry = WordEditorEntry(&WordEditorCommands::DezizEvavido_InsTable_ZAD);
        const int code = entry != nullptr ? entry(painter, rows, columns, option) : kRefused;
        if (code == 0) {
            RedrawEditingPage(painter, 0);
        }
        return code;
    });
}

int B_SetFont(int unused, const char* face, uint16_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    return B_SetFontEx(unused, face, a, b, c, d, e, 1);
}

int B_SetFontEx(int, const char* face, uint16_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint8_t apply)
{
    return Escaping([=](Painter* p) {
        return Call(&WordEditorCommands::DezizEvavido_SetFontAtt_ZAD, p, face, a, b, c, d, e, apply);
    });
}

int B_Edit(const _tagBASEEVENTTYPE* event)
{
    return Escaping([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_EditPagePtr_ZAD, p, event); });
}

int B_EditPageRedrawBitmap()
{
    return Escaping([](Painter*) { return Call(&WordEditorCommands::DezizEvavido_SetEditPageRedrawBitmap_ZAD); });
}

int B_CellFunctionEvent(int function, int16_t a, uint16_t b, uint16_t c)
{
    return Escaping(
        [=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_CellFunction_ZAD, p, function, a, b, c); });
}

int B_IndentDepth(int depth)
{
    return Escaping([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_IndentDepth_ZAD, p, depth); });
}

int B_BookMarkEditor(int16_t command, const char* name)
{
    // Only the entry's low half counts.
    return Escaping([=](Painter* p) {
        return Call(&WordEditorCommands::DezizEvavido_BookMarkEditor_ZAD, p, command, name) & 0xFFFF;
    });
}

int B_HyperLinkEditor(const char* target, const char* text)
{
    if (target == nullptr || target[0] == '\0') {
        return 0;
    }
    return Escaping(
        [=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_HyperLinkEditor_ZAD, p, target, text); });
}

int B_SelectAllEditor()
{
    return Escaping([](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_SelectAllEditor_ZAD, p); });
}

int B_SetParaAtt(int16_t a, int16_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
                 int32_t j)
{
    return B_SetParaAttEx(a, b, c, d, e, f, g, h, i, j, 1);
}

int B_SetParaAttEx(int16_t a, int16_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
                   int32_t j, uint8_t apply)
{
    const int16_t two[2] = {a, b};
    const int32_t eight[8] = {c, d, e, f, g, h, i, j};
    return Escaping(
        [&](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_SetParaAtt_ZAD, p, two, eight, apply); });
}

int B_SearchAttr(int16_t a, int16_t b, int32_t c, int32_t d)
{
    return Escaping(
        [=](Painter* p) {
            return static_cast<int>(
                static_cast<int8_t>(Call(&WordEditorCommands::DezizEvavido_SearchAttr_ZAD, p, a, b, c, d)));
        },
        Answer::Entry);
}

int B_DetailMark(int8_t level, int32_t a, int32_t b)
{
    Painter* painter = WordOrSlidePainter();
    if (painter == nullptr) {
        return 0;
    }
    const int result = Call(&WordEditorCommands::DezizEvavido_DetailMarking_ZAD, painter, level, a, b);
    RedrawEditingPage(painter, 1);
    return result;
}

int B_InsertString(int32_t a, const char* text, int32_t b, int32_t c)
{
    Painter* painter = WordOrSlidePainter();
    if (painter == nullptr) {
        return 0;
    }
    const int result = Call(&WordEditorCommands::DezizEvavido_InsertString_ZAD, painter, a, text, b, c);
    RedrawEditingPage(painter, 1);
    return result;
}

int B_LineSpace(uint16_t spacing)
{
    return WordOrSlide([=](Painter* p) { return Call(&WordEditorCommands::DezizEvavido_LineSpace_ZAD, p, spacing); },
                       Answer::Entry);
}

int B_ScreenSizeChange(uint8_t flag)
{
    Painter* painter = WordOrSlidePainter();
    if (painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [&] {
        const int changed = Call(&WordEditorCommands::setScreenSizeChange_ZAD, painter, flag);
        // The screen's new size needs the page drawn again, changed or not; a failed change
        // is the caller's to know.
        RedrawEditingPage(painter, 0);
        return changed != 0 ? 1 : 0;
    });
}

int B_Flick(int32_t a, int32_t b, const _tagBASEEVENTTYPE* event)
{
    if (IsViewerIdleMode() == 0) {
        return 0;
    }
    return FennikEscapePoint(
        0, [&] { return Call(&WordEditorCommands::DezizEvavido_Flick_ZAD, getPainter(), a, b, event) != 0 ? 1 : 0; });
}

int B_Flick_OnTimer(const _tagBASEEVENTTYPE* event)
{
    return Call(&WordEditorCommands::DezizEvavido_Flick_OnTimer_ZAD, getPainter(), event) != 0 ? 1 : 0;
}

int B_SheetFlick_OnTimer() { return Call(&WordEditorCommands::changeFlick_Editor, getPainter()) != 0 ? 1 : 0; }

int B_GetPageThumbnail(const _tagBASEEVENTTYPE* event)
{
    Painter* painter = gpPaint;
    if (painter == nullptr || painter->editorMode != kWordEditorMode) {
        return 0;
    }
    return Call(&WordEditorCommands::DezizEvavido_GetPageThumbnailEx_ZAD, painter, event);
}

int B_IsPageModified(int32_t page) { return Call(&WordEditorCommands::DezizEvavido_IsPageModified_ZAD, page); }

int B_IsNeedZadPageThumbnail() { return 0; }

void B_ReleaseFontPreview()
{
    if (gpPaint != nullptr) {
        free_TqBitmap(&gpPaint->fontPreviewBitmap);
    }
}

int B_Sheet_Editor(const _tagBASEEVENTTYPE* event, void* result)
{
    Painter* painter = gpPaint;
    if (event == nullptr || painter == nullptr || IsSheetType(painter) == 0) {
        return 0;
    }
    const uint16_t code = event->eventCode;
    const bool outsideAccepted = code == 256 || code == 257 || code == 261 || code == 262 || code == 1023;
    if (painter->editorMode != kSheetEditorMode && !outsideAccepted) {
        return 0;
    }
    return Call(&WordEditorCommands::setSheetEditor_Painter, painter, event, result) != 0 ? 1 : 0;
}

}  // extern "C"
