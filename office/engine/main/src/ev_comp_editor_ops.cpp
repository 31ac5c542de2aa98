// The interface object's operations for the word, slide and sheet editors: their requests,
// each one record for `TqSetGUIEvent`, and their queries. The editor queries whose engine
// calls exist (editor mode, modified flag, paragraph, caret position, bookmarks, split-cell
// maximum, cell property, pictures shown) answer through them; the others, and the font-list
// and sheet queries, still answer the failure word once their pointers are checked. The link
// and slide-note queries reach the viewer's. The paste carries the platform clipboard's
// content (engine/platform_clipboard.h).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/editor_api.h"
#include "engine/ev_comp_obj.h"
#include "engine/platform_clipboard.h"
#include "engine/viewer_api.h"
#include "painter/painter.h"
#include "rt/engine_context.h"

using evcomp::CopyCutText;
using evcomp::kFailed;
using evcomp::kNullArgument;

namespace {

// An editor query's answer while no editor exists: a null pointer the caller must give is
// reported as such, anything else is refused.
tqResult EditorQuery(std::initializer_list<const void*> required)
{
    const bool missing = std::any_of(required.begin(), required.end(), [](const void* p) { return p == nullptr; });
    return missing ? kNullArgument : kFailed;
}

// The sheet editor's query in `slot` while the sheet editor is open: done when it answers 1.
template <class Slot, class... Arguments>
tqResult SheetFilled(Slot WordEditorCommands::*slot, Arguments... arguments)
{
    const auto entry = WordEditorEntry(slot);
    const bool open = gpPaint != nullptr && gpPaint->editorMode == kSheetEditorMode;
    return open && entry != nullptr && entry(arguments...) == 1 ? evcomp::kOk : kFailed;
}

// A sheet editor's count or index into `out`; refused without the sheet editor (or below 0).
template <class Slot>
tqResult SheetAnswer(int& out, Slot WordEditorCommands::*slot)
{
    const auto entry = WordEditorEntry(slot);
    if (gpPaint == nullptr || gpPaint->editorMode != kSheetEditorMode || entry == nullptr) {
        return kFailed;
    }
    const int answer = entry();
    if (answer < 0) {
        return kFailed;
    }
    out = answer;
    return evcomp::kOk;
}

constexpr int32_t Low16(int32_t value) { return value & 0xFFFF; }

// The queries that answer -1 for a refusal; any other answer carries the values.
tqResult AnsweredUnlessMinusOne(int answer) { return answer != -1 ? evcomp::kOk : kFailed; }

// The request code a selector names in its table, or 0 for a selector outside it.
uint16_t CodeFor(int selector, std::initializer_list<uint16_t> codes)
{
    return selector >= 0 && static_cast<size_t>(selector) < codes.size() ? codes.begin()[selector] : 0;
}

// The editor's font and graphic attribute records: what the caller's record takes of the
// zeroed local record the query fills.
constexpr size_t kQueryBytes = 64, kFontCallerBytes = 60, kGrapAttrBytes = 40;

template <class Fill>
tqResult CopiedQuery(bool ready, void* out, Fill fill, size_t callerBytes)
{
    if (!ready || out == nullptr) {
        return ready ? kNullArgument : kFailed;
    }
    uint8_t record[kQueryBytes] = {};
    fill(record);
    std::memcpy(out, record, std::min(callerBytes, sizeof record));
    return evcomp::kOk;
}

}  // namespace

tqResult evCompObj::IChangeViewMode(int mode, uint32_t width, uint32_t height, uint8_t draw)
{
    if (!Ready()) {
        return kFailed;
    }
    const uint16_t code = mode == 1 ? 257 : (mode == 2 ? 260 : 256);
    return SendWords(code, {static_cast<int32_t>(width), static_cast<int32_t>(height), draw});
}

tqResult evCompObj::INewDocument(const char* path, uint32_t a2, uint32_t a3, int templateType, uint8_t a5)
{
    FennikNewDocumentRequest request{};
    request.requestCode = 261;
    request.templateKind = static_cast<uint8_t>(templateType);
    request.screenWidth = static_cast<int32_t>(a2);
    request.screenHeight = static_cast<int32_t>(a3);
    request.landscape = a5;
    return SendWithPath(request, path);
}

tqResult evCompObj::ISaveDocument(const char* path)
{
    FennikSaveRequest request{};
    request.requestCode = 262;
    request.saveNow = 1;
    return SendWithPath(request, path);
}

// A paste carries the platform clipboard's content, or its code alone when the clipboard
// holds nothing for it (the document's own clipboard then serves). The content block is the
// paste's to free; a request the engine refuses frees it here.
tqResult evCompObj::IEditDocument(int kind, uint32_t format, uint16_t native)
{
    if (!Ready()) {
        return kFailed;
    }
    const uint16_t code = CodeFor(kind, {285, 286, 287});
    if (code == 0) {
        return kFailed;
    }
    FennikEditRequest request{};
    request.requestCode = code;
    if (code == 287) {
        FillPasteRequest(request, format, native);
    }
    const tqResult sent = Send(request);
    if (sent != evcomp::kOk) {
        ReleasePlatformClipboardBlock(request.data);
    }
    return sent;
}

tqResult evCompObj::ISetFontAttribute(const char* name, int a2, uint32_t a3, uint32_t a4, long a5, long a6, uint32_t a7,
                                      uint32_t a8)
{
    if (!Ready()) {
        return kFailed;
    }
    char face[evcomp::kFontNameArea];
    CopyCutText(face, sizeof face, name);
    FennikFontRequest request{};
    request.requestCode = 289;
    request.fontName = face;
    request.value34 = static_cast<uint16_t>(a2);
    request.value36 = static_cast<int32_t>(a4);
    request.value40 = static_cast<int32_t>(a3);
    request.value44 = static_cast<int32_t>(a5);
    request.value48 = static_cast<int32_t>(a6);
    request.value52 = static_cast<uint16_t>(a7);
    request.value56 = static_cast<uint16_t>(a8);
    return Send(request);
}

tqResult evCompObj::SendRecordWords(uint16_t code, const int32_t* words, size_t count, size_t into)
{
    if (!Ready()) {
        return kFailed;
    }
    if (words == nullptr) {
        return kNullArgument;
    }
    FennikWordsRequest request{};
    request.requestCode = code;
    std::copy_n(words, std::min(count, std::size(request.words) - std::min(into, std::size(request.words))),
                request.words + into);
    return Send(request);
}

tqResult evCompObj::ISetObjectAttribute(const _tagEV_GUI_OBJECT_ATT_INFO* info)
{
    return SendRecordWords(294, info != nullptr ? info->words + 1 : nullptr, 10, 0);
}

tqResult evCompObj::ICreateTable(int rows, int columns, int a3)
{
    return Ready() ? SendWords(513, {Low16(columns), a3}, static_cast<uint16_t>(rows)) : kFailed;
}

tqResult evCompObj::IRedoUndo(int kind)
{
    if (!Ready()) {
        return kFailed;
    }
    const uint16_t code = CodeFor(kind, {264, 263});
    return code != 0 ? SendWords(code, {}) : kFailed;
}

tqResult evCompObj::IInputChar(uint16_t character) { return Ready() ? SendWords(272, {}, character) : kFailed; }

tqResult evCompObj::ICaretMove(int move)
{
    if (!Ready()) {
        return kFailed;
    }
    return SendWords(move >= 1 && move <= 7 ? static_cast<uint16_t>(276 + move) : 276, {});
}

tqResult evCompObj::ICaretShow(uint8_t show) { return Ready() ? SendWords(514, {0, 0, 0, 0, show}) : kFailed; }

tqResult evCompObj::ICaretMark(int kind, int value)
{
    if (!Ready()) {
        return kFailed;
    }
    const uint16_t code = CodeFor(kind, {517, 519, 515, 516, 518});
    return code != 0 ? SendWords(code, {}, static_cast<uint16_t>(value)) : kFailed;
}

tqResult evCompObj::IBulletNumbering(int kind, int type, uint8_t option)
{
    if (!Ready()) {
        return kFailed;
    }
    if (kind == 1) {
        return SendWords(521, {option}, static_cast<uint16_t>(type));
    }
    return SendWords(520, {}, static_cast<uint16_t>(type));
}

tqResult evCompObj::IHIDAction(int action, int x, int y, uint16_t a4)
{
    return Ready() ? SendWords(284, {action >= 1 && action <= 5 ? action : 0, x, y, a4}) : kFailed;
}

tqResult evCompObj::IImageInsert(const char* path)
{
    FennikImageInsertRequest request{};
    request.requestCode = 512;
    return SendWithPath(request, path);
}

tqResult evCompObj::ICharInsert(int kind, uint16_t character)
{
    if (!Ready()) {
        return kFailed;
    }
    const uint16_t code = CodeFor(kind, {273, 274, 275});
    return code != 0 ? SendWords(code, {}, character) : kFailed;
}

tqResult evCompObj::IInsertString(const _tagEV_GUI_SET_INSERTSTRING_INFO* info)
{
    if (!Ready()) {
        return kFailed;
    }
    if (info == nullptr) {
        return kNullArgument;
    }
    // The record's text need not end inside its area: it is cut there.
    char text[evcomp::kInsertTextArea + 1];
    std::memcpy(text, info->text, sizeof info->text);
    text[sizeof info->text] = '\0';
    char cut[evcomp::kInsertTextArea];
    CopyCutText(cut, sizeof cut, text);
    FennikInsertStringRequest request{};
    request.requestCode = 538;
    request.text = cut;
    std::copy(std::begin(info->values), std::end(info->values), request.values);
    return Send(request);
}

tqResult evCompObj::IParagraphAlign(int align)
{
    if (!Ready()) {
        return kFailed;
    }
    const uint16_t code = CodeFor(align, {265, 267, 266, 268});
    return code != 0 ? SendWords(code, {}) : kFailed;
}

tqResult evCompObj::ISetModeStatus(int mode)
{
    if (!Ready()) {
        return kFailed;
    }
    const uint16_t code = CodeFor(mode, {256, 257});
    return code != 0 ? SendWords(code, {}) : kFailed;
}

tqResult evCompObj::IEditPageRedrawBitmap() { return Ready() ? SendWords(522, {}) : kFailed; }

tqResult evCompObj::IShowHideImage(int x) { return Ready() ? SendWords(x == 1 ? 523 : 524, {}) : kFailed; }

tqResult evCompObj::ICellInsertDelete(int kind, int count)
{
    return Ready() ? SendWords(kind == 1 ? 526 : 525, {}, static_cast<uint16_t>(count)) : kFailed;
}

tqResult evCompObj::ICellMergeSeparate(int kind, int a2, int a3)
{
    if (!Ready()) {
        return kFailed;
    }
    return SendHalves(kind == 1 ? 528 : 527, {0, static_cast<uint16_t>(a2), static_cast<uint16_t>(a3)});
}

tqResult evCompObj::IIndentation(int x) { return Ready() ? SendWords(x == 1 ? 530 : 529, {}) : kFailed; }

tqResult evCompObj::IBookmarkEditor(int mode, const char* name)
{
    if (!Ready()) {
        return kFailed;
    }
    if (name == nullptr) {
        return kNullArgument;
    }
    char cut[evcomp::kBookmarkNameArea];
    CopyCutText(cut, sizeof cut, name);
    FennikBookmarkEditorRequest request{};
    request.requestCode = 531;
    request.mode = static_cast<uint16_t>(mode);
    request.name = cut;
    return Send(request);
}

tqResult evCompObj::IHyperlinkEditor(const char* a, const char* b)
{
    if (!Ready()) {
        return kFailed;
    }
    if (a == nullptr || b == nullptr) {
        return kNullArgument;
    }
    char first[evcomp::kLinkTextArea];
    char second[evcomp::kLinkTextArea];
    CopyCutText(first, sizeof first, a);
    CopyCutText(second, sizeof second, b);
    FennikHyperlinkEditorRequest request{};
    request.requestCode = 532;
    request.first = first;
    request.second = second;
    return Send(request);
}

tqResult evCompObj::IPopupOffset(int onoff, int a2, int a3, int a4, int a5)
{
    return Ready() ? SendWords(533, {onoff, a2, a4, a3, a5}) : kFailed;
}

tqResult evCompObj::ISetParaAttribute(int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9, int v10)
{
    return Ready() ? SendWords(534, {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10}) : kFailed;
}

tqResult evCompObj::ISetReplace(const char* text, uint8_t a2, uint8_t a3, uint8_t a4, const char* replacement, int mode)
{
    // The replacement is always sent: a missing one is the empty text.
    return Ready() ? SendSearch(text, a2, a3, a4, replacement != nullptr ? replacement : "", mode) : kFailed;
}

tqResult evCompObj::ISetWebMode() { return Ready() ? SendWords(258, {}) : kFailed; }

tqResult evCompObj::ISetPrintMode() { return Ready() ? SendWords(259, {}) : kFailed; }

tqResult evCompObj::ISelectAll() { return Ready() ? SendWords(288, {}) : kFailed; }

tqResult evCompObj::ISetLineSpace(int spacing)
{
    return Ready() ? SendWords(539, {}, static_cast<uint16_t>(spacing)) : kFailed;
}

tqResult evCompObj::ISetLineShape(int style, int width, int arrow, long colour)
{
    return Ready() ? SendWords(295, {style, width, static_cast<int32_t>(colour), arrow}) : kFailed;
}

tqResult evCompObj::ISetTemplateShape(uint32_t shape, long value)
{
    return Ready() ? SendWords(296, {static_cast<int32_t>(shape), static_cast<int32_t>(value)}) : kFailed;
}

tqResult evCompObj::ISetBorder(const _tagEV_GUI_BORDER_INFO* info)
{
    return SendRecordWords(299, info != nullptr ? info->words + 1 : nullptr, 9, 0);
}

tqResult evCompObj::ISetColors(const _tagEV_GUI_SETCOLORS_INFO* info)
{
    if (!Ready()) {
        return kFailed;
    }
    if (info == nullptr) {
        return kNullArgument;
    }
    return SendWords(300, {info->first, info->second}, info->value);
}

tqResult evCompObj::ISlideAddMove(int code, int index, int templateType)
{
    if (!Ready()) {
        return kFailed;
    }
    const bool listed = code == 1024 || code == 1025 || (code >= 1027 && code <= 1030);
    return listed ? SendWords(static_cast<uint16_t>(code), {index, templateType & 0xFF}) : kFailed;
}

tqResult evCompObj::IInsertTextBox() { return Ready() ? SendWords(1026, {0, 0, 1500, 1500}) : kFailed; }

tqResult evCompObj::ISetScreenMode(int code)
{
    if (!Ready()) {
        return kFailed;
    }
    return code == 292 || code == 293 ? SendWords(static_cast<uint16_t>(code), {}) : kFailed;
}

tqResult evCompObj::IInsertShape(uint32_t shape)
{
    return Ready() ? SendWords(296, {static_cast<int32_t>(shape + 10)}) : kFailed;
}

tqResult evCompObj::ISlideShow(int a1, int a2, int a3) { return Ready() ? SendWords(1034, {a3, a1, a2}) : kFailed; }

tqResult evCompObj::ISlideNote(int a1, int a2, int a3) { return Ready() ? SendWords(1033, {a3, a1, a2}) : kFailed; }

tqResult evCompObj::ISlideNoteInput(int slide, const uint16_t* text, int count)
{
    if (!Ready()) {
        return kFailed;
    }
    if (count > 0 && text == nullptr) {
        return kNullArgument;
    }
    // The note's area holds 2,047 characters and the terminator: a longer note is cut.
    FennikSlideNoteRequest request{};
    request.requestCode = 1031;
    request.count = std::clamp(count, 0, evcomp::kSlideNoteCharacters);
    request.slide = slide;
    request.text = text;
    return Send(request);
}

tqResult evCompObj::ISlideObjStart(int a1, int a2, int a3) { return Ready() ? SendWords(1032, {a3, a1, a2}) : kFailed; }

tqResult evCompObj::ISlideObjStartEx(int a1, int a2, int a3)
{
    return Ready() ? SendWords(1036, {a3, a1, a2}) : kFailed;
}

tqResult evCompObj::ISlideObjInsert(int a1, int a2, int a3)
{
    return Ready() ? SendWords(1035, {a3, a1, a2}) : kFailed;
}

tqResult evCompObj::ISetObjTextEdit() { return Ready() ? SendWords(301, {}) : kFailed; }

tqResult evCompObj::ISetObjDelete() { return Ready() ? SendWords(302, {}) : kFailed; }

tqResult evCompObj::ISetObjResize(int width, int height) { return Ready() ? SendWords(303, {width, height}) : kFailed; }

tqResult evCompObj::ISetObjPos(uint32_t position)
{
    return Ready() ? SendWords(297, {}, static_cast<uint16_t>(position)) : kFailed;
}

// ---- Editor queries -------------------------------------------------------------------

tqResult evCompObj::IGetCaretInfo_Editor(void* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    _tagGUICARETINFO caret{};
    TqGetCaretInfo_Editor(&caret);
    // Field by field into the interface's 24-byte record.
    const int32_t words[5] = {caret.reserved, caret.x, caret.y, caret.width, caret.height};
    auto* bytes = static_cast<uint8_t*>(out);
    std::memcpy(bytes, words, sizeof words);
    std::memset(bytes + sizeof words, 0, 4);
    bytes[sizeof words] = caret.type;
    bytes[sizeof words + 1] = caret.changed;
    return evcomp::kOk;
}
tqResult evCompObj::IGetFontAttInfo_Editor(void* out)
{
    return CopiedQuery(
        Ready(), out, [](uint8_t* record) { TqGetFontAttInfo_Editor(record); }, kFontCallerBytes);
}
tqResult evCompObj::IGetZADOpInfo_Editor(void* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    // The caller's record is the first 56 bytes of the engine's.
    constexpr size_t kCallerBytes = 56;
    uint8_t info[kOpInfoBytes] = {};
    TqGetZADOpInfo_Editor(info);
    std::memcpy(out, info, kCallerBytes);
    return evcomp::kOk;
}
tqResult evCompObj::IGetZADSplitCellMaxNum_Editor(void* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    // Both start at the least split, which the engine leaves or raises.
    int32_t record[2] = {2, 2};
    TqGetZADSplitCellMaxNum_Editor(record);
    std::memcpy(out, record, sizeof record);
    return evcomp::kOk;
}
tqResult evCompObj::IGetZADGrapAttrInfo_Editor(void* out)
{
    return CopiedQuery(
        Ready(), out, [](uint8_t* record) { TqGetZADGrapAttrInfo_Editor(record); }, kGrapAttrBytes);
}
tqResult evCompObj::IGetInvalidRect_Editor(void* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    TqInvalidRect rect{};
    TqGetInvalidRect_Editor(&rect);
    // Field by field into the interface's 20-byte record.
    const int32_t words[4] = {rect.left, rect.top, rect.right, rect.bottom};
    auto* bytes = static_cast<uint8_t*>(out);
    std::memcpy(bytes, words, sizeof words);
    std::memset(bytes + sizeof words, 0, 4);
    bytes[sizeof words] = rect.flag;
    return evcomp::kOk;
}
tqResult evCompObj::IGetWordEditorImageShow_Editor()
{
    return Ready() && TqGetWordEditorImageShow_Editor() != -1 ? evcomp::kOk : kFailed;
}
tqResult evCompObj::IDocumentModified_Editor()
{
    return Ready() && TqDocumentModified_Editor() == 1 ? evcomp::kOk : kFailed;
}
tqResult evCompObj::IGetEditorMode_Editor() { return Ready() && TqGetEditorMode_Editor() == 1 ? evcomp::kOk : kFailed; }
tqResult evCompObj::IGetBookmarkCount_Editor(int* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    *out = TqGetBookmarkCount_Editor();
    return *out >= 0 ? evcomp::kOk : kFailed;
}
tqResult evCompObj::IGetBookmarkInfo_Editor(int index, char* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    TqGetBookmarkInfo_Editor(index, out);
    return evcomp::kOk;
}
tqResult evCompObj::ICanCellDelete_Editor() { return Ready() && TqCanCellDelete_Editor() != 0 ? evcomp::kOk : kFailed; }

tqResult evCompObj::IGetHyperLinkInfo(int x, int y, int* kind, char* a, char* b, uint8_t* c)
{
    if (!Ready()) {
        return kFailed;
    }
    return TqGetHyperLinkInfo(x, y, kind, a, b, c, callback) != 0 ? evcomp::kOk : kFailed;
}

tqResult evCompObj::IGetHyperLinkInfo_Editor(int* isLink, char* first, char* second, uint8_t* fromSelection)
{
    if (!Ready() || isLink == nullptr || first == nullptr || second == nullptr || fromSelection == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    int32_t link = 0;
    const int answer = TqGetHyperLinkInfo_Editor(&link, first, second, fromSelection);
    *isLink = link;
    return AnsweredUnlessMinusOne(answer);
}
tqResult evCompObj::IGetCaretString(uint8_t before, char* out, int length)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    const int answer =
        before != 0 ? TqGetCaretBeforeString_Editor(out, length) : TqGetCaretAfterString_Editor(out, length);
    return answer != 0 ? evcomp::kOk : kFailed;
}
tqResult evCompObj::IGetCharPos(int* paragraph, int* character)
{
    if (!Ready() || paragraph == nullptr || character == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    int32_t p = 0;
    int32_t c = 0;
    const int found = TqGetCharPos_Editor(&p, &c);
    *paragraph = p;
    *character = c;
    return found != 0 ? evcomp::kOk : kFailed;
}
tqResult evCompObj::IGetZADCellStatusInfo_Editor(long* out)
{
    if (!Ready()) {
        return kFailed;
    }
    const int status = TqGetZADCellStatusInfo_Editor();
    if (out != nullptr) {
        *out = status;
    }
    return evcomp::kOk;
}
tqResult evCompObj::IGetParaAttInfo_Editor(_tagEV_GUI_SET_PARAATT_INFO* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    static_assert(sizeof(_tagGUISETPARAATTINFO) == sizeof(_tagEV_GUI_SET_PARAATT_INFO));
    _tagGUISETPARAATTINFO info{};
    if (TqGetParaAttInfo_Editor(&info) == -1) {
        return kFailed;
    }
    std::memcpy(out, &info, sizeof info);
    return evcomp::kOk;
}
tqResult evCompObj::IGetScrollInfo_Editor(int* width, int* height, int* x, int* y, uint8_t* over)
{
    if (!Ready() || width == nullptr || height == nullptr || x == nullptr || y == nullptr || over == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    int32_t v[4] = {};
    const int answer = TqGetScrollInfo_Editor(&v[0], &v[1], &v[2], &v[3], over);
    *width = v[0];
    *height = v[1];
    *x = v[2];
    *y = v[3];
    return AnsweredUnlessMinusOne(answer);
}
tqResult evCompObj::IGetEditStauts_Editor(int* out)
{
    if (!Ready() || out == nullptr) {
        return kFailed;
    }
    long status = *out;
    if (TqGetEditStauts_Editor(&status) != 1) {
        return kFailed;
    }
    *out = static_cast<int>(status);
    return evcomp::kOk;
}
tqResult evCompObj::IGetBulletType_Editor(int* type, int* level)
{
    if (!Ready() || type == nullptr || level == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    int32_t t = *type, l = *level;
    const int answer = TqGetBulletType_Editor(&t, &l);
    *type = t;
    *level = l;
    return AnsweredUnlessMinusOne(answer);
}
tqResult evCompObj::IGetSeparateMarkString_Editor(char* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    out[0] = '\0';
    TqGetSeparateMarkString_Editor(out);
    return out[0] != '\0' ? evcomp::kOk : kFailed;
}
tqResult evCompObj::IGetCellProperty_Editor(int* a, int* b, int* c, int* d, int* e)
{
    if (!Ready()) {
        return kFailed;
    }
    int32_t v[5] = {};
    TqGetCellProperty_Editor(&v[0], &v[1], &v[2], &v[3], &v[4]);
    int* out[5] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i) {
        if (out[i] != nullptr) {
            *out[i] = v[i];
        }
    }
    return evcomp::kOk;
}
// Slide notes are the viewer's too: these two reach the viewer's notes.
tqResult evCompObj::IGetSlideNoteStringLen_Editor(int* out, int slide)
{
    if (!Ready()) {
        return kFailed;
    }
    if (out == nullptr) {
        return kNullArgument;
    }
    TqGetSlideNoteStringLen_editor(out, slide);
    return evcomp::kOk;
}

tqResult evCompObj::IGetSlideNoteString_Editor(uint16_t* out, int slide)
{
    if (!Ready()) {
        return kFailed;
    }
    if (out == nullptr) {
        return kNullArgument;
    }
    TqGetSlideNoteString_Editor(out, slide);
    return evcomp::kOk;
}

// ---- Sheet editor ---------------------------------------------------------------------

tqResult evCompObj::ISetSheetColor(long colour)
{
    return Ready() ? SendWords(768, {static_cast<int32_t>(colour)}, 1) : kFailed;
}

tqResult evCompObj::ISetSheetAlignment(uint16_t horizontal, uint16_t vertical)
{
    return Ready() ? SendWords(769, {vertical}, horizontal) : kFailed;
}

tqResult evCompObj::ISheetFormat(int16_t a1, uint16_t a2, uint8_t a3, uint16_t a4, uint16_t a5, uint16_t a6,
                                 uint16_t a7, uint16_t a8)
{
    return Ready() ? SendHalves(770, {static_cast<uint16_t>(a1), a2, a3, a4, a5, a6, a7, a8}) : kFailed;
}

tqResult evCompObj::ISheetFunction(int function)
{
    return Ready() ? SendWords(771, {}, static_cast<uint16_t>(function)) : kFailed;
}

tqResult evCompObj::ISheetRecalculate() { return Ready() ? SendWords(772, {}) : kFailed; }

tqResult evCompObj::ISheetEdit(int kind, const char* text, uint16_t a3, uint16_t a4, uint16_t a5, uint8_t a6)
{
    if (!Ready() || kind < 0 || kind > 4) {
        return kFailed;
    }
    char cut[evcomp::kSheetTextArea];
    CopyCutText(cut, sizeof cut, text);
    FennikSheetEditRequest request{};
    request.requestCode = 773;
    request.kind = static_cast<uint16_t>(kind);
    if (kind == 0 || kind == 3) {
        request.text = cut;
    }
    if (kind != 1) {
        request.values[0] = a3;
    }
    if (kind == 4) {
        request.values[1] = a4;
        request.values[2] = a5;
    }
    if (kind == 0) {
        request.flag = a6;
    }
    return Send(request);
}

tqResult evCompObj::ISheetFixFrame() { return Ready() ? SendWords(774, {}) : kFailed; }

tqResult evCompObj::ISheetPageBreak() { return Ready() ? SendWords(775, {}) : kFailed; }

tqResult evCompObj::ISheetProtection() { return Ready() ? SendWords(776, {}) : kFailed; }

tqResult evCompObj::ISheetInsertCell(uint8_t insert, int kind)
{
    const auto chosen = static_cast<uint16_t>(kind <= 0 ? 0 : std::min(kind, 3));
    return Ready() ? SendHalves(777, {chosen, static_cast<uint16_t>(insert != 0 ? 1 : 0)}) : kFailed;
}

tqResult evCompObj::ISheetInsertRows(uint8_t insert, int count)
{
    return Ready() ? SendHalves(778, {static_cast<uint16_t>(count), static_cast<uint16_t>(insert != 0 ? 1 : 0)})
                   : kFailed;
}

tqResult evCompObj::ISheetInsertColumns(uint8_t insert, int count)
{
    return Ready() ? SendHalves(779, {static_cast<uint16_t>(count), static_cast<uint16_t>(insert != 0 ? 1 : 0)})
                   : kFailed;
}

tqResult evCompObj::ISheetShowHideRowCol(int kind, int value)
{
    return Ready() ? SendWords(kind == 1 ? 781 : 780, {}, static_cast<uint16_t>(value)) : kFailed;
}

tqResult evCompObj::ISheetSetRowColSize(int code, int size, uint8_t a3)
{
    if (!Ready() || (code != 782 && code != 783)) {
        return kFailed;
    }
    FennikRowColSizeRequest request{};
    request.requestCode = static_cast<uint16_t>(code);
    request.size = static_cast<uint16_t>(size);
    request.value5 = a3;
    return Send(request);
}

tqResult evCompObj::ISheetClear(int kind)
{
    if (!Ready()) {
        return kFailed;
    }
    const uint16_t code = CodeFor(kind, {784, 785, 786});
    return code != 0 ? SendWords(code, {}) : kFailed;
}

tqResult evCompObj::ISheetSort(uint8_t a1, int a2, int a3, int a4)
{
    return Ready() ? SendWords(787, {a2, a3, a4}, a1) : kFailed;
}

tqResult evCompObj::ISheetFindReplace(const char* find, const char* replace, const _tagEV_SHEET_FORMAT_INFO*,
                                      const _tagEV_SHEET_FORMAT_INFO*, int a5)
{
    if (!Ready()) {
        return kFailed;
    }
    char findCut[evcomp::kReplacementArea];
    char replaceCut[evcomp::kReplacementArea];
    CopyCutText(findCut, sizeof findCut, find);
    CopyCutText(replaceCut, sizeof replaceCut, replace);
    FennikFindReplaceRequest request{};
    request.requestCode = 45;
    request.find = findCut;
    request.replacement = replaceCut;
    evcomp::MarkWithoutFormat(request.findFormat);
    evcomp::MarkWithoutFormat(request.replaceFormat);
    request.value476 = a5;
    return Send(request);
}

tqResult evCompObj::ISheetFocus() { return Ready() ? SendWords(788, {}) : kFailed; }

tqResult evCompObj::ISheetInputField(int value)
{
    return Ready() ? SendWords(789, {}, static_cast<uint16_t>(value)) : kFailed;
}

tqResult evCompObj::ISheetInsertChart(uint16_t type, _tagEV_RANGE range, uint16_t a3, const char* title,
                                      const char* xTitle, const char* yTitle, uint16_t a7)
{
    if (!Ready()) {
        return kFailed;
    }
    char texts[3][evcomp::kSheetTextArea];
    CopyCutText(texts[0], sizeof texts[0], title);
    CopyCutText(texts[1], sizeof texts[1], xTitle);
    CopyCutText(texts[2], sizeof texts[2], yTitle);
    FennikChartRequest request{};
    request.requestCode = 790;
    request.chartType = type;
    std::copy_n(range.words, 4, request.range);
    request.value36 = a3;
    request.title = texts[0];
    request.xTitle = texts[1];
    request.yTitle = texts[2];
    request.value320 = a7;
    return Send(request);
}

tqResult evCompObj::ISheetMerge() { return Ready() ? SendWords(791, {}) : kFailed; }

tqResult evCompObj::ISheetBorder(const _tagEV_SHEET_FORMAT_INFO* format)
{
    return SendRecordWords(299, format != nullptr ? format->words + 17 : nullptr, 7, 1);
}

tqResult evCompObj::IGetSheetCount(int* out)
{
    return Ready() && out != nullptr ? SheetAnswer(*out, &WordEditorCommands::getVisibleSheetCount) : kFailed;
}
tqResult evCompObj::IGetCurrentSheetIndex(int* out)
{
    return Ready() && out != nullptr ? SheetAnswer(*out, &WordEditorCommands::getCurrentVisibleSheetIndex) : kFailed;
}
tqResult evCompObj::IGetSheetNameList(char** out)
{
    return Ready() && out != nullptr ? SheetFilled(&WordEditorCommands::getSheetNameList, out) : kFailed;
}
tqResult evCompObj::ICanExtendSortRange()
{
    return Ready() ? SheetFilled(&WordEditorCommands::canExtendSortRange) : kFailed;
}
tqResult evCompObj::IGetSortRange(_tagEV_RANGE* out, uint8_t grow)
{
    return Ready() && out != nullptr ? SheetFilled(&WordEditorCommands::getSortRange, out, int{grow})
           : Ready()                 ? EditorQuery({out})
                                     : kFailed;
}
tqResult evCompObj::ISetSortRange(const _tagEV_RANGE* range)
{
    return Ready() && range != nullptr
               ? SheetFilled(&WordEditorCommands::setSortRange, const_cast<_tagEV_RANGE*>(range))
           : Ready() ? EditorQuery({range})
                     : kFailed;
}
tqResult evCompObj::IGetCellInfo(_tagEV_SHEET_CELL_INFO* out)
{
    return Ready() && out != nullptr ? SheetFilled(&WordEditorCommands::getCellInfo, out)
           : Ready()                 ? EditorQuery({out})
                                     : kFailed;
}
tqResult evCompObj::IGetFormatInfo(_tagEV_SHEET_FORMAT_INFO* out)
{
    return Ready() && out != nullptr ? SheetFilled(&WordEditorCommands::getFormatInfo, out)
           : Ready()                 ? EditorQuery({out})
                                     : kFailed;
}
tqResult evCompObj::IGetSheetInfo(_tagEV_SHEET_INFO* out, int index)
{
    return Ready() && out != nullptr ? SheetFilled(&WordEditorCommands::getSheetInfo, out, index)
           : Ready()                 ? EditorQuery({out})
                                     : kFailed;
}
tqResult evCompObj::IGetChartInfo(_tagEV_GUI_SHEET_CHART_EVENT* out)
{
    return Ready() && out != nullptr ? SheetFilled(&WordEditorCommands::getChartInfo, out)
           : Ready()                 ? EditorQuery({out})
                                     : kFailed;
}
tqResult evCompObj::IGetUseFontCount(short* out)
{
    if (!Ready() || out == nullptr) {
        return kFailed;
    }
    int16_t count = 0;
    TqGetUseFontCount_Editor(&count);
    *out = count;
    return evcomp::kOk;
}

tqResult evCompObj::IGetUseFontNames(char** out)
{
    return Ready() && TqGetUseFontName_Editor(out) != 0 ? evcomp::kOk : kFailed;
}
tqResult evCompObj::IGetSystemFontCount(short*) { return kFailed; }
tqResult evCompObj::IGetSystemFontNames(char**) { return kFailed; }
tqResult evCompObj::IGetBorderProperty(_tagEV_GUI_BORDER_INFO* out)
{
    if (!Ready() || out == nullptr) {
        return Ready() ? kNullArgument : kFailed;
    }
    _tagEV_GUI_BORDER_INFO record{};
    if (TqGetBorderProerty_Editor(&record) == 0) {
        return kFailed;
    }
    *out = record;
    return evcomp::kOk;
}
