// The contacts' avatar pictures: a new hash asks the relay for the picture (command 17),
// whose answer (18) is written to the contact's avatar file; a failed fetch is tried again
// after 1, 2, ... 5 minutes, and then given up.
#include "yx/base/scalars.h"
#include "yx/client_accounts/im_service.h"
#include "yx/core/client_context.h"

#include "im_service_internal.h"

using namespace yx::im;
using namespace yx::records::im;

namespace {

constexpr uint32_t kMsnAvatarEnabledSetting = 31;

const char16_t* shownText(const YxString& text) { return text.isNull() ? u"(null)" : text.c_str(); }

}  // namespace

void YxClientInstantMessagingService::avatarHashChanged(const YxString& userId, const YxString& hash)
{
    if (userId.isNull() || hash.isNull()) {
        YX_IM_LOG(debug, "unexpected null userId: %ws, new hash: %ws", shownText(userId), shownText(hash));
        return;
    }
    if (isMsnAccount()) {
        YxClientSettings* settings = clientContextOf(this)->getSettings();
        const YxObject enabled = settings ? settings->getServiceInfo(0, 0, YxLong(kMsnAvatarEnabledSetting), nullptr,
                                                                     Yx_SETTINGS_NAMESPACE_EXTERNAL)
                                          : YxObject();
        if (enabled.getType() == YX_TYPE_BOOLEAN && !YxBoolean(enabled).getValue()) {
            YX_IM_LOG(debug, "MSN avatar is disabled by setting Yx_CLIENT_SETTING_MSN_AVATAR_ENABLED, skip fetch");
            return;
        }
    }
    YX_IM_LOG(debug, "Avatar hash changed. userId: %ws, new hash: %ws", userId.c_str(), hash.c_str());
    if (isAvatarRequestPending(hash)) {
        YX_IM_LOG(debug, "Avatar hash changed. Already pending, nothing to do.");
        return;
    }
    if (!appendToPendingAvatarRequests(hash, userId)) {
        YX_IM_LOG(warning, "Avatar hash changed. Failed to add to pending requests. Nothing to do,");
        return;
    }
    retryAvatarRequestCheck(userId, hash);
    YX_IM_LOG(debug, "Avatar hash changed. Sending avatar data request.");
    const YxString pendingHash(pendingAvatarRequests_.getAt(pendingAvatarRequests_.getSize() - 2));
    YxAvatarDataRequest request;
    request.setUserId(userId);
    void* context = const_cast<char16_t*>(pendingHash.c_str());
    if (yx::failed(sendRequestWithContext(kAvatarRequest, request, context, false))) {
        YxString user;
        removeFromPendingAvatarRequests(context, user);
        removeRetryTarget(userId, hash);
    }
}

bool YxClientInstantMessagingService::triggerNextAvatarFetch(const YxString& userId, const YxString& hash)
{
    if (userId.isNull() || userId.length() == 0 || hash.isNull() || hash.length() == 0)
        return false;
    YxIntArrayMap target = getRetryTarget(userId, hash);
    if (target.isNull())
        target = addRetryTarget(userId, hash);
    const int32_t attempt = target.getInt(kRetryAttemptsKey, kMaxAvatarAttempts) + 1;
    if (attempt > kMaxAvatarAttempts) {
        YX_IM_LOG(debug, "Fail to retrieve avatar for %ws 5 times, giving up", userId.c_str());
        removeRetryTarget(userId, hash);
        return true;
    }
    YX_IM_LOG(debug, "Start %d time(s) avatar fetch try for user %ws", attempt, userId.c_str());
    target.putInt(kRetryAttemptsKey, attempt);
    target.put(kAvatarHash, hash);
    const uint32_t id =
        addLocalAsyncTask(kTaskRetryAvatar, target, static_cast<uint32_t>(attempt) * kAvatarRetryStepMillis, false);
    target.putInt(kRetryTaskKey, static_cast<int32_t>(id));
    return true;
}

void YxClientInstantMessagingService::processRetryAvatarTask(YxClientTask* task)
{
    const YxObject data = task->requestData;
    YxIntArrayMap target(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data : YxObject());
    const YxString userId = target.getString(kUserId), hash = target.getString(kAvatarHash);
    YX_IM_LOG(debug, "Processing Retry Avatar Fetch Operation for user id %ws hash %ws", shownText(userId),
              shownText(hash));
    target.remove(kRetryTaskKey);
    taskFinished(task, true);
    avatarHashChanged(userId, hash);
}

// A target per user: a new hash for the user ends the retries of the old one.
void YxClientInstantMessagingService::retryAvatarRequestCheck(const YxString& userId, const YxString& hash)
{
    const YxIntArrayMap target = getRetryTarget(userId, hash);
    if (target.isNull() || target.getString(kAvatarHash).equals(hash))
        return;
    if (target.containsKey(kRetryTaskKey))
        cancelTask(static_cast<uint32_t>(target.getInt(kRetryTaskKey, 0)));
    removeRetryTarget(userId, YxString(YxObject()));
}

YxIntArrayMap YxClientInstantMessagingService::getRetryTarget(const YxString& userId, const YxString&) const
{
    for (uint32_t i = 0; i < avatarRetryTargets_.getSize(); ++i) {
        const YxIntArrayMap target(avatarRetryTargets_.getAt(i));
        if (target.getString(kUserId).equals(userId))
            return target;
    }
    return YxIntArrayMap(YxObject());
}

// One target per user: a later failure of the same hash counts on the same target.
YxIntArrayMap YxClientInstantMessagingService::addRetryTarget(const YxString& userId, const YxString& hash)
{
    YxIntArrayMap target;
    target.put(kUserId, userId);
    target.put(kAvatarHash, hash);
    target.putInt(kRetryAttemptsKey, 0);
    avatarRetryTargets_.add(target);
    return target;
}

void YxClientInstantMessagingService::removeRetryTarget(const YxString& userId, const YxString& hash)
{
    if (userId.isNull() && hash.isNull())
        return;
    for (uint32_t i = 0; i < avatarRetryTargets_.getSize(); ++i) {
        const YxIntArrayMap target(avatarRetryTargets_.getAt(i));
        const bool matches =
            userId.isNull() ? target.getString(kAvatarHash).equals(hash) : target.getString(kUserId).equals(userId);
        if (matches) {
            avatarRetryTargets_.removeAt(i);
            return;
        }
    }
}

void YxClientInstantMessagingService::cleanRetryAvatarQueue()
{
    for (uint32_t i = 0; i < avatarRetryTargets_.getSize(); ++i) {
        const YxIntArrayMap target(avatarRetryTargets_.getAt(i));
        if (target.containsKey(kRetryTaskKey))
            cancelTask(static_cast<uint32_t>(target.getInt(kRetryTaskKey, 0)));
    }
    avatarRetryTargets_.clear();
}

bool YxClientInstantMessagingService::appendToPendingAvatarRequests(const YxString& hash, const YxString& userId)
{
    // A copy of its own: its characters are the request's context.
    const YxString own(hash.c_str(), static_cast<int32_t>(hash.length()));
    if (own.isNull() || yx::failed(pendingAvatarRequests_.add(own)))
        return false;
    if (yx::failed(pendingAvatarRequests_.add(userId))) {
        pendingAvatarRequests_.removeAt(pendingAvatarRequests_.getSize() - 1);
        return false;
    }
    return true;
}

bool YxClientInstantMessagingService::isAvatarRequestPending(const YxString& hash) const
{
    for (uint32_t i = 0; i + 1 < pendingAvatarRequests_.getSize(); i += 2)
        if (YxString(pendingAvatarRequests_.getAt(i)).equals(hash))
            return true;
    return false;
}

YxString YxClientInstantMessagingService::removeFromPendingAvatarRequests(void* context, YxString& userId)
{
    for (uint32_t i = 0; i + 1 < pendingAvatarRequests_.getSize(); i += 2) {
        const YxString hash(pendingAvatarRequests_.getAt(i));
        if (hash.c_str() == context) {
            userId = YxString(pendingAvatarRequests_.getAt(i + 1));
            pendingAvatarRequests_.removeAt(i + 1);
            pendingAvatarRequests_.removeAt(i);
            return hash;
        }
    }
    return YxString(YxObject());
}

bool YxClientInstantMessagingService::isAvatarContext(void* context) const
{
    for (uint32_t i = 0; i + 1 < pendingAvatarRequests_.getSize(); i += 2)
        if (YxString(pendingAvatarRequests_.getAt(i)).c_str() == context)
            return true;
    return false;
}

void YxClientInstantMessagingService::clearPendingAvatarRequests() { pendingAvatarRequests_.clear(); }

// A lost avatar request: its pair goes, and so do its retries.
void YxClientInstantMessagingService::avatarRequestEnded(void* context)
{
    YxString userId;
    const YxString hash = removeFromPendingAvatarRequests(context, userId);
    if (!hash.isNull())
        removeRetryTarget(YxString(YxObject()), hash);
}

void YxClientInstantMessagingService::avatarDataReceived(void* context, YxInputStream* in)
{
    YxResult read = yx::kOk;
    const YxAvatarDataResponse response(readRecord(in, &read));
    if (yx::failed(read))
        return;
    const YxError error = response.getError();
    if (!error.isNull()) {
        const YxString description = error.getDescription();
        YX_IM_LOG(info, "Received avatar data response with error: %d description: %ws", error.getCode(),
                  description.isNull() ? u"(no description)" : description.c_str());
        YxString userId;
        const YxString hash = removeFromPendingAvatarRequests(context, userId);
        triggerNextAvatarFetch(userId, hash);
        return;
    }
    const YxString userId = response.getUserId();
    if (userId.isNull()) {
        YX_IM_LOG(debug, "Received successful avatar data response for !NULL! userId");
        return;
    }
    YxClientRosterEntry entry = getRosterEntry(userId, true);
    removeRetryTarget(userId, YxString(YxObject()));
    YX_IM_LOG(debug, "Received successful avatar data response for userId: %ws", userId.c_str());
    YxString pendingUser;
    const YxString hash = removeFromPendingAvatarRequests(context, pendingUser);
    if (hash.isNull() || entry.isNull())
        return;
    entry.setAvatarHash(hash);
    removeAvatarFileAndPath(entry);
    const YxBlob data = response.getImageData();
    if (data.isNull() || data.getSize() == 0) {
        YX_IM_LOG(error, "Received avatar response but the data is NULL or 0 size");
    } else if (data.getSize() > kMaxAvatarBytes) {
        YX_IM_LOG(error, "Received avatar response of %u bytes, more than the %u kept: refused", data.getSize(),
                  kMaxAvatarBytes);
    } else {
        const YxString path = getAvatarFilePath(hash, response.getImageType());
        writeFileBytes(path, data);
        entry.setAvatarFilePath(path);
    }
    YxObjectList list;
    list.add(entry.cloneForIPC());
    addLocalAsyncTask(kTaskRosterEntryChanged, list, 0, false);
    scheduleSaveRoster();
}

// Going offline: what was not kept goes, and nothing of the avatars waits any more.
void YxClientInstantMessagingService::modeWentOffline()
{
    clearUnsavedThreads(true);
    removePendingInvitations();
    cleanRetryAvatarQueue();
    clearPendingAvatarRequests();
}
