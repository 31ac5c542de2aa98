#include "painter/word_editor_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "ebase/euckrcodec.h"
#include "engine/gui_events.h"
#include "engine/platform_clipboard.h"
#include "engine/results.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/word_editor_object_points.h"
#include "painter/edit_object_points.h"
#include "painter/word_editor.h"
#include "painter/word_editor_rendering.h"
#include "painter/word_editor_view.h"
#include "font_style_fields.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/style_att.h"
#include "wordproc/undo_engine.h"

namespace {

constexpr uint16_t kBackspace = 8;
constexpr int kCellResizeMode = 4;
constexpr uint16_t kDefaultSizeTwips = 200;
constexpr int kFaceUnits = 64;
// The command engine's result code for a change it painted on the screen itself.
constexpr uint8_t kSelectionRepainted = 18;

// Backspace by `count` deletes that many only when that many characters stand before the
// caret; otherwise (a count beyond the text) one.
int DeletionCount(CCmdEngine& engine, uint32_t key, uint16_t count)
{
    if (count == 0 || key != kBackspace) {
        return 1;
    }
    std::vector<uint16_t> before(static_cast<size_t>(count) + 1, 0);
    engine.getCaretBeforeString(before.data(), count);
    const auto found = std::count_if(before.begin(), before.end() - 1, [](uint16_t c) { return c != 0; });
    return found == count ? count : 1;
}

// The delete key; whether the page changed.
bool DeleteChars(Painter* painter, FennikDoc* doc, uint32_t key, uint16_t count)
{
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    const int n = DeletionCount(engine, key, count);
    const int pagesBefore = doc->getEditingTotalPage();
    const int pageBefore = PageNumberOf(caret.line);
    for (int i = 0; i < (key == kBackspace ? n : 1); ++i) {
        caret.deleteChar(key == kBackspace ? 0 : 1, 1);
    }
    if (ContinuousView(engine)) {
        if (doc->getEditingTotalPage() == pagesBefore) {
            return false;
        }
        if (const int page = PageNumberOf(caret.line); page != 0) {
            painter->curPage = static_cast<uint32_t>(page);
        }
        InvalidateWholeScreen(doc);
        return true;
    }
    const int pageAfter = PageNumberOf(caret.line);
    if (pageBefore != 0 && pageAfter != 0 && pageAfter < pageBefore) {
        SetEditorPage(painter, pageAfter, true);
        return true;
    }
    return false;
}

// A caret key; whether the page changed.
bool MoveCaret(Painter* painter, CCmdEngine& engine, int32_t code, int key, int startPage, uint8_t shift, uint8_t extra)
{
    WordEditorPainter* editor = CurrentWordEditor();
    const FennikDoc* doc = engine.document;
    CCaret& caret = engine.caret;
    bool changed = false;
    const int pages = doc != nullptr ? const_cast<FennikDoc*>(doc)->getEditingTotalPage() : 0;
    if (code == kEditPageUp && !doc->isWebLayout() && caret.caretMode == 0 && PageNumberOf(caret.line) >= 2) {
        SetEditorPage(painter, PageNumberOf(caret.line) - 1, true);
        changed = true;
    }
    if (code == kEditPageDown && !doc->isWebLayout() && caret.caretMode == 0 && PageNumberOf(caret.line) != 0 &&
        PageNumberOf(caret.line) < pages) {
        SetEditorPage(painter, PageNumberOf(caret.line) + 1, true);
        changed = true;
    }
    const int target = changed ? static_cast<int>(painter->curPage) : 0;
    engine.processOnKeyDown(editor, EditorScreenContext(painter), key, 1, 0, shift, extra);
    // The command engine's caret does not move by pages: the caret goes to the new page's
    // first line, and the view with it, as a page jump takes it.
    if (target != 0 && PageNumberOf(caret.line) != target) {
        setPage_Painter_ZAD(painter, static_cast<uint32_t>(target));
    }
    const int page = PageNumberOf(caret.line);
    const bool back = code == kEditUp || code == kEditLeft;
    const bool forth = code == kEditDown || code == kEditRight;
    if (page != 0 && startPage != 0 && ((back && page < startPage) || (forth && page > startPage))) {
        SetEditorPage(painter, page, true);
        changed = true;
    }
    return changed;
}

int KeyOf(int32_t code)
{
    switch (code) {
        case kEditUp: return CCaret::kUp;
        case kEditDown: return CCaret::kDown;
        case kEditLeft: return CCaret::kLeft;
        case kEditRight: return CCaret::kRight;
        case kEditHome: return CCaret::kHome;
        case kEditEnd: return CCaret::kEnd;
        case kEditPageUp: return CCaret::kPageUp;
        case kEditPageDown: return CCaret::kPageDown;
        default: return 0;
    }
}

bool IsCaretKey(int32_t code) { return code >= kEditUp && code <= kEditPageDown; }

// The pages in step after an undo or redo.
void ResyncPages(Painter* painter, FennikDoc* doc)
{
    const int count = doc->getEditingTotalPage();
    if (painter->pageCacheCount != count) {
        setCacheArray(painter, count);
    }
    setTotalPages(static_cast<uint32_t>(count));
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    if (ContinuousView(engine)) {
        if (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) {
            engine.checkCaretPosition(caret.line, 0, 0, 0);
        }
        return;
    }
    const int page = engine.getCurrentPageNum(0);
    if (!doc->isWebLayout() && page != static_cast<int>(painter->curPage) && page > 0) {
        painter->curPage = static_cast<uint32_t>(page);
        std::swap(painter->ptView, painter->savedPtView);
        InvalidateWholeScreen(doc);
    }
}

// Numbers for the made-up names of copied objects.
std::minstd_rand& NameNumbers()
{
    static std::minstd_rand numbers(20240607u);
    return numbers;
}

// The clipboard's text as copy and cut report it: the record's plain text, the picture's
// path, or a made-up object name.
struct ClipboardTexts {
    std::vector<uint16_t> plain;
    int16_t kind = 0;
};

ClipboardTexts ReportedTexts(const BString& picturePath)
{
    ClipboardTexts texts;
    BArray<uint16_t> text;
    if (AppStatic().clipboard != nullptr && AppStatic().clipboard->extractText(text) != 0 && text.count() > 0) {
        for (uint32_t i = 0; i < text.count(); ++i) {
            texts.plain.push_back(*text.at(i));
        }
        texts.kind = 2;
        return texts;
    }
    if (picturePath.length() > 0) {
        for (uint32_t i = 0; i < picturePath.length(); ++i) {
            texts.plain.push_back(picturePath.at(i).unicode);
        }
        texts.kind = 2;
        return texts;
    }
    char name[16];
    std::snprintf(name, sizeof(name), "Shape %03d", static_cast<int>(NameNumbers()() % 1000));
    for (const char* c = name; *c != '\0'; ++c) {
        texts.plain.push_back(static_cast<uint8_t>(*c));
    }
    texts.kind = 1;
    return texts;
}

void ReportClipboard(const FennikEditEvent* event, uint32_t type, int16_t mode, int16_t second, int16_t kind,
                     const uint16_t* text, int32_t length)
{
    if (event->header.callback == nullptr) {
        return;
    }
    const ClipboardReport report{mode, second, kind, text, length * 2, length, text};
    _tagFENNIKEVENTPROCESS result{event->header.requestCode, type, 0, &report};
    event->header.callback(&result);
}

// Past 3276 points the twips no longer fit the attribute's 16 bits: such a size is held at
// the largest whole point size that fits, where the product once wrapped to a tiny one.
uint16_t SizeTwips(uint16_t points)
{
    constexpr uint32_t kLargestTwips = UINT16_MAX / 20 * 20;
    return (points & 0x3FFF) == 0 ? kDefaultSizeTwips
                                  : static_cast<uint16_t>(std::min<uint32_t>(points * 20u, kLargestTwips));
}

// The attribute the new one starts from: the caret's typing attribute, or none.
bool ReferenceAttribute(const CCmdEngine& engine, CTextAtt& out)
{
    if (engine.caret.status == CCaret::kNone) {
        return false;
    }
    out = engine.caret.typingAttr;
    return true;
}

// What a key left the screen needing, by the command engine's result code: 1 to draw the page
// again, 0 when the engine painted what changed itself (the caret moved, or a selection
// stretched under shift and its handles published).
int InputResult(FennikDoc* doc, WordEditorPainter* editor, bool caretKey, bool pageChanged, uint8_t shift)
{
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    if (engine.redraw == 0) {
        // A dropped selection's highlight may lie anywhere on the screen, not only where the
        // caret moved.
        if (engine.selectionDropped != 0) {
            InvalidateWholeScreen(doc);
        }
        const bool unplaced = caret.line != nullptr && caret.line->isOverFrame();
        if (!caretKey || engine.selectionDropped != 0 || caret.status == CCaret::kSelection || pageChanged ||
            caret.caretMode != 0 || unplaced) {
            return 1;
        }
        editor->caretChanged = 1;
        return 0;
    }
    if (engine.redraw == kSelectionRepainted && shift != 0) {
        if (caret.status == CCaret::kSelection) {
            caret.SetMarkingCaretPos();
        } else {
            ClearEditObjectPoints();
        }
        return 0;
    }
    return 1;
}

}  // namespace

int DezizEvavido_InputCharMode_ZAD(Painter* painter, int32_t code, uint32_t key, uint16_t count, uint8_t shift,
                                   uint8_t extra)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    WordEditorPainter* editor = entry.editor;
    editor->caretChanged = 0;
    CCmdEngine& engine = doc->cmdEngine;
    engine.selectionDropped = 0;
    engine.redraw = 0;
    if (engine.editMode != CCmdEngine::kTextEditMode) {
        return DezizEvavido_ArrowInputCharMode_ZAD(painter, code, key, count);
    }
    CCaret& caret = engine.caret;
    const int startPage = caret.line != nullptr ? PageNumberOf(caret.line) : static_cast<int>(painter->curPage);
    bool pageChanged = false;
    switch (code) {
        case kEditInsertChar:
            if (caret.caretMode != kCellResizeMode) {
                caret.insert(static_cast<uint16_t>(key), 0, 0, 1);
                engine.ClearMarkTable(editor->dc);
                ClearEditObjectPoints();
            }
            break;
        case kEditReplaceChar:
            if (caret.caretMode != kCellResizeMode) {
                caret.setCurCaretMode(0, -1);
                caret.replace(static_cast<uint16_t>(key), 0, 0);
                ClearEditObjectPoints();
            }
            break;
        case kEditDelete:
            pageChanged = DeleteChars(painter, doc, key, count);
            ClearEditObjectPoints();
            break;
        default:
            if (!IsCaretKey(code)) {
                return 0;
            }
            pageChanged = MoveCaret(painter, engine, code, KeyOf(code), startPage, shift, extra);
            break;
    }
    SetCorrectPage_ZAD(painter);
    editor->curPage = static_cast<int32_t>(painter->curPage);
    return InputResult(doc, editor, IsCaretKey(code), pageChanged, shift);
}

int DezizEvavido_ArrowInputCharMode_ZAD(Painter* painter, int32_t code, uint32_t, uint16_t)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    WordEditorPainter* editor = entry.editor;
    CCmdEngine& engine = entry.engine();
    if (code == kEditDelete) {
        engine.processOnKeyDown(editor, painter->dc, CCaret::kDelete, 1, 0, 0, 0);
        return 1;
    }
    if (code >= kEditUp && code <= kEditRight) {
        engine.processOnKeyDown(editor, painter->dc, KeyOf(code), 1, 0, 0, 0);
        if (engine.caret.status == CCaret::kNoInput) {
            editor->caretChanged = 1;
            return 0;
        }
        return 1;
    }
    if (code >= kEditHome && code <= kEditPageDown) {
        editor->caretChanged = 1;
    }
    return 0;
}

int DezizEvavido_ReUndoMode_ZAD(Painter* painter, int32_t code)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    WordEditorPainter* editor = entry.editor;
    CCmdEngine& engine = entry.engine();
    if (code == kEditUndo) {
        engine.OnUndo(editor);
    } else if (code == kEditRedo) {
        engine.OnRedo(editor);
    }
    if (engine.editMode == CCmdEngine::kArrowMode &&
        (engine.caret.status == CCaret::kCaret || engine.caret.status == CCaret::kSelection)) {
        engine.caret.caretMode = 0;
    }
    ResyncPages(painter, doc);
    return 1;
}

int DezizEvavido_UndoEx_ZAD(Painter* painter)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    entry.engine().OnUndoEx(entry.editor);
    ResyncPages(painter, entry.doc);
    return 1;
}

int DezizEvavido_EditPagePtr_ZAD(Painter*, const FennikEditEvent* event)
{
    if (event == nullptr) {
        return 0;
    }
    const EditorEntry entry;
    if (!entry) {
        if (event->command == kEditPaste) {
            ReleasePlatformClipboardBlock(event->data);
        }
        return 0;
    }
    FennikDoc* doc = entry.doc;
    WordEditorPainter* editor = entry.editor;
    CCmdEngine& engine = entry.engine();
    const uint16_t command = event->command;
    if (command == kEditPaste) {
        // The platform clipboard's content (none: the document's own clipboard) with its kind:
        // 0 plain text, 1 HTML.
        const auto* data = static_cast<const uint16_t*>(event->data);
        const int length = event->length;
        const int done = engine.OnEditPaste(editor, data, event->value6, length);
        if (done != 0) {
            // The UI frees the content with the report.
            ReportClipboard(event, kResultPasted, static_cast<int16_t>(event->nativeFlag),
                            static_cast<int16_t>(event->value6), static_cast<int16_t>(event->clipboardFormat), data,
                            length);
        } else {
            ReleasePlatformClipboardBlock(data);
        }
        return done;
    }
    if (command != kEditCopy && command != kEditCut) {
        return 0;
    }
    if (command == kEditCut) {
        ClearEditObjectPoints();
    }
    BString picturePath;
    engine.copyImageToClipboard(picturePath);
    const int done = command == kEditCopy ? engine.OnEditCopy() : engine.OnEditCut(editor);
    if (done != 0 && AppStatic().clipboard != nullptr) {
        const ClipboardTexts texts = ReportedTexts(picturePath);
        ReportClipboard(event, command == kEditCopy ? kResultCopied : kResultCut, doc->editMode, 0, texts.kind,
                        texts.plain.data(), static_cast<int32_t>(texts.plain.size()));
    }
    // Only what reached the clipboard is taken away: a cut whose copy failed deletes nothing.
    if (command == kEditCut && done != 0) {
        engine.OnEditClear(editor);
    }
    return done;
}

int DezizEvavido_SetFontAtt_ZAD(Painter*, const char* face, uint16_t points, uint32_t fieldMask, uint32_t values,
                                uint32_t textColour, uint32_t highlight, uint8_t recordUndo)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    CCmdEngine& engine = entry.engine();
    CDlgSetFont dialog;
    if (!ReferenceAttribute(engine, dialog.att)) {
        return 0;
    }
    dialog.mask = 0;
    if ((fieldMask & 0x3) != 0 && face != nullptr && face[0] != '\0') {
        uint16_t units[kFaceUnits] = {};
        toUnicodeSlimEDITOR(face, kFaceUnits - 1, units);
        const int id = doc->fontArray.getFontID(reinterpret_cast<const char16_t*>(units));
        if (id >= 0) {
            dialog.att.engFontId = dialog.att.hanFontId = static_cast<uint16_t>(id);
            dialog.mask |= 0x3;
        }
    }
    const uint16_t size = SizeTwips(points);
    dialog.att.engSize = (fieldMask & 0x4) != 0    ? size
                         : dialog.att.engSize != 0 ? dialog.att.engSize
                                                   : kDefaultSizeTwips;
    dialog.att.hanSize = (fieldMask & 0x8) != 0    ? size
                         : dialog.att.hanSize != 0 ? dialog.att.hanSize
                                                   : kDefaultSizeTwips;
    dialog.mask |= fieldMask & 0xC;
    for (const StyleField& f : kStyleFields) {
        if ((fieldMask & f.field) == 0) {
            continue;
        }
        dialog.mask |= f.record;
        dialog.att.styleBits = static_cast<uint16_t>((values & f.value) != 0 ? dialog.att.styleBits | f.attribute
                                                                             : dialog.att.styleBits & ~f.attribute);
    }
    if ((fieldMask & 0x4000) != 0) {
        dialog.att.textColor = textColour;
        dialog.mask |= 0x20000;
    }
    if ((fieldMask & 0x8000) != 0) {
        dialog.att.backColor = highlight;
        dialog.att.backColorSet = 1;
        dialog.mask |= 0xC0000;
    }
    engine.doTypeSpecNew(&dialog, 0, recordUndo);
    SetChkCaretPosition_ZAD();
    GetObjectPoint_ZAD();
    return 1;
}

int DezizEvavido_SetEditPageRedrawBitmap_ZAD()
{
    if (theDOvizDoc != nullptr) {
        InvalidateWholeScreen(theDOvizDoc);
    }
    return 1;
}

int DezizEvavido_IsPageModified_ZAD(int32_t page)
{
    FennikDoc* doc = theDOvizDoc;
    const CPage* p = doc != nullptr && page >= 1 ? doc->getEditingPage(page) : nullptr;
    return p != nullptr && (p->m_flags & kPageChangedSinceThumbnail) != 0 ? 1 : 0;
}
