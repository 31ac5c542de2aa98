#include "yx/platform/common_client_observer.h"

#include "yx/api/account_api.h"
#include "yx/base/logger.h"

namespace {
constexpr uint16_t kContactsService = 258;
}

void YxCommonClientObserver::handleClientNotification(int32_t notificationId, YxObject data)
{
    switch (notificationId) {
        case kNotifyWipe: YxObliterate(context_); break;
        case kNotifyContactsReset: {
            const YxIntArrayMap fields(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data : YxObject());
            if (fields.isNull() || fields.getShort(1, 0) != static_cast<int16_t>(kContactsService) || !taskProcessor_)
                return;
            const int32_t account = fields.getInt(0, -1);
            // An id outside 0 to 255 names no account; cut to 8 bits it would reset another one.
            if (account < 0 || account > 255)
                return;
            const YxResult started = taskProcessor_->startContactsResetTask(static_cast<uint8_t>(account), false, true);
            if (started != yx::kOk)
                if (YxLogger* log = YxLogger::getLogger("sdapi.common"))
                    log->error("failed to start contacts reset task. Err=%d", static_cast<int>(started));
            break;
        }
        default: break;
    }
}
