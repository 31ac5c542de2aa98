#pragma once

#include <memory>
#include <vector>

#include "kwd/base/string.h"
#include "kwd/graphics/canvas.h"
#include "kwd/ui/events.h"

namespace Kwd::Ui {

class Container;

// A rectangle of the screen in its parent's coordinates that draws itself and takes touches.
// Input is hit-tested through the control tree as a finger would: the deepest shown and
// enabled control under the point gets it. Drawing goes to the screen on the UI thread; a
// control asks for a redraw and the whole screen is redrawn once the current event is done.
class Control : public Base::Object {
public:
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Called once, when the control is first added to a container that is on the screen's
    // tree or later joins it; a failure is returned from AddControl.
    virtual result OnInitializing() { return E_SUCCESS; }
    // Called when its container removes (and deletes) it.
    virtual result OnTerminating() { return E_SUCCESS; }
    // Called while the control draws, after its own look and before its children: draw
    // with GetCanvasN.
    virtual result OnDraw() { return E_SUCCESS; }

    result SetBounds(const Graphics::Rectangle& rect);
    result SetBounds(int x, int y, int width, int height);
    Graphics::Rectangle GetBounds() const { return bounds_; }
    void GetBounds(int& x, int& y, int& width, int& height) const;
    result SetPosition(int x, int y);
    result SetPosition(const Graphics::Point& point) { return SetPosition(point.x, point.y); }
    Graphics::Point GetPosition() const { return Graphics::Point(bounds_.x, bounds_.y); }
    result SetSize(int width, int height);
    result SetSize(const Graphics::Dimension& dim) { return SetSize(dim.width, dim.height); }
    Graphics::Dimension GetSize() const { return Graphics::Dimension(bounds_.width, bounds_.height); }
    int GetX() const { return bounds_.x; }
    int GetY() const { return bounds_.y; }
    int GetWidth() const { return bounds_.width; }
    int GetHeight() const { return bounds_.height; }

    result SetShowState(bool show);
    bool GetShowState() const { return shown_; }
    // Shown, with every container up to the screen shown and on it.
    bool IsVisible() const;
    result SetEnabled(bool enable);
    bool IsEnabled() const { return enabled_; }
    result SetFocus();
    bool HasFocus() const;
    bool IsFocusable() const { return focusable_; }
    result SetFocusable(bool focusable);
    void SetName(const Base::String& name) { name_ = name; }
    Base::String GetName() const { return name_; }
    Container* GetParent() const { return parent_; }

    // Redraws the control (its part of the screen); Show puts the screen out (a no-op here:
    // the screen is the snapshot).
    result Draw();
    result Show();
    void RequestRedraw(bool show = true) const;
    void Invalidate(bool recursive);
    // A canvas on the control's part of the screen, clipped to it; the caller deletes it.
    Graphics::Canvas* GetCanvasN() const;
    Graphics::Canvas* GetCanvasN(const Graphics::Rectangle& bounds) const;

    void AddTouchEventListener(ITouchEventListener& listener);
    void RemoveTouchEventListener(ITouchEventListener& listener);
    void AddKeyEventListener(IKeyEventListener& listener);
    void RemoveKeyEventListener(IKeyEventListener& listener);
    void AddFocusEventListener(IFocusEventListener& listener);
    void RemoveFocusEventListener(IFocusEventListener& listener);
    result SetMultipointTouchEnabled(bool enable);
    bool IsMultipointTouchEnabled() const { return multipoint_; }
    // The fingers down on the screen now, with positions in this control; the caller owns
    // the list and its TouchInfo objects.
    Base::Collection::IList* GetTouchInfoListN() const;

    // Platform internals (the screen, hosts and the other controls).
    Graphics::Rectangle ScreenBounds() const;
    virtual Control* HitTest(const Graphics::Point& pointInParent);
    virtual void Paint(Graphics::Canvas& canvas);
    // A built-in reaction to a finger (a button's press); true when the control used it.
    virtual bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start);
    virtual bool HandleKey(KeyCode key, KeyState state);
    // True when a drag that starts on a child should move this control's content instead.
    virtual bool TakesDrag() const { return false; }
    void DeliverTouch(TouchStatus status, const Graphics::Point& position, const TouchEventInfo& info);
    void DeliverKey(KeyCode key, KeyState state);
    void DeliverFocus(bool gained);
    void AttachTo(Container* parent);
    bool IsInitialized() const { return initialized_; }
    bool IsPlacedOverParent() const { return overParent_; }
    void MarkInitialized() { initialized_ = true; }
    // Shared with whatever may outlive the control (posted work, modal loops): expires when
    // the control is deleted.
    std::weak_ptr<int> AliveToken() const { return alive_; }

protected:
    Control();
    result ConstructControl(const Graphics::Rectangle& rect);
    // A control placed in its parent's own coordinates rather than its client area (the
    // bars of a form).
    void PlaceOverParent() { overParent_ = true; }

private:
    Graphics::Rectangle bounds_;
    Container* parent_ = nullptr;
    bool shown_ = true;
    bool enabled_ = true;
    bool focusable_ = true;
    bool multipoint_ = false;
    bool initialized_ = false;
    bool overParent_ = false;
    Base::String name_;
    std::vector<ITouchEventListener*> touchListeners_;
    std::vector<IKeyEventListener*> keyListeners_;
    std::vector<IFocusEventListener*> focusListeners_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A control that holds others and owns them: removing a control deletes it.
class Container : public Control {
public:
    ~Container() override;

    // E_INVALID_ARG when the control already has a container; a failing OnInitializing
    // leaves it out (and the caller keeps it).
    result AddControl(const Control& control);
    // Calls the control's OnTerminating and deletes it. E_OBJ_NOT_FOUND when not a child.
    result RemoveControl(const Control& control);
    result RemoveControl(int index);
    void RemoveAllControls();
    result SetControlAt(const Control& control, int index);
    int GetControlCount() const { return static_cast<int>(children_.size()); }
    Control* GetControl(int index) const;
    Control* GetControl(const Base::String& name, bool recursive = false) const;
    bool IsAncestorOf(const Control& control) const;

    // Platform internals.
    const std::vector<Control*>& Children() const { return children_; }
    Control* HitTest(const Graphics::Point& pointInParent) override;
    // The rectangle children are laid out in (a form's client area, a panel's content),
    // in this control's coordinates, and how far its content is scrolled.
    virtual Graphics::Rectangle ChildArea() const { return Graphics::Rectangle(0, 0, GetWidth(), GetHeight()); }
    virtual Graphics::Point ScrollOffset() const { return Graphics::Point(); }
    // Initialises the children not yet initialised (when the container joins the screen).
    result InitializeChildren();

protected:
    Container();
    // Told before a child is removed (and deleted).
    virtual void ChildRemoving(Control& child) {}
    // Detaches a child without deleting it (for containers that move controls around).
    Control* Release(const Control& control);

private:
    std::vector<Control*> children_;
};

}  // namespace Kwd::Ui
