// Vantor on the app platform: the application class, the one form, and the host applet that
// reduces every platform callback (touch, keys, rotation, background) to a host event and
// posts it into the middleware.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "kwd/app/application.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/frame.h"
#include "kwd/ui/events.h"
#include "porting/held_records.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaTimer.h"

class appDocMaster : public Kwd::App::Application {
public:
    static Kwd::App::Application* CreateInstance();

    bool OnAppInitializing(Kwd::App::AppRegistry& registry) override;
    bool OnAppTerminating(Kwd::App::AppRegistry& registry, bool forced) override;
    void OnForeground() override;
    void OnBackground() override;
    void OnLowMemory() override {}
    void OnBatteryLevelChanged(Kwd::App::BatteryLevel) override {}
    void OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args) override;

private:
    // The application's frame; the form goes with it.
    Kwd::Ui::Controls::Frame* frame_ = nullptr;
};

class xbaApplet : public Kwd::Ui::Controls::Form,
                  public Kwd::Ui::ITouchEventListener,
                  public Kwd::Ui::IKeyEventListener,
                  public Kwd::Ui::IOrientationEventListener,
                  public xbaHostApplet {
public:
    ~xbaApplet() override;

    virtual bool Create(void* parameter);
    virtual void Destroy();
    virtual void Finalize() {}
    virtual void Background();
    virtual void Foreground();
    virtual void HandleUserEvent(const Kwd::Base::String* text);

    void OnTouchMoved(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at, const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                        const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                         const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                              const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                            const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnKeyPressed(const Kwd::Ui::Control&, Kwd::Ui::KeyCode key) override;
    void OnKeyReleased(const Kwd::Ui::Control&, Kwd::Ui::KeyCode key) override;
    void OnKeyLongPressed(const Kwd::Ui::Control&, Kwd::Ui::KeyCode) override {}
    void OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status) override;

    virtual void PreCloseAction() {}
    virtual void OnCreate(void* parameter);
    virtual void OnDestroy() {}
    // The base handles nothing: 0.
    virtual bool OnHandleEvent(unsigned type, unsigned param1, unsigned long param2);

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    // Draws what the LCD flushes put on the screen over the form's own look.
    Kwd::result OnDraw() override;

    // The LCD frame buffer's rectangle goes to the screen when `show` is set and no rotation
    // effect runs; otherwise the screen keeps what it shows (the caller flushes again after).
    void UpdateScreen(int x, int y, int width, int height, bool wait, bool show) override;
    void GetWindowSize(uint16_t& width, uint16_t& height) const override;
    void SetWindowSize(uint16_t, uint16_t) {}
    void OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args) override;

    // The type reaches OnHandleEvent with the two values on a later turn of the UI loop, as a
    // platform user event; false (nothing queued) when the platform takes no user event now.
    // The `held` blocks go to the handler; an event refused, or dropped before its turn (the
    // application ended), gives their records back and frees them.
    bool PostEvent(int type, long param1, long param2, std::initializer_list<HeldBlock> held = {}) override;
    // The handler of a posted event's values takes its held blocks: deleting the values after
    // this frees nothing.
    static void TakeHeldBlocks(Kwd::Base::Collection::IList* values);
    // Calls OnHandleEvent at once.
    void SendEvent(unsigned type, unsigned param1, unsigned long param2) override
    {
        OnHandleEvent(type, param1, param2);
    }
    Kwd::Ui::Controls::Form* HostForm() override { return this; }
    int GetHostOrientation() const override { return Form::GetOrientationStatus(); }
    // Ends a rotation effect, then shows the form.
    Kwd::result Show();
    bool IsBackground() const override { return background_ != 0; }
    bool IsRotationEffect() const { return rotationEffect_ != 0; }
    uint32_t GetTimeTick() const;
    void Close();
    // True fixes the form to the way it is turned now (a status beyond 1 to 4 as orientation
    // 8); false does nothing.
    void LockPivot(bool lock);

protected:
    // The effect of a turn: the screen is held (update mode 1) until the turn's timer posts
    // 4114 or the form is shown; a second turn restarts the timer.
    void StartRotationEffect();
    // Deletes the timer; an effect that ran is told with 4114 and the screen updates again.
    void EndRotationEffect();

    uint8_t background_ = 0;
    uint8_t rotationEffect_ = 0;
    std::unique_ptr<xbaTimer> rotationTimer_;
    // 1 once the rotation timer has posted its 4114: an earlier turn's 4114 ends nothing.
    uint8_t rotationTimerFired_ = 0;

private:
    // What the flushes put on the screen: the LCD buffer's flushed rectangles, transparent
    // elsewhere, so that a flush changes exactly its rectangle of the screen. Made on the
    // first flush.
    std::unique_ptr<Kwd::Graphics::Bitmap> shown_;
};

class ph_CApplet final : public xbaApplet {
public:
    static ph_CApplet* instance();
    static void destroyInstance();
    // Deleting the form (its frame does) runs Destroy: the host singletons go with it.
    ~ph_CApplet() override;

    bool Create(void* parameter) override;
    void Destroy() override;
    void Finalize() override;
    void PreCloseAction() override {}
    void OnCreate(void* parameter) override;
    void OnDestroy() override {}
    bool OnHandleEvent(unsigned type, unsigned param1, unsigned long param2) override;
    xbaVirtualKeypad* VirtualKeypad() override;

    // The trace facility with the applet's filter words and file.
    void StartTrace();
    void SendEventToShell(unsigned type, unsigned param1, unsigned long param2);
    void SendTouchEvent(unsigned type, unsigned param1, unsigned long param2);
    void SendKeyEvent(unsigned type, unsigned param1, unsigned long param2);
    void CloseApplet(unsigned type, unsigned param1, unsigned long param2);

private:
    ph_CApplet() = default;
    int32_t lastMoveX_ = 0xFFFF;
    int32_t lastMoveY_ = 0xFFFF;
    int32_t lastPressX_ = 0xFFFF;
    int32_t lastPressY_ = 0xFFFF;
    uint32_t lastPressTime_ = 0;
    uint8_t touching_ = 0;
    int32_t moveCounter_ = 0;
};

// The two 16-bit halves of a pointer position as one word.
inline uint32_t PackPoint(int x, int y)
{
    return (static_cast<uint32_t>(x) & 0xFFFF) | (static_cast<uint32_t>(y) << 16);
}
