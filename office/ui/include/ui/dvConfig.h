// The viewer's four user settings (singleton 8), read from "config.ini" at start, changed in
// memory and written back when the object goes.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "ui/dvSingleton.h"

enum EDVA_SETTING_MODE : int {
    kDvaCreateBackup = 0,
    kDvaShowExtension = 1,
    kDvaPivotLock = 2,
    kDvaSortMethod = 3,
};

class dvConfig : public dvSingleton {
public:
    static constexpr const char* kFileName = "config.ini";
    // Where the ini object keeps it.
    static constexpr const char* kFilePath = "./config.ini";
    static constexpr const char* kSection = "VANTOR_OFFICE";
    static constexpr uint32_t kPivotLockEvent = 0x710E;

    dvConfig() = default;
    // Writes the settings (Finalize).
    ~dvConfig() override;

    // ReadConfig, then AdaptConfig when it read; 1 on success, 0 when the file does not open.
    int Initialize();
    int ReadConfig();
    // Hands the pivot lock to the platform (event 0x710E).
    void AdaptConfig();
    void Finalize();
    // 1 when every key, the end flag and the flush were accepted.
    int WriteConfig();

    int GetSettingValue(int mode, uint8_t* value) const;
    int GetSettingValue(int mode, int* value) const;
    void SetSettingValue(int mode, uint8_t value);
    void SetSettingValue(int mode, int value);

    int GetConfigBoolValue(const char* section, const char* key, uint8_t* value);
    int SetConfigBoolValue(const char* section, const char* key, uint8_t value);
    int GetConfigIntValue(const char* section, const char* key, int* value);
    int SetConfigIntValue(const char* section, const char* key, int value);

    static dvConfig* instance();

private:
    static constexpr const char* kKeys[4] = {"CREATE_BACKUP", "SHOW_EXT", "PIVOT_LOCK", "SORT_METHOD"};
    class efIIni* Ini() const;
    uint8_t* Flag(int mode);

    tqSmartPTR ini_;
    char buffer_[1024] = {};
    uint8_t createBackup_ = 0;
    uint8_t showExtension_ = 1;
    uint8_t pivotLock_ = 0;
    int32_t sortMethod_ = 0;
};
