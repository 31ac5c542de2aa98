// The applet's focus dimming (every window dimmed but the one shown) and the active policy
// of combo and edit boxes, both switched by the shell's profile services.
#include "framework/palCShell.h"
#include "pal/palCApplet.h"
#include "pal/palCWindow.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

constexpr int kActivePolicyService = 5;
constexpr int kFocusDimmingService = 6;

bool ServiceOn(int service)
{
    palCShell* shell = palCShell::Instance();
    return shell != nullptr && shell->GetProfileServiceInfo(service) != 0;
}

}  // namespace

tqResult palCApplet::SetFocusDimmingMode(uint8_t mode, palCWindow* window)
{
    if (window == nullptr || !ServiceOn(kFocusDimmingService)) {
        return kFailed;
    }
    dimmingMode_ = mode;
    Retain(dimming_, window);
    // Mode 0 ends the dimming and lets the window be dimmed again; any other shows it
    // undimmed over the dimmed rest.
    window->SetDimmingStyle(mode == kEndDimming ? 1 : 0);
    if (root_ != nullptr) {
        root_->InvalidateRect(nullptr, 0);
    }
    return kOk;
}

tqResult palCApplet::ISetFocusDimmingMode(uint8_t mode, common_IUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || object->QueryInterface(kWindowInterfaceId, &found) != kOk || found == nullptr) {
        return kFailed;
    }
    return SetFocusDimmingMode(mode, static_cast<palCWindow*>(static_cast<efIWindow*>(found)));
}

tqResult palCApplet::IRefreshDimmingMode()
{
    return dimming_ != nullptr && ServiceOn(kFocusDimmingService) ? kOk : kFailed;
}

bool palCApplet::IsDimmed() const
{
    return dimming_ != nullptr && dimmingMode_ != kEndDimming && ServiceOn(kFocusDimmingService);
}

void palCApplet::CheckActivePolicyMode(palCWindow* window)
{
    if (window == nullptr || !ServiceOn(kActivePolicyService)) {
        return;
    }
    const EPAL_WindowType type = window->WindowType();
    if (type != kWindowCombo && type != kWindowEdit) {
        return;
    }
    window->SetActivePolicy();
    if (window == penDown_) {
        activePolicy_ = window;
    }
}
