#pragma once

#include "kwd/base/collection/interfaces.h"
#include "kwd/graphics/geometry.h"

// What controls tell their listeners. Listeners are not owned; a listener must outlive the
// controls it listens to or be removed first.
namespace Kwd::Ui {

class Control;

enum Orientation {
    ORIENTATION_NONE = 0,
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_LANDSCAPE = 2,
    ORIENTATION_PORTRAIT_REVERSE = 3,
    ORIENTATION_LANDSCAPE_REVERSE = 4,
    ORIENTATION_AUTOMATIC = 5,
    ORIENTATION_AUTOMATIC_FOUR_DIRECTION = 6,
};
enum OrientationStatus {
    ORIENTATION_STATUS_NONE = 0,
    ORIENTATION_STATUS_PORTRAIT = 1,
    ORIENTATION_STATUS_LANDSCAPE = 2,
    ORIENTATION_STATUS_PORTRAIT_REVERSE = 3,
    ORIENTATION_STATUS_LANDSCAPE_REVERSE = 4,
};

enum KeyCode {
    KEY_INVALID = 0,
    KEY_SIDE_UP = 0x0B,
    KEY_SIDE_DOWN = 0x0C,
    KEY_CAMERA = 0x0F,
    KEY_ENTER = 0x10,
    KEY_BACKSPACE = 0x11,
    KEY_MENU = 0x12,
    KEY_BACK = 0x13,
    KEY_HOME = 0x14,
    KEY_POWER_HOLD = 0x15,
};
enum KeyState { KEY_PRESSED = 1, KEY_RELEASED = 2, KEY_LONGPRESSED = 3 };

enum TouchStatus {
    TOUCH_PRESSED = 0,
    TOUCH_LONG_PRESSED,
    TOUCH_RELEASED,
    TOUCH_MOVED,
    TOUCH_DOUBLE_PRESSED,
    TOUCH_FOCUS_IN,
    TOUCH_FOCUS_OUT,
    TOUCH_CANCELED
};

// One finger of a touch: its id (0 for the first finger), where it is in the control that
// receives the event, and what it did.
class TouchInfo : public Base::Object {
public:
    TouchInfo() = default;
    TouchInfo(unsigned long finger, const Graphics::Point& at, TouchStatus what)
        : id(finger), position(at), status(what)
    {}
    unsigned long id = 0;
    Graphics::Point position;
    TouchStatus status = TOUCH_PRESSED;
};

class TouchEventInfo {
public:
    TouchEventInfo() = default;
    TouchEventInfo(unsigned long id, const Graphics::Point& start, const Graphics::Point& current, TouchStatus status,
                   long long sensedAt = kNotSensed)
        : id_(id), start_(start), current_(current), status_(status), sensedAt_(sensedAt)
    {}
    unsigned long GetPointId() const { return id_; }
    Graphics::Point GetStartPosition() const { return start_; }
    Graphics::Point GetCurrentPosition() const { return current_; }
    TouchStatus GetTouchStatus() const { return status_; }
    // The clock's ticks when the panel sensed the touch, kNotSensed for one no panel gave: a
    // busy UI thread handles a touch later than the finger made it.
    static constexpr long long kNotSensed = -1;
    long long GetSensedTime() const { return sensedAt_; }

private:
    unsigned long id_ = 0;
    Graphics::Point start_;
    Graphics::Point current_;
    TouchStatus status_ = TOUCH_PRESSED;
    long long sensedAt_ = kNotSensed;
};

enum KeypadAction {
    KEYPAD_ACTION_ENTER = 0,
    KEYPAD_ACTION_GO,
    KEYPAD_ACTION_NEXT,
    KEYPAD_ACTION_SEND,
    KEYPAD_ACTION_SEARCH,
    KEYPAD_ACTION_LOGIN,
    KEYPAD_ACTION_SIGN_IN,
    KEYPAD_ACTION_JOIN,
    KEYPAD_ACTION_DONE
};
enum ItemStatus { ITEM_SELECTED = 0, ITEM_HIGHLIGHTED, ITEM_CHECKED, ITEM_UNCHECKED };
enum ScrollEndEvent {
    SCROLL_END_EVENT_END_TOP = 0,
    SCROLL_END_EVENT_END_BOTTOM,
    SCROLL_END_EVENT_END_LEFT,
    SCROLL_END_EVENT_END_RIGHT
};

class IActionEventListener {
public:
    virtual ~IActionEventListener() = default;
    virtual void OnActionPerformed(const Control& source, int actionId) = 0;
};

class ITouchEventListener {
public:
    virtual ~ITouchEventListener() = default;
    virtual void OnTouchPressed(const Control& source, const Graphics::Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchLongPressed(const Control& source, const Graphics::Point& currentPosition,
                                    const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchReleased(const Control& source, const Graphics::Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchMoved(const Control& source, const Graphics::Point& currentPosition,
                              const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchDoublePressed(const Control& source, const Graphics::Point& currentPosition,
                                      const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchFocusIn(const Control& source, const Graphics::Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchFocusOut(const Control& source, const Graphics::Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
};

class IKeyEventListener {
public:
    virtual ~IKeyEventListener() = default;
    virtual void OnKeyPressed(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyReleased(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyLongPressed(const Control& source, KeyCode keyCode) = 0;
};

class IFocusEventListener {
public:
    virtual ~IFocusEventListener() = default;
    virtual void OnFocusGained(const Control& source) = 0;
    virtual void OnFocusLost(const Control& source) = 0;
};

class ITextEventListener {
public:
    virtual ~ITextEventListener() = default;
    virtual void OnTextValueChanged(const Control& source) = 0;
    virtual void OnTextValueChangeCanceled(const Control& source) = 0;
};

class IKeypadEventListener {
public:
    virtual ~IKeypadEventListener() = default;
    virtual void OnKeypadWillOpen(Control& source) = 0;
    virtual void OnKeypadOpened(Control& source) = 0;
    virtual void OnKeypadClosed(Control& source) = 0;
    virtual void OnKeypadActionPerformed(Control& source, KeypadAction keypadAction) = 0;
};

class IOrientationEventListener {
public:
    virtual ~IOrientationEventListener() = default;
    virtual void OnOrientationChanged(const Control& source, OrientationStatus orientationStatus) = 0;
};

class IItemEventListener {
public:
    virtual ~IItemEventListener() = default;
    virtual void OnItemStateChanged(const Control& source, int index, int itemId, ItemStatus status) = 0;
};

class IScrollPanelEventListener {
public:
    virtual ~IScrollPanelEventListener() = default;
    virtual void OnOverlayControlCreated(const Control& source) = 0;
    virtual void OnOverlayControlOpened(const Control& source) = 0;
    virtual void OnOverlayControlClosed(const Control& source) = 0;
    virtual void OnOtherControlSelected(const Control& source) = 0;
};

class IAnimationEventListener {
public:
    virtual ~IAnimationEventListener() = default;
    virtual void OnAnimationStopped(const Control& source) = 0;
};

}  // namespace Kwd::Ui
