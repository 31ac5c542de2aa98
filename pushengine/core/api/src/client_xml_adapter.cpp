#include "yx/api/client_xml_adapter.h"

#include <cstdio>

#include "yx/api/mail_api.h"
#include "yx/base/logger.h"
#include "yx/base/mutex.h"
#include "yx/base/xml.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/core/client_context.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/transport/automated_data_transfer_service.h"

namespace {

YxLogger* adapterLog() { return YxLogger::getLogger("XMLAdapter"); }

constexpr int32_t kItemKind = 101;
constexpr int32_t kFolderKind = 1;
// The value the refusal of an unknown RPC goes with: no task id, only an outcome.
constexpr uint32_t kRefusedRpcValue = 3;

void logLine(const char* line)
{
    if (YxLogger* log = adapterLog())
        log->error("%s", line);
}

// Eight hexadecimal digits, read as a big-endian number.
bool eightHexDigits(const YxString& text, uint32_t* number)
{
    if (text.length() != 8)
        return false;
    uint32_t value = 0;
    const char16_t* units = text.c_str();
    for (uint32_t i = 0; i < 8; ++i) {
        const char16_t c = units[i];
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    *number = value;
    return true;
}

}  // namespace

YxClientXMLAdapter::YxClientXMLAdapter(YxClientContext* context) : context_(context)
{
    if (context_)
        context_->addClientObserver(this);
}

YxClientXMLAdapter::~YxClientXMLAdapter()
{
    if (context_)
        context_->removeClientObserver(this);
}

YxXMLAsyncDeviceServerInterface* YxClientXMLAdapter::server() const
{
    return context_ ? context_->getAsyncServer() : nullptr;
}

void YxClientXMLAdapter::registerGlobalAsyncHandlers()
{
    if (YxXMLAsyncDeviceServerInterface* xml = server())
        xml->registerRPCHandler(0, 0, this);
}

void YxClientXMLAdapter::unregisterGlobalAsyncHandlers()
{
    if (YxXMLAsyncDeviceServerInterface* xml = server())
        xml->unregisterRPCHandler(0, 0);
}

void YxClientXMLAdapter::registerAccountAsyncHandlers(YxClientAccount* account)
{
    if (YxXMLAsyncDeviceServerInterface* xml = server(); xml && account)
        xml->registerRPCHandler(account->getAccountId(), 0, this);
}

void YxClientXMLAdapter::unregisterAccountAsyncHandlers(YxClientAccount* account)
{
    if (YxXMLAsyncDeviceServerInterface* xml = server(); xml && account)
        xml->unregisterRPCHandler(account->getAccountId(), 0);
}

void YxClientXMLAdapter::registerServiceHandlers(YxClientService* service)
{
    if (!service) {
        logLine("YxClientXMLAdapter::registerServiceHandlers(): NULL service ptr");
        return;
    }
    YxXMLAsyncDeviceServerInterface* xml = server();
    if (!xml)
        return;
    const uint8_t account = service->getAccount() ? service->getAccount()->getAccountId() : 0;
    if (YxLogger* log = adapterLog())
        log->info("XML: registerRpcHandler for instance %d, content %d on async server 0x%x", account,
                  service->getServiceId(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(xml)));
    xml->registerRPCHandler(account, service->getServiceId(), this);
}

void YxClientXMLAdapter::unregisterServiceHandlers(YxClientService* service)
{
    if (!service) {
        logLine("YxClientXMLAdapter::unregisterServiceHandlers(): NULL service ptr");
        return;
    }
    if (YxXMLAsyncDeviceServerInterface* xml = server())
        xml->unregisterRPCHandler(service->getAccount() ? service->getAccount()->getAccountId() : 0,
                                  service->getServiceId());
}

YxAutomatedDataTransferService* YxClientXMLAdapter::receptionsOf(YxClientService* service)
{
    YxClientAccountImpl* account = service->getAccount();
    YxAutomatedDataTransferServiceProvider* provider = account ? account->getAutomatedDataTransferProvider() : nullptr;
    return provider ? provider->getAutomatedDataTransferService(service->getServiceId()) : nullptr;
}

void YxClientXMLAdapter::registerSyncServiceHandlers(YxClientSyncService* syncService)
{
    if (!syncService) {
        logLine("YxClientXMLAdapter::registerSyncServiceHandlers(): NULL service ptr");
        return;
    }
    if (!server())
        return;
    registerServiceHandlers(syncService);
    if (YxClientSyncDatabase* database = syncService->getSyncDatabase())
        registerWithDatabase(database);
    if (YxAutomatedDataTransferService* receptions = receptionsOf(syncService))
        receptions->addReceptionObserver(this);
}

void YxClientXMLAdapter::unregisterSyncServiceHandlers(YxClientSyncService* syncService)
{
    if (!syncService) {
        logLine("YxClientXMLAdapter::unregisterSyncServiceHandlers(): NULL service ptr");
        return;
    }
    if (!server())
        return;
    if (YxAutomatedDataTransferService* receptions = receptionsOf(syncService)) {
        receptions->removeReceptionObserver(this);
    } else if (YxLogger* log = adapterLog()) {
        log->warning("YxClientXMLAdapter::unregisterSyncServiceHandlers(): sync service without ADTS. CID=%d",
                     syncService->getServiceId());
    }
    if (YxClientSyncDatabase* database = syncService->getSyncDatabase())
        unregisterWithDatabase(database);
    unregisterServiceHandlers(syncService);
}

void YxClientXMLAdapter::registerMediaServiceHandlers(YxClientService* mediaService)
{
    if (!mediaService) {
        logLine("YxClientXMLAdapter::registerMediaServiceHandlers(): NULL service ptr");
        return;
    }
    if (!server())
        return;
    registerServiceHandlers(mediaService);
    if (YxAutomatedDataTransferService* receptions = receptionsOf(mediaService))
        receptions->addReceptionObserver(this);
}

void YxClientXMLAdapter::unregisterMediaServiceHandlers(YxClientService* mediaService)
{
    if (!mediaService) {
        logLine("YxClientXMLAdapter::unregisterMediaServiceHandlers(): NULL service ptr");
        return;
    }
    if (!server())
        return;
    if (YxAutomatedDataTransferService* receptions = receptionsOf(mediaService))
        receptions->removeReceptionObserver(this);
    unregisterServiceHandlers(mediaService);
}

YxResult YxClientXMLAdapter::requestReceived(uint8_t instance, uint16_t contentId, uint32_t rpcId,
                                             YxXMLPendingRequestState* state, YxXMLElement* element)
{
    YxLock lock(context_ ? context_->getGlobalLock() : nullptr);
    YxXMLAsyncDeviceServerInterface* xml = server();
    if (!xml)
        return yx::kFailed;
    if (rpcId == kCancelTaskRpc) {
        if (element && element->hasAttribute(u"tid"))
            context_->cancelTask(static_cast<uint32_t>(element->getAttributeInt(u"tid")));
        // Answered, the request is finished: left unanswered, the client would wait for ever
        // and the server would hold its state (and its connection) as long as it runs.
        YxXMLElement done{YxString(u"")};
        xml->sendResponse(instance, contentId, rpcId, yx::kOk, 0, state, &done);
        return yx::kOk;
    }
    if (YxLogger* log = adapterLog())
        log->warning("YxClientXMLAdapter::reqestReceived: invalid RPC: %d", static_cast<int>(rpcId));
    YxXMLElement empty{YxString(u"")};
    return xml->sendResponse(instance, contentId, rpcId, yx::kUnsupported, kRefusedRpcValue, state, &empty);
}

YxString YxClientXMLAdapter::syncIdToString(const YxSyncItemIdentifier* identifier)
{
    return identifier ? identifier->serializeToString() : YxString(YxObject());
}

YxSyncItemIdentifier* YxClientXMLAdapter::stringToSyncId(YxClientSyncService* syncService, const YxString& text,
                                                         int32_t kind)
{
    if (text.isNull() || text.length() == 0 || !syncService)
        return nullptr;
    YxClientSyncDataStore* store = syncService->getDataStore();
    if (!store || (kind != kItemKind && kind != kFolderKind))
        return nullptr;
    uint32_t number = 0;
    if (kind == kFolderKind && eightHexDigits(text, &number) && number <= kLastSpecialFolder)
        return YxMailGetSpecialFolderIdentifier(syncService, static_cast<int32_t>(number));
    YxSyncItemIdentifier* made = kind == kItemKind ? store->createItemIdentifier() : store->createFolderIdentifier();
    if (!made) {
        logLine("YxClientXMLAdapter::stringToSyncId(): memory allocation failed");
        return nullptr;
    }
    if (yx::failed(made->deserializeFromString(text))) {
        made->release();
        return nullptr;
    }
    return made;
}
