#include "ui/dvSingletonMgr.h"

#include <new>

#include "ui/dvConfig.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileOperator.h"
#include "ui/dvIME.h"
#include "ui/dvImgManager.h"
#include "ui/dvResManager.h"
#include "ui/dvWndManager.h"

namespace {

dvSingletonMgr* g_active = nullptr;

}  // namespace

dvSingletonMgr::~dvSingletonMgr()
{
    Destroy();
    if (g_active == this) {
        g_active = nullptr;
    }
}

void dvSingletonMgr::SetActive(dvSingletonMgr* manager) { g_active = manager; }

dvSingletonMgr* dvSingletonMgr::Active() { return g_active; }

dvSingleton* dvSingletonMgr::get(int id) { return g_active != nullptr ? g_active->Get(id) : nullptr; }

dvSingleton* dvSingletonMgr::Make(int id)
{
    switch (id) {
        case kUIWndManager: return new (std::nothrow) dvWndManager;
        case kUIResManager: return new (std::nothrow) dvResManager;
        case kUIImgManager: return new (std::nothrow) dvImgManager;
        case kUIIME: return new (std::nothrow) dvIME;
        case kUIDocManager: return new (std::nothrow) dvDocManager;
        case kUIFileNavigator: return new (std::nothrow) dvFileNavigator;
        case kUIFileOperator: return new (std::nothrow) dvFileOperator;
        case kUIConfig: return new (std::nothrow) dvConfig;
        default: return nullptr;
    }
}

dvSingleton* dvSingletonMgr::Get(int id)
{
    if (id < 1 || id >= kUISingletonCount) {
        return nullptr;
    }
    if (objects_[id] == nullptr && creationAllowed_) {
        objects_[id] = Make(id);
    }
    return objects_[id];
}

void dvSingletonMgr::Destroy()
{
    creationAllowed_ = false;
    for (int id = 1; id < kUISingletonCount; ++id) {
        // Cleared before the delete, so that a destructor asking for its own id meets null.
        dvSingleton* object = objects_[id];
        objects_[id] = nullptr;
        delete object;
    }
}
