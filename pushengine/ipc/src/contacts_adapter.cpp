// The Contacts adapter: its table, the store a source id names, the contact keys between the
// IPC and the stores, the routing of ended tasks, and the commands on contacts and categories.
#include "yx/ipc/contacts_adapter.h"

#include "adapter_values.h"
#include "contacts_adapter_access.h"
#include "yx/accounts/client_task.h"
#include "yx/api/account_api.h"
#include "yx/api/contacts_api.h"
#include "yx/api/settings_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/core/client_context.h"
#include "yx/ipc/contacts_remote_search.h"
#include "yx/ipc/ipc_packet.h"

using namespace yx::ipc::slots;
using namespace yx::ipc::contacts;
using yx::ipc::describe;
using yx::ipc::plain;

const YxIPCFunctionDesc g_contactsFunctionDefs[26] = {
    describe(u"Reload", kShort),
    describe(u"GetUpdates", kShort),
    describe(u"CreateContact", kShort, kMap, kBoolOrNull),
    describe(u"DeleteContact", kShort, kText),
    describe(u"UpdateContact", kShort, kText, kMap),
    describe(u"GetContact", kShort, kText, kMapOrNull),
    describe(u"GetCapabilities"),
    describe(u"GetContactList", kShort),
    describe(u"GetContactSummaries", kShort, kMapOrNull, kListOrNull),
    describe(u"LocalSearch", kShort, kText, kShortOrNull, kBoolOrNull),
    describe(u"RemoteSearch", kShort, kText),
    describe(u"RemoteSearchAll", kText, kShortOrNull),
    describe(u"GetRemoteSearchAllContactSummaries", kMapOrNull, kListOrNull),
    describe(u"RefineRemoteSearchAllResults", kText),
    describe(u"CancelRemoteSearchAll"),
    describe(u"GetByPhoneNumber", kShort, kTextOrNull),
    describe(u"GetRemoteContact", kShort, kText, kMapOrNull),
    describe(u"AddRemoteContact", kShort, kText, kBoolOrNull),
    describe(u"GetCategoryList", kShort),
    describe(u"GetCategory", kShort, kText, kMapOrNull),
    describe(u"GetCategorySummaries", kShort, kMapOrNull, kListOrNull),
    describe(u"CreateCategory", kShort, kMap),
    describe(u"DeleteCategory", kShort, kText),
    describe(u"UpdateCategory", kShort, kText, kMap),
    describe(u"GetServerExtraFeatures", kShort),
    describe(u"SetClientExtraFeatures", kShort, kList),
};

using Contacts = YxDeviceIPCContactsAdapter;

const Contacts::Route Contacts::kRoutes[26] = {
    {u"Reload", &Contacts::handleReload},
    {u"GetUpdates", &Contacts::handleGetUpdates},
    {u"CreateContact", &Contacts::handleCreateContact},
    {u"DeleteContact", &Contacts::handleDeleteContact},
    {u"UpdateContact", &Contacts::handleUpdateContact},
    {u"GetContact", &Contacts::handleGetContact},
    {u"GetCapabilities", &Contacts::handleGetCapabilities},
    {u"GetContactList", &Contacts::handleGetContactList},
    {u"GetContactSummaries", &Contacts::handleGetContactSummaries},
    {u"LocalSearch", &Contacts::handleLocalSearch},
    {u"RemoteSearch", &Contacts::handleRemoteSearch},
    {u"RemoteSearchAll", &Contacts::handleRemoteSearchAll},
    {u"GetRemoteSearchAllContactSummaries", &Contacts::handleGetRemoteSearchAllContactSummaries},
    {u"RefineRemoteSearchAllResults", &Contacts::handleRefineRemoteSearchAllResults},
    {u"CancelRemoteSearchAll", &Contacts::handleCancelRemoteSearchAll},
    {u"GetByPhoneNumber", &Contacts::handleGetByPhoneNumber},
    {u"GetRemoteContact", &Contacts::handleGetRemoteContact},
    {u"AddRemoteContact", &Contacts::handleAddRemoteContact},
    {u"GetCategoryList", &Contacts::handleGetCategoryList},
    {u"GetCategory", &Contacts::handleGetCategory},
    {u"GetCategorySummaries", &Contacts::handleGetCategorySummaries},
    {u"CreateCategory", &Contacts::handleCreateCategory},
    {u"DeleteCategory", &Contacts::handleDeleteCategory},
    {u"UpdateCategory", &Contacts::handleUpdateCategory},
    {u"GetServerExtraFeatures", &Contacts::handleGetServerExtraFeatures},
    {u"SetClientExtraFeatures", &Contacts::handleSetClientExtraFeatures},
};

namespace {

using yx::ipc::kErrorBadRequest;
using yx::ipc::kErrorFailed;

constexpr YxResult kDuplicateFound = 0xC001001E;
constexpr uint32_t kInboundSyncPacketTask = 504;
constexpr uint32_t kClientExtraFeaturesSetting = 10;

// The IPC key of each field kind 0 to 22 (0 where the kind has none).
constexpr int32_t kIpcKeyOfKind[23] = {
    0x102001, 0x102028, 0,        0x102003, 0x102004, 0x102005, 0x102006, 0x102007,
    0x102010, 0x102009, 0x10200A, 0x10200B, 0x10200C, 0x10200D, 0x10200E, 0x10200F,
    0,        0x102011, 0x102012, 0,        0x102025, 0x102026, 0x102027,
};

int32_t fieldKindOf(int32_t key)
{
    for (int32_t kind = 0; kind < 23; ++kind)
        if (kIpcKeyOfKind[kind] != 0 && kIpcKeyOfKind[kind] == key)
            return kind;
    return key;
}

int32_t ipcKeyOf(int32_t key) { return key >= 0 && key < 23 && kIpcKeyOfKind[key] != 0 ? kIpcKeyOfKind[key] : key; }

YxError noService() { return plain(kErrorNoService, yx::kNotFound, u"no such account or service"); }

YxError contactIdNotFound() { return plain(kErrorBadRequest, yx::kNotFound, u"the specified contactId not exist"); }

// A template argument in the stores' keys; null stays null.
YxContact templateOf(const YxObject& given)
{
    return given.isNull() ? YxContact(YxObject()) : YxContact(Contacts::mapContactKeys(YxIntArrayMap(given), true));
}

// What goes out of a record read from a store: IPC keys and its "sync_id".
YxIntArrayMap outgoing(const YxContact& record, const YxString& idText)
{
    YxIntArrayMap out = Contacts::mapContactKeys(record, false);
    out.put(Contacts::kSyncIdKey, idText);
    return out;
}

}  // namespace

YxDeviceIPCContactsAdapter::YxDeviceIPCContactsAdapter(YxClientContext* context)
    : YxDeviceIPCServerAdapter(context, u"Contacts"), details_(new YxDeviceIPCContactsRemoteContactDetailsMgr)
{
    setFunctionTable(g_contactsFunctionDefs, 26);
}

// The run stops (its running tasks cancelled) before the base goes.
YxDeviceIPCContactsAdapter::~YxDeviceIPCContactsAdapter() = default;

YxError YxDeviceIPCContactsAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                     YxObject& result)
{
    for (const Route& route : kRoutes)
        if (function.text() == YxString(route.name).text())
            return (this->*route.handler)(params, result);
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

YxIntArrayMap YxDeviceIPCContactsAdapter::mapContactKeys(const YxIntArrayMap& map, bool toFieldKinds)
{
    if (map.isNull())
        return map;
    YxIntArrayMap converted(map.clone());
    for (int32_t i = 0; i < converted.getCount(); ++i) {
        const int32_t key = converted.getKeyAt(i);
        converted.putKeyAt(i, toFieldKinds ? fieldKindOf(key) : ipcKeyOf(key));
    }
    return converted;
}

YxClientService* YxDeviceIPCContactsAdapter::getContactsServiceFromSourceId(const YxObject& sourceId)
{
    const int16_t source = sourceId.getType() == YX_TYPE_SHORT ? YxShort(sourceId).getValue() : 0;
    if (source == kLocalAddressBookSource)
        return YxContactsGetLocalAddressBookService(getClientContext());
    if (source == kRecentContactsSource)
        return YxContactsGetRecentContactsService(getClientContext());
    YxClientService* service = nullptr;
    isServiceReady(&service, sourceId, kContentId);
    return service;
}

// ---- ended tasks ----

void YxDeviceIPCContactsAdapter::handleTaskCompletion(YxClientTask* task)
{
    if (!task)
        return;
    const bool onSearchService = dynamic_cast<YxClientContactSearchService*>(task->processor) != nullptr;
    if (task->type == YxClientContactSearchService::kSearchTask && onSearchService) {
        if (searchAll_ && searchAll_->isRunTask(task->id))
            handleRemoteContactSearchAllTaskCompletion(task);
        else
            handleRemoteContactSearchTaskCompletion(task);
        return;
    }
    if (!hasPendingTaskId(task->id))
        return;
    if (task->type == YxClientContactSearchService::kDetailsTask) {
        handleRemoteContactDetailsTaskCompletion(task);
        return;
    }
    YxDeviceIPCServerAdapter::handleTaskCompletion(task);
}

// ---- reload, updates and extra features ----

YxError YxDeviceIPCContactsAdapter::handleReload(const YxObjectList& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args.getAt(0), kContentId); ready.getCode() != 0)
        return ready;
    if (YxError enabled = isServiceInPossibleEnabledState(args.getAt(0), kContentId); enabled.getCode() != 0)
        return enabled;
    const YxClientTask* inbound = service->getTaskByType(kInboundSyncPacketTask, Yx_TASK_STATE_PENDING);
    if (!inbound)
        inbound = service->getTaskByType(kInboundSyncPacketTask, Yx_TASK_STATE_NONE);
    if (inbound && (inbound->state == Yx_TASK_STATE_PENDING || inbound->state == Yx_TASK_STATE_NONE))
        return plain(kErrorFailed, yx::ipc::kBusy,
                     u"can't process reload because an inbound sync packet is currently pending");
    YxSettingsSetValue(getClientContext(), yx::ipc::lowByte(args.getAt(0)), kContentId, yx::ipc::kContactsReloadSetting,
                       YxBoolean(true), true);
    return createPendingTaskResponse(startReloadTask(service), YxObject(), result);
}

YxError YxDeviceIPCContactsAdapter::handleGetUpdates(const YxObjectList& args, YxObject& result)
{
    static const char16_t kInProgress[] = u"GetUpdates already in progress so ignoring new request";
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args.getAt(0), kContentId); ready.getCode() != 0)
        return ready;
    if (const YxClientTask* running = service->getTaskByType(Yx_TASK_MANUAL_SEND_RECEIVE, Yx_TASK_STATE_NONE))
        if (!running->isDone()) {
            if (YxLogger* log = contactsLog())
                log->info("GetUpdates already in progress so ignoring new request");
            return plain(kErrorBadRequest, yx::kFailed, kInProgress);
        }
    YxClientSyncService* sync = syncOf(service);
    return createPendingTaskResponse(sync ? sync->getUpdates() : kTaskNotStarted, YxObject(), result);
}

YxError YxDeviceIPCContactsAdapter::handleGetServerExtraFeatures(const YxObjectList& args, YxObject& result)
{
    if (YxError ready = isServiceReady(nullptr, args.getAt(0), kContentId); ready.getCode() != 0)
        return ready;
    YxObject features;
    const YxResult read = YxSettingsGetValue(getClientContext(), yx::ipc::lowByte(args.getAt(0)), kContentId,
                                             Yx_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES, features);
    if (yx::failed(read))
        return YxError::create(kErrorFailed, read, u"failed to load feature list");
    result = features;
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleSetClientExtraFeatures(const YxObjectList& args, YxObject&)
{
    if (YxError ready = isServiceReady(nullptr, args.getAt(0), kContentId); ready.getCode() != 0)
        return ready;
    const YxResult written = YxSettingsSetValue(getClientContext(), yx::ipc::lowByte(args.getAt(0)), kContentId,
                                                kClientExtraFeaturesSetting, args.getAt(1), true);
    if (yx::failed(written))
        return YxError::create(kErrorFailed, written, u"failed to set feature list");
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleGetCapabilities(const YxObjectList&, YxObject& result)
{
    result = getClientContext()->getContactCapabilities();
    return YxError::ok();
}

// ---- contacts and categories ----

YxError YxDeviceIPCContactsAdapter::createContact(YxClientService* service, const YxContact& contact,
                                                  const YxObject& checkDuplicates, YxObject& result)
{
    if (checkDuplicates.getType() == YX_TYPE_BOOLEAN && YxBoolean(checkDuplicates).getValue()) {
        YxSyncItemIdentifier* duplicate = nullptr;
        const YxResult found = YxContactsFindDuplicate(service, contact, &duplicate);
        if (duplicate)
            duplicate->release();
        if (yx::succeeded(found) && duplicate)
            return plain(kErrorBadRequest, kDuplicateFound, u"duplicate contact found");
    }
    YxSyncItemIdentifier* made = nullptr;
    const YxResult created = YxContactsCreateContact(service, contact, &made);
    if (created != yx::kOk) {
        if (made)
            made->release();
        return YxError::create(kErrorBadRequest, created, u"failed to create contact");
    }
    if (made) {
        result = syncIdToString(made);
        made->release();
    }
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleCreateContact(const YxObjectList& args, YxObject& result)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return noService();
    const YxContact contact(mapContactKeys(YxIntArrayMap(args.getAt(1)), true));
    return createContact(service, contact, args.getAt(2), result);
}

YxError YxDeviceIPCContactsAdapter::handleCreateCategory(const YxObjectList& args, YxObject& result)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return noService();
    YxContact category(mapContactKeys(YxIntArrayMap(args.getAt(1)), true));
    YxSyncItemIdentifier* made = nullptr;
    const YxResult created = YxContactsCreateCategory(service, category, &made);
    if (created != yx::kOk) {
        if (made)
            made->release();
        return YxError::create(kErrorBadRequest, created, u"failed to create category");
    }
    if (made) {
        result = syncIdToString(made);
        made->release();
    }
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::readRecord(const YxObjectList& args, bool category, YxObject& result)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return noService();
    const YxString idText(args.getAt(1));
    StoreId id(stringToSyncId(syncOf(service), idText, kItemIdKind));
    if (!id)
        return contactIdNotFound();
    const YxContact objTemplate = templateOf(args.getAt(2));
    const YxContact record = category ? YxContactsGetCategory(service, id.get(), objTemplate)
                                      : YxContactsGetContact(service, id.get(), objTemplate);
    if (record.isNull())
        return plain(kErrorBadRequest, yx::kNotFound,
                     category ? u"failed to load category" : u"failed to load contact");
    result = outgoing(record, idText);
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleGetContact(const YxObjectList& args, YxObject& result)
{
    return readRecord(args, false, result);
}

YxError YxDeviceIPCContactsAdapter::handleGetCategory(const YxObjectList& args, YxObject& result)
{
    return readRecord(args, true, result);
}

YxError YxDeviceIPCContactsAdapter::updateRecord(const YxObjectList& args, bool category)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return noService();
    const YxContact record(mapContactKeys(YxIntArrayMap(args.getAt(2)), true));
    StoreId id(stringToSyncId(syncOf(service), YxString(args.getAt(1)), kItemIdKind));
    if (!id)
        return category ? plain(kErrorBadRequest, yx::kNotFound, u"the specified category not exist")
                        : contactIdNotFound();
    const YxResult updated = category ? YxContactsUpdateCategory(service, id.get(), record)
                                      : YxContactsUpdateContact(service, id.get(), record);
    if (updated != yx::kOk)
        return YxError::create(kErrorBadRequest, updated, u"failed to update contact");
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleUpdateContact(const YxObjectList& args, YxObject&)
{
    return updateRecord(args, false);
}

YxError YxDeviceIPCContactsAdapter::handleUpdateCategory(const YxObjectList& args, YxObject&)
{
    return updateRecord(args, true);
}

YxError YxDeviceIPCContactsAdapter::deleteRecord(const YxObjectList& args, bool category)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return noService();
    StoreId id(stringToSyncId(syncOf(service), YxString(args.getAt(1)), kItemIdKind));
    if (!id)
        return contactIdNotFound();
    const YxResult deleted =
        category ? YxContactsDeleteCategory(service, id.get()) : YxContactsDeleteContact(service, id.get());
    if (deleted == yx::kNotFound)
        return contactIdNotFound();
    if (deleted != yx::kOk)
        return YxError::create(kErrorBadRequest, deleted, u"failed to delete contact");
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleDeleteContact(const YxObjectList& args, YxObject&)
{
    return deleteRecord(args, false);
}

YxError YxDeviceIPCContactsAdapter::handleDeleteCategory(const YxObjectList& args, YxObject&)
{
    return deleteRecord(args, true);
}

YxError YxDeviceIPCContactsAdapter::handleGetContactList(const YxObjectList& args, YxObject& result)
{
    // The sort choice lies past the declared arguments, where the table checks nothing: it is
    // held to its type here, as a declared one is.
    const YxObject byFamily = args.getSize() > 1 ? args.getAt(1) : YxObject();
    if (!byFamily.isNull() && byFamily.getType() != YX_TYPE_SHORT)
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"argument 2 is the wrong type");
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return noService();
    result = syncIdListToStringList(
        storeOrder(args.getAt(0), service, !byFamily.isNull() && YxShort(byFamily).getValue() != 0));
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleGetByPhoneNumber(const YxObjectList& args, YxObject& result)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"bad source id");
    result = syncIdListToStringList(YxContactsGetByPhoneNumber(service, YxString(args.getAt(1))));
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleGetCategoryList(const YxObjectList& args, YxObject& result)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return noService();
    result = syncIdListToStringList(YxContactsGetCategoryList(service));
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::summariesOf(const YxObjectList& args, bool category, YxObject& result)
{
    YxClientService* service = getContactsServiceFromSourceId(args.getAt(0));
    if (!service)
        return noService();
    YxClientSyncService* sync = syncOf(service);
    const YxObject given = args.getAt(2);
    YxObjectList texts;
    if (given.isNull()) {
        texts = syncIdListToStringList(category ? YxContactsGetCategoryList(service)
                                                : storeOrder(args.getAt(0), service, false));
    } else {
        const YxObjectList ids(given);
        for (uint32_t i = 0; i < ids.getSize() && !category; ++i)
            if (ids.getAt(i).getType() != YX_TYPE_STRING)
                return plain(kErrorBadRequest, yx::kInvalidParameter, u"id list must contain strings");
        for (uint32_t i = 0; i < ids.getSize() && !category; ++i)
            if (!StoreId(stringToSyncId(sync, YxString(ids.getAt(i)), kItemIdKind)))
                return contactIdNotFound();
        texts = ids;
    }
    const YxContact objTemplate = templateOf(args.getAt(1));
    YxObjectList out;
    for (uint32_t i = 0; i < texts.getSize(); ++i) {
        const YxString idText(texts.getAt(i));
        StoreId id(idText.getType() == YX_TYPE_STRING ? stringToSyncId(sync, idText, kItemIdKind) : nullptr);
        const YxContact record = !id        ? YxContact(YxObject())
                                 : category ? YxContactsGetCategory(service, id.get(), objTemplate)
                                            : YxContactsGetContact(service, id.get(), objTemplate);
        if (record.isNull() && given.isNull())
            return plain(kErrorFailed, yx::kOutOfMemory,
                         category ? u"failed to load category - possibly due to lack of memory"
                                  : u"failed to load contact - possibly due to lack of memory");
        if (record.isNull()) {
            if (YxLogger* log = contactsLog())
                log->info(category ? "failed to load category %ws" : "failed to load contact %ws",
                          idText.getType() == YX_TYPE_STRING ? idText.c_str() : u"");
            continue;
        }
        out.add(outgoing(record, idText));
    }
    result = out;
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleGetContactSummaries(const YxObjectList& args, YxObject& result)
{
    return summariesOf(args, false, result);
}

YxError YxDeviceIPCContactsAdapter::handleGetCategorySummaries(const YxObjectList& args, YxObject& result)
{
    return summariesOf(args, true, result);
}
