// The editors' queries: the viewer idle, the mode fitting, the word editor's answer from the
// editable document, or the default the interface expects.
#include <cstring>

#include "engine/editor_api.h"
#include "engine/engine_properties.h"
#include "engine/painter_link.h"
#include "ebase/tq_text.h"
#include "fonts/bfont.h"
#include "painter/document_globals.h"
#include "painter/edit_object_points.h"
#include "painter/painter.h"
#include "painter/word_editor_slots.h"
#include "rt/engine_context.h"

namespace {

bool Idle() { return IsViewerIdleMode() != 0; }

bool WordOrSlide() { return Idle() && InWordOrSlideEditor(gpPaint); }

// The query in `slot` with these arguments; 0 with none registered.
template <class Slot, class... Arguments>
int Ask(Slot WordEditorCommands::*slot, Arguments... arguments)
{
    const auto entry = WordEditorEntry(slot);
    return entry != nullptr ? entry(arguments...) : 0;
}

bool InSheetEditor() { return Idle() && gpPaint != nullptr && gpPaint->editorMode == kSheetEditorMode; }

bool WordDocumentType(int type)
{
    switch (type) {
        case 1:
        case 2:
        case 3:
        case 9:
        case 11:
        case 15:
        case 20: return true;
        default: return false;
    }
}

}  // namespace

int getCaretInfo(Painter* painter, _tagGUICARETINFO* info)
{
    WordEditorState& state = EditorState();
    info->type = 0;
    info->changed = 0;
    if (!InWordOrSlideEditor(painter)) {
        state.caretChanged = 0;
        return IsEditorMode(painter);
    }
    const auto ask = WordEditorEntry(&WordEditorCommands::GetCaretInfo_ZAD);
    const int answer = ask != nullptr ? ask(painter, &info->x, &info->y, &info->width, &info->height, &info->type) : 0;
    if (answer == 0) {
        info->type = 0;
        return 0;
    }
    info->changed = state.caretChanged;
    return answer;
}

extern "C" {

int TqDocumentModified_Editor()
{
    if (!Idle()) {
        return 0;
    }
    if (InSheetEditor()) {
        return Ask(&WordEditorCommands::isSheetEditorModified);
    }
    return WordDocumentType(getDocType()) ? Ask(&WordEditorCommands::GetDocModified_ZAD) : 0;
}

int TqGetEditorMode_Editor() { return Idle() ? IsEditorMode(gpPaint) : 0; }

int TqGetAuthorName_Editor() { return 0; }

int TqGetParaAttInfo_Editor(_tagGUISETPARAATTINFO* info)
{
    return WordOrSlide() && info != nullptr ? Ask(&WordEditorCommands::GetParaAttInfo_ZAD, info) : 0;
}

int TqGetCharPos_Editor(int32_t* paragraph, int32_t* character)
{
    return WordOrSlide() ? Ask(&WordEditorCommands::GetCharPos_ZAD, paragraph, character) : 0;
}

int TqGetCaretPos_Editor() { return WordOrSlide() ? Ask(&WordEditorCommands::GetCaretPos_ZAD) : 0; }

int TqGetBookmarkCount_Editor() { return WordOrSlide() ? Ask(&WordEditorCommands::GetBookMarkCnt_ZAD) : 0; }

int TqGetBookmarkInfo_Editor(int index, char* name)
{
    return WordOrSlide() && name != nullptr ? Ask(&WordEditorCommands::GetBookMarkInfo_ZAD, index, name) : 0;
}

int TqIsStartOfSentence_Editor() { return WordOrSlide() ? Ask(&WordEditorCommands::IsStartOfSentence_ZAD) : 0; }

int TqGetEditStauts_Editor(long* status)
{
    if (status != nullptr && InSheetEditor()) {
        int32_t word = 0;
        const int answer = Ask(&WordEditorCommands::getSheetEditStauts, &word);
        *status = word;
        return answer;
    }
    if (!WordOrSlide() || status == nullptr) {
        return 0;
    }
    Ask(&WordEditorCommands::GetEditStauts_ZAD, status);
    return 1;
}

int TqGetWordEditorImageShow_Editor()
{
    if (!Idle() || IsEditorMode(gpPaint) == 0) {
        return -1;
    }
    return static_cast<int16_t>(Ask(&WordEditorCommands::GetWordEdiorImageShow_ZAD));
}

int TqGetZADSplitCellMaxNum_Editor(int32_t* rowsAndColumns)
{
    if (!Idle() || rowsAndColumns == nullptr) {
        return 0;
    }
    if (InWordOrSlideEditor(gpPaint)) {
        return Ask(&WordEditorCommands::GetZADSplitCellMaxNum_ZAD, rowsAndColumns);
    }
    // Outside the editors a cell splits into at most 2 by 2.
    rowsAndColumns[0] = 2;
    rowsAndColumns[1] = 2;
    return IsEditorMode(gpPaint);
}

int TqGetZADCellStatusInfo_Editor() { return WordOrSlide() ? Ask(&WordEditorCommands::GetZADCellStatusInfo_ZAD) : 0; }

int TqCanCellDelete_Editor() { return WordOrSlide() ? Ask(&WordEditorCommands::GetCanCellDelete_ZAD) : 0; }

int TqGetScrollInfo_Editor(int32_t* width, int32_t* height, int32_t* x, int32_t* y, uint8_t* over)
{
    if (!WordOrSlide() || over == nullptr) {
        return 0;
    }
    int32_t wide = 0;
    const int answer = Ask(&WordEditorCommands::GetScrollInfo_ZAD, gpPaint, width, height, x, y, &wide);
    *over = static_cast<uint8_t>(wide);
    return answer;
}

int TqGetBulletType_Editor(int32_t* type, int32_t* level)
{
    return WordOrSlide() ? Ask(&WordEditorCommands::GetBulletType_ZAD, type, level) : 0;
}

int TqGetSeparateMarkString_Editor(char* text)
{
    if (!WordOrSlide()) {
        return Idle() ? IsEditorMode(gpPaint) : 0;
    }
    Ask(&WordEditorCommands::GetSeparateMarkString_ZAD, text);
    return 0;
}

int TqGetMarkString_Editor(char* text, int size)
{
    return WordOrSlide() ? Ask(&WordEditorCommands::GetMarkingString_ZAD, gpPaint, text, size) : 0;
}

int TqGetCaretBeforeString_Editor(char* text, int count)
{
    return WordOrSlide() ? Ask(&WordEditorCommands::GetCaretBeforeString_ZAD, gpPaint, text, count) : 0;
}

int TqGetCaretAfterString_Editor(char* text, int count)
{
    return WordOrSlide() ? Ask(&WordEditorCommands::GetCaretAfterString_ZAD, gpPaint, text, count) : 0;
}

int TqGetColumnCnt_Editor() { return WordOrSlide() ? Ask(&WordEditorCommands::GetColumnCnt_ZAD) : 0; }

namespace {

bool WordEditor() { return Idle() && IsEditorMode(gpPaint) == kWordEditorMode; }

}  // namespace

int TqIsComplexColumn_Editor() { return WordEditor() ? Ask(&WordEditorCommands::IsComplexColumn_ZAD) : 0; }

int TqCanInsertBookmark_Editor() { return WordEditor() ? Ask(&WordEditorCommands::CanInsertBookmark_ZAD) : 0; }

int TqGetZADGrapAttrInfo_Editor(uint8_t* record)
{
    if (!Idle() || record == nullptr) {
        return 0;
    }
    return InWordOrSlideEditor(gpPaint) ? Ask(&WordEditorCommands::GetZADGrapAttrInfo_ZAD, record)
                                        : IsEditorMode(gpPaint);
}

int TqGetHyperLinkInfo_Editor(int32_t* isLink, char* first, char* second, uint8_t* fromSelection)
{
    return WordOrSlide() ? Ask(&WordEditorCommands::GetHyperLinkInfo_ZAD, isLink, first, second, fromSelection) : 0;
}

int TqGetHyperLinkInfoWithPos_Editor(int32_t x, int32_t y, char* first, char* second)
{
    return WordOrSlide() ? Ask(&WordEditorCommands::GetHyperLinkInfoWithPos_ZAD, x, y, first, second) : 0;
}

int TqGetBorderProerty_Editor(void* border)
{
    return WordOrSlide() && border != nullptr && Ask(&WordEditorCommands::GetBorderProperty_ZAD, border) != 0 ? 1 : 0;
}

int TqGetSystemFontCount_Editor(int16_t* count)
{
    const BArray<uint16_t*>* names = gpPaint != nullptr ? gpPaint->GetFontNameList() : nullptr;
    if (names != nullptr && count != nullptr) {
        *count = static_cast<int16_t>(names->count());
    }
    return 0;
}

int TqGetSystemFontName_Editor(char** names)
{
    const BArray<uint16_t*>* list = gpPaint != nullptr ? gpPaint->GetFontNameList() : nullptr;
    if (list == nullptr || names == nullptr || list->count() == 0) {
        return 0;
    }
    constexpr int kNameBytes = 31;
    constexpr int kUtf8 = 65001;
    for (uint32_t i = 0; i < list->count(); ++i) {
        const uint16_t* name = (*list)[i];
        int length = 0;
        while (name[length] != 0) {
            ++length;
        }
        // Cut to the field and terminated, whatever the name's length.
        TqWideCharToMultiByte(kUtf8, name, length, names[i], kNameBytes - 1);
        names[i][kNameBytes - 1] = '\0';
    }
    return 1;
}

int TqGetFontAttInfo_Editor(uint8_t* record)
{
    if (!WordOrSlide() || record == nullptr) {
        return 0;
    }
    constexpr size_t kFaceAt = 2, kFaceBytes = 31;
    char face[kFaceBytes] = {};
    uint16_t points = 0;
    uint32_t style = 0, colour = 0, highlight = 0, extra = 0;
    const int answer = Ask(&WordEditorCommands::GetFontAtt_ZAD, face, &points, &style, &colour, &highlight, &extra);
    if (answer == 0) {
        return 0;
    }
    std::memcpy(record + kFaceAt, face, kFaceBytes);
    record[34] = static_cast<uint8_t>(points);
    record[35] = static_cast<uint8_t>(points >> 8);
    // Bytes 36, 40, 44 and 48: words 9 to 12.
    PutRecordWord(record, 9, static_cast<int32_t>(style));
    PutRecordWord(record, 10, static_cast<int32_t>(extra));
    PutRecordWord(record, 11, static_cast<int32_t>(colour));
    PutRecordWord(record, 12, static_cast<int32_t>(highlight));
    return answer;
}

int TqGetCellProperty_Editor(int32_t* a, int32_t* b, int32_t* c, int32_t* d, int32_t* e)
{
    if (!Idle() || a == nullptr || b == nullptr || c == nullptr || d == nullptr || e == nullptr) {
        return 0;
    }
    if (InWordOrSlideEditor(gpPaint)) {
        return Ask(&WordEditorCommands::GetCellProperty_ZAD, a, b, c, d, e);
    }
    *a = -1;
    *b = -1;
    *d = 0;
    *c = 0;
    *e = -1;
    return IsEditorMode(gpPaint);
}

int TqGetUseFontCount_Editor(int16_t* count)
{
    if (!Idle() || count == nullptr) {
        return 0;
    }
    BFont fonts;
    *count = static_cast<int16_t>(fonts.GetFamilyFontCount());
    return *count;
}

int TqGetUseFontName_Editor(char** names)
{
    if (!Idle() || names == nullptr) {
        return 0;
    }
    BFont fonts;
    return fonts.GetFamilyFontNames(names);
}

int TqGetCaretInfo_Editor(_tagGUICARETINFO* info)
{
    if (!Idle() || info == nullptr) {
        return 0;
    }
    return getCaretInfo(gpPaint, info);
}

int TqGetInvalidRect_Editor(TqInvalidRect* rect)
{
    if (!Idle() || rect == nullptr) {
        return 0;
    }
    Painter* painter = gpPaint;
    WordEditorState& state = EditorState();
    const int32_t* r = state.invalidRect;
    const bool wholeScreen = r[2] - r[0] == painter->getScreenWidth() && r[3] - r[1] == painter->getScreenHeight();
    *rect = {};
    if (InWordOrSlideEditor(painter) && !wholeScreen) {
        *rect = {r[0], r[1], r[2], r[3], state.invalidFlag};
    }
    std::memset(state.invalidRect, 0, sizeof state.invalidRect);
    state.invalidFlag = 0;
    return IsEditorMode(painter);
}

int TqGetZADOpInfo_Editor(uint8_t* info)
{
    if (!Idle() || info == nullptr) {
        return 0;
    }
    if (InWordOrSlideEditor(gpPaint) && WordEditorEntry(&WordEditorCommands::GetZADOpInfo_ZAD) != nullptr) {
        return Ask(&WordEditorCommands::GetZADOpInfo_ZAD, info);
    }
    const int protectedDocument = EditProtectedDocument();
    const int32_t noSelection = -1;
    const int32_t status = protectedDocument != 0 ? -7 : 0;
    std::memcpy(info, &noSelection, sizeof noSelection);
    info[4] = 0;
    info[5] = 0;
    std::memcpy(info + 8, &status, sizeof status);
    info[12] = 0;
    info[56] = 0;
    return protectedDocument;
}

int TqGetProtectStatus_Editor()
{
    const int type = getDocType();
    const bool word = type == 3 || type == 11 || type == 15 || type == 20;
    return word ? Ask(&WordEditorCommands::GetProtectStatus_ZAD) : 0;
}

}  // extern "C"
