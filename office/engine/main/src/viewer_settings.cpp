// The C API's small viewer settings and getters: the page map's margins, position, drawing
// and fixed zoom, the reflow and text-only tests, the screen size test, page caching, the
// progress and results of load, print and save, bookmarks by kind or path, and the memo
// functions kept for callers.
#include <algorithm>
#include <cstring>

#include "ebase/tq_numtext.h"
#include "ebase/tq_units.h"
#include "engine/engine_properties.h"
#include "engine/lifecycle.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/viewer_api.h"
#include "painter/bookclip_file.h"
#include "painter/bookmark_file.h"
#include "viewer_guards.h"

using namespace viewer_guards;

namespace {

// done x 100 / total within 0..100; 0 without a total.
int Percent(int64_t done, int64_t total)
{
    return total == 0 ? 0 : static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100));
}

bool PathFitsEngine(const char* path) { return strnlen(path, kEnginePathLength) < kEnginePathLength; }

}  // namespace

extern "C" {

int B_SetThumbnailLRMargin(int margin)
{
    if (Painter* painter = IdlePainterWithPlayerOff();
        painter != nullptr && margin > 0 && margin < painter->getScreenWidth()) {
        painter->pageMapMarginLR = margin;
    }
    return 1;
}

int B_SetThumbnailTBMargin(int margin)
{
    if (Painter* painter = IdlePainterWithPlayerOff();
        painter != nullptr && margin > 0 && margin < painter->getScreenHeight()) {
        painter->pageMapMarginTB = margin;
    }
    return 1;
}

int B_SetThumbnailPos(int position)
{
    if (Painter* painter = IdlePainterWithPlayerOff()) {
        painter->pageMapPos = position;
    }
    return 1;
}

int B_SetThumbnailDraw(int draw)
{
    if (Painter* painter = IdlePainterWithPlayerOff()) {
        painter->pageMapDraw = draw != 0 ? 0 : 1;
    }
    return 1;
}

int B_FiexdZoomInThumbnail(int flag)
{
    if (Painter* painter = IdlePainterWithPlayerOff()) {
        painter->pageMapFixedZoom = flag != 0 ? 1 : 0;
    }
    return 1;
}

int B_IsReflowMode()
{
    const Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    const uint16_t mode = painter->filterMode;
    return (painter->viewFlags & 6) == 2 && mode != kPictureMode && mode != kTextMode && mode != 256 ? 1 : 0;
}

int B_IsTextOnlyMode()
{
    const Painter* painter = IsViewerIdleMode() != 0 ? gpPaint : nullptr;
    return painter != nullptr && (painter->viewFlags & 4) != 0 && (painter->viewFlags & kViewTextPlayer) == 0 ? 1 : 0;
}

int B_CheckScreenViewInfo(int width, int height)
{
    const Painter* painter = gpPaint;
    if (painter == nullptr || (painter->viewFlags & kViewTextPlayer) != 0) {
        return 0;
    }
    return width == getDeviceScreenWidth(0) && height == getDeviceScreenHeight(0) ? 1 : 0;
}

int B_SetPageMoveEnd(int value)
{
    if (gpPaint != nullptr) {
        g_pageCaching = 2;
    }
    return value;
}

int B_CheckPageCaching()
{
    const Painter* painter = IsViewerIdleMode() != 0 ? gpPaint : nullptr;
    if (painter == nullptr || painter->printing != 0 || B_IsPageBgLoad() != 0 || g_pageCaching != 2 ||
        painter->editorMode == kSheetEditorMode) {
        return 0;
    }
    const int type = getDocType();
    return type != 10 && type != 19 ? 1 : 0;
}

int B_GetLoadPercent()
{
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    return Percent(atom.progressDone, atom.progressTotal);
}

int B_GetOpenResult() { return g_FennikThreadAtom.loadResult; }

int B_GetSaveResult() { return g_FennikThreadAtom.saveResult; }

int B_GetPrintResult() { return g_FennikThreadAtom.printResult; }

int B_GetPrintPercent(int32_t* page)
{
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    if (page != nullptr) {
        *page = atom.printCurrentPage;
    }
    const int64_t pages = int64_t{atom.printLastPage} - atom.printFirstPage + 1;
    const int64_t divisor = pages * atom.progressTotal;
    if (pages <= 0 || divisor == 0) {
        return 0;
    }
    const int64_t done = (int64_t{atom.printCurrentPage} - atom.printFirstPage + 1) * atom.progressDone * 100;
    return static_cast<int>(std::clamp<int64_t>(done / divisor, 0, 100));
}

int B_SaveMemo()
{
    g_FennikThreadAtom.errorCode = 0;
    g_FennikThreadAtom.saveResult = 0;
    return 0;
}

int B_SetBookmark()
{
    Painter* painter = IdlePainterWithPlayerOff();
    return painter != nullptr && setBookmarkInfo(painter, 1, nullptr) != 0 ? 1 : 0;
}

int B_ApplyBookmark(FennikResultCallback callback)
{
    Painter* painter = IdlePainterWithPlayerOff();
    return painter != nullptr && applyBookmarkInfo(painter, 1, callback) != 0 ? 1 : 0;
}

int B_RemoveBookmark(uint8_t kind, const char* path)
{
    if ((kind == 0 && path == nullptr) || (path != nullptr && !PathFitsEngine(path))) {
        return 0;
    }
    char adjusted[kEnginePathLength] = {};
    if (path != nullptr) {
        std::strcpy(adjusted, path);
        AdjustPathSeparator(adjusted);
    }
    return removeBookmarkInfo(gpPaint, kind, path != nullptr ? adjusted : nullptr) != 0 ? 1 : 0;
}

int TqDeleteBookmarkLable(uint8_t kind, const char* path) { return B_RemoveBookmark(kind, path); }

int TqDeleteBookclipforFile(const _tagFENNIKBOOKCLIP* clip, const char* file)
{
    Painter* painter = IsViewerIdleMode() != 0 ? gpPaint : nullptr;
    return painter != nullptr ? deleteBookClipforfile(painter, clip, file) : 0;
}

int TqMoveBookclipforFile(const _tagFENNIKBOOKCLIP* clip, const char* from, const char* to)
{
    Painter* painter = IsViewerIdleMode() != 0 ? gpPaint : nullptr;
    return painter != nullptr ? moveBookclipforFile(painter, clip, from, to) : 0;
}

int TqCopyBookclipforFile(const _tagFENNIKBOOKCLIP* clip, const char* from, const char* to)
{
    Painter* painter = IsViewerIdleMode() != 0 ? gpPaint : nullptr;
    return painter != nullptr ? copyBookclipforFile(painter, clip, from, to) : 0;
}

// Memos are not offered: kept for their callers.
int B_InsertMemo() { return 0; }
int B_AddMemo() { return 0; }
int B_ViewMemo() { return 0; }
int B_DeleteMemo() { return 0; }
int B_EditMemo() { return 0; }
int B_IsChangeMemoPosition() { return 0; }
int TqIsPenDataForSlideShow() { return 0; }
void TqDeletePenDataForSlideShow() {}

}  // extern "C"
