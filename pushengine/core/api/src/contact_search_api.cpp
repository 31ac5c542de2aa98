#include "yx/api/contact_search_api.h"

#include "yx/base/mutex.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/core/client_context.h"

namespace {

constexpr uint32_t kDefaultResultKeys[] = {0x102001, 0x102004, 0x102005};
constexpr int32_t kDisconnected = 1;

YxClientContext* searchServiceContext(YxClientContactSearchService* service)
{
    return service ? dynamic_cast<YxClientContext*>(service->getContext()) : nullptr;
}

YxResult queued(uint32_t id, uint32_t* taskId)
{
    const bool none = id == YxClientTaskProcessor::kNoTask;
    if (taskId)
        *taskId = none ? 0 : id;
    return none ? yx::kFailed : yx::kOk;
}

}  // namespace

YxResult YxContactSearchFindContact(YxClientContactSearchService* service, const YxString& text,
                                    const YxContact& searchFields, YxIntArrayMap& resultFields, uint32_t* taskId)
{
    if (taskId)
        *taskId = 0;
    YxClientContext* context = searchServiceContext(service);
    if (!context)
        return yx::kInvalidParameter;
    const YxLock lock(context->getGlobalLock());
    // A search is the user's own asking: it may open a link the profile holds back.
    if (context->getConnectionState() == kDisconnected && context->isConnectionRestricted())
        context->setManualSendReceive(true);
    YxClientContactSearchTaskParams params;
    params.put(YxClientContactSearchTaskParams::kSearchString, text);
    params.put(YxClientContactSearchTaskParams::kSearchFields, searchFields);
    if (!resultFields.isNull() && resultFields.getCount() == 0)
        for (uint32_t key : kDefaultResultKeys)
            resultFields.putInt(static_cast<int32_t>(key), 0);
    params.put(YxClientContactSearchTaskParams::kResultFields, resultFields);
    if (params.getCount() != 3)
        return yx::kOutOfMemory;
    return queued(service->addLocalAsyncTask(YxClientContactSearchService::kSearchTask, params, 0, false), taskId);
}

YxResult YxContactSearchGetDetails(YxClientContactSearchService* service, const YxObjectList& objectIds,
                                   uint32_t* taskId)
{
    if (taskId)
        *taskId = 0;
    YxClientContext* context = searchServiceContext(service);
    if (!context)
        return yx::kInvalidParameter;
    const YxLock lock(context->getGlobalLock());
    return queued(service->addLocalAsyncTask(YxClientContactSearchService::kDetailsTask, objectIds, 0, false), taskId);
}
