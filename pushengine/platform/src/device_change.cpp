#include "yx/platform/device_change.h"

#include <cinttypes>
#include <cstdio>

#include "yx/base/logger.h"

namespace yx::platform {

namespace {

bool differs(const YxString& recorded, const YxString& current)
{
    return !recorded.isNull() && !current.isNull() && !recorded.text().equalsIgnoreCase(current.text());
}

YxString stringAt(const YxIntArrayMap& profile, int32_t key)
{
    const YxObject value = profile.get(key);
    return YxString(value.getType() == YX_TYPE_STRING ? value : YxObject());
}

}  // namespace

bool detectSimSwapOrLocaleChange(const YxIntArrayMap& profile, const YxString& currentImsi,
                                 const YxString& currentLocale)
{
    if (profile.isNull())
        return false;
    YxLogger* log = YxLogger::getLogger("sdapi");
    const YxString recordedImsi = stringAt(profile, kProfileImsiKey);
    const YxString recordedLocale = stringAt(profile, kProfileLocaleKey);
    bool changed = false;
    if (differs(recordedImsi, currentImsi)) {
        if (log)
            log->info("sim swap detected: old imsi %ws, new imsi %ws", recordedImsi.c_str(), currentImsi.c_str());
        changed = true;
    }
    if (differs(recordedLocale, currentLocale)) {
        if (log)
            log->info("locale change detected: old locale %ws, new locale %ws", recordedLocale.c_str(),
                      currentLocale.c_str());
        changed = true;
    }
    return changed;
}

YxString timerEntryDescription(const YxClientTask& task)
{
    // The whole host address: a 64-bit pointer is never cut to 32 bits.
    char head[96];
    std::snprintf(head, sizeof head, "task:0x%" PRIxPTR " type:%u id:%u ", reinterpret_cast<uintptr_t>(&task),
                  task.type, task.id);
    YxString description(head, -1, YxStringEncoding::UTF8);
    const char* name = YxClientTask::getTaskTypeStr(task.type);
    description.append(YxString(name ? name : "", -1, YxStringEncoding::UTF8));
    return description;
}

}  // namespace yx::platform
