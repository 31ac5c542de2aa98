// The Settings adapter's table, dispatch and commands: the log level, settings one by one or
// in groups, the built-in time zones, an account's name and its push synchronisation.
#include "yx/ipc/settings_adapter.h"

#include <vector>

#include "provision_adapter_access.h"
#include "yx/api/account_api.h"
#include "yx/api/device_api.h"
#include "yx/api/settings_api.h"
#include "yx/base/containers.h"
#include "yx/base/timezone.h"
#include "yx/client_accounts/client_account.h"
#include "yx/ipc/ipc_packet.h"

namespace slot = yx::ipc::slots;
using yx::ipc::describe;
using yx::ipc::lowByte;
using yx::ipc::plain;

namespace {

// The log-level record.
constexpr int32_t kKeyEngineLogLevel = 0x107866, kKeyEngineLogLimit = 0x107867;
// A time-zone entry.
constexpr int32_t kKeyZoneIndex = 0x10702D, kKeyZoneName = 0x10702E, kKeyZone = 0x10702F;
// The table's zones GetTimeZones lists; its last one (kZoneCount - 1) only GetTimeZone answers.
constexpr int32_t kListedZones = YxTimeZoneData::kZoneCount - 1;

// Keys above it name client-information entries; with content 0, these are the push properties.
constexpr uint32_t kLastSettingKey = 0xFFFF;
constexpr int32_t kFirstPushProperty = YX_CLIENT_SETTING_PUSH_ROAMING,
                  kLastPushProperty = YX_CLIENT_SETTING_WEEKENDS_STOP;

uint32_t keyOf(const YxObject& value) { return static_cast<uint32_t>(YxInteger(value).getValue()); }

YxString zoneName(int32_t index) { return YxString(YxTimeZone::getTimeZoneName(index), -1, YxStringEncoding::UTF8); }

// The keys of a GetValues or GetSettings request, each an integer; the first that is not one
// is named by its place in the list.
YxError readKeys(const YxObjectList& list, std::vector<uint32_t>& keys)
{
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        const YxObject key = list.getAt(i);
        if (key.getType() != YX_TYPE_INTEGER)
            return YxError::create(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, u"key %d is not an integer type",
                                   static_cast<int>(i));
        keys.push_back(keyOf(key));
    }
    return YxError::ok();
}

}  // namespace

const YxIPCFunctionDesc g_settingsFunctionDefs[13] = {
    describe(u"SetLogLevel", slot::kInt, slot::kInt),
    describe(u"GetLogLevel"),
    describe(u"SetValue", slot::kShort, slot::kShort, slot::kInt, YxIPCParamDesc{Yx_IPC_TYPE_ANY, 1}),
    describe(u"SetValues", slot::kShort, slot::kShort, slot::kMap),
    describe(u"GetValue", slot::kShort, slot::kShort, slot::kInt),
    describe(u"GetValues", slot::kShort, slot::kShort, slot::kList),
    describe(u"GetSetting", slot::kShort, slot::kShort, slot::kInt),
    describe(u"GetSettings", slot::kShort, slot::kShort, slot::kList),
    describe(u"GetTimeZones", slot::kBoolOrNull),
    describe(u"GetTimeZone", slot::kIntOrNull),
    describe(u"SetAccountInfo", slot::kShort, slot::kText),
    describe(u"SetPushSyncEnabled", slot::kShortOrNull, slot::kBoolOrNull),
    describe(u"GetPushSyncEnabled", slot::kShortOrNull),
};

using Settings = YxDeviceIPCSettingsAdapter;

const yx::ipc::Route<Settings> Settings::kRoutes[13] = {
    {u"SetLogLevel", &Settings::handleSetLogLevel},
    {u"GetLogLevel", &Settings::handleGetLogLevel},
    {u"SetValue", &Settings::handleSetValue},
    {u"SetValues", &Settings::handleSetValues},
    {u"GetValue", &Settings::handleGetValue},
    {u"GetValues", &Settings::handleGetValues},
    {u"GetSetting", &Settings::handleGetSetting},
    {u"GetSettings", &Settings::handleGetSettings},
    {u"GetTimeZones", &Settings::handleGetTimeZones},
    {u"GetTimeZone", &Settings::handleGetTimeZone},
    {u"SetAccountInfo", &Settings::handleSetAccountInfo},
    {u"SetPushSyncEnabled", &Settings::handleSetPushSyncEnabled},
    {u"GetPushSyncEnabled", &Settings::handleGetPushSyncEnabled},
};

int tzComparatorFunction(const void* a, const void* b)
{
    const auto bias = [](const void* slot) {
        return YxTimeZone(static_cast<int32_t>(reinterpret_cast<intptr_t>(slot))).getTimeZoneInformation().bias;
    };
    return bias(a) - bias(b);
}

YxDeviceIPCSettingsAdapter::YxDeviceIPCSettingsAdapter(YxClientContext* context)
    : YxDeviceIPCServerAdapter(context, u"Settings")
{
    setFunctionTable(g_settingsFunctionDefs, 13);
}

YxError YxDeviceIPCSettingsAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                     YxObject& result)
{
    if (const auto* route = yx::ipc::findRoute(kRoutes, function))
        return (this->*route->handler)(params, result);
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

YxError YxDeviceIPCSettingsAdapter::checkAccount(uint8_t accountId)
{
    if (accountId != 0 && !YxAccountGetById(getClientContext(), accountId, false))
        return plain(yx::ipc::provision::kCodeNoAccount, yx::kNotFound, u"no such account");
    return YxError::ok();
}

// ---- the log ----

YxError YxDeviceIPCSettingsAdapter::handleSetLogLevel(const YxObjectList& args, YxObject& result)
{
    YxClientContext* context = getClientContext();
    const long previousLimit = YxGetLogLimit(context);
    const unsigned long previousLevel =
        YxSetLogLevel(context, static_cast<unsigned long>(YxInteger(args.getAt(0)).getValue()) & 0xFF);
    YxSetLogLimit(context, YxInteger(args.getAt(1)).getValue());
    YxIntArrayMap record;
    record.putInt(kKeyEngineLogLevel, static_cast<int32_t>(previousLevel));
    record.putInt(kKeyEngineLogLimit, static_cast<int32_t>(previousLimit));
    result = record;
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::handleGetLogLevel(const YxObjectList&, YxObject& result)
{
    YxClientContext* context = getClientContext();
    YxIntArrayMap record;
    record.putInt(kKeyEngineLogLevel, static_cast<int32_t>(YxGetLogLevel(context, nullptr, nullptr)));
    record.putInt(kKeyEngineLogLimit, static_cast<int32_t>(YxGetLogLimit(context)));
    result = record;
    return YxError::ok();
}

// ---- values and settings ----

YxError YxDeviceIPCSettingsAdapter::handleSetValue(const YxObjectList& args, YxObject& result)
{
    const uint8_t accountId = lowByte(args.getAt(0));
    if (YxError refused = checkAccount(accountId); refused.getCode() != 0)
        return refused;
    const YxResult stored = YxSettingsSetValue(getClientContext(), accountId, yx::ipc::contentIdOf(args.getAt(1)),
                                               keyOf(args.getAt(2)), args.getAt(3), true);
    if (stored != yx::kOk)
        return plain(yx::ipc::kErrorFailed, stored, u"failed to set setting value");
    result = YxObject();
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::writeInOrder(uint8_t accountId, uint16_t contentId, const YxIntArrayMap& values)
{
    for (int32_t i = 0; i < values.getCount(); ++i) {
        const uint32_t key = static_cast<uint32_t>(values.getKeyAt(i));
        const YxResult stored = YxSettingsSetValue(getClientContext(), accountId, contentId, key, values.getAt(i),
                                                   i + 1 == values.getCount());
        if (stored != yx::kOk)
            return YxError::create(yx::ipc::kErrorFailed, stored, u"failed to set setting for key %d",
                                   static_cast<int>(key));
    }
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::handleSetValues(const YxObjectList& args, YxObject& result)
{
    const uint8_t accountId = lowByte(args.getAt(0));
    if (YxError refused = checkAccount(accountId); refused.getCode() != 0)
        return refused;
    const uint16_t contentId = yx::ipc::contentIdOf(args.getAt(1));
    const YxIntArrayMap values(args.getAt(2));
    YxIntArrayMap plainGroup, clientInfoGroup, pushGroup;
    for (int32_t i = 0; i < values.getCount(); ++i) {
        const int32_t key = values.getKeyAt(i);
        if (static_cast<uint32_t>(key) > kLastSettingKey)
            clientInfoGroup.put(key, values.getAt(i));
        else if (contentId == 0 && key >= kFirstPushProperty && key <= kLastPushProperty)
            pushGroup.put(key, values.getAt(i));
        else
            plainGroup.put(key, values.getAt(i));
    }
    for (const YxIntArrayMap* group : {&plainGroup, &clientInfoGroup})
        if (YxError refused = writeInOrder(accountId, contentId, *group); refused.getCode() != 0)
            return refused;
    if (pushGroup.getCount() > 0) {
        const YxResult stored = YxSettingsSetPushProperties(getClientContext(), accountId, pushGroup);
        if (stored != yx::kOk)
            return plain(yx::ipc::kErrorFailed, stored, u"failed to set push properties");
    }
    result = YxObject();
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::readOne(const YxObjectList& args, YxObject& result, const GroupRead& read)
{
    const uint8_t accountId = lowByte(args.getAt(0));
    if (YxError refused = checkAccount(accountId); refused.getCode() != 0)
        return refused;
    YxObject value;
    if (YxError failed = read(accountId, yx::ipc::contentIdOf(args.getAt(1)), keyOf(args.getAt(2)), value);
        failed.getCode() != 0)
        return failed;
    result = value;
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::readGroup(const YxObjectList& args, YxObject& result, const GroupRead& read)
{
    const uint8_t accountId = lowByte(args.getAt(0));
    if (YxError refused = checkAccount(accountId); refused.getCode() != 0)
        return refused;
    std::vector<uint32_t> keys;
    if (YxError refused = readKeys(YxObjectList(args.getAt(2)), keys); refused.getCode() != 0)
        return refused;
    const uint16_t contentId = yx::ipc::contentIdOf(args.getAt(1));
    YxIntArrayMap values;
    for (const uint32_t key : keys) {
        YxObject value;
        if (YxError failed = read(accountId, contentId, key, value); failed.getCode() != 0)
            return failed;
        values.put(static_cast<int32_t>(key), value);
    }
    result = values;
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::readSetting(uint8_t accountId, uint16_t contentId, uint32_t key, YxObject& value)
{
    YxSettingsObject setting;
    const YxResult read = YxSettingsGet(getClientContext(), accountId, contentId, key, setting);
    if (read != yx::kOk)
        return plain(yx::ipc::kErrorFailed, read, u"failed to load setting");
    value = setting;
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::handleGetValue(const YxObjectList& args, YxObject& result)
{
    return readOne(args, result, [this](uint8_t accountId, uint16_t contentId, uint32_t key, YxObject& value) {
        const YxResult read = YxSettingsGetValue(getClientContext(), accountId, contentId, key, value);
        return read == yx::kOk ? YxError::ok() : plain(yx::ipc::kErrorFailed, read, u"failed to get setting value");
    });
}

YxError YxDeviceIPCSettingsAdapter::handleGetValues(const YxObjectList& args, YxObject& result)
{
    return readGroup(args, result, [this](uint8_t accountId, uint16_t contentId, uint32_t key, YxObject& value) {
        const YxResult read = YxSettingsGetValue(getClientContext(), accountId, contentId, key, value);
        if (read == yx::kOk)
            return YxError::ok();
        YxString text;
        text.format(u"failed to get setting value for key %d", static_cast<int>(key));
        return YxError(yx::ipc::kErrorFailed, read, text, YxError(static_cast<int32_t>(key)));
    });
}

YxError YxDeviceIPCSettingsAdapter::handleGetSetting(const YxObjectList& args, YxObject& result)
{
    return readOne(args, result, [this](uint8_t accountId, uint16_t contentId, uint32_t key, YxObject& value) {
        return readSetting(accountId, contentId, key, value);
    });
}

YxError YxDeviceIPCSettingsAdapter::handleGetSettings(const YxObjectList& args, YxObject& result)
{
    return readGroup(args, result, [this](uint8_t accountId, uint16_t contentId, uint32_t key, YxObject& value) {
        return readSetting(accountId, contentId, key, value);
    });
}

// ---- time zones ----

YxError YxDeviceIPCSettingsAdapter::handleGetTimeZones(const YxObjectList& args, YxObject& result)
{
    const YxObject asked = args.getAt(0);
    const bool withObjects = asked.getType() == YX_TYPE_BOOLEAN && YxBoolean(asked).getValue();
    void* order[kListedZones];
    for (int32_t index = 0; index < kListedZones; ++index)
        order[index] = reinterpret_cast<void*>(static_cast<intptr_t>(index));
    YxQuickSort(order, kListedZones, true, tzComparatorFunction);
    YxObjectList zones;
    for (void* slot : order) {
        const auto index = static_cast<int32_t>(reinterpret_cast<intptr_t>(slot));
        YxIntArrayMap entry;
        entry.putInt(kKeyZoneIndex, index);
        entry.put(kKeyZoneName, zoneName(index));
        if (withObjects)
            entry.put(kKeyZone, YxTimeZone(index));
        zones.add(entry);
    }
    result = zones;
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::handleGetTimeZone(const YxObjectList& args, YxObject& result)
{
    const YxObject asked = args.getAt(0);
    if (asked.isNull()) {
        result = YxTimeZone::getCurrentTimeZone();
        return YxError::ok();
    }
    const int32_t index = YxInteger(asked).getValue();
    if (index < 0 || index >= YxTimeZoneData::kZoneCount)
        return plain(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, u"invalid index");
    result = YxTimeZone(index);
    return YxError::ok();
}

// ---- accounts ----

YxError YxDeviceIPCSettingsAdapter::handleSetAccountInfo(const YxObjectList& args, YxObject&)
{
    YxClientAccountImpl* impl = YxAccountGetById(getClientContext(), lowByte(args.getAt(0)), false);
    if (!impl)
        return plain(yx::ipc::provision::kCodeNoAccount, yx::kNotFound, u"no such account");
    impl->record().setAccountDisplayName(YxString(args.getAt(1)));
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::handleSetPushSyncEnabled(const YxObjectList& args, YxObject&)
{
    const uint8_t accountId = lowByte(args.getAt(0));
    if (YxError refused = checkAccount(accountId); refused.getCode() != 0)
        return refused;
    const YxObject flag = args.getAt(1);
    const bool enabled = flag.getType() != YX_TYPE_BOOLEAN || YxBoolean(flag).getValue();
    const YxResult changed = YxSetPushSyncEnabled(getClientContext(), accountId, enabled);
    if (changed != yx::kOk)
        return plain(yx::ipc::kErrorBadRequest, changed, u"failed to set connection mode");
    return YxError::ok();
}

YxError YxDeviceIPCSettingsAdapter::handleGetPushSyncEnabled(const YxObjectList& args, YxObject& result)
{
    const uint8_t accountId = lowByte(args.getAt(0));
    if (YxError refused = checkAccount(accountId); refused.getCode() != 0)
        return refused;
    bool enabled = true;
    const YxResult read = YxGetPushSyncEnabled(getClientContext(), accountId, enabled);
    if (read != yx::kOk)
        return YxError(yx::ipc::kErrorBadRequest, read);
    result = YxBoolean(enabled);
    return YxError::ok();
}
