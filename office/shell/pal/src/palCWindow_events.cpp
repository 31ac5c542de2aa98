// A window's events: the registered handler first, then, when it answers "run the default",
// the window's own operation for the event.
#include "pal/palCEventManager.h"
#include "pal/palCWindow.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

bool IsInput(uint32_t type)
{
    switch (type) {
        case kKeyDown:
        case kKeyUp:
        case kPenDown:
        case kPenUp:
        case kDoubleTap:
        case kLongPress:
        case kClick: return true;
        default: return type >= kSecondDown && type <= kWheel;
    }
}

}  // namespace

tqResult palCWindow::EventHandler(PAL_WINDOW_EVENT* event, unsigned char paintNow)
{
    if (event == nullptr) {
        return kBadArgument;
    }
    if (event->type == kPaint) {
        return PaintEventHandler(event, paintNow);
    }
    // A window made but not yet counted by anyone must not go when the guard lets go.
    common_IObjectGuard guard(refs_ > 0 ? this : nullptr);
    if (IsInput(event->type)) {
        unsigned char enabled = 0;
        IsWindowEnabled(&enabled);
        if (enabled == 0 || (eventManager_ != nullptr && eventManager_->CheckEvent(event))) {
            return kNotHandled;
        }
    }
    const tqResult answer = handler_ != nullptr ? handler_(event, userData_) : kNotHandled;
    return RunsDefault(answer) ? RunDefault(event, answer) : answer;
}

tqResult palCWindow::RunDefault(PAL_WINDOW_EVENT* event, tqResult handlerAnswer)
{
    const int x = PointX(event->param2);
    const int y = PointY(event->param2);
    switch (event->type) {
        case kWindowCreated: return OnCreate();
        case kWindowDestroyed: return OnDestroy();
        case kFocus: return OnFocus();
        case kDefocus: return OnDefocus();
        case kSize: {
            tq_tagSIZE size{static_cast<int32_t>(event->param2 & 0xFFFFu), static_cast<int32_t>(event->param2 >> 16)};
            return OnSize(&size);
        }
        case kScrolling: return OnScrolling(event->param1, event->param2);
        case kKeyDown: return OnKeyDown(event->param1, event->param2);
        case kKeyUp: return OnKeyUp(event->param1, event->param2);
        case kPenDown: return OnLButtonDown(x, y, event->param1);
        case kPenUp: return OnLButtonUp(x, y, event->param1);
        case kDoubleTap: return OnLButtonDBClick(x, y);
        case kLongPress: return OnLButtonLong(x, y);
        case kSecondDown: return OnRButtonDown(x, y);
        case kSecondUp: return OnRButtonUp(x, y);
        case kSecondDouble: return OnRButtonDBClick(x, y);
        case kSecondLong: return OnRButtonLong(x, y);
        case kPointerMove: {
            const tqResult result = OnMouseMove(x, y);
            if (type_ != kWindowPlain && type_ != kWindowScrollBar) {
                event->param1 = 1;
            }
            return result;
        }
        case kWheel: return OnMouseWheel(event->param1, event->param2);
        case kVirtualMouseBound: return OnVirtualMouseBoundMove(event->param1, event->param2);
        case kClick: return OnLButtonClick(x, y, event->param1);
        case kKeypadCompose:
        case kKeypadReplace:
        case kKeypadCommit: return OnKeypadEvent(event->type, event->param1, event->param2);
        default: return handlerAnswer;
    }
}

// Scroll bars come with a style that asks for them.
tqResult palCWindow::OnCreate() { return kOk; }
tqResult palCWindow::OnDestroy() { return kOk; }
tqResult palCWindow::OnKeyDown(unsigned long, unsigned long) { return kKeyUsed; }
tqResult palCWindow::OnKeyUp(unsigned long, unsigned long) { return kOk; }
tqResult palCWindow::OnFocus() { return kOk; }
tqResult palCWindow::OnDefocus() { return kOk; }
tqResult palCWindow::OnKeypadEvent(uint32_t, uint32_t, uint32_t) { return kNotHandled; }
tqResult palCWindow::OnPreEditDone() { return kOk; }
tqResult palCWindow::OnSize(tq_tagSIZE*) { return kOk; }
tqResult palCWindow::OnShowWindow(unsigned char) { return kOk; }
tqResult palCWindow::OnLButtonDown(int, int, unsigned long) { return kNotImplemented; }
tqResult palCWindow::OnLButtonUp(int, int, unsigned long) { return kNotImplemented; }
tqResult palCWindow::OnLButtonClick(int, int, unsigned long) { return kNotImplemented; }
tqResult palCWindow::OnLButtonDBClick(int, int) { return kNotImplemented; }
tqResult palCWindow::OnLButtonLong(int, int) { return kNotImplemented; }
tqResult palCWindow::OnRButtonDown(int, int) { return kNotImplemented; }
tqResult palCWindow::OnRButtonUp(int, int) { return kNotImplemented; }
tqResult palCWindow::OnRButtonDBClick(int, int) { return kNotImplemented; }
tqResult palCWindow::OnRButtonLong(int, int) { return kNotImplemented; }
tqResult palCWindow::OnMouseMove(int, int) { return kNotImplemented; }
tqResult palCWindow::OnMouseWheel(unsigned long, unsigned long) { return kNotImplemented; }
tqResult palCWindow::OnVirtualMouseBoundMove(unsigned long, unsigned long) { return kNotImplemented; }

tqResult palCWindow::MouseOut()
{
    if ((style_ & kStyleClickSynthesis) != 0 && eventManager_ != nullptr) {
        eventManager_->MouseOut();
    }
    return kOk;
}
