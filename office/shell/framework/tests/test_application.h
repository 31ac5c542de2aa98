// What the start-up tests' viewer applications share: the informal component "RazUruzedApp"
// with its class name at the block + 1, an application's reference counting, the component
// making it, and what a component library's load function does before it makes its component.
#pragma once

#include "common/component.h"
#include "framework/pl_link.h"
#include "porting/host_seams.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaObject.h"

inline tqResult RegisterTestApplication(tqCLSIDRegistry* registry, const char* library)
{
    int32_t block = 0;
    const tqResult r = registry->RegisterInformalComponent("RazUruzedApp", library, &block);
    if (!common::Succeeded(r)) {
        return r;
    }
    registry->RegisterDynamicClass("Quorlin:App:RazUruzedApp", block + 1);
    return 0x40300000u;
}

// An application deleted with its last reference.
class CountedTestApplication : public common_IApplication {
public:
    tqResult AddRef() override
    {
        ++refs_;
        return 0x40000000u;
    }
    tqResult Release() override
    {
        if (--refs_ <= 0) {
            delete this;
        }
        return 0x40000000u;
    }

private:
    int refs_ = 0;
};

// An application that builds its screen on Start and takes it down on End.
template <void (*Build)(), void (*TakeDown)()>
class StagedTestApplication final : public CountedTestApplication {
public:
    tqResult Start(int, int) override
    {
        Build();
        return 0x40300000u;
    }
    tqResult End(int, int) override
    {
        TakeDown();
        return 0x40300000u;
    }
};

// The component "RazUruzedApp" whose object 1 is a new `Application`.
template <class Application>
class TestApplicationComponent final : public common_IComponent {
public:
    TestApplicationComponent() : common_IComponent("RazUruzedApp") {}
    tqResult CreateInstance(ECLSID id, void** out) override
    {
        *out = id == 1 ? static_cast<common_IUnknown*>(new Application) : nullptr;
        return *out != nullptr ? 0x40300000u : 0x80100000u;
    }
    tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) override
    {
        return RegisterTestApplication(registry, library);
    }
    tqResult UnregisterClass(tqCLSIDRegistry*) override { return 0x40300000u; }
};

// A component library's load function for `Application`: the library's copies follow the
// app's shared objects, porting seams and screen (its applet and global variables), its
// components are looked for beside `code`, and the component is made; 1 when it was.
template <class Application>
int LoadTestApplication(tqComponentLoadRecord* record, const void* code)
{
    if (record == nullptr) {
        return 0;
    }
    tqCQuorlinShareObj::AttachShareObj(record->shareObj);
    framework::FollowHost(*record, code);
    record->component = new TestApplicationComponent<Application>;
    return record->component != nullptr ? 1 : 0;
}
