// Several accounts in one request: each runs the one-account flow as its own chain of tasks,
// a master known to the client only by its id collects their outcomes and answers once. All or
// nothing: the first failure cancels the others and removes every account made. A master
// waits a bounded time: an account whose server never answers is reported as timed out.
#include <cstdint>

#include "provision_adapter_access.h"
#include "yx/api/account_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/provision_adapter.h"

using namespace yx::ipc::provision;

namespace {

const char16_t kSomeFailed[] = u"one or more accounts failed to provision";

void* timerDataOf(uint32_t masterId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(masterId)); }

bool succeededEntry(const YxIntArrayMap& entry)
{
    const YxError result = entry.getError(kKeyEntryResult);
    return !result.isNull() && result.getCode() == 0 && result.getResult() == yx::kOk;
}

YxIntArrayMap entryAt(const YxObjectList& results, uint32_t index) { return YxIntArrayMap(results.getAt(index)); }

}  // namespace

YxError YxDeviceIPCProvisionAdapter::handleAddAccountExCommand(const YxObjectList& args, YxObject& result)
{
    return handleAddAccountEx(args.getAt(0), YxObjectList(args.getAt(1)), result);
}

bool YxDeviceIPCProvisionAdapter::isSoftProvisionError(const YxError&) { return false; }

YxIntArrayMap YxDeviceIPCProvisionAdapter::masterEntry(uint32_t masterId, int32_t index) const
{
    const YxObjectList results(masterTasks_.get(static_cast<int32_t>(masterId)));
    if (results.isNull() || index < 0 || static_cast<uint32_t>(index) >= results.getSize())
        return YxIntArrayMap(YxObject());
    return entryAt(results, static_cast<uint32_t>(index));
}

YxError YxDeviceIPCProvisionAdapter::handleAddAccountEx(const YxObject& allOrNothing, const YxObjectList& accounts,
                                                        YxObject& out)
{
    YxClientContext* context = getClientContext();
    const uint32_t masterId = context->getNextTaskId();
    const YxObjectList requests(accounts.clone());
    YxObjectList results;
    // Each request a list of the connector and the save-password flag; a request of any other
    // shape is refused in its entry.
    const auto connectorOf = [&](uint32_t i) {
        const YxObject request = requests.getAt(i);
        const YxObject connector = request.getType() == YX_TYPE_LIST ? YxObjectList(request).getAt(0) : YxObject();
        return connector.getType() == YX_TYPE_INT_ARRAY_MAP ? connector : YxObject();
    };
    for (uint32_t i = 0; i < requests.getSize(); ++i) {
        YxObject connector = connectorOf(i);
        applyGroupToKeys(connector, kGroup, true, 1, 1023);
        const YxProvConnectorMap map(connector);
        YxIntArrayMap entry;
        entry.putShort(kKeyWireScope, map.getShort(kKeyScope, -1));
        entry.put(kKeyWireUserName, map.getString(kKeyUserName));
        entry.putBoolean(kKeyFinished, false);
        entry.put(kKeyAllOrNothing, allOrNothing);
        entry.putBoolean(kKeyCancelRequested, false);
        results.add(entry);
    }
    out = results;
    YxError pending = createPendingTaskResponse(masterId, results, out);
    masterTasks_.put(static_cast<int32_t>(masterId), results);

    uint32_t refused = 0;
    for (uint32_t i = 0; i < requests.getSize(); ++i) {
        YxIntArrayMap entry = entryAt(results, i);
        YxObject connector = connectorOf(i);
        YxError started = YxError(yx::ipc::kErrorBadRequest, yx::kInvalidParameter,
                                  YxString(u"an account is a list of a connector and a save-password flag"));
        uint32_t subTask = 0;
        if (!connector.isNull()) {
            YxIntArrayMap(connector).putInt(kKeyMasterId, static_cast<int32_t>(masterId));
            YxIntArrayMap(connector).putInt(kKeyIndex, static_cast<int32_t>(i));
            YxObject ignored;
            started = handleAddAccount(connector, YxObjectList(requests.getAt(i)).getAt(1), ignored, &subTask);
        }
        if (started.getCode() == 0) {
            entry.putInt(kKeySubTask, static_cast<int32_t>(subTask));
            subTasks_.put(static_cast<int32_t>(subTask), YxInteger(static_cast<int32_t>(masterId)));
        } else {
            entry.put(kKeyEntryResult, started);
            entry.putBoolean(kKeyFinished, true);
            ++refused;
        }
    }
    if (refused < requests.getSize()) {
        if (timer_)
            timer_->add(kMasterTaskPatienceMillis, this, timerDataOf(masterId), YxString(u"provisioning"));
        return pending;
    }
    removePendingTaskId(masterId);
    masterTasks_.remove(static_cast<int32_t>(masterId));
    removeTemporaryKeys(results);
    out = results;
    if (booleanOr(allOrNothing, false))
        return YxError::create(kCodeSomeFailed, yx::kFailed, kSomeFailed);
    return YxError::ok();
}

void YxDeviceIPCProvisionAdapter::updateMasterTask(uint32_t masterId, uint32_t newTaskId, uint32_t finishedTaskId,
                                                   const YxError& error, const YxObject&)
{
    YxObjectList results(masterTasks_.get(static_cast<int32_t>(masterId)));
    if (results.isNull())
        return;
    const uint32_t size = results.getSize();
    uint32_t finished = 0, succeeded = 0;
    bool allOrNothing = false;
    const YxError outcome = error.isNull() ? YxError::ok() : error;
    for (uint32_t i = 0; i < size; ++i) {
        YxIntArrayMap entry = entryAt(results, i);
        allOrNothing = entry.getBoolean(kKeyAllOrNothing, false);
        if (static_cast<uint32_t>(entry.getInt(kKeySubTask, 0)) == finishedTaskId) {
            if (YxLogger* log = provisionLog())
                log->info("masterTaskId=%d, oldTaskId=%d, newTaskId=%d", masterId, finishedTaskId, newTaskId);
            if (newTaskId != 0) {
                entry.putInt(kKeySubTask, static_cast<int32_t>(newTaskId));
                subTasks_.remove(static_cast<int32_t>(finishedTaskId));
                subTasks_.put(static_cast<int32_t>(newTaskId), YxInteger(static_cast<int32_t>(masterId)));
            }
            if (outcome.getResult() != yx::ipc::kQueued) {
                entry.putBoolean(kKeyFinished, true);
                entry.put(kKeyEntryResult, outcome.clone());
                ++finished;
                if (outcome.getResult() == yx::kOk) {
                    if (entry.containsKey(kKeyCreatedAccount))
                        entry.put(kKeyAccountId, entry.get(kKeyCreatedAccount));
                } else if (allOrNothing && !isSoftProvisionError(outcome)) {
                    cancelRemainingTasks(results, i);
                    finished = size;
                    break;
                }
            }
        } else if (entry.getBoolean(kKeyFinished, false)) {
            ++finished;
        }
        if (succeededEntry(entry))
            ++succeeded;
    }
    if (finished == size)
        finishMaster(masterId, results, allOrNothing, succeeded == size);
}

void YxDeviceIPCProvisionAdapter::cancelRemainingTasks(YxObjectList& results, uint32_t index)
{
    YxClientContext* context = getClientContext();
    for (uint32_t i = 0; i < results.getSize(); ++i) {
        YxIntArrayMap entry = entryAt(results, i);
        if (i == index || entry.getBoolean(kKeyCancelRequested, false))
            continue;
        const int32_t subTask = entry.getInt(kKeySubTask, 0);
        entry.putBoolean(kKeyCancelRequested, true);
        // A cancelled task may end at once: it must then find no master to change.
        subTasks_.remove(subTask);
        if (subTask != 0 && !entry.getBoolean(kKeyFinished, false))
            context->cancelTask(static_cast<uint32_t>(subTask));
    }
}

void YxDeviceIPCProvisionAdapter::removeTemporaryKeys(YxObjectList& results)
{
    for (uint32_t i = 0; i < results.getSize(); ++i) {
        YxIntArrayMap entry = entryAt(results, i);
        for (int32_t key = kFirstTemporaryKey; key <= kLastTemporaryKey; ++key)
            entry.remove(key);
    }
}

void YxDeviceIPCProvisionAdapter::finishMaster(uint32_t masterId, YxObjectList results, bool allOrNothing,
                                               bool allSucceeded)
{
    masterTasks_.remove(static_cast<int32_t>(masterId));
    if (timer_)
        timer_->remove(timerDataOf(masterId));
    YxClientContext* context = getClientContext();
    YxError answer = YxError::ok();
    if (allOrNothing && !allSucceeded) {
        answer = YxError(kCodeSomeFailed, yx::kFailed, YxString(kSomeFailed));
        YxLogger* log = provisionLog();
        if (log)
            log->warning(
                "all or nothing provisioning mode; failures occurred; removing accounts that have provisioned "
                "successfully");
        for (uint32_t i = 0; i < results.getSize(); ++i) {
            const int16_t id = entryAt(results, i).getShort(kKeyCreatedAccount, 0);
            if (id == 0)
                continue;
            if (log)
                log->info("removing account id %d", id);
            if (YxClientAccountImpl* account = YxAccountGetById(context, static_cast<uint8_t>(id), true))
                YxAccountRemove(account);
        }
    }
    removeTemporaryKeys(results);
    if (YxIPCServerManagerInterface* manager = context->getIPCServerManager())
        manager->updatePendingResponsePacket(masterId, answer, results);
    removePendingTaskId(masterId);
}

void YxDeviceIPCProvisionAdapter::onTimer(void* data)
{
    const auto masterId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    YxObjectList results(masterTasks_.get(static_cast<int32_t>(masterId)));
    if (results.isNull())
        return;
    if (YxLogger* log = provisionLog())
        log->warning("masterTaskId=%d: accounts still provisioning after %d ms; answering now", masterId,
                     kMasterTaskPatienceMillis);
    bool allOrNothing = false, allSucceeded = true;
    YxClientContext* context = getClientContext();
    for (uint32_t i = 0; i < results.getSize(); ++i) {
        YxIntArrayMap entry = entryAt(results, i);
        allOrNothing = entry.getBoolean(kKeyAllOrNothing, false);
        if (!entry.getBoolean(kKeyFinished, false)) {
            const int32_t subTask = entry.getInt(kKeySubTask, 0);
            entry.putBoolean(kKeyFinished, true);
            entry.put(kKeyEntryResult, YxError(kCodeTimedOut, yx::ipc::kTimeout,
                                               YxString(u"the account did not finish provisioning in time")));
            subTasks_.remove(subTask);
            if (!entry.getBoolean(kKeyCancelRequested, false) && subTask != 0) {
                entry.putBoolean(kKeyCancelRequested, true);
                context->cancelTask(static_cast<uint32_t>(subTask));
            }
        }
        allSucceeded = allSucceeded && succeededEntry(entry);
    }
    finishMaster(masterId, results, allOrNothing, allSucceeded);
}
