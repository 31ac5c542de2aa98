// The browser-style configuration values: built-in defaults, values of "oemconfig.ini" (section
// "BROWSER_CONFIG") when that file says "USE_INI" = "yes", and texts set over them.
#pragma once

#include <cstdint>

#include "xba/xbaObject.h"

class palCIni;

// A configuration id: 0 to 22 name values (1 the user agent, 17 to 22 the portal's pages);
// any other id has none to give (success with length 0). Callers pass plain numbers.
using EPL_CCONFIG = int;

// How an id's value is found.
enum ph_ConfigMethod : int { kConfigNone = 0, kConfigBuiltIn = 1, kConfigIniFirst = 2, kConfigUnavailable = 4 };

class ph_CConfig : public xbaObject {
public:
    static constexpr int kIds = 23;

    static ph_CConfig* instance();
    ~ph_CConfig() override;

    // `length` in: the buffer's capacity; out: the value's length with its terminator. A null
    // buffer reports the length only. True when the id has a value (or none to give).
    bool GetConfigValue(EPL_CCONFIG id, char* buffer, int& length);
    // GetConfigValue on the singleton with `length` as the capacity; false for a null buffer.
    static bool getValue(EPL_CCONFIG id, char* buffer, int length);
    // The length the value needs, its terminator included.
    static int getBufSize(EPL_CCONFIG id);
    // The process environment's variable, at most `length` bytes; false when missing.
    static bool getEnvValue(const char* name, char* buffer, int length);
    // A heap copy of `text` over the id's value (null: none).
    void SetReadBuffer(EPL_CCONFIG id, const char* text);
    static void releaseINI();

    static int GetConfigMethod(EPL_CCONFIG id);
    static bool GetIniConfigKeyInfo(EPL_CCONFIG id, const char** section, const char** key);
    static const char* GetConstConfigValue(EPL_CCONFIG id);
    bool GetIniConfigValue(EPL_CCONFIG id, char* buffer, int& length);
    bool GetOemConfigValue(EPL_CCONFIG, char*, int&) const { return false; }
    int GetOemConfigID(EPL_CCONFIG) const { return -1; }

private:
    ph_CConfig();
    static bool BuiltInValue(EPL_CCONFIG id, char* buffer, int& length);

    palCIni* ini_ = nullptr;
    char* overrides_[kIds] = {};
};
