#include "vantor/ph_CConfig.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/component_heap.h"
#include "common/tq_string.h"
#include "framework/palCIni.h"
#include "vantor/ph_CGlVarMgr.h"

namespace {

constexpr const char* kSection = "BROWSER_CONFIG";
constexpr int kScratchBytes = 2048;

struct ConfigRow {
    const char* key;  // in "BROWSER_CONFIG"; null: none
    ph_ConfigMethod method;
    const char* builtIn;  // null: none
};

// The home page, the operator's portal and its search are settings of this build.
#define VORN_PORTAL "http://portal.vorn.example"
constexpr ConfigRow kRows[ph_CConfig::kIds] = {
    {"HOME_PAGE", kConfigBuiltIn, "http://search.vorn.example/"},
    {"USER_AGENT", kConfigBuiltIn,
     "Mozilla/5.0 (X11; U; Linux; C) AppleWebKit/533.3 (KHTML, like Gecko) marshjay Safari/533.3"},
    {"XWAP_PROFILE_URL", kConfigBuiltIn, nullptr},
    {"ACCEPT_HEADER", kConfigIniFirst, nullptr},
    {"ACCEPT_LANGUAGE", kConfigIniFirst, nullptr},
    {nullptr, kConfigBuiltIn, nullptr},
    {nullptr, kConfigUnavailable, nullptr},
    {nullptr, kConfigBuiltIn, nullptr},
    {"PROXY_AUTH_USERNAME", kConfigBuiltIn, nullptr},
    {"PROXY_AUTH_PASSWORD", kConfigBuiltIn, nullptr},
    {nullptr, kConfigBuiltIn, nullptr},
    {"PROXY_HOST", kConfigBuiltIn, nullptr},
    {"PROXY_HTTP_PORT", kConfigBuiltIn, nullptr},
    {"PROXY_HTTPS_PORT", kConfigBuiltIn, nullptr},
    {"PROXY_SECONDARY_HOST", kConfigBuiltIn, nullptr},
    {"PROXY_SECONDARY_HTTP_PORT", kConfigBuiltIn, nullptr},
    {"PROXY_SECONDARY_HTTPS_PORT", kConfigBuiltIn, nullptr},
    {nullptr, kConfigBuiltIn, VORN_PORTAL "/help"},
    {nullptr, kConfigBuiltIn, VORN_PORTAL "/favorite"},
    {nullptr, kConfigBuiltIn, VORN_PORTAL "/addfavorite"},
    {nullptr, kConfigBuiltIn, VORN_PORTAL "/goto"},
    {nullptr, kConfigBuiltIn, "http://search.vorn.example/vzwsearch"},
    {nullptr, kConfigBuiltIn, VORN_PORTAL "/optimize"},
};
#undef VORN_PORTAL

bool Known(EPL_CCONFIG id) { return id >= 0 && id < ph_CConfig::kIds; }

// `length` bytes of `text` (at most its own and its terminator) into `buffer`, when given.
void CopyCut(const char* text, char* buffer, int length)
{
    if (buffer != nullptr && length > 0) {
        std::memcpy(buffer, text, static_cast<size_t>(length));
    }
}

}  // namespace

ph_CConfig* ph_CConfig::instance()
{
    return ph_CGlVarMgr_held(&ph_CGlVarContainer::config, [] { return new ph_CConfig; });
}

// The file's values count only when it says so: "USE_INI" = "yes".
ph_CConfig::ph_CConfig()
{
    auto* ini = new palCIni;
    if (ini == nullptr) {
        return;
    }
    ini->AddRef();
    char use[32] = {};
    if (ini->Open("oemconfig.ini") == palini::kOk &&
        ini->GetString(kSection, "USE_INI", use, sizeof use) == palini::kOk && std::strcmp(use, "yes") == 0) {
        ini_ = ini;
    } else {
        ini->Release();
    }
}

ph_CConfig::~ph_CConfig()
{
    if (ini_ != nullptr) {
        ini_->Release();
    }
    for (char*& text : overrides_) {
        common_IHeapInl_Free(text);
    }
}

void ph_CConfig::releaseINI()
{
    ph_CConfig* config = ph_CGlVarMgr_getContainer()->config;
    if (config != nullptr && config->ini_ != nullptr) {
        config->ini_->Release();
        config->ini_ = nullptr;
    }
}

void ph_CConfig::SetReadBuffer(EPL_CCONFIG id, const char* text)
{
    if (!Known(id)) {
        return;
    }
    common_IHeapInl_Free(overrides_[id]);
    overrides_[id] = text != nullptr ? StringDump(text) : nullptr;
}

int ph_CConfig::GetConfigMethod(EPL_CCONFIG id) { return Known(id) ? kRows[id].method : kConfigNone; }

bool ph_CConfig::GetIniConfigKeyInfo(EPL_CCONFIG id, const char** section, const char** key)
{
    if (!Known(id) || kRows[id].key == nullptr || section == nullptr || key == nullptr) {
        return false;
    }
    *section = kSection;
    *key = kRows[id].key;
    return true;
}

const char* ph_CConfig::GetConstConfigValue(EPL_CCONFIG id) { return Known(id) ? kRows[id].builtIn : nullptr; }

bool ph_CConfig::BuiltInValue(EPL_CCONFIG id, char* buffer, int& length)
{
    const char* text = GetConstConfigValue(id);
    if (text == nullptr) {
        return false;
    }
    length = static_cast<int>(std::min<size_t>(std::strlen(text) + 1, static_cast<size_t>(std::max(length, 0))));
    CopyCut(text, buffer, length);
    return true;
}

bool ph_CConfig::GetIniConfigValue(EPL_CCONFIG id, char* buffer, int& length)
{
    const char* section = nullptr;
    const char* key = nullptr;
    if (ini_ == nullptr || !GetIniConfigKeyInfo(id, &section, &key)) {
        return false;
    }
    if (buffer == nullptr) {
        char scratch[kScratchBytes];
        length = ini_->GetString(section, key, scratch, sizeof scratch) == palini::kOk
                     ? static_cast<int>(std::strlen(scratch)) + 1
                     : 1;
        return true;
    }
    if (length <= 0 || ini_->GetString(section, key, buffer, length) != palini::kOk) {
        if (length > 0) {
            buffer[0] = '\0';
        }
        length = 1;
        return true;
    }
    length = static_cast<int>(std::strlen(buffer)) + 1;
    return true;
}

bool ph_CConfig::GetConfigValue(EPL_CCONFIG id, char* buffer, int& length)
{
    if (Known(id) && overrides_[id] != nullptr) {
        const int whole = static_cast<int>(std::strlen(overrides_[id])) + 1;
        CopyCut(overrides_[id], buffer, std::min(whole, length));
        length = whole;
        return true;
    }
    switch (GetConfigMethod(id)) {
        case kConfigNone: length = 0; return true;
        case kConfigIniFirst: return GetIniConfigValue(id, buffer, length) || BuiltInValue(id, buffer, length);
        case kConfigBuiltIn: return BuiltInValue(id, buffer, length);
        default: return false;
    }
}

bool ph_CConfig::getValue(EPL_CCONFIG id, char* buffer, int length)
{
    ph_CConfig* config = instance();
    return buffer != nullptr && config != nullptr && config->GetConfigValue(id, buffer, length);
}

int ph_CConfig::getBufSize(EPL_CCONFIG id)
{
    ph_CConfig* config = instance();
    int length = INT_MAX;
    return config != nullptr && config->GetConfigValue(id, nullptr, length) ? length : 0;
}

bool ph_CConfig::getEnvValue(const char* name, char* buffer, int length)
{
    const char* value = name != nullptr && buffer != nullptr && length > 0 ? std::getenv(name) : nullptr;
    if (value == nullptr) {
        return false;
    }
    CopyCut(value, buffer, static_cast<int>(std::min<size_t>(std::strlen(value) + 1, static_cast<size_t>(length))));
    return true;
}
