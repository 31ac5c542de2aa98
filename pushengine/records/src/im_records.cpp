#include "yx/records/im_records.h"

void YxRosterEntry::setAvatarHash(const YxString& hash)
{
    if (hash.isNull())
        remove(yx::records::im::kAvatarHash);
    else
        put(yx::records::im::kAvatarHash, hash);
}

namespace yx::records {

const char* operationModeLogFormat(int32_t mode)
{
    switch (mode) {
        case Yx_IM_MODE_OFFLINE: return "offline (%d)";
        case Yx_IM_MODE_INACTIVE: return "inactive (%d)";
        case Yx_IM_MODE_ONLINE: return "online (%d)";
        default: return "unrecognized mode (%d)";
    }
}

const char* gatewayStatusLogFormat(int32_t status)
{
    static const char* const kTexts[] = {"unknown (%d)",
                                         "online (%d)",
                                         "offline (%d)",
                                         "overtaken (%d)",
                                         "unreachable (%d)",
                                         "unrecognized status (%d)",
                                         "client paused (%d)",
                                         "client roaming (%d)",
                                         "client low battery (%d)",
                                         "client outside push window (%d)"};
    const bool known = status >= 0 && status < static_cast<int32_t>(sizeof(kTexts) / sizeof(kTexts[0]));
    return known ? kTexts[status] : "unrecognized status (%d)";
}

}  // namespace yx::records
