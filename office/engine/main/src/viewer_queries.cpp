// The C API's viewer queries: page, rotation and scroll state, the view snapshot the UI reads
// after every change, the page's place on the screen, the zoom level, bookmarks and book
// clips, and the screen capture.
#include <cstring>

#include "ebase/bstring_multibyte.h"
#include "ebase/tq_numtext.h"
#include "engine/engine_properties.h"
#include "engine/lifecycle.h"
#include "engine/ev_comp_obj.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "ebase/tq_text.h"
#include "images/png_codec.h"
#include "painter/document_globals.h"
#include "painter/painter_hooks.h"
#include "painter/text_player.h"
#include "painter/word_editor_slots.h"
#include "painter/screen_buffers.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "viewer_guards.h"

using namespace viewer_guards;

namespace {
constexpr uint16_t kBookClipRequest = 60;
constexpr int kNoteCodePage = 65001;  // UTF-8
}  // namespace

namespace {

// The last snapshot: refreshed while the viewer is idle, handed out as it was otherwise.
_tagEV_CONFIG_INFO gSnapshot{};

int ViewKind(const Painter* painter)
{
    if (painter->filterMode == kPictureMode || painter->filterMode == kTextMode) {
        return 2;
    }
    return (painter->viewFlags & 6) == 2 ? 1 : 0;
}

void RefreshSnapshot(Painter* painter)
{
    gSnapshot.currentPage = static_cast<int32_t>(painter->curPage);
    gSnapshot.stillLoading = painter->pagesLoading != 0 ? 1 : 0;
    gSnapshot.zoom = painter->zoom;
    gSnapshot.rotation = painter->rotation;
    gSnapshot.memoInUse = isUseMemo_Painter(painter);
    if (FennikOnMainThread()) {
        gSnapshot.scrollInfo = static_cast<int32_t>(getScrollInfo_Painter(painter));
    } else {
        FennikAtomicOperation atomic(Tqcontext);
        gSnapshot.scrollInfo = static_cast<int32_t>(getScrollInfo_Painter(painter));
    }
    gSnapshot.zoomInfo = B_ZoomInfo();
    gSnapshot.playerInfo = B_PlayInfo(painter);
    gSnapshot.viewKind = ViewKind(painter);
    gSnapshot.fitZoom1 = getPageZoomScale_Painter(painter, 1);
    gSnapshot.fitZoom2 = getPageZoomScale_Painter(painter, 2);
}

// A book-clip call on the idle painter, else the busy refusal: 0 would read as done.
template <class Call>
int OnIdleClips(Call call)
{
    Painter* painter = IdlePainter();
    return painter != nullptr ? call(painter) : kBookClipBusy;
}

// The word and slide editors lay out their own pages; the viewer's layout is not theirs.
int EditorLayoutFlag()
{
    const auto layout = WordEditorEntry(&WordEditorCommands::ContinuousLayout_ZAD);
    return layout != nullptr ? layout() : 0;
}

}  // namespace

extern "C" {

int B_GetCurPage()
{
    const Painter* painter = gpPaint;
    return painter != nullptr && painter->doc != nullptr ? static_cast<int>(painter->curPage) : 0;
}

int B_ZoomInfo()
{
    Painter* painter = IdlePainterWithPlayerOff();
    return painter != nullptr ? getZoomInfo_Painter(painter) : 0;
}

int B_GetRotateAngle()
{
    const Painter* painter = IdlePainter();
    return painter != nullptr ? painter->rotation : -1;
}

int B_Rotate(int angle)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr || angle > 360) {
        return -1;
    }
    const int wanted = angle == 360 ? 0 : angle;
    if (wanted == painter->rotation) {
        return -1;
    }
    return FennikEscapePoint(
        -1, [painter, wanted] { return setRotate_Painter(painter, wanted, 0) != 0 ? painter->rotation : -1; });
}

namespace {

int RotateBy(int quarterTurns)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return -1;
    }
    return FennikEscapePoint(-1, [painter, quarterTurns] {
        return setRotate_Painter(painter, quarterTurns, 1) != 0 ? painter->rotation : -1;
    });
}

}  // namespace

int B_RotateClockwise() { return RotateBy(90); }

int B_RotateCounterClockwise() { return RotateBy(270); }

int B_GetScrollMax(uint8_t axis)
{
    Painter* painter = IdlePainter();
    return painter != nullptr ? getScrollMax_Painter(painter, axis) : -1;
}

int B_GetScrollInfo()
{
    Painter* painter = IdlePainter();
    return painter != nullptr ? static_cast<int>(getScrollInfo_Painter(painter)) : 0;
}

int B_IsImageFile()
{
    const Painter* painter = IdlePainter();
    return painter != nullptr && painter->filterMode == kPictureMode ? 1 : 0;
}

int B_SetScreenViewInfo(int width, int height, int mode)
{
    Painter* painter = gpPaint;
    if (painter == nullptr || !PlayerOff(painter)) {
        return 0;
    }
    return FennikEscapePoint(0,
                             [=] { return changeScreenViewInfo_Painter(painter, width, height, mode) != 0 ? 1 : 0; });
}

int GetZoomLevel()
{
    const int levels = Tqcontext.viewer.zoomStepCount;
    if (levels <= 0) {
        return 0;
    }
    const Painter* painter = gpPaint;
    const int32_t step = painter != nullptr ? painter->zoomStep : 25;
    const int32_t stepLess = painter != nullptr ? step - 1 : 25;
    const int32_t zoom = gSnapshot.zoom;
    const int32_t lowest = Tqcontext.documentMinZoom;
    const int32_t highest = Tqcontext.documentMaxZoom;
    if (zoom < lowest + stepLess) {
        return 0;
    }
    if (zoom >= highest - stepLess || step <= 0) {
        return levels - 1;
    }
    return (zoom - lowest) / step;
}

int TqGetConfig(_tagEV_CONFIG_INFO* record)
{
    Painter* painter = IdlePainter();
    if (painter != nullptr) {
        RefreshSnapshot(painter);
    }
    const bool editing = InWordOrSlideEditor(painter);
    _tagEV_CONFIG_INFO out = gSnapshot;
    if (g_FennikThreadAtom.searchState == kSearchUnderWay) {
        out.currentPage = g_FennikThreadAtom.searchStartPage;
        out.pageCount = record->pageCount;
    } else {
        out.currentPage = editing ? B_GetCurPage() : gSnapshot.currentPage;
        out.pageCount = static_cast<int32_t>(getTotalPages());
    }
    out.minZoom = Tqcontext.documentMinZoom;
    out.maxZoom = Tqcontext.documentMaxZoom;
    out.zoomLevel = GetZoomLevel();
    out.layoutFlag =
        editing ? EditorLayoutFlag()
                : (painter != nullptr && painter->layout != nullptr && painter->layout->displayMode == 1 ? 1 : 0);
    out.extensionId = Tqcontext.config.documentExtension;
    out.onlyOnePage = 0;
    *record = out;
    return 1;
}

void TqGetScreenPos(_tagEV_SCREEN_INFO* record)
{
    *record = {};
    Painter* painter = IdlePainter();
    if (painter == nullptr || InWordOrSlideEditor(painter) || painter->page == nullptr) {
        return;
    }
    record->pageX = painter->ptView.x;
    record->pageY = painter->ptView.y;
    {
        FennikAtomicOperation atomic(Tqcontext);
        record->pageWidth = getDocZoomWidth(painter, painter->zoom, 0);
        record->pageHeight = getDocZoomHeight(painter, painter->zoom, 0);
    }
    if ((painter->viewFlags & kViewPageMap) != 0) {
        const BRect& map = painter->pageMapRect;
        record->mapLeft = map.left;
        record->mapTop = map.top;
        record->mapWidth = map.right - map.left;
        record->mapHeight = map.bottom - map.top;
    }
}

int TqSaveScreenCapture(const char* path, int32_t* width, int32_t* height)
{
    Painter* painter = IdlePainter();
    if (painter == nullptr || path == nullptr || painter->drawBitmap == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [painter, path, width, height] {
        const _tBITMAPINFOHEADER* bitmap = painter->drawBitmap;
        *width = bitmap->biWidth;
        *height = bitmap->biHeight;
        return SavePNG(HostPath(path).text, bitmap, static_cast<uint32_t>(-1)) != 0 ? 1 : 0;
    });
}

int TqIsSavedBookmarkInfo(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [path] { return IsUsableBookmark(HostPath(path).text, 1); });
}

int TqGetBookmarkCount(int) { return getBookmarkCount(gpPaint); }

int TqGetBookmarkLabel(int index, _tagFENNIKBOOKMARKLABEL* label) { return getBookmarkLabel(gpPaint, index, label); }

int TqSetBookmarkLabel(const _tagFENNIKBOOKMARKLABEL* label, int flag)
{
    Painter* painter = IdlePainter();
    return painter != nullptr ? setBookmarkLabel(painter, label, flag != 0 ? 1 : 0) : 0;
}

int TqSetBookClip(const _tagFENNIKBOOKCLIP* clip)
{
    return OnIdleClips([clip](Painter* painter) { return setBookClip(painter, clip); });
}

int TqGetBookClipName(int index, _tagFENNIKBOOKCLIP* clip)
{
    return OnIdleClips([index, clip](Painter* painter) { return getBookClipName(painter, index, clip, 0); });
}

int TqGetBookClipCount(const _tagFENNIKBOOKCLIP* clip)
{
    Painter* painter = IdlePainter();
    return painter != nullptr ? getBookClipCount(painter, clip) : 0;
}

int TqDeleteBookClip(const _tagFENNIKBOOKCLIP* clip)
{
    return OnIdleClips([clip](Painter* painter) { return deleteBookClipData(painter, clip); });
}

int B_BookClip(const char* path, const char* name, FennikResultCallback callback)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    const int result = applyBookClip(painter, name, path, callback);
    if (result != kBookClipPageMoved) {
        return result;
    }
    _tagBASEEVENTTYPE head{};
    head.size = 12;
    head.requestCode = kBookClipRequest;
    head.callback = callback;
    Send_Fennik_PageMoveResult(&head, kBookClipPageMoved, static_cast<int>(painter->curPage), B_GetPageCount());
    return 0;
}

// Slide notes: the slide editor's from its document, the viewer's the note the painter keeps
// for the slide.
int TqGetSlideNoteString_Editor(uint16_t* buffer, int page)
{
    const Painter* painter = IdlePainter();
    if (painter == nullptr || buffer == nullptr) {
        return 0;
    }
    if (painter->editorMode == kSlideEditorMode) {
        const auto entry = WordEditorEntry(&WordEditorCommands::GetSlideNoteString_PPTEditor);
        return entry != nullptr ? entry(buffer, page) : 0;
    }
    const BString note = painter->GetSlideNoteString(page);
    const uint32_t n = note.length();
    for (uint32_t i = 0; i < n; ++i) {
        buffer[i] = note.at(i).unicode;
    }
    buffer[n] = 0;
    return n != 0 ? 1 : 0;
}

int TqGetSlideNoteStringLen_editor(int32_t* length, int page)
{
    const Painter* painter = IdlePainter();
    if (painter == nullptr || length == nullptr) {
        return 0;
    }
    if (painter->editorMode == kSlideEditorMode) {
        const auto entry = WordEditorEntry(&WordEditorCommands::GetSlideNoteStringLen_PPTEditor);
        return entry != nullptr ? entry(length, page) : 0;
    }
    *length = static_cast<int32_t>(painter->GetSlideNoteString(page).length());
    return *length != 0 ? 1 : 0;
}

int TqGetSlideNoteStringLength(int page)
{
    const Painter* painter = IdlePainter();
    return painter != nullptr ? static_cast<int>(painter->GetSlideNoteString(page).length()) : 0;
}

int TqGetSlideNoteString(char* buffer, int size, int page)
{
    const Painter* painter = IdlePainter();
    if (painter == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    const BString note = painter->GetSlideNoteString(page);
    if (note.length() == 0) {
        return 0;
    }
    // At most `size` bytes, the last of them the terminator: a note that does not fit is cut.
    BStringToMultiByte(kNoteCodePage, note, buffer, size);
    return 1;
}

}  // extern "C"
