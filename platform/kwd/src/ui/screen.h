#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/surface.h"
#include "kwd/graphics/canvas.h"
#include "kwd/ui/control.h"
#include "runtime/event_loop.h"

namespace Kwd::Ui::Controls {
class Frame;
class Form;
}  // namespace Kwd::Ui::Controls

namespace Kwd::Ui::Internal {

class Keypad;

// The phone's screen and fingers: what the frame shows, the controls shown over it (popups,
// menus, message boxes: the top one takes the input), the overlay keypad, the focus and the
// finger's capture. It lives on the UI thread; hosts reach it by posting to that thread.
class Screen {
public:
    static Screen& Get();

    // The frame comes and goes with the application.
    void Attach(Controls::Frame* frame, Kwd::Internal::EventLoop* loop);
    void Detach(Controls::Frame* frame);
    Controls::Frame* Frame() const { return frame_; }
    Controls::Form* CurrentForm() const;
    Kwd::Internal::EventLoop* Loop() const { return loop_; }

    OrientationStatus Status() const;
    OrientationStatus DeviceStatus() const { return deviceStatus_; }
    Graphics::Dimension Size() const;
    // The frame takes the screen's size, as the current form is turned now.
    void FitFrame();

    // Drawing: a redraw of everything, once, after the current event.
    void RequestRedraw();
    void Render();
    const std::shared_ptr<Graphics::Surface>& Surface();
    // While a control's OnDraw runs, the canvas area GetCanvasN hands out.
    void PaintTree(Control& control, const Graphics::Rectangle& clip);
    static Graphics::Rectangle VisibleScreenRect(const Control& control);

    // Controls drawn over the form, in the order shown; the last takes the input.
    void PushOverlay(Control& control);
    void RemoveOverlay(Control& control);
    bool IsOverlay(const Control& control) const;
    Control* TopOverlay() const;

    // Input, as the touch panel and keys give it. `at` is the clock's ticks when the panel
    // sensed the touch: a double press is told by when the fingers came, not by when a busy
    // UI thread got to them.
    void Touch(TouchStatus status, const Graphics::Point& screenPoint, long long at);
    void Key(KeyCode key, KeyState state);
    void Type(const Base::String& text);
    void Compose(const Base::String& text);
    void Turn(OrientationStatus status);
    void SetFocus(Control* control);
    Control* Focused() const { return focused_; }
    Graphics::Point FingerPosition() const { return finger_; }
    bool FingerDown() const { return pressed_ != nullptr; }
    // A second finger (id 1) on the control the first one pressed, when that control takes
    // several points; ignored otherwise, and when the first is not down.
    void SecondTouch(TouchStatus status, const Graphics::Point& screenPoint);
    bool SecondFingerDown() const { return secondDown_; }
    Graphics::Point SecondFingerPosition() const { return second_; }

    Keypad& OverlayKeypad();

    // A control is going away: forget every reference to it.
    void Forget(const Control& control);

private:
    Screen();
    void StartLongPress();
    void CancelLongPress();
    Control* InputRoot() const;
    // A key the open keypad takes before any control: true when it did.
    bool KeypadTakes(KeyCode key, KeyState state);

    Controls::Frame* frame_ = nullptr;
    Kwd::Internal::EventLoop* loop_ = nullptr;
    OrientationStatus deviceStatus_ = ORIENTATION_STATUS_PORTRAIT;
    std::shared_ptr<Graphics::Surface> surface_;
    bool redrawPending_ = false;
    std::vector<Control*> overlays_;
    Control* focused_ = nullptr;
    // The finger: the control it pressed (which keeps it until release), where it started,
    // where it is, and whether it turned into a drag of a scrolling control.
    Control* pressed_ = nullptr;
    Graphics::Point start_;
    Graphics::Point finger_;
    bool dragging_ = false;
    bool longPressed_ = false;
    // The second finger: down, where it started and where it is.
    bool secondDown_ = false;
    Graphics::Point secondStart_;
    Graphics::Point second_;
    std::uint64_t longPressTimer_ = 0;
    static constexpr long long kNoRelease = -1000000;  // long before any press
    long long lastRelease_ = kNoRelease;
    Graphics::Point lastReleasePoint_;
    std::unique_ptr<Keypad> keypad_;
};

}  // namespace Kwd::Ui::Internal
