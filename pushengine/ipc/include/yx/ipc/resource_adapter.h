// The adapter "Resource": what the server offers by name and type (images, by default) and
// the data of a resource, both fetched by the resource service's tasks; the answer comes when
// the task ends, with the path of the file the service stored.
#pragma once

#include "yx/ipc/server_adapter.h"

extern const YxIPCFunctionDesc g_resourceFunctionDefs[2];

class YxDeviceIPCResourceAdapter : public YxDeviceIPCServerAdapter {
public:
    // The resource service lives on the engine's internal account.
    static constexpr uint8_t kResourceAccount = 254;
    static constexpr uint16_t kResourceContent = 6;

    explicit YxDeviceIPCResourceAdapter(YxClientContext* context);

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    YxError handleGetInfo(const YxObjectList& args, YxObject& result);
    YxError handleGetData(const YxObjectList& args, YxObject& result);
};
