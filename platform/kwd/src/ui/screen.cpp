#include "screen.h"

#include <algorithm>
#include <cstdlib>

#include "keypad.h"
#include "kwd/host/clock.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/frame.h"
#include "metrics.h"

namespace Kwd::Ui::Internal {

using Graphics::Point;
using Graphics::Rectangle;

namespace {

Point Local(const Control& control, const Point& screenPoint)
{
    Rectangle bounds = control.ScreenBounds();
    return Point(screenPoint.x - bounds.x, screenPoint.y - bounds.y);
}

bool IsLandscape(OrientationStatus status)
{
    return status == ORIENTATION_STATUS_LANDSCAPE || status == ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

// Tells a control of a finger sensed at `at`, built-in reaction first, then its listeners; true
// when the control is still there afterwards.
bool Tell(Control& control, TouchStatus status, const Point& screenPoint, const Point& screenStart, long long at,
          unsigned long finger = 0)
{
    auto alive = control.AliveToken();
    Point local = Local(control, screenPoint), start = Local(control, screenStart);
    control.HandleTouch(status, local, start);
    if (alive.expired()) {
        return false;
    }
    control.DeliverTouch(status, local, TouchEventInfo(finger, start, local, status, at));
    return !alive.expired();
}

}  // namespace

Screen& Screen::Get()
{
    static Screen screen;
    return screen;
}

Screen::Screen() : keypad_(std::make_unique<Keypad>()) {}

void Screen::Attach(Controls::Frame* frame, Kwd::Internal::EventLoop* loop)
{
    frame_ = frame;
    loop_ = loop;
    deviceStatus_ = ORIENTATION_STATUS_PORTRAIT;
    RequestRedraw();
}

void Screen::Detach(Controls::Frame* frame)
{
    if (frame_ == frame) {
        frame_ = nullptr;
        overlays_.clear();
        focused_ = pressed_ = nullptr;
        CancelLongPress();
        // The next app's first tap is no second one of this app's last.
        lastRelease_ = kNoRelease;
    }
}

Controls::Form* Screen::CurrentForm() const { return frame_ ? frame_->GetCurrentForm() : nullptr; }

OrientationStatus Screen::Status() const
{
    Controls::Form* form = CurrentForm();
    return form ? form->GetOrientationStatus() : ORIENTATION_STATUS_PORTRAIT;
}

Graphics::Dimension Screen::Size() const
{
    return IsLandscape(Status()) ? Graphics::Dimension(Metrics::kScreenLong, Metrics::kScreenShort)
                                 : Graphics::Dimension(Metrics::kScreenShort, Metrics::kScreenLong);
}

void Screen::FitFrame()
{
    if (frame_ != nullptr) {
        const Graphics::Dimension size = Size();
        frame_->SetBounds(0, 0, size.width, size.height);
    }
}

Keypad& Screen::OverlayKeypad() { return *keypad_; }

void Screen::RequestRedraw()
{
    if (redrawPending_ || !loop_) {
        return;
    }
    redrawPending_ = true;
    loop_->Post([this] {
        redrawPending_ = false;
        if (frame_) {
            Render();
        }
    });
}

const std::shared_ptr<Graphics::Surface>& Screen::Surface()
{
    Graphics::Dimension size = Size();
    if (!surface_ || surface_->Width() != size.width || surface_->Height() != size.height) {
        surface_ = std::make_shared<Graphics::Surface>(size.width, size.height);
    }
    return surface_;
}

Rectangle Screen::VisibleScreenRect(const Control& control)
{
    Rectangle visible = control.ScreenBounds();
    const Control* child = &control;
    for (const Container* parent = control.GetParent(); parent; child = parent, parent = parent->GetParent()) {
        Rectangle outer = parent->ScreenBounds();
        Rectangle area = child->IsPlacedOverParent() ? Rectangle(0, 0, outer.width, outer.height) : parent->ChildArea();
        visible = visible.GetIntersection(Rectangle(outer.x + area.x, outer.y + area.y, area.width, area.height));
    }
    return visible;
}

void Screen::PaintTree(Control& control, const Rectangle& clip)
{
    if (!control.GetShowState()) {
        return;
    }
    Rectangle bounds = control.ScreenBounds();
    Rectangle visible = bounds.GetIntersection(clip);
    if (visible.IsEmpty()) {
        return;
    }
    auto alive = control.AliveToken();
    {
        Graphics::Canvas canvas;
        canvas.ConstructOn(Surface(), bounds);
        canvas.SetClipBounds(Rectangle(visible.x - bounds.x, visible.y - bounds.y, visible.width, visible.height));
        control.Paint(canvas);
    }
    control.OnDraw();
    if (alive.expired()) {
        return;
    }
    if (auto* container = dynamic_cast<Container*>(&control)) {
        Rectangle area = container->ChildArea();
        Rectangle childClip =
            visible.GetIntersection(Rectangle(bounds.x + area.x, bounds.y + area.y, area.width, area.height));
        // A child's OnDraw may delete a sibling or this container: each is checked before it
        // is painted.
        std::vector<std::pair<Control*, std::weak_ptr<int>>> children;
        for (Control* child : container->Children()) {
            children.emplace_back(child, child->AliveToken());
        }
        for (auto& [child, childAlive] : children) {
            if (alive.expired()) {
                return;
            }
            if (!childAlive.expired()) {
                PaintTree(*child, childClip);
            }
        }
    }
}

void Screen::Render()
{
    Graphics::Canvas canvas;
    canvas.ConstructOn(Surface(), Rectangle(0, 0, Size().width, Size().height));
    canvas.FillRectangle(Graphics::Color(0, 0, 0), canvas.GetBounds());
    Rectangle whole = canvas.GetBounds();
    if (Controls::Form* form = CurrentForm()) {
        PaintTree(*form, whole);
    }
    // A popup stands over the keypad, which waits below it until the popup goes.
    if (keypad_->IsOpen()) {
        keypad_->Paint(canvas);
    }
    std::vector<Control*> overlays = overlays_;
    for (Control* overlay : overlays) {
        if (std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end()) {
            PaintTree(*overlay, whole);
        }
    }
    cairo_surface_flush(Surface()->cairo);
}

void Screen::PushOverlay(Control& control)
{
    RemoveOverlay(control);
    overlays_.push_back(&control);
    RequestRedraw();
}

void Screen::RemoveOverlay(Control& control)
{
    auto it = std::find(overlays_.begin(), overlays_.end(), &control);
    if (it != overlays_.end()) {
        overlays_.erase(it);
        RequestRedraw();
    }
}

bool Screen::IsOverlay(const Control& control) const
{
    return std::find(overlays_.begin(), overlays_.end(), &control) != overlays_.end();
}

Control* Screen::TopOverlay() const { return overlays_.empty() ? nullptr : overlays_.back(); }

Control* Screen::InputRoot() const
{
    if (Control* top = TopOverlay()) {
        return top;
    }
    return CurrentForm();
}

void Screen::SetFocus(Control* control)
{
    if (focused_ == control) {
        return;
    }
    Control* previous = focused_;
    focused_ = control;
    if (previous) {
        previous->DeliverFocus(false);
    }
    if (focused_ && focused_ == control) {
        control->DeliverFocus(true);
    }
    RequestRedraw();
}

void Screen::StartLongPress()
{
    CancelLongPress();
    if (!loop_) {
        return;
    }
    longPressTimer_ = loop_->AddTimer(Host::Clock::Ticks() + Metrics::kLongPressMs, [this] {
        longPressTimer_ = 0;
        if (pressed_ && !dragging_) {
            longPressed_ = true;
            Control* target = pressed_;
            if (!Tell(*target, TOUCH_LONG_PRESSED, finger_, start_, Host::Clock::Ticks()) && pressed_ == target) {
                pressed_ = nullptr;
            }
        }
    });
}

void Screen::CancelLongPress()
{
    if (longPressTimer_ && loop_) {
        loop_->CancelTimer(longPressTimer_);
    }
    longPressTimer_ = 0;
}

void Screen::Touch(TouchStatus status, const Point& screenPoint, long long at)
{
    finger_ = screenPoint;
    switch (status) {
        case TOUCH_PRESSED: {
            if (keypad_->IsOpen() && overlays_.empty() && keypad_->Area().Contains(screenPoint)) {
                keypad_->Tap(screenPoint);
                return;
            }
            Control* root = InputRoot();
            if (!root) {
                return;
            }
            Control* target = root->HitTest(screenPoint);
            pressed_ = target ? target : root;
            start_ = screenPoint;
            dragging_ = longPressed_ = false;
            bool twice = at - lastRelease_ <= Metrics::kDoublePressMs &&
                         std::abs(lastReleasePoint_.x - screenPoint.x) <= Metrics::kDragThreshold &&
                         std::abs(lastReleasePoint_.y - screenPoint.y) <= Metrics::kDragThreshold;
            StartLongPress();
            Control* pressed = pressed_;
            if (!Tell(*pressed, TOUCH_PRESSED, screenPoint, start_, at)) {
                pressed_ = pressed_ == pressed ? nullptr : pressed_;
                return;
            }
            if (twice && pressed_ == pressed) {
                Tell(*pressed, TOUCH_DOUBLE_PRESSED, screenPoint, start_, at);
            }
            return;
        }
        case TOUCH_MOVED: {
            if (!pressed_) {
                return;
            }
            if (!dragging_ && (std::abs(screenPoint.x - start_.x) > Metrics::kDragThreshold ||
                               std::abs(screenPoint.y - start_.y) > Metrics::kDragThreshold)) {
                dragging_ = true;
                CancelLongPress();
                // The nearest control that scrolls takes the drag from the one pressed.
                Control* scroller = pressed_;
                while (scroller && !scroller->TakesDrag()) {
                    scroller = scroller->GetParent();
                }
                if (scroller && scroller != pressed_) {
                    Control* previous = pressed_;
                    pressed_ = scroller;
                    Tell(*previous, TOUCH_CANCELED, screenPoint, start_, at);
                    if (pressed_ != scroller) {
                        return;
                    }
                    Tell(*scroller, TOUCH_PRESSED, start_, start_, at);
                    if (pressed_ != scroller) {
                        return;
                    }
                }
            }
            Control* target = pressed_;
            if (!Tell(*target, TOUCH_MOVED, screenPoint, start_, at) && pressed_ == target) {
                pressed_ = nullptr;
            }
            return;
        }
        case TOUCH_RELEASED: {
            CancelLongPress();
            Control* target = pressed_;
            pressed_ = nullptr;
            lastRelease_ = at;
            lastReleasePoint_ = screenPoint;
            const bool second = secondDown_;
            if (target && Tell(*target, TOUCH_RELEASED, screenPoint, start_, at) && second && secondDown_) {
                // A second finger left alone is no touch of any control: lifted with the first,
                // so that the control does not keep it down for good.
                secondDown_ = false;
                Tell(*target, TOUCH_RELEASED, second_, secondStart_, at, 1);
            }
            secondDown_ = false;
            return;
        }
        default: return;
    }
}

void Screen::SecondTouch(TouchStatus status, const Point& screenPoint)
{
    Control* target = pressed_;
    if (!target || !target->IsMultipointTouchEnabled()) {
        return;
    }
    if (status == TOUCH_PRESSED && !secondDown_) {
        CancelLongPress();
        secondDown_ = true;
        secondStart_ = screenPoint;
    } else if (!secondDown_ || (status != TOUCH_MOVED && status != TOUCH_RELEASED)) {
        return;
    }
    second_ = screenPoint;
    if (status == TOUCH_RELEASED) {
        secondDown_ = false;
    }
    Tell(*target, status, screenPoint, secondStart_, Host::Clock::Ticks(), 1);
}

// While the keypad edits a control with nothing over it, the back key closes it, and the
// backspace and enter keys act as the keypad's own delete and action keys do, in the control
// the keypad types into: the controls and the form see none of them.
bool Screen::KeypadTakes(KeyCode key, KeyState state)
{
    if (!keypad_->IsOpen() || !overlays_.empty() || (key != KEY_BACK && key != KEY_BACKSPACE && key != KEY_ENTER)) {
        return false;
    }
    if (key == KEY_BACK && state == KEY_RELEASED) {
        keypad_->Close();
    } else if (key == KEY_BACKSPACE && state == KEY_PRESSED) {
        keypad_->Target()->DeleteBackward();
    } else if (key == KEY_ENTER && state == KEY_PRESSED) {
        keypad_->Target()->KeypadActionPressed();
    }
    return true;
}

void Screen::Key(KeyCode key, KeyState state)
{
    if (KeypadTakes(key, state)) {
        return;
    }
    Control* target = TopOverlay();
    if (!target) {
        target = focused_ ? focused_ : CurrentForm();
    }
    // The key climbs from the focused control until one uses it.
    while (target) {
        auto alive = target->AliveToken();
        target->DeliverKey(key, state);
        if (alive.expired()) {
            return;
        }
        if (target->HandleKey(key, state) || IsOverlay(*target)) {
            return;
        }
        target = target->GetParent();
    }
}

void Screen::Type(const Base::String& text)
{
    if (TextTarget* target = keypad_->Target()) {
        target->InsertText(text);
    }
}

void Screen::Compose(const Base::String& text)
{
    if (TextTarget* target = keypad_->Target()) {
        target->ComposeText(text);
    }
}

void Screen::Turn(OrientationStatus status)
{
    if (status < ORIENTATION_STATUS_PORTRAIT || status > ORIENTATION_STATUS_LANDSCAPE_REVERSE) {
        return;
    }
    deviceStatus_ = status;
    if (Controls::Form* form = CurrentForm()) {
        form->FollowDevice(status);
    }
    RequestRedraw();
}

void Screen::Forget(const Control& control)
{
    auto it = std::find(overlays_.begin(), overlays_.end(), &control);
    if (it != overlays_.end()) {
        overlays_.erase(it);
        RequestRedraw();
    }
    if (focused_ == &control) {
        focused_ = nullptr;
    }
    if (pressed_ == &control) {
        pressed_ = nullptr;
        secondDown_ = false;
        CancelLongPress();
    }
    keypad_->Forget(control);
}

}  // namespace Kwd::Ui::Internal
