#include "yx/platform/common_client_observer.h"

#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/base/logger.h"
#include "yx/platform/common_platform_context.h"

namespace {
constexpr uint16_t kContactsService = 258;

YxIntArrayMap mapOf(const YxObject& data)
{
    return YxIntArrayMap(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data : YxObject());
}
}  // namespace

void YxCommonClientObserver::handleClientNotification(int32_t notificationId, YxObject data)
{
    switch (notificationId) {
        case kNotifyWipe: YxObliterate(context_); break;
        case kNotifyContactsReset: startContactsReset(data); break;
        case kNotifySetMsisdn: msisdnSet(data); break;
        case kNotifyMsisdnValidationRequired:
            if (context_->getMSISDNValidationMethod() != 0)
                YxSendMSISDNValidation(context_);
            break;
        default: break;
    }
}

void YxCommonClientObserver::startContactsReset(const YxObject& data)
{
    const YxIntArrayMap fields = mapOf(data);
    if (fields.isNull() || fields.getShort(1, 0) != static_cast<int16_t>(kContactsService))
        return;
    const int32_t account = fields.getInt(0, -1);
    // An id outside 0 to 255 names no account; cut to 8 bits it would reset another one.
    if (account < 0 || account > 255)
        return;
    const YxResult started = context_->startContactsResetTask(static_cast<uint8_t>(account), false, true);
    if (started != yx::kOk)
        if (YxLogger* log = YxLogger::getLogger("sdapi.common"))
            log->error("failed to start contacts reset task. Err=%d", static_cast<int>(started));
}

void YxCommonClientObserver::msisdnSet(const YxObject& data)
{
    if (YxLogger* root = YxLogger::getRootLogger())
        root->info("Client is handling Yx_NOTIFY_SET_MSISDN");
    const YxIntArrayMap fields = mapOf(data);
    const YxError error = fields.isNull() ? YxError(YxObject()) : fields.getError(kMsisdnErrorKey);
    const YxString number = fields.isNull() ? YxString(YxObject()) : fields.getString(kMsisdnNumberKey);
    context_->onMsisdnValidationOverSmsComplete(error, number);
}
