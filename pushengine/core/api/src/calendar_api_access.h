// What the calendar calls share: their logger, the hash codes their log lines show, the
// store read that every query goes through, and the hand-out of made identifiers.
#pragma once

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/records/appointment.h"

#include "sync_service_access.h"

class YxClientService;

namespace yx::calendar_api {

using yx::api::databaseOf;
using yx::api::syncFolderIdOf;
using yx::api::syncServiceOf;
using yx::api::writeCommitted;

inline YxLogger* calendarApiLog() { return YxLogger::getLogger("sdapi.calendar"); }

using yx::api::idHashOf;

// The result, a failure logged as a warning with its text.
inline YxResult warnedCalendarFailure(YxResult result, const char* format)
{
    if (yx::failed(result))
        if (YxLogger* log = calendarApiLog())
            log->warning(format, getYxErrorString(result).c_str());
    return result;
}

// Hands the identifier to the caller that asked for it, or drops it.
template <typename Id>
void handOut(Id* made, Id** out)
{
    if (out)
        *out = made;
    else if (made)
        made->release();
}

// The stored appointment cut down to the keys (a null template: all of them); a null record
// when there is no database or the read fails.
YxAppointment readAppointment(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                              const YxIntArrayMap& keys);

}  // namespace yx::calendar_api
