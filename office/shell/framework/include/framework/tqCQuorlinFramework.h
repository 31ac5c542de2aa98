// The component framework: it finds the component that owns a class id, creates the
// component on first use and asks it for the object; and the class-id registry "clsid.ini"
// that maps id blocks to component libraries and class names to ids.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqVoidList.h"

class efIIni;

namespace framework {
constexpr tqResult kOk = 0x40700000u;
constexpr tqResult kNoFramework = 0x80720100u;
constexpr tqResult kNoIniObject = 0x80720400u;
constexpr tqResult kNoMiddleware = 0x80720700u;
constexpr tqResult kNotOpen = 0x807E0100u;
constexpr tqResult kNoLibrary = 0x807E0105u;
constexpr tqResult kFreshRegistry = 0x807E0106u;
constexpr const char* kRegistryFile = "clsid.ini";
}  // namespace framework

// The registry over its INI object. Every operation answers 0x807E0100 without one; writes
// answer the INI object's word.
class tqCLSIDRegistryIni final : public tqCLSIDRegistry {
public:
    tqResult Open();
    tqResult Close();
    tqResult Flush();
    tqResult RegisterComponent(uint32_t block, const char* library) override;
    tqResult UnregisterComponent(uint32_t block) override;
    tqResult RegisterInformalComponent(const char* name, const char* library, int32_t* block) override;
    tqResult RegisterDynamicClass(const char* name, ECLSID id) override;
    tqResult RegisterClass(ECLSID id, const char* name);
    tqResult UnRegisterClass(ECLSID id);
    // At most 50 bytes of the library name into `out` (50 bytes).
    tqResult GetComponentLibName(uint32_t block, char* out);
    tqResult GetCLSIDbyStringIdentifier(const char* name, ECLSID* id);
    // Appends to `list` a component-heap copy of the rest of every class name with `prefix`.
    tqResult GetClassNamesbyStringSection(const char* prefix, tqVoidList* list);
    static uint32_t HexStringToInteger(const char* text);

private:
    efIIni* Ini() const;
    tqSmartPTR ini_;
};

class tqCQuorlinFramework : public common_ShareObj {
public:
    static constexpr int kComponentSlots = 128;
    static constexpr int kFixedSlots = 15;

    // The process's framework, constructed in the share object record on first use.
    static tqCQuorlinFramework* Instance();

    tqResult InitializeMiddleware(int32_t heapSize, int32_t heapLimit, int32_t option1, int32_t option2);
    // At the last count, each component first lets go of the middleware's objects, then
    // `beforeObjectsGo` runs (when given), then the singletons and the components go.
    tqResult FinalizeMiddleware(void (*beforeObjectsGo)() = nullptr);
    void* GetMiddlewareFunctions();
    void* GetNetFunctions();
    tqResult CreateInstance(ECLSID id, void** out);
    tqResult CreateInstanceWithDynamicClass(const char* name, void** out);
    tqResult GetDynamicClassID(const char* name, ECLSID* id);
    tqResult GetClassNamesbyStringSection(const char* prefix, tqVoidList* list);
    tqResult CanUnloadComponents();
    tqResult Install(const char* library);
    tqResult InstallComponents();
    common_IComponent* CreateComponentObj(uint32_t block, const char* library);
    void DeleteComponentObj(common_IComponent* component);
    common_IComponent* GetComponentObj(uint32_t block);
    common_IComponent* GetComponentObj(const char* library);
    // The linked library whose component is named `name` (case-insensitively), or null.
    const char* GetComponentLibraryName(const char* name);
    // 1 with the create function when the linked list has the library.
    int LoadLibrary(const char* library, void** factory);
    int UnloadLibrary(void* handle);
    bool IsValidComponentSlot(int index) const;
    void AttachMiddleware(common_IComponent* component) { components_[1] = component; }
    void DetachMiddleware() { components_[1] = nullptr; }
    tqResult ClearTestObj();

    tqCLSIDRegistryIni& Registry() { return registry_; }
    int32_t InitializationCount() const { return initCount_; }

private:
    tqComponentLoadRecord CreationRecord() const;
    // Releases the entry's component when it may go; informal entries stay dense.
    bool ReleaseIfIdle(int index);
    // Lets an idle component delete itself, then its library go; false while it has objects.
    bool UnloadIfIdle(common_IComponent* component, void* handle);
    void ClearSlot(int index);

    common_IComponent* components_[kComponentSlots] = {};
    tqCLSIDRegistryIni registry_;
    int32_t heapSize_ = 0;
    int32_t heapLimit_ = 0;
    int32_t option1_ = 0;
    int32_t option2_ = 0;
    int32_t initCount_ = 0;
};
