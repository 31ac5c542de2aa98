// The viewer's UI application: it makes the application-wide singletons, reads the UI pack,
// opens the main frame and hands the platform's window events to it.
#pragma once

#include "ui/mfApplication.h"

class dvSingletonMgr;
class dvMainFrame;

class dvAppMain final : public mfApplication {
public:
    static constexpr uint32_t kHideKeypadMessage = 0x201005;

    dvAppMain() = default;
    ~dvAppMain() override;

    // 0x40300000 once everything is up; 0x80300000 (nothing shown) when any step fails.
    // `path`, when not 0, is the handle of a held text record (porting/held_records.h): the
    // UTF-8 path of a document opened as soon as the main frame is there.
    tqResult Start(int argument, int path) override;
    tqResult End(int a, int b) override;
    int IsSuspend() override { return 0; }
    // 0x40360101 when the event was consumed (handed to the main frame), else 0x40360100.
    tqResult OnAppletEventHandler(PAL_WINDOW_EVENT* event, long application, long extra) override;
    int CreateMainFrame(int argument, int path) override;
    int CreateResourceManager() override;
    void DestroyAppObjects() override;

    int CreateAppObjects(int argument, int path);
    int CreateSingletonManager();
    dvSingletonMgr* GetSingletonManager() const { return singletons_; }

private:
    // The zip wrappers allocate from this component's own copy of the engine heap pool.
    void StartHeapPool();
    void StopHeapPool();
    // The start's document path behind its handle; null for 0 or a handle of no text.
    static const char* StartPath(int path);
    void OnPivot();
    void OnAppStop();
    // Clears the main frame and deletes it.
    void ForgetMainFrame();

    dvMainFrame* mainFrame_ = nullptr;
    dvSingletonMgr* singletons_ = nullptr;
    bool ownsHeapPool_ = false;
};
