// The class-id registry in "clsid.ini": numbers as lower-case hexadecimal without prefix.
#include <cstdio>
#include <cstring>

#include "common/component_heap.h"
#include "common/tq_string.h"
#include "framework/palCFile.h"
#include "framework/palCIni.h"
#include "framework/tqCQuorlinFramework.h"

namespace {

constexpr const char* kComponent = "COMPONENT";
constexpr const char* kInformal = "INFORMAL-COMPONENT";
constexpr const char* kClass = "CLASS";

struct Hex {
    explicit Hex(uint32_t value) { std::snprintf(text, sizeof text, "%x", value); }
    char text[12];
};

}  // namespace

efIIni* tqCLSIDRegistryIni::Ini() const { return static_cast<palCIni*>(ini_.Get()); }

tqResult tqCLSIDRegistryIni::Open()
{
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    if (framework == nullptr || !ini_.CreateInstance(palCIni::kClassId)) {
        return framework::kNoIniObject;
    }
    if (!common::Succeeded(Ini()->Open(framework::kRegistryFile))) {
        return framework::kFreshRegistry;
    }
    if (common::Succeeded(Ini()->GetEndFlag())) {
        return framework::kOk;
    }
    // A file without its end flag was not written to its end: it is made again.
    Close();
    tqSmartPTR manager;
    if (common::Succeeded(framework->CreateInstance(palCFileManager::kClassId, reinterpret_cast<void**>(&manager))) &&
        manager.Get() != nullptr) {
        static_cast<palCFileManager*>(manager.Get())->Remove(framework::kRegistryFile);
    }
    if (!ini_.CreateInstance(palCIni::kClassId)) {
        return framework::kNoIniObject;
    }
    Ini()->Open(framework::kRegistryFile);
    return framework::kFreshRegistry;
}

tqResult tqCLSIDRegistryIni::Close()
{
    ini_ = nullptr;
    return framework::kOk;
}

tqResult tqCLSIDRegistryIni::Flush()
{
    if (Ini() == nullptr) {
        return framework::kNoFramework;
    }
    Ini()->WriteEndFlag();
    return Ini()->FlushData();
}

tqResult tqCLSIDRegistryIni::RegisterComponent(uint32_t block, const char* library)
{
    return Ini() != nullptr ? Ini()->WriteString(kComponent, Hex(block).text, library) : framework::kNotOpen;
}

tqResult tqCLSIDRegistryIni::UnregisterComponent(uint32_t block)
{
    return Ini() != nullptr ? Ini()->DeleteString(kComponent, Hex(block).text) : framework::kNotOpen;
}

tqResult tqCLSIDRegistryIni::RegisterInformalComponent(const char* name, const char* library, int32_t* block)
{
    if (Ini() == nullptr || block == nullptr || name == nullptr) {
        return framework::kNotOpen;
    }
    char text[common_IComponent::kNameBytes];
    if (common::Succeeded(Ini()->GetString(kInformal, name, text, sizeof text))) {
        return framework::kNoLibrary;
    }
    uint32_t free = 0x40000000u;
    do {
        free += 0x1000;
    } while (common::Succeeded(Ini()->GetString(kComponent, Hex(free).text, text, sizeof text)) && text[0] != '\0');
    if (!common::Succeeded(Ini()->WriteString(kInformal, name, Hex(free).text))) {
        return framework::kNoLibrary;
    }
    const tqResult result = RegisterComponent(free, library);
    if (!common::Succeeded(result)) {
        Ini()->DeleteString(kInformal, name);
        return result;
    }
    *block = static_cast<int32_t>(free);
    return result;
}

tqResult tqCLSIDRegistryIni::RegisterDynamicClass(const char* name, ECLSID id)
{
    return Ini() != nullptr ? Ini()->WriteString(kClass, name, Hex(static_cast<uint32_t>(id)).text)
                            : framework::kNotOpen;
}

tqResult tqCLSIDRegistryIni::RegisterClass(ECLSID id, const char* name)
{
    return Ini() != nullptr ? Ini()->WriteString(kClass, Hex(static_cast<uint32_t>(id)).text, name)
                            : framework::kNotOpen;
}

tqResult tqCLSIDRegistryIni::UnRegisterClass(ECLSID id)
{
    return Ini() != nullptr ? Ini()->DeleteString(kClass, Hex(static_cast<uint32_t>(id)).text) : framework::kNotOpen;
}

tqResult tqCLSIDRegistryIni::GetComponentLibName(uint32_t block, char* out)
{
    if (Ini() == nullptr || out == nullptr) {
        return framework::kNotOpen;
    }
    return Ini()->GetString(kComponent, Hex(block).text, out, common_IComponent::kNameBytes);
}

tqResult tqCLSIDRegistryIni::GetCLSIDbyStringIdentifier(const char* name, ECLSID* id)
{
    if (Ini() == nullptr || id == nullptr) {
        return framework::kNotOpen;
    }
    char text[16];
    const tqResult result = Ini()->GetString(kClass, name, text, sizeof text);
    if (!common::Succeeded(result)) {
        return framework::kNotOpen;
    }
    *id = static_cast<ECLSID>(HexStringToInteger(text));
    return result;
}

tqResult tqCLSIDRegistryIni::GetClassNamesbyStringSection(const char* prefix, tqVoidList* list)
{
    if (Ini() == nullptr || prefix == nullptr || list == nullptr) {
        return framework::kNotOpen;
    }
    const size_t length = std::strlen(prefix);
    char key[256];
    for (tqResult r = Ini()->GetFirstKey(kClass, key, sizeof key); common::Succeeded(r);
         r = Ini()->GetNextKey(kClass, key, sizeof key)) {
        if (std::strcmp(key, prefix) == 0) {
            return framework::kNotOpen;
        }
        if (std::strncmp(key, prefix, length) == 0) {
            if (char* rest = StringDump(key + length)) {
                if (list->AddTail(rest) == 0) {
                    common_IHeapInl_Free(rest);
                }
            }
        }
    }
    return framework::kOk;
}

uint32_t tqCLSIDRegistryIni::HexStringToInteger(const char* text)
{
    uint32_t value = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        const char c = *p;
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}
