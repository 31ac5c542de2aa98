// The Contacts adapter's commands on the accounts' server directories: one account's search,
// the search of every account with its sorted cache (paged, refined, cancelled), and the
// details of a found contact, fetched or saved to the phone's address book.
#include "contacts_adapter_access.h"
#include "yx/accounts/client_task.h"
#include "yx/api/account_api.h"
#include "yx/api/contact_search_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/core/client_context.h"
#include "yx/ipc/contacts_remote_search.h"
#include "yx/ipc/ipc_packet.h"

using namespace yx::ipc::contacts;
using yx::ipc::kErrorBadRequest;
using yx::ipc::kErrorFailed;
using yx::ipc::plain;

namespace {

constexpr YxResult kPasswordRequired = 0xC0010013;
constexpr int32_t kInfoKey = 0x1020D0, kContactsKey = 0x1020D2;
constexpr int32_t kStatusKey = 0x1020CF, kAccountStatusKey = 0x1020CD, kErrorKey = 0x1020CB;
constexpr int32_t kCurrentCountKey = 0x1020CE, kTotalCountKey = 0x1020C9;

// The name order every run shares: 1 family name first.
int32_t g_nameOrder = 0;

YxError noPreviousSearch() { return plain(kErrorBadRequest, yx::kFailed, u"no previous search to get summaries from"); }

// A bad element of an id list, named by its position in the list.
YxError atPosition(YxResult result, const char16_t* format, uint32_t position)
{
    YxString text;
    text.format(format, static_cast<int>(position));
    return YxError(kErrorBadRequest, result, text);
}

// The decimal number of the text; -1 (no contact's) for any other text.
int32_t searchResultIdOf(const YxString& text)
{
    const uint32_t n = text.length();
    if (n == 0 || n > 9)
        return -1;
    int32_t id = 0;
    for (const char16_t* c = text.c_str(); *c; ++c) {
        if (*c < u'0' || *c > u'9')
            return -1;
        id = id * 10 + (*c - u'0');
    }
    return id;
}

YxString decimal(int32_t n)
{
    YxString text;
    text.format(u"%d", static_cast<int>(n));
    return text;
}

YxClientAccountImpl* accountOfTask(const YxClientTask* task)
{
    auto* service = dynamic_cast<YxClientService*>(task->processor);
    return service ? dynamic_cast<YxClientAccountImpl*>(service->getAccount()) : nullptr;
}

// A failed or refused task: the lines that say why, and the record's search error.
void logTaskFailure(const YxClientTask* task, uint8_t accountId, uint8_t& searchError)
{
    YxLogger* log = contactsLog();
    if (log)
        log->info("Search Task Error");
    const YxError error = task->getError();
    if (error.isNull())
        return;
    if (log)
        log->info("Failed to search account:%d - error code:%d", int{accountId}, static_cast<int>(error.getCode()));
    if (error.getCode() == YxClientTask::kErrorConnectFailed)
        searchError = kSearchErrorNoConnection;
    if (log && !error.getDescription().isNull())
        log->info("Failed to search account:%d reason: %ws", int{accountId}, error.getDescription().c_str());
}

// Whether the answer carries the server's refusal; a password refusal marks the account's.
bool refused(const YxGALResponse& answer, uint8_t accountId, int32_t accountStatus, uint8_t& searchError)
{
    if (!answer.hasError())
        return false;
    YxLogger* log = contactsLog();
    if (log)
        log->info("remote contact search failed for account: %d", int{accountId});
    if (answer.getError().getResult() == kPasswordRequired) {
        if (log)
            log->info("password expired: account:%d", int{accountId});
        if (accountStatus == kStatusActive)
            searchError = kSearchErrorPasswordExpired;
    }
    return true;
}

bool succeeded(const YxClientTask* task) { return task->state == Yx_TASK_STATE_COMPLETED && task->getError().isNull(); }

// A found contact as it goes out: its account named, in IPC keys.
YxIntArrayMap outgoingFound(YxContactEx contact, uint8_t accountId)
{
    contact.putShort(Matched::kSearchAccountKey, static_cast<int16_t>(accountId));
    return Adapter::mapContactKeys(contact, false);
}

// The answer contact of a fetched one: the template's fields (all without one) and the account
// that found it, in IPC keys.
YxIntArrayMap answerContact(const YxContactEx& fetched, const YxObject& objTemplate)
{
    YxContact kept = objTemplate.isNull()
                         ? YxContact(fetched.clone())
                         : applyFilterToContact(fetched, Adapter::mapContactKeys(YxIntArrayMap(objTemplate), true));
    if (fetched.containsKey(Matched::kSearchAccountKey))
        kept.put(Matched::kSearchAccountKey, fetched.get(Matched::kSearchAccountKey));
    return Adapter::mapContactKeys(kept, false);
}

}  // namespace

// ---- one account ----

YxError YxDeviceIPCContactsAdapter::handleRemoteSearch(const YxObjectList& args, YxObject& result)
{
    YxClientAccountImpl* account = YxAccountGetById(getClientContext(), yx::ipc::lowByte(args.getAt(0)), false);
    if (!account)
        return plain(kErrorNoService, yx::kNotFound, u"no such account");
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args.getAt(0), kSearchContentId); ready.getCode() != 0)
        return ready;
    const int32_t status = account->getAccountStatus();
    if (status == kStatusNeedsLogin)
        return plain(kErrorBadRequest, kPasswordRequired, u"password error.");
    if (status != kStatusActive)
        return plain(kErrorBadRequest, yx::kInvalidState, u"invalid account.");
    YxIntArrayMap fields;
    uint32_t task = 0;
    YxContactSearchFindContact(dynamic_cast<YxClientContactSearchService*>(service), YxString(args.getAt(1)),
                               YxContact(), fields, &task);
    return createPendingTaskResponse(task == 0 ? kTaskNotStarted : task, YxObject(), result);
}

void YxDeviceIPCContactsAdapter::handleRemoteContactSearchTaskCompletion(YxClientTask* task)
{
    YxClientAccountImpl* account = accountOfTask(task);
    if (!hasPendingTaskId(task->id) || !account)
        return;
    const uint8_t accountId = account->getAccountId();
    uint8_t searchError = kSearchErrorNotAnswered;
    int32_t searchStatus = kSearchFailed, current = 0, total = 0;
    YxObjectList found;
    if (succeeded(task)) {
        const YxObject response = task->getTaskResponseData();
        const YxGALResponse answer(response);
        if (response.isNull()) {
        } else if (!refused(answer, accountId, account->getAccountStatus(), searchError)) {
            searchStatus = kSearchAnswered;
            searchError = kSearchErrorNone;
            if (response.getType() == YX_TYPE_INT_ARRAY_MAP) {
                const YxObjectList list = answer.getResultList();
                if (!list.isNull() && list.getSize() > 0) {
                    current = static_cast<int32_t>(list.getSize());
                    for (uint32_t i = 0; i < list.getSize(); ++i) {
                        YxContactEx contact(YxIntArrayMap(list.getAt(i)).deepClone());
                        purgeEmptyFields(contact);
                        found.add(outgoingFound(contact, accountId));
                    }
                }
                if (answer.hasResultCount())
                    total = answer.getResultCount();
            }
        }
    } else {
        logTaskFailure(task, accountId, searchError);
    }
    YxIntArrayMap info;
    info.putShort(Matched::kSearchAccountKey, static_cast<int16_t>(accountId));
    info.putInt(kStatusKey, searchStatus);
    info.putInt(kAccountStatusKey, account->getAccountStatus());
    info.putInt(kErrorKey, searchError);
    info.putInt(kCurrentCountKey, current);
    info.putInt(kTotalCountKey, total);
    YxIntArrayMap data;
    data.put(kInfoKey, info);
    data.put(kContactsKey, found);
    removePendingTaskId(task->id);
    if (YxIPCServerManagerInterface* manager = getClientContext()->getIPCServerManager())
        manager->updatePendingResponsePacket(task->id, YxError::ok(), data);
}

// ---- every account ----

YxError YxDeviceIPCContactsAdapter::handleRemoteSearchAll(const YxObjectList& args, YxObject& result)
{
    // A run replaced leaves its request unanswered; the adapter forgets it.
    if (searchAll_) {
        searchAll_->stopSearch();
        removePendingTaskId(searchAll_->pendingId);
    }
    searchAll_.reset(new (std::nothrow) YxDeviceIPCContactsRemoteSearchSearchTask(getClientContext()));
    if (!searchAll_)
        return plain(kErrorFailed, yx::kOutOfMemory, u"search init failed");
    const YxObject order = args.getAt(1);
    g_nameOrder = order.getType() == YX_TYPE_SHORT && YxShort(order).getValue() == 1 ? 1 : 0;
    YxString text(args.getAt(0).clone());
    if (YxLogger* log = contactsLog())
        log->info("handleRemoteContactsSearchCmd: Search String: %ws", text.c_str());
    text.trim();
    searchAll_->cache.searchText = text;
    YxClientContext* context = getClientContext();
    bool started = false;
    const uint16_t count = YxAccountGetCount(context);
    for (uint16_t i = 0; i < count; ++i)
        if (YxClientAccountImpl* account = YxAccountGetByIndex(context, i, false))
            started = searchAll_->ContactSearch(account->getAccountId()) || started;
    const YxIntArrayMap object = searchAll_->formResultObject();
    if (!started) {
        result = object;
        return YxError::ok();
    }
    searchAll_->pendingId = context->getNextTaskId();
    return createPendingTaskResponse(searchAll_->pendingId, object, result);
}

void YxDeviceIPCContactsAdapter::handleRemoteContactSearchAllTaskCompletion(YxClientTask* task)
{
    YxDeviceIPCContactsRemoteSearchSearchTask& run = *searchAll_;
    if (auto* record = run.recordForTask(task->id); record && record->taskStatus == kSearchRunning) {
        record->taskStatus = kSearchAnswered;
        run.taskAnswered();
    }
    YxClientAccountImpl* account = accountOfTask(task);
    auto* record = account ? run.recordForAccount(account->getAccountId()) : nullptr;
    if (!record)
        return;
    const uint8_t accountId = record->accountId;
    const YxObject response = task->getTaskResponseData();
    if (succeeded(task) && record->taskStatus == kSearchAnswered) {
        const YxGALResponse answer(response);
        if (response.isNull()) {
            record->taskStatus = kSearchFailed;
            if (YxLogger* log = contactsLog())
                log->info("Failed to search account:%d", int{accountId});
        } else if (refused(answer, accountId, account->getAccountStatus(), record->searchError)) {
            if (answer.getError().getResult() == kPasswordRequired)
                record->taskStatus = kSearchFailed;
        } else if (response.getType() == YX_TYPE_INT_ARRAY_MAP) {
            const YxObjectList list = answer.getResultList();
            std::vector<Matched> batch;
            for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
                Matched contact(YxIntArrayMap(list.getAt(i)).deepClone());
                purgeEmptyFields(contact);
                contact.setSearchResultId(++run.cache.lastSearchResultId);
                contact.setAccountId(accountId);
                contact.computeMatchedFields(run.cache.searchText);
                if (YxLogger* log = contactsLog())
                    log->trace("got remote contact: %ls", contact.toShortString().c_str());
                batch.push_back(contact);
            }
            record->resultSize = static_cast<int32_t>(batch.size());
            record->totalResultSize = answer.hasResultCount() ? answer.getResultCount() : batch.empty() ? 0 : -1;
            if (!batch.empty())
                run.cache.writeCachedContacts(std::move(batch), g_nameOrder);
        }
    } else {
        record->taskStatus = kSearchFailed;
        logTaskFailure(task, accountId, record->searchError);
    }
    YxIPCServerManagerInterface* manager = getClientContext()->getIPCServerManager();
    const YxIntArrayMap object = run.formResultObject();
    YxObject ignored;
    YxError answer = YxError::ok();
    if (run.runningTasks() > 0)
        answer = createPendingTaskResponse(run.pendingId, object, ignored);
    else
        removePendingTaskId(run.pendingId);
    if (manager)
        manager->updatePendingResponsePacket(run.pendingId, answer, object);
}

YxError YxDeviceIPCContactsAdapter::handleGetRemoteSearchAllContactSummaries(const YxObjectList& args, YxObject& result)
{
    if (!searchAll_)
        return noPreviousSearch();
    const YxObject given = args.getAt(0);
    const YxIntArrayMap filter =
        given.isNull() ? YxIntArrayMap(YxObject()) : mapContactKeys(YxIntArrayMap(given), true);
    const auto& cache = searchAll_->cache;
    std::vector<const Matched*> chosen;
    if (args.getAt(1).isNull()) {
        for (const Matched& contact : cache.contacts)
            chosen.push_back(&contact);
    } else {
        const YxObjectList ids(args.getAt(1));
        for (uint32_t i = 0; i < ids.getSize(); ++i) {
            if (ids.getAt(i).getType() != YX_TYPE_STRING)
                return atPosition(yx::kInvalidParameter, u"id %d is not a string", i);
            const Matched* contact = cache.findBySearchResultId(searchResultIdOf(YxString(ids.getAt(i))));
            if (!contact)
                return atPosition(yx::kNotFound, u"id %d not found", i);
            chosen.push_back(contact);
        }
    }
    YxObjectList out;
    for (const Matched* contact : chosen) {
        YxContact summary = filter.isNull() ? YxContact(contact->clone()) : applyFilterToContact(*contact, filter);
        summary.put(kSyncIdKey, decimal(contact->getSearchResultId()));
        if (contact->hasAccountId())
            summary.putShort(Matched::kSearchAccountKey, contact->getAccountId());
        out.add(mapContactKeys(summary, false));
    }
    result = out;
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleRefineRemoteSearchAllResults(const YxObjectList& args, YxObject& result)
{
    if (!searchAll_)
        return noPreviousSearch();
    auto& cache = searchAll_->cache;
    YxString text(args.getAt(0).clone());
    text.trim();
    YxObjectList ids;
    for (Matched& contact : cache.contacts)
        if (contact.computeMatchedFields(text))
            ids.add(decimal(contact.getSearchResultId()));
    result = ids;
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::handleCancelRemoteSearchAll(const YxObjectList&, YxObject&)
{
    if (searchAll_)
        searchAll_->stopSearch();
    return YxError::ok();
}

// ---- details of a found contact ----

YxError YxDeviceIPCContactsAdapter::remoteContactTarget(const YxObjectList& args,
                                                        YxClientContactSearchService** service, YxBlob& id)
{
    *service = dynamic_cast<YxClientContactSearchService*>(
        YxServiceGetActiveById(getClientContext(), yx::ipc::lowByte(args.getAt(0)), kSearchContentId));
    if (!*service)
        return plain(kErrorBadRequest, yx::kFailed, u"Service or account is not found.");
    const YxString text(args.getAt(1));
    if (text.length() == 0)
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"contact id is empty.");
    id = YxBlob::createFromBase64(text);
    return YxError::ok();
}

YxError YxDeviceIPCContactsAdapter::queueRemoteContactDetails(YxClientContactSearchService* service, const YxBlob& id,
                                                              int32_t reason, const YxObject& extra, YxObject& result)
{
    YxObjectList ids;
    ids.add(id);
    uint32_t task = 0;
    YxContactSearchGetDetails(service, ids, &task);
    if (task == 0)
        return plain(kErrorBadRequest, yx::kFailed, u"can't create task.");
    YxIntArrayMap pending;
    pending.putInt(Details::kReasonKey, reason);
    if (!extra.isNull())
        pending.put(Details::kExtraKey, extra);
    details_->addPendingData(task, pending);
    return createPendingTaskResponse(task, YxObject(), result);
}

YxError YxDeviceIPCContactsAdapter::handleGetRemoteContact(const YxObjectList& args, YxObject& result)
{
    YxClientContactSearchService* service = nullptr;
    YxBlob id;
    if (YxError refusal = remoteContactTarget(args, &service, id); refusal.getCode() != 0)
        return refusal;
    if (const YxContactEx cached = details_->getContactDetail(id); !cached.isNull()) {
        result = answerContact(cached, args.getAt(2));
        return YxError::ok();
    }
    return queueRemoteContactDetails(service, id, Details::kReasonGet, args.getAt(2), result);
}

YxError YxDeviceIPCContactsAdapter::handleAddRemoteContact(const YxObjectList& args, YxObject& result)
{
    YxClientContactSearchService* service = nullptr;
    YxBlob id;
    if (YxError refusal = remoteContactTarget(args, &service, id); refusal.getCode() != 0)
        return refusal;
    if (const YxContactEx cached = details_->getContactDetail(id); !cached.isNull()) {
        YxClientService* book = getContactsServiceFromSourceId(YxShort(kLocalAddressBookSource));
        if (!book)
            return plain(kErrorNoService, yx::kNotFound, u"no such account or service");
        return createContact(book, YxContact(cached.clone()), args.getAt(2), result);
    }
    return queueRemoteContactDetails(service, id, Details::kReasonAdd, args.getAt(2), result);
}

void YxDeviceIPCContactsAdapter::handleRemoteContactDetailsTaskCompletion(YxClientTask* task)
{
    const YxIntArrayMap pending = details_->getTaskPendingData(task->id, true);
    YxError answer = YxError::ok();
    YxObject data;
    if (task->state != Yx_TASK_STATE_COMPLETED) {
        answer = taskOutcome(task);
    } else {
        const YxContactDetailsResponse response(task->getTaskResponseData());
        const YxObjectList list = response.isNull() ? YxObjectList(YxObject()) : response.getResultList();
        YxContactEx fetched{YxObject()};
        if (!list.isNull() && list.getSize() > 0 && list.getAt(0).getType() == YX_TYPE_INT_ARRAY_MAP) {
            fetched = YxContactEx(YxIntArrayMap(list.getAt(0)).deepClone());
            if (YxClientAccountImpl* account = accountOfTask(task))
                fetched.putShort(Matched::kSearchAccountKey, static_cast<int16_t>(account->getAccountId()));
            details_->addContactDetail(fetched);
            fetched = details_->getContactDetail(fetched.getContactId());
        }
        const int32_t reason = pending.getInt(Details::kReasonKey, 0);
        if (fetched.isNull()) {
            answer = plain(kErrorBadRequest, yx::kFailed, u"Contact was not found");
        } else if (reason == Details::kReasonGet) {
            data = answerContact(fetched, pending.get(Details::kExtraKey));
        } else if (reason == Details::kReasonAdd) {
            YxClientService* book = getContactsServiceFromSourceId(YxShort(kLocalAddressBookSource));
            answer = book ? createContact(book, YxContact(fetched.clone()), pending.get(Details::kExtraKey), data)
                          : plain(kErrorNoService, yx::kNotFound, u"no such account or service");
        } else {
            answer = plain(kErrorBadRequest, yx::kFailed, u"Unkown reason for get remote contact details");
        }
    }
    removePendingTaskId(task->id);
    if (YxIPCServerManagerInterface* manager = getClientContext()->getIPCServerManager())
        manager->updatePendingResponsePacket(task->id, answer, data);
}
