// Zoom limits, fit zooms, centre-oriented zoom and rotation of the single-page view.
#include "painter/zoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/scrolling.h"
#include "painter/word_editor_slots.h"
#include "rt/engine_context.h"

namespace {

constexpr int32_t kMaxZoom = 400;
constexpr int32_t kMaxExtendedZoom = 1000;
constexpr int32_t kMaxReflowZoom = 200;
constexpr int32_t kMinSheetZoom = 20;

int32_t FitZoom(int32_t screen, int32_t margin, int32_t reserve, int32_t size100)
{
    // A screen narrower than its margins would give a zoom of 0 or less, later a divisor.
    return std::max<int32_t>(1, (screen - 2 * margin - reserve) * 100 / std::max<int32_t>(1, size100));
}

// The editors' web view is reflowed to the screen like the viewer's reflow view, and
// zooms within the same bounds.
bool InEditorsWebView(const Painter* painter) { return InWordOrSlideEditor(painter) && Tqcontext.webLayout != 0; }

bool ReflowedToTheScreen(const Painter* painter) { return IsFixedMode(painter) != 0 || InEditorsWebView(painter); }

int32_t HighestZoom(const Painter* painter) { return ReflowedToTheScreen(painter) ? kMaxReflowZoom : kMaxZoom; }

int32_t LowestZoom(Painter* painter)
{
    if (ReflowedToTheScreen(painter)) {
        return painter->minZoom;
    }
    const int32_t fit = getPageZoomScale_Painter(painter, kFitPage);
    return IsSheetType(painter) != 0 ? std::max(fit, kMinSheetZoom) : fit;
}

// A document rectangle placed for zooming: at -ptView, centred on an axis where it starts at
// 0 and is smaller than the screen.
BRect PlacedDocument(const Painter* painter, const BSize& size, const BSize& screen)
{
    BRect rect = CoodCalcUtil::GetScreenPos(painter->ptView, size);
    const BPoint centre = CoodCalcUtil::GetLTScreenCenter(Tqcontext, size, screen);
    if (rect.left == 0 && size.width < screen.width) {
        rect.left += centre.x;
        rect.right += centre.x;
    }
    if (rect.top == 0 && size.height < screen.height) {
        rect.top += centre.y;
        rect.bottom += centre.y;
    }
    return rect;
}

int32_t ScaleAbout(int32_t value, int32_t centre, double scale)
{
    return centre + static_cast<int32_t>(std::lround((value - centre) * scale));
}

}  // namespace

int32_t getPageZoomScale_Painter(Painter* painter, int mode)
{
    const int32_t reserve = (painter->viewFlags & kViewTextPlayer) != 0 ? kTextPlayerReserve : 0;
    const int32_t margin = Tqcontext.viewer.pageMargin;
    if (IsSheetType(painter) != 0) {
        painter->docWidth100 = std::max(painter->docWidth100, 1);
        painter->docHeight100 = std::max(painter->docHeight100, 1);
    } else {
        const BSize size = getPageZoomSize(painter, 100, painter->curPage);
        painter->docWidth100 = std::max(size.width, 1);
        painter->docHeight100 = std::max(size.height, 1);
    }
    const int32_t width = FitZoom(painter->getScreenWidth(), margin, reserve, painter->docWidth100);
    const int32_t height = FitZoom(painter->getScreenHeight(), margin, reserve, painter->docHeight100);
    int32_t zoom = mode == kFitWidth ? width : (mode == kFitHeight ? height : std::min(width, height));
    if (IsSheetType(painter) != 0) {
        zoom = std::max(zoom, kMinSheetZoom);
    }
    if (IsFixedMode(painter) != 0) {
        zoom = painter->minZoom;
    }
    return std::min(zoom, HighestZoom(painter));
}

void getMinMaxZoom_Painter(Painter* painter, int32_t* minimum, int32_t* maximum)
{
    *minimum = LowestZoom(painter);
    *maximum =
        !ReflowedToTheScreen(painter) && Tqcontext.viewer.extendedZoom != 0 ? kMaxExtendedZoom : HighestZoom(painter);
    Tqcontext.documentMinZoom = *minimum;
    Tqcontext.documentMaxZoom = *maximum;
}

void SetInitialZoom_Painter(Painter* painter)
{
    if (InWordOrSlideEditor(painter)) {
        return;
    }
    setDocSize_Painter(painter);
    if (IsSheetDocumentType(getDocType()) && IsFixedMode(painter) == 0) {
        painter->zoom = 100;
    } else if (IsSheetType(painter) == 0 && IsFixedMode(painter) == 0) {
        painter->zoom = static_cast<int16_t>(getPageZoomScale_Painter(painter, kFitPage));
        if (painter->filterMode == 16) {
            painter->zoomStep = 16;
        }
    }
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    if (Tqcontext.viewer.zoomStepCount > 0) {
        painter->zoomStep = static_cast<int16_t>((maximum - minimum) / Tqcontext.viewer.zoomStepCount + 1);
    }
}

int getZoomInfo_Painter(Painter* painter)
{
    const int32_t z = painter->zoom;
    int info = 0;
    if (z == getPageZoomScale_Painter(painter, kFitPage)) {
        info |= kZoomFitPage;
    }
    if (z == getPageZoomScale_Painter(painter, kFitWidth)) {
        info |= kZoomFitWidth;
    }
    if (z == getPageZoomScale_Painter(painter, kFitHeight)) {
        info |= kZoomFitHeight;
    }
    const int32_t low = LowestZoom(painter);
    const int32_t high = HighestZoom(painter);
    int32_t step = painter->zoomStep;
    if (IsFixedMode(painter) == 0 && Tqcontext.viewer.zoomStepCount == 0) {
        step = std::max(1, z * painter->zoomStep / 100);
    }
    if (low < z && z <= low + step) {
        info |= kZoomNearLowest;
    }
    if (high - step <= z && z < high) {
        info |= kZoomNearHighest;
    }
    if (z <= low) {
        info |= z >= high ? kZoomAtLowest | kZoomAtHighest : kZoomAtLowest;
    } else {
        info |= z >= high ? kZoomAtHighest : kZoomBetween;
    }
    return info;
}

int32_t ZoomKeyStep_Painter(const Painter* painter, int32_t zoom, bool in, int32_t minimum, int32_t maximum)
{
    const int32_t share = Tqcontext.viewer.zoomStepCount != 0 ? painter->zoomStep : zoom * painter->zoomStep / 100;
    const int32_t step = std::max(share, 1);
    return in ? std::min(zoom + step, maximum) : std::max(zoom - step, minimum);
}

int setZoom_Painter(Painter* painter, int32_t zoom, int keyMode)
{
    if (painter == nullptr || painter->doc == nullptr) {
        return -1;
    }
    // The word and slide editors zoom their own view, about the caret; the viewer's page
    // zoom would leave the editor drawing at the zoom it had.
    const int editor = IsEditorMode(painter);
    if (editor == kWordEditorMode || editor == kSlideEditorMode) {
        const auto entry = WordEditorEntry(&WordEditorCommands::setZoom_Painter_ZAD);
        return entry != nullptr ? entry(painter, static_cast<uint32_t>(std::max(zoom, 0)), keyMode) : 0;
    }
    painter->savedZoom = painter->zoom;
    int32_t result = zoom;
    if (IsFixedMode(painter) != 0) {
        result = zoom > painter->zoom ? std::min(zoom, kMaxReflowZoom) : std::max(zoom, painter->minZoom);
    } else {
        if (zoom > painter->zoom) {
            result = std::min(zoom, kMaxZoom);
        } else {
            const int32_t floor =
                getDocExt() == kStoredMessageExtension ? 100 : getPageZoomScale_Painter(painter, kFitPage);
            result = std::max(zoom, floor);
        }
        if (IsSheetType(painter) != 0) {
            result = std::max(result, kMinSheetZoom);
        }
        if (Tqcontext.viewer.extendedZoom != 0) {
            result = std::min(std::max(result, zoom), kMaxExtendedZoom);
        }
    }
    painter->zoom = static_cast<int16_t>(std::max(result, 1));
    CalcPtByCenterOrientedZoom_Painter(painter, painter->savedZoom, painter->zoom);
    updateViewRect_Painter(painter, 0, 0);
    if (IsFixedMode(painter) == 0 && getDocType() == 10 && painter->savedZoom > 0) {
        const double scale = static_cast<double>(painter->zoom) / painter->savedZoom;
        painter->sheetOffsetX = static_cast<int32_t>(painter->sheetOffsetX * scale);
        painter->sheetOffsetY = static_cast<int32_t>(painter->sheetOffsetY * scale);
    }
    return 1;
}

int setPageZoom_Painter(Painter* painter, int mode)
{
    if (painter == nullptr || painter->doc == nullptr) {
        return -1;
    }
    return setZoom_Painter(painter, getPageZoomScale_Painter(painter, mode), 0);
}

BPoint getViewerZoomCenter(const Painter* painter)
{
    if (IsFixedMode(painter) != 0) {
        return {0, 0};
    }
    if (painter->zoomCenterX != -1 && painter->zoomCenterY != -1) {
        return {painter->zoomCenterX, painter->zoomCenterY};
    }
    const BSize screen = RotatedScreenSize(painter);
    return {screen.width / 2, screen.height / 2};
}

void CalcPtByCenterOrientedZoom_Painter(Painter* painter, int32_t oldZoom, int32_t newZoom)
{
    if (oldZoom <= 0 || newZoom <= 0) {
        return;
    }
    const BSize screen = RotatedScreenSize(painter);
    const BSize before = getPageZoomSize(painter, oldZoom, painter->curPage);
    const BSize after = getPageZoomSize(painter, newZoom, painter->curPage);
    const BRect placed = PlacedDocument(painter, before, screen);
    const BPoint centre = getViewerZoomCenter(painter);
    const double sx = static_cast<double>(after.width) / std::max(before.width, 1);
    const double sy = static_cast<double>(after.height) / std::max(before.height, 1);
    const BRect scaled(ScaleAbout(placed.left, centre.x, sx), ScaleAbout(placed.top, centre.y, sy),
                       ScaleAbout(placed.right, centre.x, sx), ScaleAbout(placed.bottom, centre.y, sy));
    painter->ptView = CoodCalcUtil::GetPtView(scaled);
    if (IsFixedMode(painter) != 0) {
        painter->ptView.x = 0;
    }
    if (oldZoom != Tqcontext.documentMinZoom && newZoom != Tqcontext.documentMinZoom) {
        return;
    }
    // From or to the lowest zoom a page that did not fill the screen stays centred.
    const int32_t visibleWidth = std::min(before.width - painter->ptView.x, screen.width);
    const int32_t visibleHeight = std::min(before.height - painter->ptView.y, screen.height);
    if (visibleWidth < screen.width) {
        painter->ptView.x =
            std::max(0, static_cast<int32_t>(int64_t{visibleWidth} * newZoom / oldZoom) - screen.width) / 2;
    }
    if (visibleHeight < screen.height) {
        painter->ptView.y =
            std::max(0, static_cast<int32_t>(int64_t{visibleHeight} * newZoom / oldZoom) - screen.height) / 2;
    }
}

int setRotate_Painter(Painter* painter, int angle, int relative)
{
    if (painter == nullptr || painter->doc == nullptr || angle % 90 != 0) {
        return 0;
    }
    const bool atFitPage = IsFixedMode(painter) == 0 && painter->zoom == getPageZoomScale_Painter(painter, kFitPage);
    int32_t rotation = relative != 0 ? painter->rotation + angle : angle;
    rotation = ((rotation % 360) + 360) % 360;
    painter->rotation = rotation;
    const BSize screen = RotatedScreenSize(painter);
    if (painter->layout != nullptr) {
        painter->layout->screenRect = BRect(0, 0, screen.width, screen.height);
    }
    painter->zoomCenterX = painter->zoomCenterY = -1;
    const int32_t fit = getPageZoomScale_Painter(painter, kFitPage);
    if (atFitPage || painter->zoom < fit) {
        painter->zoom = static_cast<int16_t>(fit);
    }
    updateViewRect_Painter(painter, 0, 0);
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    return 1;
}

int32_t Painter::getValidZoomAfterScreenSizeChange(int32_t zoomBefore, int keepMin, int adjust)
{
    if (IsFixedMode(this) == 0 && !IsSheetDocumentType(getDocType()) && adjust != 0) {
        int32_t candidate = zoom;
        if (IsLandScape()) {
            zoomBeforeLandscape = zoomBefore;
        } else if (zoomBeforeLandscape != 0) {
            candidate = std::exchange(zoomBeforeLandscape, 0);
        }
        const BSize size = getPageZoomSize(this, 100, curPage);
        if (size.height > size.width) {
            const int32_t fitWidth = getPageZoomScale_Painter(this, kFitWidth);
            return candidate <= fitWidth ? fitWidth : candidate;
        }
        return candidate;
    }
    const int32_t minimum = LowestZoom(this);
    if (zoom <= minimum || (adjust != 0 && keepMin != 0)) {
        return minimum;
    }
    return zoom;
}
