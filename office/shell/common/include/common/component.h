// The component framework's base types: the object base `common_IUnknown`, the component
// base `common_IComponent`, the test-suite base, the class-id registry interface that
// components register into, the share object and the component-load record that a
// component library's exported load function receives.
#pragma once

#include <cstddef>
#include <cstdint>

// Class ids are 32-bit words on the phone.
using ECLSID = int32_t;
using ESDK_ObjectInfoType = int32_t;
using tqResult = uint32_t;

namespace common {

// Result words. A set top bit is a failure.
constexpr tqResult kResultOk = 0x40000000u;
constexpr tqResult kResultFailed = 0x80000000u;
constexpr tqResult kResultNoInterface = 0x80600000u;
constexpr tqResult kRegistryNotOpen = 0x807e0100u;

inline bool Succeeded(tqResult r) { return (r & 0x80000000u) == 0; }

}  // namespace common

class common_IComponent;

// The base of every framework object. Slots 0 to 4 in this order, then the destructors.
class common_IUnknown {
public:
    virtual tqResult AddRef() = 0;
    virtual tqResult Release() = 0;
    virtual tqResult Finalize() { return common::kResultOk; }
    // No further interfaces by default: *out is cleared.
    virtual tqResult QueryInterface(ECLSID id, void** out);
    // No information by default: an empty text.
    virtual tqResult GetInformation(ESDK_ObjectInfoType type, char* out, int size);
    // Counts the object out of its owner component.
    virtual ~common_IUnknown();

    // The interface `id` (ids above 0x40000000 reduced to their low 12 bits) with a reference
    // added; the QueryInterface answer.
    tqResult QueryObject(ECLSID id, void** out);
    common_IComponent* GetOwner() const { return owner_; }
    void SetOwner(common_IComponent* owner) { owner_ = owner; }

    // Framework objects live in the component heap; null when it refuses.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

protected:
    common_IComponent* owner_ = nullptr;
};

// An object counted by AddRef and Release that destroys itself when the count returns to 0.
// The count starts at 0, as the framework's creators hand objects out uncounted.
class common_IRefCounted : public common_IUnknown {
public:
    tqResult AddRef() override;
    tqResult Release() override;
    int32_t RefCount() const { return refs_; }

protected:
    int32_t refs_ = 0;
};

// A started application object: the shell starts it with two values and ends it with -1, -1.
class common_IApplication : public common_IUnknown {
public:
    virtual tqResult Start(int value1, int value2) = 0;
    virtual tqResult End(int value1, int value2) = 0;
};

// The suite of self-tests a component may offer.
class common_ITestSuite : public common_IRefCounted {
public:
    virtual tqResult RunTest(const char* name, void (*progress)(int32_t percent, int32_t userData),
                             int32_t userData) = 0;
};

// Where components record their class ids and class names.
class tqCLSIDRegistry {
public:
    virtual ~tqCLSIDRegistry() = default;
    virtual tqResult RegisterComponent(uint32_t type, const char* library) = 0;
    virtual tqResult UnregisterComponent(uint32_t type) = 0;
    virtual tqResult RegisterDynamicClass(const char* className, ECLSID id) = 0;
    // Looks up, or allocates, the class-id block of a named informal component and stores
    // its base id in *base.
    virtual tqResult RegisterInformalComponent(const char* name, const char* library, int32_t* base) = 0;
};

// The base of a component: it makes the objects of the class ids it offers, and counts them
// (with any pins) so that the framework knows when it may be unloaded.
class common_IComponent {
public:
    static constexpr size_t kNameBytes = 50;

    // The name is copied (cut to the room the component keeps).
    explicit common_IComponent(const char* name);
    virtual tqResult CreateInstance(ECLSID id, void** out) = 0;
    virtual tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) = 0;
    virtual tqResult UnregisterClass(tqCLSIDRegistry* registry) = 0;
    // No middleware function table of its own: null.
    virtual void* GetComponentFunctions() { return nullptr; }
    // False while objects (or pins) are counted; otherwise deletes the component and answers true.
    virtual int CanUnload();
    // The middleware is about to go: let go of what is held of its objects (files, converters)
    // while they still live. The component stays until it is deleted.
    virtual void ReleaseMiddlewareObjects() {}
    virtual ~common_IComponent() = default;

    // Asks CreateInstance for `id` (its low 12 bits for an id above 0x40000000); an object that
    // comes back is counted here, owned by this component and given one reference.
    tqResult CreateObject(ECLSID id, void** out);

    const char* Name() const { return componentName_; }
    const char* LibraryName() const { return libraryName_; }
    void SetComponentName(const char* name);
    void SetComponentLibName(const char* name);
    void* LibraryHandle() const { return libraryHandle_; }
    void SetLibraryHandle(void* handle) { libraryHandle_ = handle; }
    int32_t ObjectCount() const { return objectCount_; }
    void CountObject(int32_t delta) { objectCount_ += delta; }

    // Components live in the component heap.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    int32_t objectCount_ = 0;
    void* libraryHandle_ = nullptr;
    char componentName_[kNameBytes] = {};
    char libraryName_[kNameBytes] = {};
};

// Holds one reference to a framework object.
class tqSmartPTR {
public:
    tqSmartPTR() = default;
    tqSmartPTR(common_IUnknown* object);
    tqSmartPTR(const tqSmartPTR& other);
    tqSmartPTR& operator=(common_IUnknown* object);
    tqSmartPTR& operator=(const tqSmartPTR& other) { return *this = other.object_; }
    ~tqSmartPTR();
    // Releases and clears the object, for an out-parameter to fill.
    common_IUnknown** operator&();
    common_IUnknown* operator->() const { return object_; }
    common_IUnknown* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Releases any object held, then has the framework make one of `id`; true on success.
    bool CreateInstance(ECLSID id);

private:
    common_IUnknown* object_ = nullptr;
};

// The base of the objects kept in the share object record.
class common_ShareObj {
public:
    virtual ~common_ShareObj() = default;
};

// The framework's share object record: what every component library attaches to, so that
// all of them find one framework, heap and set of globals. Each object is made on its first
// request with the size the requester gives (zeroed), and the requester is told that it was
// just made so that it constructs the object in place.
class tqCQuorlinShareObj {
public:
    // The record in use, made when none is attached; null when the platform heap refuses.
    static tqCQuorlinShareObj* CreateShareObj();
    static void AttachShareObj(tqCQuorlinShareObj* shared);
    static tqCQuorlinShareObj* Attached();
    // Forgets the record in use without freeing it.
    static void DetachShareObj();
    // Frees the objects (their memory only: nothing they hold is released) and the record made
    // by CreateShareObj.
    static void DeleteShareObj();

    static void* GetFrameworkObj(size_t size, bool* created);
    static void* GetMiddlewareGlobalObj(size_t size, bool* created);
    static void* GetHeapObj(size_t size, bool* created);
    static void* GetStartUpObj(size_t size, bool* created);
    static void* GetTraceObj(size_t size, bool* created);

    tqCQuorlinShareObj* inUse = this;
    void* objects[5] = {};
};

// What the middleware hands a component library's load function.
struct tqComponentLoadRecord {
    int32_t heapSize = 0;
    int32_t heapLimit = 0;
    int32_t heapOption1 = 0;
    int32_t heapOption2 = 0;
    tqCQuorlinShareObj* shareObj = nullptr;
    common_IComponent* component = nullptr;  // filled by the load function
    // The host's: the app's record of its porting seams (porting::SeamState), which the
    // library's own copy of the porting layer follows; null leaves the copy its own.
    void* portingSeams = nullptr;
    // The host's applet (xbaHostApplet) and global-variable container (xbaGlVarContainer),
    // which the library's copy follows to reach the app's screen; null where there is none.
    void* hostApplet = nullptr;
    void* hostGlobals = nullptr;
    // The host's table of held records (porting::HeldRecordTable), by whose handles the app's
    // adapters post texts and records; null leaves the library's copy its own.
    void* heldRecords = nullptr;
};
