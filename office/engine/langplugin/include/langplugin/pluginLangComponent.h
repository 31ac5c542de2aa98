// The code-page plug-in component: it registers the converters' class names under the
// informal component "LangPlugIn" and makes converters by class-id offset.
#pragma once

#include "common/component.h"

namespace langplugin {

// Class-id offsets from the component's base id.
enum : ECLSID {
    kClassKsc5601 = 1,
    kClassAscii = 2,
    kClassGb2312 = 5,
    kClassBig5 = 6,
    kClassIso8859_1 = 16,
    kClassIso8859_2 = 17,
    kClassTestSuite = 31,
};

struct ClassName {
    const char* name;
    ECLSID offset;
};
extern const ClassName kClassNames[8];

}  // namespace langplugin

class pluginLangComponent final : public common_IComponent {
public:
    pluginLangComponent() : common_IComponent("langplugin") {}
    tqResult CreateInstance(ECLSID id, void** out) override;
    tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) override;
    tqResult UnregisterClass(tqCLSIDRegistry* registry) override;
};

extern "C" int CreatelangpluginComponent(tqComponentLoadRecord* record);
