// The configuration service (class id 4138, global variable 23): typed settings in
// "cwconfiguration.ini", each value's text carrying its type ("str:", "int:", "bool:").
#pragma once

#include <cstdint>

#include "common/component.h"

class palCIni;

enum EPAL_CONFIG_VALUETYPE : int32_t {
    kConfigUnparsed = 0,
    kConfigString = 1,
    kConfigInteger = 3,
    kConfigBoolean = 4,
};

// One cached setting: the handle callers get.
class palAcessRight {
public:
    ~palAcessRight();
    void SetServiceName(const char* name);
    void SetOptionName(const char* name);
    // The raw text as the file holds it.
    void SetValue(const char* text);
    // 1 with the new value and its text, 0 (type reset) for an unknown type.
    int SetValue(EPAL_CONFIG_VALUETYPE type, const void* value, int32_t size);
    // Parses the raw text into its type; false for a text of no known type.
    bool CastValueType();
    bool GetValue(EPAL_CONFIG_VALUETYPE type, void* out, int32_t* size);
    // Whether the setting holds this value of this type already.
    bool Holds(EPAL_CONFIG_VALUETYPE type, const void* value, int32_t size);

    const char* Service() const { return service_; }
    const char* Option() const { return option_; }
    const char* Raw() const { return raw_; }

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    void FreeValue();
    char* service_ = nullptr;
    char* option_ = nullptr;
    char* raw_ = nullptr;
    EPAL_CONFIG_VALUETYPE type_ = kConfigUnparsed;
    char* text_ = nullptr;
    int32_t number_ = 0;
    int32_t length_ = 0;
};

class efIConfiguration : public common_IUnknown {
public:
    virtual tqResult GetAccessRight(const char* section, const char* key, palAcessRight** out) = 0;
    virtual tqResult GetValue(palAcessRight* handle, EPAL_CONFIG_VALUETYPE type, void* out, int32_t* size) = 0;
    virtual tqResult SetValue(palAcessRight* handle, EPAL_CONFIG_VALUETYPE type, const void* value, int32_t size) = 0;
    virtual tqResult Flush() = 0;
};

class palConfiguration final : public efIConfiguration {
public:
    static constexpr ECLSID kClassId = 4138;
    static constexpr const char* kFile = "cwconfiguration.ini";
    static palConfiguration* Instance();
    static void FreeInstance();
    ~palConfiguration() override;

    tqResult AddRef() override { return 0x40000000u; }
    tqResult Release() override { return 0x40000000u; }
    tqResult GetAccessRight(const char* section, const char* key, palAcessRight** out) override;
    tqResult GetValue(palAcessRight* handle, EPAL_CONFIG_VALUETYPE type, void* out, int32_t* size) override;
    tqResult SetValue(palAcessRight* handle, EPAL_CONFIG_VALUETYPE type, const void* value, int32_t size) override;
    tqResult Flush() override;

private:
    palCIni* ini_ = nullptr;
    palAcessRight** rights_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
