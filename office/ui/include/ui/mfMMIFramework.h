// The process-wide framework object that knows the active application (global variable
// 1001 of the middleware), and the registry of the application's live windows.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqVoidList.h"

class mfApplication;
class mfWindow;

class mfWindowManager : public common_IHeapOpInline {
public:
    // Appends the window and hands out the next sequence number; null is ignored.
    void RegisterWindow(mfWindow* window, int* sequence);
    void UnregisterWindow(mfWindow* window);
    bool IsValidWindow(mfWindow* window) const;

private:
    tqVoidList windows_;
    int counter_ = 0;
};

class mfMMIFramework : public common_IHeapOpInline {
public:
    static constexpr int32_t kGlobalVariable = 1001;

    // Made and registered on first use; null without the middleware.
    static mfMMIFramework* Instance();
    static void FreeInstance();

    void SetActiveApplication(mfApplication* application) { active_ = application; }
    mfApplication* GetActiveApplication() const { return active_; }
    // The active application's window manager, or null.
    static mfWindowManager* ActiveWindowManager();
    // The active application's main frame, or null.
    static mfWindow* ActiveMainFrame();
    void Initialize() {}
    void Finalize() {}
    void SetDefaultCharacterSet(int) {}

    virtual ~mfMMIFramework() = default;

private:
    mfApplication* active_ = nullptr;
};
