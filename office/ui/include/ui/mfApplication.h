// The base of the UI application object: it owns the platform applet (class id 4105), the
// window registry and the transition effects, and hands the applet's events to the subclass.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "pal/efIWindow.h"

class mfEffectManager;
class mfWindow;
class mfWindowManager;
class palCApplet;

class mfApplication : public common_IApplication {
public:
    static constexpr ECLSID kAppletClassId = 4105;

    mfApplication() = default;
    ~mfApplication() override;
    mfApplication(const mfApplication&) = delete;
    mfApplication& operator=(const mfApplication&) = delete;

    // One reference only: a second is refused with 0x80300000.
    tqResult AddRef() override;
    tqResult Release() override;
    tqResult Start(int argument, int path) override;
    tqResult End(int a, int b) override;
    virtual void Activate(unsigned char) {}
    virtual int IsSuspend() = 0;
    virtual tqResult OnAppletEventHandler(PAL_WINDOW_EVENT* event, long application, long extra) = 0;
    virtual int CreateMainFrame(int argument, int path) = 0;
    // 1, or 0 when the heap refuses the window manager.
    virtual int CreateWindowManager();
    virtual int CreateResourceManager() = 0;
    virtual void DestroyAppObjects();

    static unsigned int Applet_EventHandler(PAL_WINDOW_EVENT* event, long application, long extra);
    tqResult OnChangeLocale_EventHandler(PAL_WINDOW_EVENT*, long) { return 0x40360100u; }
    // Turns the effects' window, then tells the main frame that the screen turned;
    // 0x40360100. Nothing here registers it with the applet.
    tqResult OnPivot_EventHandler(PAL_WINDOW_EVENT* event, long extra);

    mfWindow* GetMainFrame() const { return mainFrame_; }
    mfWindowManager* GetWindowManager() const { return windowManager_; }
    mfEffectManager* GetEffectManager() const { return effectManager_; }

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

protected:
    void SetMainFrame(mfWindow* frame) { mainFrame_ = frame; }

private:
    // Ends what a failed start made; 0x80300000.
    tqResult FailStart();

    int32_t refs_ = 0;
    palCApplet* applet_ = nullptr;
    mfWindow* mainFrame_ = nullptr;
    mfWindowManager* windowManager_ = nullptr;
    mfEffectManager* effectManager_ = nullptr;
};
