// The files that shape the engine on a phone without a user interface: the testers' debug
// file /Home/yxdebug.ini and an installation's site file /Home/Druvan.cfg; and the packing
// of the log files for sending.
#pragma once

#include "yx/base/ini.h"
#include "yx/base/object_list.h"

class YxQXVDebugConfig {
public:
    static constexpr const char16_t* kPath = u"/Home/yxdebug.ini";

    // Made on first use, reading the file when it exists.
    static YxQXVDebugConfig* getDebugConfig();
    static void destroyDebugConfig();

    // Each false, with the output untouched, when the file or the value is missing.
    bool getString(const char16_t* section, const char16_t* key, YxString& value) const;
    // "1" and "true" are true; any other text is false.
    bool getBool(const char16_t* section, const char16_t* key, bool& value) const;
    // A decimal integer.
    bool getInt(const char16_t* section, const char16_t* key, int& value) const;

private:
    YxQXVDebugConfig() : file_(kPath) {}
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // The file and, when it exists, its reader.
    YxIniFile file_;
};

// The debug keys that have a default, as their callers read them.
namespace yx::debug {

struct BoolKey {
    const char16_t* section;
    const char16_t* key;
    bool fallback;
};
struct IntKey {
    const char16_t* section;
    const char16_t* key;
    int fallback;
};

inline constexpr BoolKey kAllowWifiAlways{u"general", u"allow_wifi_always", true};
inline constexpr BoolKey kMemoryCheck{u"general", u"memory_check", false};
inline constexpr IntKey kMemoryCheckInterval{u"general", u"mc_interval", 3};
inline constexpr IntKey kKeepalivePercent{u"general", u"keepalive_percent", 90};
inline constexpr IntKey kMinSyncItemProcessingDelay{u"general", u"min_sync_item_processing_delay", 100};
inline constexpr IntKey kMinTimer{u"general", u"min_timer", 50};
inline constexpr BoolKey kTaskDiagnostics{u"general", u"task_diagnostics", false};

bool get(const BoolKey& key);
int get(const IntKey& key);
// The keep-alive percentage: the file's when at most 100, else 90.
int keepalivePercent();

}  // namespace yx::debug

// The site file: every key in the unnamed section; each getter true when its key is there.
class YxQXVDruvanConfig {
public:
    static constexpr const char16_t* kPath = u"/Home/Druvan.cfg";

    YxQXVDruvanConfig() : file_(kPath) {}
    bool getRelayHostname(YxString& value) const { return file_.getString(u"", u"relay_name", value); }
    bool getRelayPort(int& value) const { return file_.getInt(u"", u"relay_port", value); }
    bool getBrandId(YxString& value) const { return file_.getString(u"", u"provision_id", value); }
    bool getGsdUrl(YxString& value) const { return file_.getString(u"", u"gsd_url", value); }

private:
    YxIniFile file_;
};

// The log files packed for sending (the platform context's log collection).
class YxQXVLogFiles {
public:
    // The folders the logs are in: "/Home/logs".
    static YxObjectList getLogDirectories();
    // Rolls the live log over, then packs each folder's rolled logs and log archive (never
    // the live log) into "send-logs <date> <time>.zip" there; the packages made. A package
    // that could not be written whole is deleted, left out and reported through result.
    static YxObjectList getLogFilePaths(YxResult* result = nullptr);
};
