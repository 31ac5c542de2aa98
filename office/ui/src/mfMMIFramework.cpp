#include "ui/mfMMIFramework.h"

#include <new>

#include "middleware.h"
#include "ui/mfApplication.h"

namespace {}  // namespace

void mfWindowManager::RegisterWindow(mfWindow* window, int* sequence)
{
    if (window == nullptr || windows_.AddTail(window) != 1) {
        return;
    }
    if (sequence != nullptr) {
        *sequence = counter_;
    }
    ++counter_;
}

void mfWindowManager::UnregisterWindow(mfWindow* window)
{
    if (window != nullptr) {
        windows_.RemoveElement(window);
    }
}

bool mfWindowManager::IsValidWindow(mfWindow* window) const
{
    return window != nullptr && windows_.ItemAt(static_cast<void*>(window)) != nullptr;
}

mfMMIFramework* mfMMIFramework::Instance()
{
    efIMiddleware* middleware = ui_middleware::Table();
    if (middleware == nullptr) {
        return nullptr;
    }
    void* held = nullptr;
    middleware->GetVar(kGlobalVariable, &held);
    if (held != nullptr) {
        return static_cast<mfMMIFramework*>(held);
    }
    auto* made = new (std::nothrow) mfMMIFramework;
    if (made != nullptr && (middleware->RegisterVar(kGlobalVariable, 4, made) & 0x80000000u) != 0) {
        delete made;
        return nullptr;
    }
    return made;
}

void mfMMIFramework::FreeInstance()
{
    efIMiddleware* middleware = ui_middleware::Table();
    void* held = nullptr;
    if (middleware == nullptr || (middleware->GetVar(kGlobalVariable, &held), held == nullptr)) {
        return;
    }
    middleware->UnRegisterVar(kGlobalVariable);
    delete static_cast<mfMMIFramework*>(held);
}

mfWindowManager* mfMMIFramework::ActiveWindowManager()
{
    mfMMIFramework* framework = Instance();
    mfApplication* application = framework != nullptr ? framework->GetActiveApplication() : nullptr;
    return application != nullptr ? application->GetWindowManager() : nullptr;
}

mfWindow* mfMMIFramework::ActiveMainFrame()
{
    mfMMIFramework* framework = Instance();
    mfApplication* application = framework != nullptr ? framework->GetActiveApplication() : nullptr;
    return application != nullptr ? application->GetMainFrame() : nullptr;
}
