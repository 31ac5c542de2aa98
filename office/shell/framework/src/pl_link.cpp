#include "framework/pl_link.h"

#include <dlfcn.h>

#include <cstdio>
#include <strings.h>

#include "common/pl_results.h"
#include "framework/middlewareComponent.h"
#include "porting/held_records.h"
#include "porting/host_seams.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaObject.h"

namespace {

struct LinkedComponent {
    const char* name;
    int32_t id;
    PL_COMPONENT_FACTORY factory;
};

LinkedComponent g_components[] = {
    {"RazUruzedApp", 1, nullptr},
    {"EditorViewerComp", 2, nullptr},
    {"middleware", 3, CreatemiddlewareComponent},
    {"langplugin", 4, nullptr},
};

std::string g_folder = ".";

// Opens the entry's library and finds the create function it exports: "Create" + name +
// "Component". A library that is missing, is no loadable object or lacks the function is told
// on stderr and leaves the entry without one; the next request tries again.
void OpenLibrary(LinkedComponent& entry)
{
    const std::string library = g_folder + "/lib" + entry.name + ".so";
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "vantor: component %s not loaded: %s\n", entry.name, dlerror());
        return;
    }
    const std::string symbol = std::string("Create") + entry.name + "Component";
    auto factory = reinterpret_cast<PL_COMPONENT_FACTORY>(dlsym(module, symbol.c_str()));
    if (factory == nullptr) {
        std::fprintf(stderr, "vantor: component %s not loaded: %s has no %s\n", entry.name, library.c_str(),
                     symbol.c_str());
        dlclose(module);
        return;
    }
    entry.factory = factory;
}

}  // namespace

namespace framework {

void SetComponentFolder(const std::string& folder) { g_folder = folder; }

void SetComponentFolderBeside(const void* code)
{
    Dl_info info{};
    if (dladdr(code, &info) == 0 || info.dli_fname == nullptr) {
        g_folder = ".";
        return;
    }
    const std::string path(info.dli_fname);
    const size_t slash = path.rfind('/');
    g_folder = slash == std::string::npos ? "." : path.substr(0, slash);
}

void FollowHost(const tqComponentLoadRecord& record, const void* code)
{
    if (record.portingSeams != nullptr) {
        porting::FollowSeamState(static_cast<porting::SeamState*>(record.portingSeams));
    }
    if (record.heldRecords != nullptr) {
        porting::FollowHeldRecords(static_cast<porting::HeldRecordTable*>(record.heldRecords));
    }
    if (record.hostApplet != nullptr) {
        xbaHostApplet::setInstance(static_cast<xbaHostApplet*>(record.hostApplet));
    }
    if (record.hostGlobals != nullptr) {
        xbaGlVarMgr_follow(static_cast<xbaGlVarContainer*>(record.hostGlobals));
    }
    SetComponentFolderBeside(code);
}

void LinkComponent(const char* name, PL_COMPONENT_FACTORY factory)
{
    for (LinkedComponent& entry : g_components) {
        if (strcasecmp(entry.name, name) == 0) {
            const bool middleware = strcasecmp(entry.name, "middleware") == 0;
            entry.factory = factory != nullptr || !middleware ? factory : CreatemiddlewareComponent;
        }
    }
}

}  // namespace framework

extern "C" {

tqResult pl_ILink_GetComponentList(int index, const char** name, int32_t* id, PL_COMPONENT_FACTORY* factory)
{
    const bool inside = index >= 0 && index < static_cast<int>(std::size(g_components));
    LinkedComponent* entry = inside ? &g_components[index] : nullptr;
    if (entry != nullptr && factory != nullptr && entry->factory == nullptr) {
        OpenLibrary(*entry);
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
