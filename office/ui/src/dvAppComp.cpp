#include "ui/dvAppComp.h"

#include "framework/pl_link.h"
#include "ui/dvAppMain.h"

namespace {
constexpr tqResult kOk = 0x40300000u;
constexpr tqResult kNoSuchClass = 0x80100000u;
}  // namespace

tqResult dvAppComp::CreateInstance(ECLSID id, void** out)
{
    if (id != kApplicationId || out == nullptr) {
        return kNoSuchClass;
    }
    auto* app = new dvAppMain;
    if (app == nullptr) {
        return 0x80300000u;
    }
    *out = static_cast<common_IUnknown*>(app);
    return kOk;
}

tqResult dvAppComp::RegisterClass(tqCLSIDRegistry* registry, const char* library)
{
    if (registry == nullptr) {
        return 0x80300000u;
    }
    int32_t base = 0;
    registry->RegisterInformalComponent(kInformalName, library, &base);
    registry->RegisterDynamicClass(kClassName, base + kApplicationId);
    return kOk;
}

tqResult dvAppComp::UnregisterClass(tqCLSIDRegistry*) { return kOk; }

extern "C" int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    tqCQuorlinShareObj::AttachShareObj(record->shareObj);
    framework::FollowHost(*record, reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
    auto* component = new dvAppComp;
    if (component == nullptr) {
        return 0;
    }
    record->component = component;
    return 1;
}
