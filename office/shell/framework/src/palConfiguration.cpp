#include "framework/palConfiguration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/component_heap.h"
#include "common/tq_string.h"
#include "framework/palCGlVarList.h"
#include "framework/palCIni.h"
#include "framework/palCommon.h"

namespace {

constexpr tqResult kConfigOk = 0x40360100u;
constexpr tqResult kConfigFailed = 0x80300000u;

void Replace(char*& slot, const char* text)
{
    if (text == nullptr) {
        return;
    }
    common_IHeapInl_Free(slot);
    slot = StringDump(text);
}

}  // namespace

void* palAcessRight::operator new(size_t size) noexcept
{
    return size > 0x7FFFFFFF ? nullptr : common_IHeapInl_Alloc(static_cast<int>(size));
}

void palAcessRight::operator delete(void* block) noexcept { common_IHeapInl_Free(block); }

palAcessRight::~palAcessRight()
{
    common_IHeapInl_Free(service_);
    common_IHeapInl_Free(option_);
    common_IHeapInl_Free(raw_);
    FreeValue();
}

void palAcessRight::FreeValue()
{
    common_IHeapInl_Free(text_);
    text_ = nullptr;
    length_ = 0;
}

void palAcessRight::SetServiceName(const char* name) { Replace(service_, name); }
void palAcessRight::SetOptionName(const char* name) { Replace(option_, name); }
void palAcessRight::SetValue(const char* text) { Replace(raw_, text); }

int palAcessRight::SetValue(EPAL_CONFIG_VALUETYPE type, const void* value, int32_t size)
{
    std::string text;
    FreeValue();
    if (type == kConfigInteger && value != nullptr) {
        std::memcpy(&number_, value, sizeof number_);
        text = "int:" + std::to_string(number_);
    } else if (type == kConfigBoolean && value != nullptr) {
        number_ = *static_cast<const uint8_t*>(value) != 0 ? 1 : 0;
        text = number_ != 0 ? "bool:true" : "bool:false";
    } else if (type == kConfigString && value != nullptr) {
        const auto* chars = static_cast<const char*>(value);
        const size_t length = size > 0 ? strnlen(chars, static_cast<size_t>(size)) : std::strlen(chars);
        text_ = StringDump(std::string(chars, length).c_str());
        length_ = static_cast<int32_t>(length);
        text = "str:" + std::string(chars, length);
    } else {
        type_ = kConfigUnparsed;
        return 0;
    }
    type_ = type;
    common_IHeapInl_Free(raw_);
    raw_ = StringDump(text.c_str());
    return 1;
}

bool palAcessRight::CastValueType()
{
    const char* raw = raw_ != nullptr ? raw_ : "";
    if (std::strncmp(raw, "str:", 4) == 0) {
        FreeValue();
        text_ = StringDump(raw + 4);
        length_ = static_cast<int32_t>(std::strlen(raw + 4));
        type_ = kConfigString;
    } else if (std::strncmp(raw, "int:", 4) == 0) {
        number_ = __pal_IStd_AtoI(raw + 4);
        type_ = kConfigInteger;
    } else if (std::strncmp(raw, "bool:", 5) == 0) {
        number_ = std::strstr(raw + 5, "true") != nullptr ? 1 : 0;
        type_ = kConfigBoolean;
    } else {
        return false;
    }
    return true;
}

bool palAcessRight::GetValue(EPAL_CONFIG_VALUETYPE type, void* out, int32_t* size)
{
    if (out == nullptr || (type_ == kConfigUnparsed && !CastValueType()) || type != type_) {
        return false;
    }
    if (type == kConfigInteger) {
        std::memcpy(out, &number_, sizeof number_);
    } else if (type == kConfigBoolean) {
        *static_cast<uint8_t*>(out) = static_cast<uint8_t>(number_);
    } else {
        const char* text = text_ != nullptr ? text_ : "";
        int32_t copied = length_;
        if (size != nullptr && *size > 0) {
            copied = std::min(length_, *size - 1);
            *size = copied;
        }
        std::memcpy(out, text, static_cast<size_t>(copied));
        static_cast<char*>(out)[copied] = '\0';
    }
    return true;
}

bool palAcessRight::Holds(EPAL_CONFIG_VALUETYPE type, const void* value, int32_t size)
{
    if (value == nullptr || (type_ == kConfigUnparsed && !CastValueType()) || type != type_) {
        return false;
    }
    if (type == kConfigInteger) {
        int32_t number = 0;
        std::memcpy(&number, value, sizeof number);
        return number == number_;
    }
    if (type == kConfigBoolean) {
        return (*static_cast<const uint8_t*>(value) != 0 ? 1 : 0) == number_;
    }
    const size_t span = static_cast<size_t>(std::max(size, length_));
    return std::strncmp(static_cast<const char*>(value), text_ != nullptr ? text_ : "", span) == 0;
}

palConfiguration* palConfiguration::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarConfiguration, &found))) {
        return static_cast<palConfiguration*>(found);
    }
    auto* configuration = new palConfiguration;
    if (configuration == nullptr) {
        return nullptr;
    }
    configuration->ini_ = new palCIni;
    if (configuration->ini_ != nullptr) {
        configuration->ini_->AddRef();
        configuration->ini_->Open(kFile);
    }
    palIGlVarMgr_RegisterVar(kGlVarConfiguration, configuration);
    return configuration;
}

void palConfiguration::FreeInstance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarConfiguration, &found))) {
        delete static_cast<palConfiguration*>(found);
    }
}

palConfiguration::~palConfiguration()
{
    if (ini_ != nullptr) {
        ini_->FlushData();
        ini_->Release();
    }
    for (int32_t k = 0; k < count_; ++k) {
        delete rights_[k];
    }
    common_IHeapInl_Free(rights_);
    palIGlVarMgr_UnRegisterVar(kGlVarConfiguration);
}

tqResult palConfiguration::GetAccessRight(const char* section, const char* key, palAcessRight** out)
{
    if (out == nullptr || section == nullptr || key == nullptr || section[0] == '\0' || key[0] == '\0' ||
        ini_ == nullptr) {
        return kConfigFailed;
    }
    for (int32_t k = 0; k < count_; ++k) {
        if (std::strcmp(rights_[k]->Service(), section) == 0 && std::strcmp(rights_[k]->Option(), key) == 0) {
            *out = rights_[k];
            return kConfigOk;
        }
    }
    char raw[1024] = {};
    if (!common::Succeeded(ini_->GetString(section, key, raw, sizeof raw)) &&
        !common::Succeeded(ini_->WriteString(section, key, nullptr))) {
        return kConfigFailed;
    }
    if (count_ == capacity_) {
        const int32_t capacity = capacity_ == 0 ? 64 : capacity_ * 2;
        auto* grown = static_cast<palAcessRight**>(
            common_IHeapInl_Alloc(static_cast<int>(sizeof(palAcessRight*) * static_cast<size_t>(capacity))));
        if (grown == nullptr) {
            return kConfigFailed;
        }
        std::copy_n(rights_, count_, grown);
        common_IHeapInl_Free(rights_);
        rights_ = grown;
        capacity_ = capacity;
    }
    auto* right = new palAcessRight;
    if (right == nullptr) {
        return kConfigFailed;
    }
    right->SetServiceName(section);
    right->SetOptionName(key);
    right->SetValue(raw);
    rights_[count_++] = right;
    *out = right;
    return kConfigOk;
}

tqResult palConfiguration::GetValue(palAcessRight* handle, EPAL_CONFIG_VALUETYPE type, void* out, int32_t* size)
{
    return handle != nullptr && handle->GetValue(type, out, size) ? kConfigOk : kConfigFailed;
}

tqResult palConfiguration::SetValue(palAcessRight* handle, EPAL_CONFIG_VALUETYPE type, const void* value, int32_t size)
{
    if (handle == nullptr) {
        return kConfigFailed;
    }
    if (handle->Holds(type, value, size)) {
        return kConfigOk;
    }
    if (handle->SetValue(type, value, size) == 0 || ini_ == nullptr) {
        return kConfigFailed;
    }
    return ini_->WriteString(handle->Service(), handle->Option(), handle->Raw());
}

tqResult palConfiguration::Flush() { return ini_ != nullptr ? ini_->FlushData() : kConfigFailed; }
