// The Resource adapter: each command queues a task of the resource service and answers when
// it ends.
#include "yx/ipc/resource_adapter.h"

#include "adapter_values.h"
#include "yx/api/resource_api.h"
#include "yx/base/scalars.h"

namespace slot = yx::ipc::slots;
using yx::ipc::describe;

const YxIPCFunctionDesc g_resourceFunctionDefs[2] = {
    describe(u"GetInfo", slot::kText, slot::kListOrNull),
    describe(u"GetData", slot::kShort),
};

YxDeviceIPCResourceAdapter::YxDeviceIPCResourceAdapter(YxClientContext* context)
    : YxDeviceIPCServerAdapter(context, u"Resource")
{
    setFunctionTable(g_resourceFunctionDefs, 2);
}

YxError YxDeviceIPCResourceAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                     YxObject& result)
{
    if (function.text() == YxString(u"GetInfo").text())
        return handleGetInfo(params, result);
    if (function.text() == YxString(u"GetData").text())
        return handleGetData(params, result);
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

YxError YxDeviceIPCResourceAdapter::handleGetInfo(const YxObjectList& args, YxObject& result)
{
    YxClientService* service = nullptr;
    const YxError notReady =
        isServiceReady(&service, YxShort(static_cast<int16_t>(kResourceAccount)), kResourceContent);
    if (notReady.getCode() != 0)
        return notReady;
    const YxObject given = args.getAt(1);
    YxObjectList types;
    if (given.isNull())
        types.add(YxString(u"%image%"));
    else
        types = YxObjectList(given.clone());
    const uint32_t task =
        YxResourceGetInfo(service, YxString(args.getAt(0)), YxString(u"default"), YxString(u"en_US"), types);
    return createPendingTaskResponse(task, YxObject(), result);
}

// The given account's own resource service: only it queues the data task.
YxError YxDeviceIPCResourceAdapter::handleGetData(const YxObjectList& args, YxObject& result)
{
    YxClientService* service = nullptr;
    const YxError notReady = isServiceReady(&service, args.getAt(0), kResourceContent);
    if (notReady.getCode() != 0)
        return notReady;
    return createPendingTaskResponse(YxResourceGetData(service), YxObject(), result);
}
