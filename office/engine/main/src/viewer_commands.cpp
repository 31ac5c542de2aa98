// The C API's viewer commands: view modes and the region zoom, the page map, the screen
// capture, links and the text given back, the pivot, the page image shown while a page is
// drawn, the save progress, the animated picture, and the calls kept for callers that do
// nothing. The view is always the single-page layout: the continuous one is not built.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ev_comp_obj.h"
#include "engine/gui_event_builders.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "ebase/tq_units.h"
#include "painter/document_globals.h"
#include "painter/find_and_go.h"
#include "painter/find_word.h"
#include "painter/hyperlinks.h"
#include "painter/painter_hooks.h"
#include "painter/page_composition.h"
#include "painter/page_layout.h"
#include "painter/page_map.h"
#include "painter/painter_life.h"
#include "painter/screen_buffers.h"
#include "painter/zoom.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "viewer_guards.h"

using namespace viewer_guards;

namespace {

constexpr uint16_t kViewReflowShown = kViewReflow;
constexpr uint16_t kViewTextOnlyShown = kViewReflow | kViewTextOnly;
constexpr uint16_t kLinkRedrawRequest = 50;

// A view-mode change: 2 when the view now shows the mode, 1 when it left it; 0 refused or
// stopped by the engine.
int ChangeViewMode(int (*change)(Painter*), uint16_t shownBits)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr || painter->screenCapture != 0) {
        return 0;
    }
    return FennikEscapePoint(0, [painter, change, shownBits] {
        change(painter);
        return (painter->viewFlags & (kViewReflow | kViewTextOnly)) == shownBits ? 2 : 1;
    });
}

// The column switches its pages (stopping the work on them first); one page switches alone.
int SetReflowModeOfView(Painter* painter)
{
    PageLayoutManager* column = painter->layout;
    if (column == nullptr || column->displayMode != kContinuousMode) {
        return SetReflowMode_Painter(painter);
    }
    ClearAllTask();
    const uint16_t before = painter->viewFlags & kViewReflow;
    const int result = column->CntSetReflowMode();
    if ((painter->viewFlags & kViewReflow) != before) {
        column->ReadPagesAgainInTheNewView();
    }
    return result;
}

// The UI is asked to show the page again, as after a link was highlighted: the action image
// at the view's zoom, not moved, for a redraw request.
void AskForRedraw(FennikResultCallback callback)
{
    if (gpPaint == nullptr) {
        return;
    }
    _tagBASEEVENTTYPE head{};
    head.eventCode = kEventRedraw;
    head.size = 12;
    head.requestCode = kLinkRedrawRequest;
    head.callback = callback;
    COM_Send_Fennik_Action_DrawBitmap(head, gpPaint->zoom, 0, 0, 0);
}

// A frame of a scroll or zoom gesture, composed with no other fiber running, in the frame
// option the viewer set; null when refused or stopped.
template <class Compose>
uint8_t* GestureFrame(Compose compose)
{
    Painter* painter = IdlePainter();
    if (painter == nullptr) {
        return nullptr;
    }
    FennikAtomicOperation atomic(Tqcontext);
    const int option = g_FennikThreadAtom.settings.swappedOutputPixels;
    return FennikEscapePoint(static_cast<uint8_t*>(nullptr), [&] { return compose(painter, option); });
}

}  // namespace

extern "C" {

int B_ChangeReflowMode() { return ChangeViewMode(SetReflowModeOfView, kViewReflowShown); }

int B_ChangeTextOnly() { return ChangeViewMode(SetTextOnlyMode_Painter, kViewTextOnlyShown); }

int B_SetRegionZoom(int left, int top, int right, int bottom)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(1, [painter, left, top, right, bottom] {
        BRect region(left, top, right, bottom);
        region.NormalizeRect();
        region.Intersection(BRect(0, 0, painter->getScreenWidth(), painter->getScreenHeight()));
        PageLayoutManager* column = painter->layout;
        if (column != nullptr && column->displayMode == kContinuousMode) {
            column->CntSetRegionZoom(region);
            return 1;
        }
        return SetRegionZoom_Painter(painter, region.left, region.top, region.right, region.bottom);
    });
}

int B_ViewThumbnail(int mode)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr || (painter->editorMode != kViewerMode && painter->editorMode != kSheetEditorMode)) {
        return 0;
    }
    return FennikEscapePoint(0, [painter, mode] {
        SetPageMapMode_Painter(painter, mode);
        const bool atFit =
            (painter->viewFlags & kViewPageMap) != 0 && painter->zoom == getPageZoomScale_Painter(painter, 0);
        return atFit ? (mode == 2 ? 1 : 0) : 1;
    });
}

int B_StartAutomap() { return Tqcontext.container.thumbnailFlag != 0 && gpPaint != nullptr ? B_ViewThumbnail(1) : 0; }

int B_SetScreenCapture(uint8_t on)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    FennikEscapePoint(1, [painter, on] {
        painter->screenCapture = on;
        if (on != 0) {
            painter->captureRotation = painter->rotation;
            painter->captureZoom = painter->zoom;
            painter->capturePtView = painter->ptView;
            return 1;
        }
        const bool changed = painter->rotation != painter->captureRotation || painter->zoom != painter->captureZoom ||
                             painter->ptView.x != painter->capturePtView.x ||
                             painter->ptView.y != painter->capturePtView.y;
        painter->rotation = painter->captureRotation;
        painter->zoom = painter->captureZoom;
        painter->ptView = painter->capturePtView;
        if (painter->layout != nullptr) {
            painter->layout->screenRect = BRect(0, 0, getRotateDeviceScreenWidth(0, painter->rotation),
                                                getRotateDeviceScreenHeight(0, painter->rotation));
        }
        if (changed) {
            makePagePixmapWithPageMap_Painter(painter, 1);
        }
        return 1;
    });
    return 1;
}

uint8_t* B_GetScreenCaptureImage()
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return nullptr;
    }
    return FennikEscapePoint(static_cast<uint8_t*>(nullptr), [painter] { return screenCapture_Painter(painter); });
}

int TqSaveScreenCaptureEx(const char* path, int format, int left, int top, int right, int bottom)
{
    Painter* painter = IdlePainter();
    if (painter == nullptr || path == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [painter, path, format, left, top, right, bottom] {
        return screenCapture2_Painter(painter, HostPath(path).text, format, left, top, right, bottom);
    });
}

int B_SetHyperLink(uint8_t optionA, uint8_t optionB)
{
    Painter* painter = IdlePainter();
    if (painter == nullptr) {
        return 0;
    }
    if (!PlayerOff(painter)) {
        return 1;
    }
    return FennikEscapePoint(0, [painter, optionA, optionB] {
        painter->hyperlinkOptions[0] = optionA;
        painter->hyperlinkOptions[1] = optionB;
        makePagePixmapWithPageMap_Painter(painter, 1);
        return 1;
    });
}

int B_HyperLink(int x, int y, int* index, char* target, char* text, uint8_t* kind)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [painter, x, y, index, target, text, kind] {
        int flag = 0;
        const bool opened =
            processHyperLink(painter, x, y, index, text, kHyperLinkTextArea, target, kHyperLinkTargetArea, &flag);
        if (kind != nullptr) {
            *kind = static_cast<uint8_t>(flag);
        }
        if (!opened) {
            return 0;
        }
        makePagePixmapWithPageMap_Painter(painter, 1);
        return 1;
    });
}

int TqGetHyperLinkInfo(int x, int y, int* index, char* target, char* text, uint8_t* kind, FennikResultCallback callback)
{
    Painter* painter = IdlePainter();
    if (painter == nullptr) {
        return 0;
    }
    // The editors' links are the editors' (not built): none.
    if (painter->editorMode == kWordEditorMode || painter->editorMode == kSlideEditorMode) {
        return 0;
    }
    const int32_t selectedBefore = painter->hyperlinkIndex;
    const int result = B_HyperLink(x, y, index, target, text, kind);
    if (gpPaint != nullptr && gpPaint->hyperlinkIndex != selectedBefore) {
        AskForRedraw(callback);
    }
    return result;
}

int TqGetTouchStringInfo(int x, int y, char* text, FennikResultCallback callback)
{
    Painter* painter = IdlePainter();
    // The editors' marked strings and a sheet's touched cell are the editors' (not built).
    if (painter == nullptr || painter->editorMode != kViewerMode) {
        return 0;
    }
    const int32_t changesBefore = painter->returnStringChanges;
    if (B_FindWord(painter, kFindWordAtPoint, kFindWordAtPoint, x, y) == 0) {
        return 0;
    }
    int32_t length = 0;
    const char* picked = B_ReturnString(&length);
    if (gpPaint == nullptr) {
        return 0;
    }
    if (gpPaint->returnString != nullptr) {
        if (text != nullptr) {
            evcomp::CopyCutText(text, kTouchStringArea, picked);
        }
        AskForRedraw(callback);
    } else if (gpPaint->returnStringChanges != changesBefore) {
        AskForRedraw(callback);
    }
    return length != 0 ? 1 : 0;
}

void B_InitReturnString()
{
    Painter* painter = gpPaint;
    if (painter == nullptr) {
        return;
    }
    TqFree(painter->returnString);
    painter->returnString = nullptr;
    painter->returnStringLength = 0;
    painter->returnStringChanges = 0;
}

const char* B_ReturnString(int32_t* length)
{
    static const char kEmpty[] = "";
    const Painter* painter = IdlePainter();
    if (painter == nullptr || painter->returnString == nullptr) {
        return kEmpty;
    }
    if (length != nullptr) {
        *length = painter->returnStringLength;
    }
    return painter->returnString;
}

int B_EndSearchMode()
{
    Painter* painter = IdlePainter();
    if (painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [painter] { return endSearchMode_Painter(painter); });
}

int B_PivotScreen(int a, int b)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [painter, a, b] { return pivot_Painter(painter, a, b) != 0 ? 1 : 0; });
}

uint8_t* B_GetImageBufferFrame_Temp(int32_t* width, int32_t* height)
{
    Painter* painter = IdlePainter();
    if (painter == nullptr) {
        return nullptr;
    }
    return FennikEscapePoint(static_cast<uint8_t*>(nullptr), [painter, width, height] {
        return GetImageBufferFrameTmpImage_Painter(painter, width, height);
    });
}

uint8_t* B_GetImageBufferActionScrollFrame(int32_t dx, int32_t dy, int32_t* width, int32_t* height)
{
    return GestureFrame([dx, dy, width, height](Painter* painter, int option) {
        return GetImageBufferFrameActionScroll_Painter(painter, option, dx, dy, width, height);
    });
}

uint8_t* B_GetImageBufferActionZoomFrame(int32_t zoom, int32_t* width, int32_t* height, uint8_t flag)
{
    return GestureFrame([zoom, width, height, flag](Painter* painter, int option) {
        return GetImageBufferFrameActionZoom_Painter(painter, option, zoom, width, height, flag);
    });
}

int B_HidePlayText()
{
    Painter* painter = IdlePainter();
    if (painter == nullptr || PlayerOff(painter) || painter->player == nullptr) {
        return 0;
    }
    painter->playerHidesText = 1;
    return 1;
}

int B_GetSavePercent(int32_t* page)
{
    if (IsViewerIdleMode() == 0) {
        return 0;
    }
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    const int32_t savedPage = atom.savePages[1];
    if (page != nullptr) {
        *page = savedPage;
    }
    const int p = B_GetLoadPercent();
    if (gpPaint != nullptr && gpPaint->editorMode == kSheetEditorMode) {
        return p;
    }
    // Each of the n + 1 parts of the save takes its share, the current one as far as it went.
    // A first save page word of -1 leaves no parts to share: the plain percentage.
    const float parts = static_cast<float>(atom.savePages[0]) + 1.0F;
    if (parts == 0.0F) {
        return p;
    }
    const float share = static_cast<float>(p) / parts + 100.0F / parts * static_cast<float>(savedPage - 1);
    return std::isfinite(share) ? static_cast<int>(std::clamp(share, -2147483648.0F, 2147483520.0F)) : 0;
}

int TqPlayAniGif(int on, FennikResultCallback callback)
{
    if (Tqcontext.container.animationFlag == 0) {
        return on;
    }
    if (gpPaint != nullptr) {
        gpPaint->keepAnimating = static_cast<uint8_t>(on != 0);
    }
    if (on == 0) {
        return 0;
    }
    Send_Fennik_TimerRequest(1, 0, callback, 0);
    return 1;
}

int TqGetTouchInfo(int32_t* x, int32_t* y, int32_t* page, int mode)
{
    Painter* painter = IdlePainter();
    if (painter == nullptr || x == nullptr || y == nullptr || page == nullptr || painter->page == nullptr) {
        return 0;
    }
    // A workbook's page view measures from its row and column headers, which the sheet view
    // (not built) owns: its points are not converted.
    if (IsSheetDocumentType(getDocType()) && (painter->viewFlags & kViewReflow) == 0) {
        return 0;
    }
    const BRect onScreen = getPageScreenRect(painter);
    if ((mode & kTouchToPage) != 0) {
        const bool inside = *x >= onScreen.left && *x < onScreen.right && *y >= onScreen.top && *y < onScreen.bottom;
        if (!inside && (mode & kTouchWiden) == 0) {
            return 0;
        }
        *x = Device2twips(*x - onScreen.left, painter->zoom, painter->dpiX);
        *y = Device2twips(*y - onScreen.top, painter->zoom, painter->dpiY);
    } else {
        *x = twips2DeviceX(*x, painter->zoom, painter->dpiX) + onScreen.left;
        *y = twips2DeviceY(*y, painter->zoom, 0, painter->dpiY) + onScreen.top;
    }
    *page = static_cast<int32_t>(painter->curPage);
    return 1;
}

int B_GetImageBufferFrameProgress_Painter() { return 0; }

void tq_OpenFP() {}
void tq_CloseFP() {}
void tq_Trace1(const char*) {}
void tq_Trace2(const char*, int) {}
void tq_Trace3(const char*, int, int) {}

}  // extern "C"
