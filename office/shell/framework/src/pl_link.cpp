#include "framework/pl_link.h"

#include <dlfcn.h>
#include <strings.h>

#include "common/pl_results.h"
#include "framework/middlewareComponent.h"

namespace {

struct LinkedComponent {
    const char* name;
    int32_t id;
    PL_COMPONENT_FACTORY factory;
    bool looked;
};

LinkedComponent g_components[] = {
    {"RazUruzedApp", 1, nullptr, false},
    {"EditorViewerComp", 2, nullptr, false},
    {"middleware", 3, CreatemiddlewareComponent, true},
    {"langplugin", 4, nullptr, false},
};

std::string g_folder = ".";

// The create function a component library exports: "Create" + name + "Component".
PL_COMPONENT_FACTORY FindFactory(const char* name)
{
    const std::string library = g_folder + "/lib" + name + ".so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    const std::string symbol = std::string("Create") + name + "Component";
    return reinterpret_cast<PL_COMPONENT_FACTORY>(dlsym(handle, symbol.c_str()));
}

}  // namespace

namespace framework {

void SetComponentFolder(const std::string& folder) { g_folder = folder; }

void LinkComponent(const char* name, PL_COMPONENT_FACTORY factory)
{
    for (LinkedComponent& entry : g_components) {
        if (strcasecmp(entry.name, name) == 0) {
            const bool middleware = strcasecmp(entry.name, "middleware") == 0;
            entry.factory = factory != nullptr || !middleware ? factory : CreatemiddlewareComponent;
            entry.looked = entry.factory != nullptr;
        }
    }
}

}  // namespace framework

extern "C" {

tqResult pl_ILink_GetComponentList(int index, const char** name, int32_t* id, PL_COMPONENT_FACTORY* factory)
{
    const bool inside = index >= 0 && index < static_cast<int>(std::size(g_components));
    LinkedComponent* entry = inside ? &g_components[index] : nullptr;
    if (entry != nullptr && !entry->looked) {
        entry->factory = FindFactory(entry->name);
        entry->looked = true;
    }
    if (name != nullptr) {
        *name = entry != nullptr ? entry->name : nullptr;
    }
    if (id != nullptr) {
        *id = entry != nullptr ? entry->id : 0;
    }
    if (factory != nullptr) {
        *factory = entry != nullptr ? entry->factory : nullptr;
    }
    return entry != nullptr ? pl::kOk : pl::kFailed;
}

tqResult pl_ILink_Load() { return 0x80700000u; }
tqResult pl_ILink_UnLoad() { return 0x80700000u; }
tqResult pl_ILink_Install() { return 0x80700000u; }
tqResult pl_ILink_UnInstall() { return 0x80700000u; }
tqResult pl_ILink_GetList() { return 0x80700000u; }
int pl_ILinkMain_GetLinkInfomation() { return 0; }

}  // extern "C"
