// The info file /Home/yxinfo.log: a few lines for support staff (brand, service-directory
// lookup, relay host, engine version), written at start and after each directory lookup.
#pragma once

#include "yx/base/result.h"

class YxClientContext;
class YxClientTask;

class YxQXVInfoFile {
public:
    static constexpr const char16_t* kPath = u"/Home/yxinfo.log";
    // Global setting 30: what the last directory lookup left for the host line.
    static constexpr int32_t kHostLookupSetting = 30;
    enum HostLookup : int32_t { kNothingRecorded = 0, kNoPointOfService = 1, kResolved = 2 };
    // The directory's answer that it knows no relay for this device.
    static constexpr int32_t kNoPointOfServiceError = 6019;

    // Writes the file anew; `task`, when given, is the directory lookup that just ended. The
    // first failed step is the result.
    static YxResult write(YxClientContext* context, YxClientTask* task);
};
