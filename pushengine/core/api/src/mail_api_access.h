// What the mail API's calls share: the service's database and mail service, the identifiers
// as log lines print them, and the call and failure lines on "sdapi.mail".
#pragma once

#include <cstdint>

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/core/client_context.h"
#include "yx/records/mail_keys.h"
#include "yx/stores/client_sync_database.h"

#include "sync_service_access.h"

namespace yx::mail_api {

// The key the mail lists sort by when they sort by time.
inline constexpr uint32_t kDeliveryTime = static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME);

inline YxLogger* mailApiLog() { return YxLogger::getLogger("sdapi.mail"); }

using yx::api::databaseOf;
using yx::api::syncFolderIdOf;
using yx::api::syncServiceOf;
using yx::api::writeCommitted;

inline YxClientMailService* mailServiceOf(YxClientService* service)
{
    return dynamic_cast<YxClientMailService*>(service);
}

using yx::api::serviceContextOf;

// A page asked for in the caller's wide terms, as the database counts (32 bits): a start past
// them passes every message rather than wrapping to an early one; a count past them, like a
// negative one, takes all that follow.
inline int32_t pageStart(unsigned long start)
{
    return start > static_cast<unsigned long>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(start);
}
inline int32_t pageCount(long count) { return count < 0 || count > INT32_MAX ? -1 : static_cast<int32_t>(count); }

inline unsigned hashOf(const YxSyncFolderIdentifier* folder) { return folder ? folder->getHashCode() : 0u; }
inline unsigned itemHashOf(const YxSyncItemIdentifier* item) { return item ? item->getHashCode() : 0u; }

template <typename... Args>
void traceCall(const char* format, Args... args)
{
    if (YxLogger* log = mailApiLog())
        log->trace(format, args...);
}

inline YxResult warnedOnFailure(YxResult result, const char* format)
{
    if (yx::failed(result))
        if (YxLogger* log = mailApiLog())
            log->warning(format, getYxErrorString(result).c_str());
    return result;
}

// A made identifier goes to the caller on success when asked for; otherwise it is released.
template <typename Id>
YxResult handedOut(YxResult result, Id* made, Id** out)
{
    if (yx::succeeded(result) && out)
        *out = made;
    else if (made)
        made->release();
    return result;
}

}  // namespace yx::mail_api
