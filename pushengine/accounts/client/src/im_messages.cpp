// Messages, presence and personal information: the user's messages (task 800) and the relay's
// (request 13, placed in time order by their server time stamps and kept once), the buddies'
// presence (11), the user's own presence (801) and personal information (820, request 19).
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/im_service.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/packet_header.h"

#include "im_service_internal.h"
#include "service_transport.h"

using namespace yx::im;
using namespace yx::records::im;

namespace {

int64_t millisOf(const YxDateTime& stamp) { return stamp.getMillisValue(); }

YxDateTime stampAt(int64_t millis) { return YxDateTime(millis); }

YxInstantMessage recentMessage(const YxObjectList& recent, uint32_t i) { return YxInstantMessage(recent.getAt(i)); }

}  // namespace

// ---- sending ----

YxResult YxClientInstantMessagingService::sendMessage(YxClientTask* task)
{
    const YxObject data = task->requestData;
    const YxInstantMessage message(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data : YxObject());
    if (gatewayStatus_ >= Yx_GATEWAY_OFFLINE) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(kErrorGatewayDown, kInvalidState));
        return kInvalidState;
    }
    if (message.isNull()) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(YxClientTask::kErrorInternal, kInvalidData));
        return kInvalidData;
    }
    const YxResult sent = sendRequest(kMessageRequest, message, task->id, false);
    if (yx::failed(sent)) {
        YX_IM_LOG(error, "Failed to send instant message, result 0x%x", static_cast<unsigned>(sent));
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(),
                   sent == kInvalidState
                       ? YxError(kErrorOffline, kInvalidState, YxString(u"Account or service is offline"))
                       : YxError(kErrorBadRequest, sent));
        return sent;
    }
    YX_IM_LOG(info, "instant message sent");
    YxInstantMessage stored = YxInstantMessage(message.deepClone());
    if (!stored.hasTimestamp())
        stored.setTimestamp(YxDateTime::now(false));
    storeMessage(stored, message.getToUserId(), false);
    taskInProgress(task, kAnswerTimeoutMillis, false);
    return yx::kOk;
}

// The message in the contact's thread and entry, and the IPC clients told.
void YxClientInstantMessagingService::storeMessage(const YxInstantMessage& message, const YxString& userId,
                                                   bool received)
{
    // Pruning and clearing reach a thread through its entry: without one (past the bound on
    // strangers) nothing is stored that they could never remove.
    YxClientRosterEntry entry = getRosterEntry(userId, true);
    if (!entry.isNull()) {
        entry.setLastMessage(message);
        if (received)
            entry.setUnreadMessageCount(entry.getUnreadMessageCount() + 1);
        YX_IM_LOG(debug, "persist new instant message");
        YxObjectList one;
        one.add(message);
        writeMessagesToThreadFile(one, userId, true);
    }
    addLocalAsyncTask(kTaskNewMessage, message, 0, false);
    if (!entry.isNull()) {
        sendEntryNotification(entry);
        scheduleSaveRoster();
    }
}

void YxClientInstantMessagingService::updatePresence(YxPresenceType presence, const YxString& status,
                                                     YxPresenceType inactivePresence, const YxString& inactiveStatus)
{
    presence_ = presence;
    statusText_ = status;
    inactivePresence_ = inactivePresence;
    inactiveStatusText_ = inactiveStatus;
    setSetting(kPresenceSetting, YxInteger(presence));
    setSetting(kStatusTextSetting, status);
    setSetting(kInactivePresenceSetting, YxInteger(inactivePresence));
    setSetting(kInactiveStatusTextSetting, inactiveStatus);
    if (operationMode_ == Yx_IM_MODE_OFFLINE)
        return;
    YxPresenceUpdateRequest request;
    request.setPresenceType(presence);
    if (!status.isNull())
        request.setStatusText(status);
    sendRequest(kPresenceRequest, request, 0u, false);
}

void YxClientInstantMessagingService::processPresenceTask(YxClientTask* task)
{
    const YxObject data = task->requestData;
    const YxIntArrayMap request(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data : YxIntArrayMap());
    const auto presenceAt = [&request](int32_t key, YxPresenceType fallback) {
        return static_cast<YxPresenceType>(static_cast<uint8_t>(request.getInt(key, fallback)));
    };
    updatePresence(presenceAt(0, Yx_PRESENCE_UNKNOWN), request.getString(1), presenceAt(2, inactivePresence_),
                   request.containsKey(3) ? request.getString(3) : inactiveStatusText_);
    activityObserved();
    finishTask(task, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
}

YxResult YxClientInstantMessagingService::updateOwnerRoster(YxRosterEntry owner, YxClientTask* task)
{
    if (owner.isNull())
        return kInvalidData;
    ownerNickname_ = owner.getNickname();
    setSetting(kOwnerNicknameSetting, ownerNickname_);
    const YxString username = getAccount()->record().getUsername();
    if (!username.isNull()) {
        const uint32_t at = username.find(u'@');
        owner.setUserId(at == yx::kNpos ? username : username.substring(0, at));
    }
    YxPersonalInfoUpdateRequest request;
    request.setOwnerRoster(owner);
    return sendRequest(kPersonalInfoRequest, request, task ? task->id : 0u, false);
}

void YxClientInstantMessagingService::processOwnerInfoTask(YxClientTask* task)
{
    const YxObject data = task->requestData;
    const YxIntArrayMap request(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data : YxObject());
    const YxResult sent = updateOwnerRoster(YxRosterEntry(request.getIntArrayMap(0)), task);
    if (yx::failed(sent))
        sysTaskFinished(task, sent, true);
    else
        taskInProgress(task, kAnswerTimeoutMillis, false);
    activityObserved();
}

void YxClientInstantMessagingService::personalInfoAnswered(void* context, YxInputStream* in)
{
    YxResult read = yx::kOk;
    const YxPersonalInfoUpdateResponse response(readRecord(in, &read));
    YxClientTask* task = requestTaskOfContext(context, kTaskSendPersonalInfo);
    if (!task || yx::failed(read))
        return;
    const YxError error = response.getError();
    if (error.isNull())
        finishTask(task, Yx_TASK_STATE_COMPLETED, response, YxError());
    else
        finishTask(task, Yx_TASK_STATE_IN_PROGRESS, YxObject(), error);
}

// ---- what the relay sends ----

YxResult YxClientInstantMessagingService::requestReceived(void* context, const YxTransportPacketHeader* header,
                                                          uint16_t, uint16_t commandId, YxInputStream* in)
{
    YxIntArrayMap answer;
    YxResult result = yx::kOk;
    uint16_t answerId = static_cast<uint16_t>(commandId + 1);
    switch (commandId) {
        case kPresenceRequest: result = presenceReceived(in, answer); break;
        case kMessageRequest: result = messageReceived(in, answer); break;
        case kRosterRequest: result = rosterUpdateReceived(in, answer); break;
        case kPersonalInfoRequest:
            // Answered with the request's own id, as the gateway expects.
            answerId = kPersonalInfoRequest;
            result = personalInfoReceived(in, answer);
            break;
        default: return yx::kOk;
    }
    if (multiplexer_ && header) {
        // A request that does not read is answered with its error and taken as handled: a
        // failure given back to the link drops the packets that came in with it.
        result = yx::kOk;
        YxObjectPayload payload(answer);
        multiplexer_->sendResponse(header->getDestination().getInstanceId(), &header->getSource(), kServiceId, answerId,
                                   &payload, context, false, yx::services::kRequestPriority, false, nullptr);
    }
    return result;
}

YxResult YxClientInstantMessagingService::messageReceived(YxInputStream* in, YxIntArrayMap& answer)
{
    YxResult read = yx::kOk;
    YxInstantMessage message(readRelayRequest(in, answer, "instant message", &read));
    if (yx::failed(read))
        return read;
    if (operationMode_ == Yx_IM_MODE_OFFLINE) {
        YX_IM_LOG(info, "Skipping incoming instant message as operation mode is offline.");
        YxIMErrorResponse(answer).setError(YxError(kErrorGatewayDown, kInvalidState));
        return yx::kOk;
    }
    for (int32_t key : {kMessageType, kToUserId, kSubject, kThreadId})
        message.remove(key);
    const YxDateTime serverStamp = message.getServerTimestamp();
    message.remove(kServerTimestamp);
    message.setTimestamp(YxDateTime::now(false));
    if (!serverStamp.isNull() && placeReceivedMessage(message, serverStamp)) {
        YX_IM_LOG(info, "Ignoring duplicate instant message");
        return yx::kOk;
    }
    const YxString from = message.getFromUserId();
    storeMessage(message, from, true);
    notifyIfNeeded();
    notifyNewMessage(from, message.getBody());
    return yx::kOk;
}

// The recent list is in ascending order of server time stamp; each entry holds the local
// stamp its message was given. A late message takes a local stamp between its neighbours', so
// the thread stays in the order the server saw.
bool YxClientInstantMessagingService::placeReceivedMessage(YxInstantMessage message, const YxDateTime& serverStamp)
{
    const int64_t server = millisOf(serverStamp);
    bool passed = false;
    int64_t passedLocal = 0;
    uint32_t i = recentMessages_.getSize();
    for (; i > 0; --i) {
        const YxInstantMessage entry = recentMessage(recentMessages_, i - 1);
        if (millisOf(entry.getServerTimestamp()) <= server)
            break;
        passed = true;
        passedLocal = millisOf(entry.getTimestamp());
    }
    uint32_t insertAt = 0;
    if (i > 0) {
        const YxInstantMessage older = recentMessage(recentMessages_, i - 1);
        const int64_t olderLocal = millisOf(older.getTimestamp());
        if (millisOf(older.getServerTimestamp()) == server) {
            if (older.getFromUserId().equals(message.getFromUserId()) && older.getBody().equals(message.getBody()))
                return true;
            message.setTimestamp(stampAt(olderLocal));
        } else if (passed) {
            // As far after the older neighbour as the server saw it, but before the newer one.
            // The server's stamps are the relay's: a gap past 64 bits takes the midpoint too.
            int64_t gap = 0, estimate = 0;
            if (__builtin_sub_overflow(server, millisOf(older.getServerTimestamp()), &gap) ||
                __builtin_add_overflow(olderLocal, gap, &estimate) || estimate < olderLocal || estimate >= passedLocal)
                estimate = passedLocal - (passedLocal - olderLocal) / 2;
            message.setTimestamp(stampAt(estimate));
        }
        insertAt = i;
    } else if (passed) {
        message.setTimestamp(stampAt(passedLocal - 1000));
    }
    YxInstantMessage copy(message.deepClone());
    copy.setServerTimestamp(serverStamp);
    recentMessages_.insertAt(insertAt, copy);
    if (recentMessages_.getSize() > kRecentMessages)
        recentMessages_.removeAt(0);
    return false;
}

YxResult YxClientInstantMessagingService::presenceReceived(YxInputStream* in, YxIntArrayMap& answer)
{
    YxResult read = yx::kOk;
    const YxPresenceUpdateRequest request(readRelayRequest(in, answer, "presence update", &read));
    if (yx::failed(read))
        return read;
    const YxString userId = request.getUserId();
    YxClientRosterEntry entry = getRosterEntry(userId, true);
    if (entry.isNull())
        return yx::kOk;
    if (entry.getToSubscriptionStatus() == Yx_SUBSCRIPTION_PENDNG) {
        entry.setToSubscriptionStatus(Yx_SUBSCRIPTION_ALLOWED);
        sendEntryNotification(entry);
        scheduleSaveRoster();
    }
    if (entry.hasTimestamp() && request.hasTimestamp() &&
        millisOf(entry.getTimestamp()) > millisOf(request.getTimestamp())) {
        YX_IM_LOG(info, "Ignoring the presence update as it is older than the current info in roster");
        return yx::kOk;
    }
    const YxPresenceType before = entry.getPresenceType();
    YxPresenceUpdateRequest update(YxIntArrayMap(request).deepClone());
    update.remove(kAvatarHash);
    entry.updatePresence(update);
    const YxPresenceType after = entry.getPresenceType();
    if ((before == Yx_PRESENCE_UNKNOWN || before == Yx_PRESENCE_OFFLINE) && after >= Yx_PRESENCE_AVAILABLE &&
        after <= Yx_PRESENCE_INVISIBLE) {
        addLocalAsyncTask(kTaskBuddySignedIn, entry.getUserId(), 0, true);
        notifyBuddySignedIn(entry.getUserId());
    }
    if (request.hasAvatarHash()) {
        YX_IM_LOG(debug, "Presence update has avatar hash");
        const YxString hash = request.getAvatarHash();
        if (!hash.isNull() && hash.length() > 0) {
            if (entry.hasAvatarHash() && entry.getAvatarHash().equals(hash)) {
                YX_IM_LOG(debug, "Hash hasn't changed");
            } else {
                YX_IM_LOG(debug, "Hash has changed");
                avatarHashChanged(entry.getUserId(), hash);
            }
        } else if (entry.hasAvatarHash()) {
            removeAvatarFileAndPath(entry);
            entry.setAvatarHash(YxString(YxObject()));
        }
    }
    YxObjectList list;
    list.add(entry.cloneForIPC());
    addLocalAsyncTask(kTaskRosterEntryChanged, list, 0, false);
    scheduleSaveRoster();
    return yx::kOk;
}

bool YxClientInstantMessagingService::ownerAvatarReceived(const YxPersonalInfoUpdateRequest& request,
                                                          YxRosterEntry& entry)
{
    const YxBlob data = request.getOwnerAvatarData();
    YxClientRosterEntry owner(entry);
    // A refused picture leaves the one the user had.
    if (!data.isNull() && data.getSize() > kMaxAvatarBytes) {
        YX_IM_LOG(error, "Received an owner avatar of %u bytes, more than the %u kept: refused", data.getSize(),
                  kMaxAvatarBytes);
        return false;
    }
    deleteFile(ownerAvatarPath_);
    ownerAvatarPath_ = YxString(YxObject());
    if (data.isNull()) {
        owner.setAvatarFilePath(YxString(YxObject()));
    } else {
        const YxString path = getAvatarFilePath(YxString(u"owner"), request.getOwnerAvatarContentType());
        if (yx::succeeded(writeFileBytes(path, data))) {
            ownerAvatarPath_ = path;
            owner.setAvatarFilePath(path);
        }
    }
    setSetting(kOwnerAvatarPathSetting, ownerAvatarPath_);
    return true;
}

YxResult YxClientInstantMessagingService::personalInfoReceived(YxInputStream* in, YxIntArrayMap& answer)
{
    YxResult read = yx::kOk;
    const YxPersonalInfoUpdateRequest request(readRelayRequest(in, answer, "personal info update", &read));
    if (yx::failed(read))
        return read;
    YxRosterEntry entry = request.getOwnerRoster();
    if (entry.isNull())
        entry = YxRosterEntry();
    bool changed = false;
    const YxString nickname = entry.getNickname();
    if (!nickname.isNull() && (ownerNickname_.isNull() || !nickname.equals(ownerNickname_))) {
        ownerNickname_ = nickname;
        setSetting(kOwnerNicknameSetting, nickname);
        changed = true;
    }
    const YxString status = entry.getStatusText();
    if (!status.isNull() && (statusText_.isNull() || !status.equals(statusText_))) {
        statusText_ = status;
        setSetting(kStatusTextSetting, status);
        changed = true;
    }
    if (request.hasOwnerAvatarData() && ownerAvatarReceived(request, entry))
        changed = true;
    if (changed)
        emitOwnerInfoChangeNotification(entry);
    return yx::kOk;
}
