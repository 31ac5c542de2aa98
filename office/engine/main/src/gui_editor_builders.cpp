// The builders of the word, slide and sheet editors' requests. They check only what the
// table of each request says; the editor dispatchers refuse what the current editor
// cannot do.
#include <cstring>

#include "builder_support.h"

using namespace engine_builders;

namespace {

template <class Event>
Event Make(const FennikRequest* request, FennikResultCallback callback)
{
    return MakeEvent<Event>(request->requestCode, request, callback);
}

const FennikWordsRequest& Words(const FennikRequest* request) { return As<FennikWordsRequest>(request); }
const FennikHalvesRequest& Halves(const FennikRequest* request) { return As<FennikHalvesRequest>(request); }

// An event without parameters for the codes the builder accepts; 0 for any other.
int QueueBareIf(bool accepted, const FennikRequest* request, FennikResultCallback callback)
{
    if (!accepted) {
        return kGuiNotHandled;
    }
    return Queue(Make<FennikBareEvent>(request, callback));
}

// An event of N words copied from the request's words from `first` on.
template <int N>
int QueueWords(const FennikRequest* request, FennikResultCallback callback, int first = 0)
{
    auto event = Make<FennikWordsEvent<N>>(request, callback);
    std::memcpy(event.values, &Words(request).words[first], sizeof(event.values));
    return Queue(event);
}

template <int N>
int QueueHalves(const FennikRequest* request, FennikResultCallback callback)
{
    auto event = Make<FennikHalvesEvent<N>>(request, callback);
    std::memcpy(event.values, Halves(request).halves, sizeof(event.values));
    return Queue(event);
}

int QueueValue(const FennikRequest* request, FennikResultCallback callback)
{
    auto event = Make<FennikValueEvent>(request, callback);
    event.value = Words(request).value;
    return Queue(event);
}

// An apply-flag event: the flag is 1 for the plain code and the request's word `flagWord`
// for the code that carries its own; every other code is sent as the plain one.
template <int N>
int QueueApplyWords(const FennikRequest* request, FennikResultCallback callback, uint16_t plainCode,
                    uint16_t flaggedCode, int flagWord)
{
    const auto& words = Words(request);
    const bool flagged = request->requestCode == flaggedCode;
    auto event = MakeEvent<FennikApplyWordsEvent<N>>(flagged ? flaggedCode : plainCode, request, callback);
    std::memcpy(event.values, words.words, sizeof(event.values));
    event.apply = flagged ? static_cast<uint8_t>(words.words[flagWord]) : 1;
    return Queue(event);
}

}  // namespace

extern "C" {

int setGUIViewModeEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (!CodeBetween(request->requestCode, 256, 260)) {
        return kGuiNotHandled;
    }
    if (IsViewerIdleMode() == 0) {
        return kGuiBusy;
    }
    TqFlushEvent();
    const auto& words = Words(request);
    auto event = Make<FennikViewModeEvent>(request, callback);
    event.screenWidth = words.words[0];
    event.screenHeight = words.words[1];
    event.drawAfter = static_cast<uint8_t>(words.words[2]);
    return Queue(event);
}

int setGUIUnRedoEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(CodeIn(request->requestCode, {263, 264, 307}), request, callback);
}

int SetGUIAttAlignEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(CodeBetween(request->requestCode, 265, 271), request, callback);
}

int SetGUIInputCharEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const uint16_t code = request->requestCode;
    if (!CodeBetween(code, 272, 283)) {
        return kGuiNotHandled;
    }
    const auto& halves = Halves(request);
    auto event = Make<FennikInputCharEvent>(request, callback);
    if (code <= 275) {
        event.character = halves.halves[0];
    }
    if (code == 275 || code >= 282) {
        event.value6 = halves.halves[2];
    }
    event.value4 = halves.halves[1];
    event.value8 = static_cast<uint8_t>(halves.halves[3]);
    event.value12 = static_cast<uint8_t>(halves.halves[5]);
    return Queue(event);
}

int setGUIHIDActionEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = Words(request);
    auto event = Make<FennikHidActionEvent>(request, callback);
    event.action = static_cast<uint16_t>(words.words[0]);
    event.x = static_cast<int16_t>(words.words[1]);
    event.y = static_cast<int16_t>(words.words[2]);
    event.value16 = static_cast<uint16_t>(words.words[3]);
    return Queue(event);
}

int setGUIEditEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const uint16_t code = request->requestCode;
    if (!CodeBetween(code, 285, 287)) {
        return kGuiNotHandled;
    }
    auto event = Make<FennikEditEvent>(request, callback);
    event.command = code;
    if (code == 287) {
        const auto& paste = As<FennikEditRequest>(request);
        event.clipboardFormat = paste.clipboardFormat;
        event.nativeFlag = paste.nativeFlag;
        event.value6 = paste.value6;
        event.data = paste.data;
        event.length = paste.length;
        event.value16 = paste.value16;
        event.value20 = paste.value20;
    }
    return Queue(event);
}

int setGUISelectAllEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(request->requestCode == 288, request, callback);
}

int setGUISetFontEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& font = As<FennikFontRequest>(request);
    const uint16_t code = CodeIn(request->requestCode, {290, 306}) ? request->requestCode : 289;
    auto event = MakeEvent<FennikFontEvent>(code, request, callback);
    if (!CopyText(event.fontName, font.fontName)) {
        return kGuiNothingQueued;
    }
    event.value34 = font.value34;
    event.value36 = font.value36;
    event.value40 = font.value40;
    event.value44 = font.value44;
    event.value48 = font.value48;
    if (code == 290) {
        event.value52 = font.value52;
        event.value56 = font.value56;
    }
    event.apply = code == 306 ? font.apply : 1;
    return Queue(event);
}

int SetGUIScreenModeEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(CodeIn(request->requestCode, {292, 293, 304}), request, callback);
}

int SetGUIObjectAttEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueApplyWords<10>(request, callback, 294, 308, 10);
}

int SetGUILineInsertEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<4>(request, callback);
}

int SetGUIShpaeInsertEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<2>(request, callback);
}

int SetGUIObjectPositionEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueValue(request, callback);
}

int SetGUIObjectGradientEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = Words(request);
    auto event = Make<FennikGradientEvent>(request, callback);
    event.value = words.value;
    event.values[0] = words.words[0];
    event.values[1] = words.words[1];
    return Queue(event);
}

int setGUIBorderEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueApplyWords<9>(request, callback, 299, 309, 9);
}

int setGUISetColorsEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = Words(request);
    const bool flagged = request->requestCode == 544;
    auto event = MakeEvent<FennikColorsEvent>(flagged ? 544 : 300, request, callback);
    event.value = words.value;
    event.values[0] = words.words[0];
    event.values[1] = words.words[1];
    event.apply = flagged ? static_cast<uint8_t>(words.words[2]) : 1;
    return Queue(event);
}

int setGUIObjectTextEditEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(request->requestCode == 301, request, callback);
}

int setGUIObjectDeleteEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(request->requestCode == 302, request, callback);
}

int setGUIObjectResizeEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<2>(request, callback);
}

int SetGUIShpaeInsertExEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<4>(request, callback);
}

int SetGUIInsertImgEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& image = As<FennikImageInsertRequest>(request);
    auto event = Make<FennikInsertImageEvent>(request, callback);
    if (image.data == nullptr) {
        if (!CopyText(event.path, image.path)) {
            return kGuiNothingQueued;
        }
    } else {
        event.data = image.data;
        event.format = image.format;
        std::memcpy(event.values, image.values, sizeof(event.values));
    }
    event.flag = image.flag;
    return Queue(event);
}

int setGUIInsTableEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& halves = Halves(request);
    auto event = Make<FennikTableInsertEvent>(request, callback);
    event.command = request->requestCode;
    event.rows = static_cast<uint8_t>(halves.halves[0]);
    event.columns = static_cast<uint8_t>(halves.halves[1]);
    return Queue(event);
}

int SetGUICaretInfoEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<5>(request, callback);
}

int SetGUISelectInfoEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (!CodeBetween(request->requestCode, 515, 518)) {
        return kGuiNotHandled;
    }
    auto event = Make<FennikSelectInfoEvent>(request, callback);
    event.command = request->requestCode;
    event.value = Words(request).value;
    return Queue(event);
}

int SetGUICellSizeEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(request->requestCode == 519, request, callback);
}

int SetGUIBulletNumberEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const uint16_t code = request->requestCode;
    if (code != 520 && code != 521) {
        return kGuiNotHandled;
    }
    const auto& words = Words(request);
    auto event = Make<FennikBulletEvent>(request, callback);
    event.type = words.value;
    if (code == 521) {
        event.numberingOption = static_cast<uint8_t>(words.words[0]);
    }
    return Queue(event);
}

int SetGUIEditPageRedrawEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(request->requestCode == 522, request, callback);
}

int setGUIWordEditorshowImageEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(CodeIn(request->requestCode, {523, 524}), request, callback);
}

int SetGUICellFunctionEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (!CodeBetween(request->requestCode, 525, 528)) {
        return kGuiNothingQueued;
    }
    const auto& halves = Halves(request);
    auto event = Make<FennikCellFunctionEvent>(request, callback);
    event.value4 = halves.halves[1];
    event.value6 = halves.halves[2];
    event.count = halves.halves[0];
    return Queue(event);
}

int SetGUIIndentDepthEvent(FennikRequest* request, FennikResultCallback callback)
{
    // Every code but indent is outdent, and the caller's record says so afterwards.
    if (request->requestCode != 529) {
        request->requestCode = 530;
    }
    return Queue(Make<FennikBareEvent>(request, callback));
}

int SetGUIBookMarkEditorEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& bookmark = As<FennikBookmarkEditorRequest>(request);
    auto event = Make<FennikBookmarkEditorEvent>(request, callback);
    event.mode = bookmark.mode;
    if (!CopyText(event.name, bookmark.name)) {
        return kGuiNothingQueued;
    }
    return Queue(event);
}

int SetGUIHyperLinkEditorEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& link = As<FennikHyperlinkEditorRequest>(request);
    auto event = Make<FennikHyperlinkEditorEvent>(request, callback);
    if (!CopyText(event.first, link.first) || !CopyText(event.second, link.second)) {
        return kGuiNothingQueued;
    }
    return Queue(event);
}

int setGUIPopupOffsetEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = Words(request);
    auto event = Make<FennikPopupOffsetEvent>(request, callback);
    event.on = static_cast<uint16_t>(words.words[0]);
    for (int i = 0; i < 4; ++i) {
        event.offsets[i] = static_cast<uint16_t>(words.words[1 + i]);
    }
    return Queue(event);
}

int SetGUIParaAttEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& w = Words(request).words;
    const bool flagged = request->requestCode == 543;
    auto event = MakeEvent<FennikParaAttEvent>(flagged ? 543 : 534, request, callback);
    const int32_t sixth = w[4] == 1 ? -w[5] : w[5];  // the fifth argument is the sixth's sign
    const int32_t values[10] = {w[0], w[1], w[2], w[3], sixth, w[6], w[7], w[8], w[9], w[11]};
    for (int i = 0; i < 10; ++i) {
        event.values[i] = static_cast<int16_t>(values[i]);
    }
    event.apply = flagged ? static_cast<uint8_t>(w[12]) : 1;
    return Queue(event);
}

int SetGUISearchAttrEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& search = As<FennikSearchRequest>(request);
    auto event = Make<FennikSearchEvent>(request, callback);
    event.options[1] = search.options[1];
    event.options[2] = search.options[2];
    event.replaceMode = search.replaceMode;
    event.value156 = search.value156;
    event.value160 = search.value160;
    return Queue(event);
}

int SetGUIDetailMarkEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = Words(request);
    auto event = Make<FennikDetailMarkEvent>(request, callback);
    event.value = static_cast<uint8_t>(words.value);
    event.values[0] = words.words[0];
    event.values[1] = words.words[1];
    return Queue(event);
}

int SetGUIInsertStringEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& insert = As<FennikInsertStringRequest>(request);
    auto event = Make<FennikInsertStringEvent>(request, callback);
    if (!CopyText(event.text, insert.text)) {
        return kGuiNothingQueued;
    }
    std::memcpy(event.values, insert.values, sizeof(event.values));
    return Queue(event);
}

int SetGUILineSpaceEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueValue(request, callback);
}

int SetGUIColumnEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<2>(request, callback);
}

int SetGUICompBackColorEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& w = Words(request).words;
    auto event = Make<FennikCompBackColorEvent>(request, callback);
    std::memcpy(event.values, w, sizeof(event.values));
    event.value28 = static_cast<uint8_t>(w[6]);
    event.redraw = static_cast<uint8_t>(w[7]);
    event.value36 = w[8];
    return Queue(event);
}

int SetGUIGetPageThumbnailEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<3>(request, callback);
}

// ---- Sheet editor ---------------------------------------------------------------------

int setGUISheetColorEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = Words(request);
    auto event = Make<FennikSheetColorEvent>(request, callback);
    event.target = words.value;
    event.colour = words.words[0];
    return Queue(event);
}

int setGUISheetAlignmentEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueHalves<2>(request, callback);
}

int setGUISheetFormatEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueHalves<8>(request, callback);
}

int setGUISheetFunctionEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueValue(request, callback);
}

int setGUISheetRecalculateEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetEditEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& edit = As<FennikSheetEditRequest>(request);
    auto event = Make<FennikSheetEditEvent>(request, callback);
    event.kind = edit.kind;
    CopyTextCut(event.text, edit.text);
    std::memcpy(event.values, edit.values, sizeof(event.values));
    event.flag = edit.flag;
    return Queue(event);
}

int setGUISheetFixFrameEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetPageBreakEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetProtectionEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetInsertCellEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueHalves<2>(request, callback);
}

int setGUISheetInsertRowEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueHalves<2>(request, callback);
}

int setGUISheetInsertColEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueHalves<2>(request, callback);
}

int setGUISheetShowRowEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueValue(request, callback);
}

int setGUISheetShowColEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueValue(request, callback);
}

int setGUISheetRowHeightEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& size = As<FennikRowColSizeRequest>(request);
    auto event = Make<FennikRowColSizeEvent>(request, callback);
    event.size = size.size;
    event.value5 = size.value5;
    return Queue(event);
}

int setGUISheetColumnWidthEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return setGUISheetRowHeightEvent(request, callback);
}

int setGUISheetDeleteContentEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetDeleteFormatEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetDeleteAllEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetSortEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& words = Words(request);
    auto event = Make<FennikSheetSortEvent>(request, callback);
    event.value = static_cast<uint8_t>(words.value);
    std::memcpy(event.values, words.words, sizeof(event.values));
    return Queue(event);
}

int setGUISheetFocusEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetInputFieldEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    return QueueValue(request, callback);
}

int setGUISheetChartEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& chart = As<FennikChartRequest>(request);
    auto event = Make<FennikChartEvent>(request, callback);
    event.chartType = chart.chartType;
    std::memcpy(event.range, chart.range, sizeof(event.range));
    std::memcpy(event.values, chart.values, sizeof(event.values));
    event.value36 = chart.value36;
    CopyTextCut(event.title, chart.title);
    CopyTextCut(event.xTitle, chart.xTitle);
    CopyTextCut(event.yTitle, chart.yTitle);
    event.value320 = chart.value320;
    event.value322 = chart.value322;
    event.value324 = chart.value324;
    event.value325 = chart.value325;
    event.value326 = chart.value326;
    return Queue(event);
}

int setGUISheetMergeEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

int setGUISheetWrapEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueBareIf(true, request, callback);
}

// ---- Slide editor ---------------------------------------------------------------------

int setGUIPPTSlideInDelEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const uint16_t code = request->requestCode;
    if (!CodeIn(code, {1024, 1025, 1027, 1028, 1029, 1030})) {
        return kGuiNothingQueued;
    }
    const auto& words = Words(request);
    auto event = MakeEvent<FennikSlideInDelEvent>(code == 1030 ? 1031 : code, request, callback);
    event.slideIndex = words.words[0];
    event.templateType = static_cast<uint8_t>(words.words[1]);
    return Queue(event);
}

int setGUIPPTTextBoxInsertEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<4>(request, callback);
}

int SetGUIPPTSlideNoteEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& note = As<FennikSlideNoteRequest>(request);
    // The count comes from the UI: it must leave room for the terminator.
    if (note.count < 0 || note.count >= kSlideNoteUnits || (note.count > 0 && note.text == nullptr)) {
        return kGuiNothingQueued;
    }
    auto event = MakeEvent<FennikSlideNoteEvent>(1030, request, callback);
    event.count = note.count;
    event.slide = note.slide;
    if (note.count > 0) {
        std::memcpy(event.text, note.text, sizeof(uint16_t) * static_cast<size_t>(note.count));
    }
    return Queue(event);
}

int SetGUIPPTSlidePageImgEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return QueueWords<3>(request, callback);
}

}  // extern "C"
