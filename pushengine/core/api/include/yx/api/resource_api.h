// The resource device API: what the IPC resource adapter asks of an account's resource
// service. Each answers the id of the task it queued, whose completion brings the stored
// file's path; YxClientTaskProcessor::kNoTask when none was queued (a service that is not the
// resource service).
#pragma once

#include <cstdint>

#include "yx/base/object_list.h"
#include "yx/base/string.h"

class YxClientService;

uint32_t YxResourceGetInfo(YxClientService* service, const YxString& baseId, const YxString& provisioningId,
                           const YxString& localeId, const YxObjectList& contentTypes);
uint32_t YxResourceGetData(YxClientService* service);
