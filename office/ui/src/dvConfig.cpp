#include "result_words.h"
#include "ui/dvConfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/palCIni.h"
#include "middleware.h"
#include "ui/dvSingletonMgr.h"
#include "ui/mfFile.h"

namespace {

constexpr ECLSID kIniClassId = 4120;

}  // namespace

dvConfig::~dvConfig() { Finalize(); }

dvConfig* dvConfig::instance() { return static_cast<dvConfig*>(dvSingletonMgr::get(kUIConfig)); }

efIIni* dvConfig::Ini() const { return static_cast<efIIni*>(ini_.Get()); }

int dvConfig::Initialize()
{
    if (ReadConfig() == 0) {
        return 0;
    }
    AdaptConfig();
    return 1;
}

int dvConfig::ReadConfig()
{
    if (!ini_.CreateInstance(kIniClassId)) {
        return 0;
    }
    if (ui_result::Failed(Ini()->Open(kFileName))) {
        // The first run has no file yet: the object stays, named, so that the end writes one.
        // A file that is there but does not read is left alone.
        if (mfFile::IsExist(kFilePath) == 1) {
            ini_ = nullptr;
        }
        return 0;
    }
    GetConfigBoolValue(kSection, kKeys[kDvaCreateBackup], &createBackup_);
    GetConfigBoolValue(kSection, kKeys[kDvaShowExtension], &showExtension_);
    GetConfigBoolValue(kSection, kKeys[kDvaPivotLock], &pivotLock_);
    GetConfigIntValue(kSection, kKeys[kDvaSortMethod], &sortMethod_);
    return 1;
}

void dvConfig::AdaptConfig()
{
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    auto* middleware =
        framework != nullptr ? static_cast<efIMiddleware*>(framework->GetMiddlewareFunctions()) : nullptr;
    if (middleware == nullptr) {
        return;
    }
    const uint32_t event[4] = {kPivotLockEvent, 0, pivotLock_ != 0 ? 1u : 0u, 1};
    middleware->PostEventToPlatform(event);
}

void dvConfig::Finalize()
{
    WriteConfig();
    ini_ = nullptr;
}

int dvConfig::WriteConfig()
{
    // Without a file read at start there is nothing to write back to.
    if (Ini() == nullptr) {
        return 0;
    }
    const bool written = SetConfigBoolValue(kSection, kKeys[kDvaCreateBackup], createBackup_) == 1 &&
                         SetConfigBoolValue(kSection, kKeys[kDvaShowExtension], showExtension_) == 1 &&
                         SetConfigBoolValue(kSection, kKeys[kDvaPivotLock], pivotLock_) == 1 &&
                         SetConfigIntValue(kSection, kKeys[kDvaSortMethod], sortMethod_) == 1;
    return written && !ui_result::Failed(Ini()->WriteEndFlag()) && !ui_result::Failed(Ini()->FlushData()) ? 1 : 0;
}

uint8_t* dvConfig::Flag(int mode)
{
    switch (mode) {
        case kDvaCreateBackup: return &createBackup_;
        case kDvaShowExtension: return &showExtension_;
        case kDvaPivotLock: return &pivotLock_;
        default: return nullptr;
    }
}

int dvConfig::GetSettingValue(int mode, uint8_t* value) const
{
    const uint8_t* flag = const_cast<dvConfig*>(this)->Flag(mode);
    if (flag == nullptr || value == nullptr) {
        return 0;
    }
    *value = *flag;
    return 1;
}

int dvConfig::GetSettingValue(int mode, int* value) const
{
    if (mode != kDvaSortMethod || value == nullptr) {
        return 0;
    }
    *value = sortMethod_;
    return 1;
}

void dvConfig::SetSettingValue(int mode, uint8_t value)
{
    if (uint8_t* flag = Flag(mode)) {
        *flag = value;
    }
}

void dvConfig::SetSettingValue(int mode, int value)
{
    if (mode == kDvaSortMethod) {
        sortMethod_ = value;
    }
}

int dvConfig::GetConfigBoolValue(const char* section, const char* key, uint8_t* value)
{
    buffer_[0] = '\0';
    const bool found = Ini() != nullptr && !ui_result::Failed(Ini()->GetString(section, key, buffer_, sizeof buffer_));
    *value = found && std::strcmp(buffer_, "true") == 0 ? 1 : 0;
    return found ? 1 : 0;
}

int dvConfig::SetConfigBoolValue(const char* section, const char* key, uint8_t value)
{
    return Ini() != nullptr && !ui_result::Failed(Ini()->WriteString(section, key, value == 1 ? "true" : "false")) ? 1
                                                                                                                   : 0;
}

int dvConfig::GetConfigIntValue(const char* section, const char* key, int* value)
{
    buffer_[0] = '\0';
    const bool found = Ini() != nullptr && !ui_result::Failed(Ini()->GetString(section, key, buffer_, sizeof buffer_));
    *value = found ? std::atoi(buffer_) : 0;
    return found ? 1 : 0;
}

int dvConfig::SetConfigIntValue(const char* section, const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return Ini() != nullptr && !ui_result::Failed(Ini()->WriteString(section, key, text)) ? 1 : 0;
}
