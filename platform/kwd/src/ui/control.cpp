#include "kwd/ui/control.h"

#include <algorithm>

#include "kwd/base/collection/array_list.h"
#include "listeners.h"
#include "screen.h"

namespace Kwd::Ui {

using Graphics::Point;
using Graphics::Rectangle;

using Internal::AddOnce;
using Internal::Notify;
using Internal::RemoveFrom;

Control::Control() = default;

Control::~Control()
{
    alive_.reset();
    Internal::Screen::Get().Forget(*this);
}

result Control::ConstructControl(const Rectangle& rect)
{
    if (rect.width < 0 || rect.height < 0) {
        return E_INVALID_ARG;
    }
    bounds_ = rect;
    return E_SUCCESS;
}

result Control::SetBounds(const Rectangle& rect) { return SetBounds(rect.x, rect.y, rect.width, rect.height); }

result Control::SetBounds(int x, int y, int width, int height)
{
    if (width < 0 || height < 0) {
        return E_INVALID_ARG;
    }
    bounds_.SetBounds(x, y, width, height);
    Invalidate(false);
    return E_SUCCESS;
}

void Control::GetBounds(int& x, int& y, int& width, int& height) const
{
    x = bounds_.x, y = bounds_.y, width = bounds_.width, height = bounds_.height;
}

result Control::SetPosition(int x, int y) { return SetBounds(x, y, bounds_.width, bounds_.height); }

result Control::SetSize(int width, int height) { return SetBounds(bounds_.x, bounds_.y, width, height); }

result Control::SetShowState(bool show)
{
    shown_ = show;
    Invalidate(false);
    return E_SUCCESS;
}

bool Control::IsVisible() const
{
    const Control* c = this;
    for (; c->parent_; c = c->parent_) {
        if (!c->shown_) {
            return false;
        }
    }
    auto& screen = Internal::Screen::Get();
    return c->shown_ && (c == reinterpret_cast<const Control*>(screen.Frame()) || screen.IsOverlay(*c));
}

result Control::SetEnabled(bool enable)
{
    enabled_ = enable;
    Invalidate(false);
    return E_SUCCESS;
}

result Control::SetFocusable(bool focusable)
{
    focusable_ = focusable;
    return E_SUCCESS;
}

result Control::SetFocus()
{
    if (!focusable_ || !enabled_) {
        return E_INVALID_OPERATION;
    }
    Internal::Screen::Get().SetFocus(this);
    return E_SUCCESS;
}

bool Control::HasFocus() const { return Internal::Screen::Get().Focused() == this; }

result Control::Draw()
{
    Internal::Screen::Get().RequestRedraw();
    return E_SUCCESS;
}

result Control::Show()
{
    Internal::Screen::Get().RequestRedraw();
    return E_SUCCESS;
}

void Control::RequestRedraw(bool) const { Internal::Screen::Get().RequestRedraw(); }

void Control::Invalidate(bool) { Internal::Screen::Get().RequestRedraw(); }

Graphics::Canvas* Control::GetCanvasN() const { return GetCanvasN(Rectangle(0, 0, bounds_.width, bounds_.height)); }

Graphics::Canvas* Control::GetCanvasN(const Rectangle& rect) const
{
    Rectangle screenBounds = ScreenBounds();
    Rectangle area(screenBounds.x + rect.x, screenBounds.y + rect.y, rect.width, rect.height);
    Rectangle visible = Internal::Screen::VisibleScreenRect(*this).GetIntersection(area);
    auto* canvas = new Graphics::Canvas();
    result r = canvas->ConstructOn(Internal::Screen::Get().Surface(), area);
    if (!IsFailed(r)) {
        // Where nothing of the control shows, the clip is empty and drawing lands nowhere.
        canvas->SetClipBounds(Rectangle(visible.x - area.x, visible.y - area.y, visible.width, visible.height));
    }
    SetLastResult(r);
    if (IsFailed(r)) {
        delete canvas;
        return nullptr;
    }
    return canvas;
}

void Control::AddTouchEventListener(ITouchEventListener& listener) { AddOnce(touchListeners_, listener); }
void Control::RemoveTouchEventListener(ITouchEventListener& listener) { RemoveFrom(touchListeners_, listener); }
void Control::AddKeyEventListener(IKeyEventListener& listener) { AddOnce(keyListeners_, listener); }
void Control::RemoveKeyEventListener(IKeyEventListener& listener) { RemoveFrom(keyListeners_, listener); }
void Control::AddFocusEventListener(IFocusEventListener& listener) { AddOnce(focusListeners_, listener); }
void Control::RemoveFocusEventListener(IFocusEventListener& listener) { RemoveFrom(focusListeners_, listener); }

result Control::SetMultipointTouchEnabled(bool enable)
{
    multipoint_ = enable;
    return E_SUCCESS;
}

Base::Collection::IList* Control::GetTouchInfoListN() const
{
    auto* list = new Base::Collection::ArrayList();
    list->Construct();
    auto& screen = Internal::Screen::Get();
    if (screen.FingerDown()) {
        Rectangle bounds = ScreenBounds();
        Point finger = screen.FingerPosition();
        list->Add(*new TouchInfo(0, Point(finger.x - bounds.x, finger.y - bounds.y), TOUCH_PRESSED));
    }
    if (screen.SecondFingerDown() && multipoint_) {
        Rectangle bounds = ScreenBounds();
        Point second = screen.SecondFingerPosition();
        list->Add(*new TouchInfo(1, Point(second.x - bounds.x, second.y - bounds.y), TOUCH_PRESSED));
    }
    return list;
}

Rectangle Control::ScreenBounds() const
{
    if (!parent_) {
        return bounds_;
    }
    Rectangle outer = parent_->ScreenBounds();
    if (overParent_) {
        return Rectangle(outer.x + bounds_.x, outer.y + bounds_.y, bounds_.width, bounds_.height);
    }
    Rectangle area = parent_->ChildArea();
    Point scroll = parent_->ScrollOffset();
    return Rectangle(outer.x + area.x - scroll.x + bounds_.x, outer.y + area.y - scroll.y + bounds_.y, bounds_.width,
                     bounds_.height);
}

Control* Control::HitTest(const Point& pointInParent)
{
    return shown_ && enabled_ && bounds_.Contains(pointInParent) ? this : nullptr;
}

void Control::Paint(Graphics::Canvas&) {}

bool Control::HandleTouch(TouchStatus, const Point&, const Point&) { return false; }

bool Control::HandleKey(KeyCode, KeyState) { return false; }

void Control::DeliverTouch(TouchStatus status, const Point& position, const TouchEventInfo& info)
{
    Notify(*this, touchListeners_, [&](ITouchEventListener& listener) {
        switch (status) {
            case TOUCH_PRESSED: listener.OnTouchPressed(*this, position, info); break;
            case TOUCH_LONG_PRESSED: listener.OnTouchLongPressed(*this, position, info); break;
            case TOUCH_RELEASED: listener.OnTouchReleased(*this, position, info); break;
            case TOUCH_MOVED: listener.OnTouchMoved(*this, position, info); break;
            case TOUCH_DOUBLE_PRESSED: listener.OnTouchDoublePressed(*this, position, info); break;
            case TOUCH_FOCUS_IN: listener.OnTouchFocusIn(*this, position, info); break;
            case TOUCH_FOCUS_OUT:
            case TOUCH_CANCELED: listener.OnTouchFocusOut(*this, position, info); break;
        }
    });
}

void Control::DeliverKey(KeyCode key, KeyState state)
{
    Notify(*this, keyListeners_, [&](IKeyEventListener& listener) {
        switch (state) {
            case KEY_PRESSED: listener.OnKeyPressed(*this, key); break;
            case KEY_RELEASED: listener.OnKeyReleased(*this, key); break;
            case KEY_LONGPRESSED: listener.OnKeyLongPressed(*this, key); break;
        }
    });
}

void Control::DeliverFocus(bool gained)
{
    Notify(*this, focusListeners_, [&](IFocusEventListener& listener) {
        gained ? listener.OnFocusGained(*this) : listener.OnFocusLost(*this);
    });
}

void Control::AttachTo(Container* parent) { parent_ = parent; }

// Container

Container::Container() = default;

Container::~Container()
{
    std::vector<Control*> children;
    children.swap(children_);
    for (Control* child : children) {
        child->AttachTo(nullptr);
        delete child;
    }
}

namespace {

// On the screen's tree: a frame, or a control shown over the form.
bool OnScreenTree(const Control& control)
{
    const Control* root = &control;
    while (root->GetParent()) {
        root = root->GetParent();
    }
    auto& screen = Internal::Screen::Get();
    return (screen.Frame() && root == reinterpret_cast<const Control*>(screen.Frame())) || screen.IsOverlay(*root) ||
           root->IsInitialized();
}

}  // namespace

result Container::AddControl(const Control& control)
{
    auto& child = const_cast<Control&>(control);
    if (child.GetParent() || &child == this || IsAncestorOf(child) || static_cast<const Control*>(this) == &control) {
        return E_INVALID_ARG;
    }
    children_.push_back(&child);
    child.AttachTo(this);
    if (OnScreenTree(*this) && !child.IsInitialized()) {
        child.MarkInitialized();
        result r = child.OnInitializing();
        if (!IsFailed(r)) {
            if (auto* container = dynamic_cast<Container*>(&child)) {
                r = container->InitializeChildren();
            }
        }
        if (IsFailed(r)) {
            Release(child);
            return r;
        }
    }
    Invalidate(false);
    return E_SUCCESS;
}

result Container::InitializeChildren()
{
    std::vector<Control*> children = children_;
    for (Control* child : children) {
        if (child->IsInitialized()) {
            continue;
        }
        child->MarkInitialized();
        result r = child->OnInitializing();
        if (IsFailed(r)) {
            return r;
        }
        if (auto* container = dynamic_cast<Container*>(child)) {
            r = container->InitializeChildren();
            if (IsFailed(r)) {
                return r;
            }
        }
    }
    return E_SUCCESS;
}

Control* Container::Release(const Control& control)
{
    auto it = std::find(children_.begin(), children_.end(), &control);
    if (it == children_.end()) {
        return nullptr;
    }
    Control* child = *it;
    children_.erase(it);
    child->AttachTo(nullptr);
    Invalidate(false);
    return child;
}

result Container::RemoveControl(const Control& control)
{
    if (std::find(children_.begin(), children_.end(), &control) == children_.end()) {
        return E_OBJ_NOT_FOUND;
    }
    auto& child = const_cast<Control&>(control);
    ChildRemoving(child);
    if (child.IsInitialized()) {
        child.OnTerminating();
    }
    Release(child);
    delete &child;
    return E_SUCCESS;
}

result Container::RemoveControl(int index)
{
    if (index < 0 || index >= GetControlCount()) {
        return E_OUT_OF_RANGE;
    }
    return RemoveControl(*children_[static_cast<std::size_t>(index)]);
}

void Container::RemoveAllControls()
{
    while (!children_.empty()) {
        RemoveControl(*children_.back());
    }
}

result Container::SetControlAt(const Control& control, int index)
{
    auto it = std::find(children_.begin(), children_.end(), &control);
    if (it == children_.end()) {
        return E_OBJ_NOT_FOUND;
    }
    if (index < 0 || index >= GetControlCount()) {
        return E_OUT_OF_RANGE;
    }
    Control* child = *it;
    children_.erase(it);
    children_.insert(children_.begin() + index, child);
    Invalidate(false);
    return E_SUCCESS;
}

Control* Container::GetControl(int index) const
{
    if (index < 0 || index >= GetControlCount()) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

Control* Container::GetControl(const Base::String& name, bool recursive) const
{
    for (Control* child : children_) {
        if (child->GetName() == name) {
            return child;
        }
        if (recursive) {
            if (auto* container = dynamic_cast<Container*>(child)) {
                if (Control* found = container->GetControl(name, true)) {
                    return found;
                }
            }
        }
    }
    SetLastResult(E_OBJ_NOT_FOUND);
    return nullptr;
}

bool Container::IsAncestorOf(const Control& control) const
{
    for (const Container* p = control.GetParent(); p; p = p->GetParent()) {
        if (p == this) {
            return true;
        }
    }
    return false;
}

Control* Container::HitTest(const Point& pointInParent)
{
    Control* self = Control::HitTest(pointInParent);
    if (!self) {
        return nullptr;
    }
    Rectangle area = ChildArea();
    Point scroll = ScrollOffset();
    Point inside(pointInParent.x - GetX() - area.x + scroll.x, pointInParent.y - GetY() - area.y + scroll.y);
    if (area.Contains(Point(pointInParent.x - GetX(), pointInParent.y - GetY()))) {
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            if (Control* hit = (*it)->HitTest(inside)) {
                return hit;
            }
        }
    }
    return this;
}

}  // namespace Kwd::Ui
