#include "yx/client_accounts/client_sync_service_info.h"

#include "yx/base/logger.h"
#include "yx/base/streams.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_services.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_content_handler.h"
#include "yx/transport/multiplexer.h"

namespace {

YxLogger* sdapiLog() { return YxLogger::getLogger("sdapi"); }
YxLogger* infoLog() { return YxLogger::getLogger("sdapi.svcInfo"); }

constexpr YxResult kNoConnection = 0xC0030007;
constexpr YxResult kPacketTimedOut = 0xC0050006;
constexpr YxResult kTransportNackMask = 0xFFFFFF00;
constexpr YxResult kTransportNack = 0xC005FF00;
constexpr uint16_t kItemIdentifierType = 101;

// Refusals the server sends when no resend can succeed until something else changes (the
// destination gone, the account refused or unknown).
bool isFinalTransportRefusal(YxResult result)
{
    if ((result & kTransportNackMask) != kTransportNack)
        return false;
    switch (result & 0xFF) {
        case 16:
        case 18:
        case 19:
        case 24:
        case 67:
        case 68: return true;
        default: return false;
    }
}

YxResult taskAdded(uint32_t id) { return id < 100 ? yx::kUtilityError : yx::kOk; }

}  // namespace

YxClientSendTaskData::YxClientSendTaskData(bool force, bool sendImmediately, bool delayedResend)
{
    putBoolean(kForceKey, force);
    putBoolean(kSendImmediatelyKey, sendImmediately);
    putBoolean(kDelayedResendKey, delayedResend);
}

YxClientSendTaskData::YxClientSendTaskData(const YxObject& request)
    : YxIntArrayMap(request.getType() == YX_TYPE_INT_ARRAY_MAP ? request : YxObject())
{}

bool YxClientSyncServiceInfo::isServiceReady(const char* notDoing) const
{
    YxClientAccountImpl* account = service_->getAccount();
    const uint16_t serviceId = service_->getServiceId();
    if (account->isServiceStateValidForDataExchange(serviceId))
        return true;
    if (YxLogger* log = sdapiLog())
        log->info(
            "Account 0x%04x Service 0x%04x is currently in problematic state 0x%04x, account status 0x%04x, not "
            "%s of pending sync changes until the state is restored",
            unsigned{account->getAccountId()}, unsigned{serviceId},
            static_cast<unsigned>(account->getServiceState(serviceId)), unsigned{account->getAccountStatus()},
            notDoing);
    return false;
}

bool YxClientSyncServiceInfo::coveredByPendingSend(bool& rememberedForce)
{
    YxClientTask* pending = service_->getTaskByType(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES, Yx_TASK_STATE_PENDING);
    if (!pending)
        pending = service_->getTaskByType(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES, Yx_TASK_STATE_PENDING);
    if (!pending || pending->isDone())
        return false;
    const YxClientSendTaskData data(pending->requestData);
    YxLogger* log = sdapiLog();
    if (data.isDelayedResend()) {
        if (log)
            log->debug("Delayed client re-send task has been scheduled so skipping send for now");
        return true;
    }
    if (data.isSendImmediately()) {
        if (log)
            log->debug("Already have immediately scheduled task to send pending changes, no need to reschedule.");
        return true;
    }
    rememberedForce = data.isForce();
    service_->cancelTask(pending->id);
    return false;
}

YxResult YxClientSyncServiceInfo::scheduleClientSend(bool force, bool sendImmediately)
{
    if (!isServiceReady("scheduling send"))
        return yx::kOk;
    bool rememberedForce = false;
    if (coveredByPendingSend(rememberedForce))
        return yx::kOk;

    auto* context = dynamic_cast<YxClientContext*>(service_->getContext());
    const bool canDetectIdle = context && context->getClientSupportsIdleDetectionPlat();
    const bool highPriority = service_->hasHighPriorityPendingData(false);
    const bool pending = service_->hasPendingData();
    YxLogger* log = sdapiLog();
    if (log)
        log->debug(
            "scheduling data send. clientCanDetectIdle=%d, hasHighPriorityData=%d, hasPendingData=%d, "
            "force=%d, sendImmediately=%d",
            int{canDetectIdle}, int{highPriority}, int{pending}, int{force}, int{sendImmediately});
    if (!pending || (!sendImmediately && !highPriority && canDetectIdle))
        return yx::kOk;

    YxSyncContentHandler* handler = service_->getSyncContentHandler();
    if (context && context->getConnectionManager() && handler) {
        const bool connRestrict = context->isConnectionRestricted();
        const bool manSendRecv = context->isManualSendReceive();
        const int32_t waitingAck = handler->getPackagesInDeliveryCount();
        if ((connRestrict && !manSendRecv) || waitingAck > 0) {
            if (log)
                log->debug(
                    "Not in state to schedule a send of pending data (connRestrict:%d, manSendRecv:%d, "
                    "pendingWaitingAck:%d), deferring for now.",
                    int{connRestrict}, int{manSendRecv}, waitingAck);
            return yx::kOk;
        }
    }

    const bool taskForce = force || rememberedForce;
    if (!highPriority && !sendImmediately) {
        uint32_t delay = context ? context->getInactiveLowPrioritySyncDelayMillis() : 0;
        if (delay == 0)
            delay = kDefaultLowPriorityDelayMillis;
        if (log) {
            YxDateTime when = YxDateTime::now(true);
            if (!when.isNull()) {
                when.dt()->addMillis(static_cast<int32_t>(delay));
                log->debug("%s: %d/%d/%d - %d:%d.%d", "delaying send of low priority items until ", when.getYear(),
                           when.getMonth(), when.getDay(), when.getHour(), when.getMinute(), when.getSecond());
            }
        }
        return taskAdded(service_->addLocalAsyncTask(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES,
                                                     YxClientSendTaskData(taskForce, false, false), delay, true));
    }
    return taskAdded(service_->addLocalAsyncTask(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES,
                                                 YxClientSendTaskData(taskForce, true, false), 0, true));
}

YxResult YxClientSyncServiceInfo::scheduleSend(bool force)
{
    if (firstPendingDataChange_.isNull())
        firstPendingDataChange_ = YxDateTime::now(false);
    return scheduleClientSend(force, false);
}

YxResult YxClientSyncServiceInfo::scheduleResend(YxResult result)
{
    if (result == kNoConnection || isFinalTransportRefusal(result))
        return yx::kNothingToDo;
    const uint32_t delay = result == kPacketTimedOut ? 0 : kResendAfterFailureMillis;
    if (YxLogger* log = sdapiLog())
        log->info("Scheduling sync resend after %d ms", static_cast<int>(delay));
    if (!isServiceReady("scheduling resend"))
        return yx::kOk;
    YxIntArrayMap request;
    request.putBoolean(YxClientSendTaskData::kForceKey, true);
    request.putBoolean(YxClientSendTaskData::kSendImmediatelyKey, false);
    return taskAdded(service_->addLocalAsyncTask(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES, request, delay, true));
}

YxCommonClientSyncServiceInfo::YxCommonClientSyncServiceInfo(YxClientSyncDataStore* dataStore, uint16_t contentId,
                                                             YxClientContext* context)
    : YxClientSyncServiceInfo(nullptr), contentId_(contentId), dataStore_(dataStore), context_(context)
{}

YxTransport* YxCommonClientSyncServiceInfo::getTransport()
{
    YxClientTransportManager* manager = context_ ? context_->getTransportManager() : nullptr;
    return manager ? manager->getMultiplexer() : nullptr;
}

uint8_t YxCommonClientSyncServiceInfo::getLocalInstanceId()
{
    YxClientSyncService* service = getSyncService();
    return service ? service->getAccount()->getAccountId() : 0;
}

const YxTransportAddress* YxCommonClientSyncServiceInfo::getDestinationAddress()
{
    YxClientSyncService* service = getSyncService();
    return service ? service->getAccount()->getEndpointAddress() : nullptr;
}

YxResult YxCommonClientSyncServiceInfo::createPlatformIdFromStream(uint16_t itemType, YxInputStream* in,
                                                                   YxSyncItemIdentifier** out)
{
    if (!out)
        return yx::kInvalidParameter;
    *out = nullptr;
    YxSyncItemIdentifier* made = nullptr;
    if (dataStore_ && itemType == YxFolder::kDataType)
        made = dataStore_->createFolderIdentifier();
    else if (dataStore_ && itemType == kItemIdentifierType)
        made = dataStore_->createItemIdentifier();
    if (!made)
        return yx::kOk;
    const YxResult r = in ? made->deserialize(in) : yx::kInvalidParameter;
    if (yx::failed(r)) {
        made->release();
        return r;
    }
    *out = made;
    return yx::kOk;
}

YxResult YxCommonClientSyncServiceInfo::createPlatformChangeKeyFromBuffer(uint16_t, const unsigned char* bytes,
                                                                          uint32_t length, YxSyncItemChangeKey** out)
{
    if (!out)
        return yx::kInvalidParameter;
    *out = dataStore_ ? dataStore_->createItemChangeKey() : nullptr;
    if (!*out)
        return dataStore_ ? yx::kOutOfMemory : yx::kOk;
    // No bytes, or none in the buffer, is a fresh key: the sync map asks so for a new item.
    if (bytes && length > 0) {
        YxMemoryBufferInputStream in(bytes, length);
        const YxResult r = (*out)->deserialize(&in);
        if (yx::failed(r)) {
            (*out)->release();
            *out = nullptr;
            return r;
        }
    }
    return yx::kOk;
}

void YxCommonClientSyncServiceInfo::getSyncMapAttributes(YxSyncMapAttributes* attributes)
{
    if (!attributes)
        return;
    attributes->fullRewrite = true;
    attributes->cacheSize = 0x300;
}

// The content records of mail, calendar, contacts and voicemail are not part of this engine
// yet: their content ids, like any other, are answered as unknown.
YxString YxCommonClientSyncServiceInfo::toShortString(const YxSyncItemData& data, uint16_t dataType) const
{
    if (dataType == YxFolder::kDataType)
        return YxFolder(data).toShortString();
    if (YxLogger* log = infoLog())
        log->warning("toShortString - unknown content id: %d", int{contentId_});
    return YxString();
}

bool YxCommonClientSyncServiceInfo::isObjectValid(const YxSyncItemData& data, uint16_t dataType) const
{
    if (dataType == YxFolder::kDataType)
        return YxFolder(data).isValidObject();
    if (YxLogger* log = infoLog())
        log->warning("isObjectValid - unknown content id: %d", int{contentId_});
    return true;
}
