// A control placed on the sheet in a window of its own (a chart, a form control): what
// every such control shares with the sheet's input, focus and painting.
#pragma once

#include <cstdint>
#include <memory>

class xlsComponent;
class xlsCtrlInterface;
class xlsSSView;
class xlsWindowDC;
struct xlsPaintTarget;

// Told when the user acts on a control or changes its state.
class xlsCtrlListener {
public:
    virtual ~xlsCtrlListener() = default;
    virtual void actionPerformed(xlsCtrlInterface* control) = 0;
    virtual void itemStateChanged(xlsCtrlInterface* control) = 0;
};

// The control's own side.
class xlsCtrlInterface {
public:
    virtual ~xlsCtrlInterface() = default;
    // The sheet view whose controller hears the control's focus and whose window its pointer.
    virtual xlsSSView* getView() = 0;
    // The control as the window's component.
    virtual xlsComponent* getThis() = 0;
    // The control's own handling of a pointer event and its own painting.
    virtual void superProcessMouseEvent(int32_t x, int32_t y, int type, unsigned flags) = 0;
    virtual void superPaint(xlsWindowDC* painter) = 0;
    virtual void setBounds(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual xlsCtrlListener* getListener() { return nullptr; }
};

// The part of the control that the sheet lays out: placed with a clip, the control does not
// paint while the clip leaves nothing of it to show.
class xlsCtrlBase {
public:
    // The place left to show: x, y, width and height in the window's pixels.
    struct Clip {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    explicit xlsCtrlBase(xlsCtrlInterface* control) : m_control(control) {}

    void actionPerformed();
    void itemStateChanged();
    void focusGained();
    void focusLost();
    bool hasFocus() const { return m_focus; }
    // The pointer event through the view's window, as the sheet's own pointer input goes;
    // the window's answer, 0 when nothing took it.
    int processMouseEvent(const xlsPaintTarget& target, int32_t x, int32_t y, int type, unsigned flags);
    void paint(xlsWindowDC* painter);
    // The control's bounds and the part of them left to show.
    void setBoundsWithClip(int32_t x, int32_t y, int32_t width, int32_t height, int32_t clipX, int32_t clipY,
                           int32_t clipWidth, int32_t clipHeight);
    const Clip* getClip() const { return m_clip.get(); }
    static void remove() {}

private:
    xlsCtrlInterface* m_control;
    bool m_focus = false;
    std::unique_ptr<Clip> m_clip;  // none until the control is first placed with one
};
