// The UI's entry into the component framework: the component that registers the viewer's
// application class and makes the application object, and the factory the shell calls.
#pragma once

#include "common/component.h"

class dvAppComp final : public common_IComponent {
public:
    static constexpr const char* kInformalName = "RazUruzedApp";
    static constexpr const char* kClassName = "Quorlin:App:RazUruzedApp";
    static constexpr ECLSID kApplicationId = 1;

    dvAppComp() : common_IComponent(kInformalName) {}
    // A new application for id 1; 0x80100000 for any other id, `out` left alone.
    tqResult CreateInstance(ECLSID id, void** out) override;
    tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) override;
    tqResult UnregisterClass(tqCLSIDRegistry* registry) override;
};

extern "C" int CreateRazUruzedAppComponent(tqComponentLoadRecord* record);
