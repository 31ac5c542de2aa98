// Zoom requests (12 to 20 and 29): a zoom step, single or continuous, becomes action-scale
// events that the action runner carries out; the fitting and region requests one scale
// event.
#include <algorithm>
#include <iterator>

#include "builder_support.h"
#include "engine/action_helper.h"
#include "rt/engine_hooks.h"

using namespace engine_builders;

namespace {

constexpr int16_t kNoFitMode = -1;
enum : uint16_t { kZoomKindFit = 1, kZoomKindPercent = 2 };  // 0: neither
enum : uint16_t { kActionStep = 1, kActionEnd = 2 };

// The point moved into the device screen as the rotation turns it (the Painter's
// GetValidRotatePoint), kept as the Painter's zoom centre: the zoom that follows scales about it.
void SetZoomCentre(FennikViewState& zoom, const FennikScaleRequest& scale)
{
    zoom.centreX = -1;
    zoom.centreY = -1;
    if (scale.pointGiven != 0) {
        int width = CallEngineHook(gFennikEngineHooks.screenWidth, 0);
        int height = CallEngineHook(gFennikEngineHooks.screenHeight, 0);
        if (zoom.rotation == 90 || zoom.rotation == 270) {
            std::swap(width, height);
        }
        zoom.centreX = std::clamp(static_cast<int32_t>(scale.pointX), 0, std::max(width - 1, 0));
        zoom.centreY = std::clamp(static_cast<int32_t>(scale.pointY), 0, std::max(height - 1, 0));
    }
    if (gFennikBuilderHooks.setZoomCentre != nullptr) {
        gFennikBuilderHooks.setZoomCentre(zoom.centreX, zoom.centreY);
    }
}

int QueueActionScale(const FennikRequest* request, FennikResultCallback callback, uint16_t state, uint16_t zoom)
{
    auto event = MakeEvent<FennikActionScaleEvent>(kEventActionScale, request, callback);
    event.state = state;
    event.zoom = zoom;
    return Queue(event);
}

int ActionScale(const FennikScaleRequest& scale, FennikResultCallback callback)
{
    const auto* request = reinterpret_cast<const FennikRequest*>(&scale);
    FennikViewState& zoom = ViewState();
    const bool zoomTo = scale.requestCode == 14;
    if (scale.keyState == kKeyActionStart || scale.clamp != 0) {
        uint16_t state = scale.keyState;
        uint16_t percent = 0;
        if (zoomTo) {
            if (scale.clamp != 0) {
                gActionHelper.targetZoom = std::clamp<int32_t>(scale.zoomPercent, zoom.minimumZoom, zoom.maximumZoom);
                state = kActionStep;
            } else {
                percent = scale.zoomPercent;
            }
            SetZoomCentre(zoom, scale);
        }
        gActionHelper.currentAction = scale.requestCode;
        return QueueActionScale(request, callback, state, percent);
    }
    if (scale.keyState == kKeyActionEnd) {
        TqClearActionEvent(kEventActionScale);
        return QueueActionScale(request, callback, kActionEnd, 0);
    }
    uint16_t percent = 0;
    const int editor = EditorMode();
    if (editor == 1 || editor == 3) {
        percent = zoomTo ? scale.zoomPercent : 0;
    } else {
        if (zoomTo) {
            percent = scale.zoomPercent;
            SetZoomCentre(zoom, scale);
        }
        gActionHelper.Clear();
    }
    const int first = QueueActionScale(request, callback, kActionStep, percent);
    const int second = QueueActionScale(request, callback, kActionEnd, percent);
    return first == kGuiHandled && second == kGuiHandled ? kGuiHandled : kGuiNothingQueued;
}

}  // namespace

extern "C" int setGUIScaleEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (IsViewerIdleMode() == 0 || CallEngineHook(gFennikBuilderHooks.textPlayerOn, 0) != 0 || ThumbnailListShown()) {
        return kGuiBusy;
    }
    const auto& scale = As<FennikScaleRequest>(request);
    ViewState().rememberedZoom = 0;
    if (IsUsableAction(scale.requestCode, scale.keyState) != 0) {
        return ActionScale(scale, callback);
    }
    auto event = MakeEvent<FennikScaleEvent>(kEventScale, request, callback);
    event.fitMode = kNoFitMode;
    // Zoom in, out and to a percent (12 to 14) always qualify as actions and never get here.
    switch (scale.requestCode) {
        case 15: std::copy(std::begin(scale.region), std::end(scale.region), std::begin(event.region)); break;
        case 16:
        case 17:
        case 19:
            event.fitMode = static_cast<int16_t>(scale.requestCode == 16 ? 1 : (scale.requestCode == 17 ? 2 : 0));
            event.zoomKind = kZoomKindFit;
            break;
        case 18:
            event.zoomPercent = 100;
            event.zoomKind = kZoomKindPercent;
            break;
        default: break;
    }
    return Queue(event);
}
