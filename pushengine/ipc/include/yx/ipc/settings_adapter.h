// The adapter "Settings": the engine's log level and log size limit, its settings one at a
// time or in groups (with the flags the store keeps of them), the built-in time zones, an
// account's display name and whether an account pushes. It holds no setting itself: every
// value goes through the device API's settings calls.
#pragma once

#include <cstdint>

#include "yx/ipc/server_adapter.h"

extern const YxIPCFunctionDesc g_settingsFunctionDefs[13];

class YxDeviceIPCSettingsAdapter : public YxDeviceIPCServerAdapter {
public:
    explicit YxDeviceIPCSettingsAdapter(YxClientContext* context);

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    static const yx::ipc::Route<YxDeviceIPCSettingsAdapter> kRoutes[13];

    YxError handleSetLogLevel(const YxObjectList& args, YxObject& result);
    YxError handleGetLogLevel(const YxObjectList& args, YxObject& result);
    YxError handleSetValue(const YxObjectList& args, YxObject& result);
    YxError handleSetValues(const YxObjectList& args, YxObject& result);
    YxError handleGetValue(const YxObjectList& args, YxObject& result);
    YxError handleGetValues(const YxObjectList& args, YxObject& result);
    YxError handleGetSetting(const YxObjectList& args, YxObject& result);
    YxError handleGetSettings(const YxObjectList& args, YxObject& result);
    YxError handleGetTimeZones(const YxObjectList& args, YxObject& result);
    YxError handleGetTimeZone(const YxObjectList& args, YxObject& result);
    YxError handleSetAccountInfo(const YxObjectList& args, YxObject& result);
    YxError handleSetPushSyncEnabled(const YxObjectList& args, YxObject& result);
    YxError handleGetPushSyncEnabled(const YxObjectList& args, YxObject& result);

    // Account 0 (the engine's own settings) or an account that exists; else "no such account".
    YxError checkAccount(uint8_t accountId);
    // The keys written one after another, the last committed; the first refusal ends it.
    YxError writeInOrder(uint8_t accountId, uint16_t contentId, const YxIntArrayMap& values);
};

// The order GetTimeZones lists zones in: by bias, east of UTC first.
int tzComparatorFunction(const void* a, const void* b);
