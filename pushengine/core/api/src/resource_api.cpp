#include "yx/api/resource_api.h"

#include "yx/client_accounts/resource_service.h"

namespace {

YxClientResourceService* resourceServiceOf(YxClientService* service)
{
    return dynamic_cast<YxClientResourceService*>(service);
}

}  // namespace

uint32_t YxResourceGetInfo(YxClientService* service, const YxString& baseId, const YxString& provisioningId,
                           const YxString& localeId, const YxObjectList& contentTypes)
{
    YxClientResourceService* resources = resourceServiceOf(service);
    return resources ? resources->getInfo(baseId, provisioningId, localeId, contentTypes)
                     : YxClientTaskProcessor::kNoTask;
}

uint32_t YxResourceGetData(YxClientService* service)
{
    YxClientResourceService* resources = resourceServiceOf(service);
    return resources ? resources->getData() : YxClientTaskProcessor::kNoTask;
}
