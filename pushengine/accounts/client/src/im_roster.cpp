// The IM service's roster: look-ups, the relay's roster updates merged as a change set or
// taken whole, and the changes the client application asks for (task 810), checked, sent and
// applied once the relay confirms them.
#include <unordered_map>

#include "yx/base/scalars.h"
#include "yx/client_accounts/im_service.h"

#include "im_service_internal.h"

using namespace yx::im;
using namespace yx::records::im;

namespace {

YxError rosterError(YxResult result, const char16_t* description = nullptr)
{
    return YxError(kErrorBadRequest, result, description ? YxString(description) : YxString(YxObject()));
}

bool sameValue(const YxObject& a, const YxObject& b) { return a.isNull() ? b.isNull() : !b.isNull() && a.equals(b); }

}  // namespace

// ---- look-ups ----

int32_t YxClientInstantMessagingService::rosterIndexOf(const YxString& userId) const
{
    for (uint32_t i = 0; i < roster_.getSize(); ++i)
        if (sameUserId(YxRosterEntry(roster_.getAt(i)).getUserId(), userId))
            return static_cast<int32_t>(i);
    return -1;
}

uint32_t YxClientInstantMessagingService::strangerCount() const
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < roster_.getSize(); ++i) {
        const YxRosterEntry entry(roster_.getAt(i));
        if (entry.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_NONE && !entry.hasToSubscriptionStatus())
            ++count;
    }
    return count;
}

YxClientRosterEntry YxClientInstantMessagingService::getRosterEntry(const YxString& userId, bool create)
{
    if (userId.isNull()) {
        YX_IM_LOG(debug, "getRosterEntry for !NULL! userId");
        return YxClientRosterEntry(YxObject());
    }
    const int32_t at = rosterIndexOf(userId);
    if (at >= 0)
        return YxClientRosterEntry(roster_.getAt(static_cast<uint32_t>(at)));
    if (!create)
        return YxClientRosterEntry(YxObject());
    if (strangerCount() >= kMaxStrangerEntries) {
        YX_IM_LOG(warning, "The roster holds %u users no side subscribes to: no entry made for another",
                  kMaxStrangerEntries);
        return YxClientRosterEntry(YxObject());
    }
    return addRosterEntry(userId);
}

YxClientRosterEntry YxClientInstantMessagingService::addRosterEntry(const YxString& userId)
{
    YxString lower(userId.c_str(), static_cast<int32_t>(userId.length()));
    lower.toLowerCase();
    YxClientRosterEntry entry;
    entry.setUserId(lower);
    entry.setFromSubscriptionStatus(Yx_SUBSCRIPTION_NONE);
    roster_.add(entry);
    return entry;
}

YxObjectList YxClientInstantMessagingService::getRoster() const
{
    YxObjectList list(roster_.getSize());
    for (uint32_t i = 0; i < roster_.getSize(); ++i)
        list.add(YxClientRosterEntry(roster_.getAt(i)).cloneForIPC());
    return list;
}

YxClientRosterEntry YxClientInstantMessagingService::getPendingRosterEntry(const YxString& userId) const
{
    for (uint32_t i = 0; i < pendingRosterEntries_.getSize(); ++i) {
        const YxClientRosterEntry entry(pendingRosterEntries_.getAt(i));
        if (sameUserId(entry.getUserId(), userId))
            return entry;
    }
    return YxClientRosterEntry(YxObject());
}

YxClientRosterEntry YxClientInstantMessagingService::deletePendingRosterEntry(const YxString& userId)
{
    for (uint32_t i = 0; i < pendingRosterEntries_.getSize(); ++i) {
        const YxClientRosterEntry entry(pendingRosterEntries_.getAt(i));
        if (sameUserId(entry.getUserId(), userId)) {
            pendingRosterEntries_.removeAt(i);
            return entry;
        }
    }
    return YxClientRosterEntry(YxObject());
}

bool YxClientInstantMessagingService::getSaveThreadFlag(const YxString& userId)
{
    const YxClientRosterEntry entry = getRosterEntry(userId, true);
    return !entry.isNull() && entry.getSaveThreadFlag();
}

void YxClientInstantMessagingService::setSaveThreadFlag(const YxString& userId, bool keep)
{
    YxClientRosterEntry entry = getRosterEntry(userId, true);
    if (!entry.isNull())
        entry.setSaveThreadFlag(keep);
}

void YxClientInstantMessagingService::removePendingInvitations()
{
    YxObjectList removed;
    for (uint32_t i = roster_.getSize(); i-- > 0;) {
        YxClientRosterEntry entry(roster_.getAt(i));
        if (entry.getFromSubscriptionStatus() != Yx_SUBSCRIPTION_PENDNG)
            continue;
        roster_.removeAt(i);
        entry.setDeleteRequest(true);
        removed.add(entry.cloneForIPC());
    }
    if (!removed.isEmpty())
        sendRosterUpdateNotification(removed);
}

long YxClientInstantMessagingService::getUnreadMessageCount() const
{
    long total = 0;
    for (uint32_t i = 0; i < roster_.getSize(); ++i) {
        const int32_t count = YxClientRosterEntry(roster_.getAt(i)).getUnreadMessageCount();
        if (count > 0)
            total += count;
    }
    return total;
}

void YxClientInstantMessagingService::resetUnreadMessageCount(const YxString& userId)
{
    YxClientRosterEntry entry = getRosterEntry(userId, false);
    if (entry.isNull())
        return;
    entry.setUnreadMessageCount(0);
    sendEntryNotification(entry);
    scheduleSaveRoster();
}

void YxClientInstantMessagingService::sendEntryNotification(const YxClientRosterEntry& entry)
{
    YxObjectList list;
    list.add(entry.cloneForIPC());
    sendRosterUpdateNotification(list);
}

// ---- the relay's roster updates ----

// The hash is kept only once its picture arrives; an empty one drops the picture.
void YxClientInstantMessagingService::mergeAvatarHash(YxClientRosterEntry into, const YxString& hash)
{
    if (into.hasAvatarHash() && into.getAvatarHash().equals(hash))
        return;
    if (hash.length() == 0)
        removeAvatarFileAndPath(into);
    else
        avatarHashChanged(into.getUserId(), hash);
}

bool YxClientInstantMessagingService::mergeEntry(YxClientRosterEntry into, const YxRosterEntry& from, bool wholeRoster)
{
    bool changed = false;
    bool resourcesSeen = false, resourcesEmpty = false;
    for (int32_t i = 0; i < from.getCount(); ++i) {
        const int32_t key = from.getKeyAt(i);
        const YxObject value = from.getAt(i);
        if (key == kUserId)
            continue;
        if (value.isNull()) {
            if (into.containsKey(key)) {
                changed = true;
                if (key == kAvatarHash)
                    removeAvatarFileAndPath(into);
                into.remove(key);
            }
            continue;
        }
        if (key == kAvatarHash) {
            mergeAvatarHash(into, YxString(value.getType() == YX_TYPE_STRING ? value : YxObject()));
            continue;
        }
        if (key == kResourcesKey && !wholeRoster) {
            const YxArrayMap given(value.getType() == YX_TYPE_ARRAY_MAP ? value : YxObject());
            if (given.getCount() == 0)
                continue;
            YxArrayMap mine = into.getArrayMap(kResourcesKey);
            if (mine.isNull()) {
                mine = YxArrayMap();
                into.put(kResourcesKey, mine);
            }
            for (int32_t r = 0; r < given.getCount(); ++r) {
                const YxPresenceUpdateRequest presence(given.getAt(r));
                if (presence.getPresenceType() == Yx_PRESENCE_OFFLINE)
                    mine.remove(given.getKeyAt(r));
                else
                    mine.put(given.getKeyAt(r), presence);
            }
            resourcesSeen = true;
            resourcesEmpty = mine.getCount() == 0;
            if (resourcesEmpty)
                into.remove(kResourcesKey);
            changed = true;
            continue;
        }
        if (key == kFromSubscription && !wholeRoster) {
            const bool differs = !sameValue(into.get(key), value);
            into.put(key, value);
            if (differs) {
                changed = true;
                if (into.getToSubscriptionStatus() == Yx_SUBSCRIPTION_NONE &&
                    from.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_PENDNG)
                    into.remove(kToSubscription);
            }
            continue;
        }
        if (!sameValue(into.get(key), value))
            changed = true;
        into.put(key, value);
    }
    if (resourcesSeen) {
        if (resourcesEmpty)
            into.setPresenceType(Yx_PRESENCE_OFFLINE);
        else
            into.choosePresence();
    }
    return changed;
}

void YxClientInstantMessagingService::mergeChangeSet(const YxObjectList& changes, YxObjectList& changed)
{
    std::unordered_map<std::u16string, uint32_t> index;
    for (uint32_t i = 0; i < roster_.getSize(); ++i) {
        const YxString userId = YxRosterEntry(roster_.getAt(i)).getUserId();
        if (!userId.isNull())
            index.emplace(userIdKey(userId), i);
    }
    for (uint32_t c = 0; c < changes.getSize(); ++c) {
        YxClientRosterEntry change(changes.getAt(c).getType() == YX_TYPE_INT_ARRAY_MAP ? changes.getAt(c) : YxObject());
        const YxString userId = change.getUserId();
        if (change.isNull() || userId.isNull())
            continue;
        const bool adds =
            !change.isDeleteRequest() && (change.hasFromSubscriptionStatus() || !change.hasToSubscriptionStatus() ||
                                          change.getToSubscriptionStatus() != Yx_SUBSCRIPTION_NONE);
        const auto found = index.find(userIdKey(userId));
        YxClientRosterEntry pending = getPendingRosterEntry(userId);
        if (adds) {
            if (found == index.end()) {
                const YxString hash = change.getAvatarHash();
                change.remove(kAvatarHash);
                index.emplace(userIdKey(userId), roster_.getSize());
                roster_.add(change);
                changed.add(change.cloneForIPC());
                if (!hash.isNull())
                    avatarHashChanged(userId, hash);
            } else {
                YxClientRosterEntry into(roster_.getAt(found->second));
                if (mergeEntry(into, change, false))
                    changed.add(into.cloneForIPC());
            }
            if (!pending.isNull() && !pending.isDeleteRequest())
                pending.putAll(change);
            continue;
        }
        const bool known = found != index.end();
        if (known) {
            YxClientRosterEntry gone(roster_.getAt(found->second));
            removeAvatarFileAndPath(gone);
            gone.clear();
            index.erase(found);
            changed.add(change);
        }
        if (!pending.isNull()) {
            pending.setDeleteRequest(true);
            if (!known)
                changed.add(change);
        }
    }
    for (uint32_t i = roster_.getSize(); i-- > 0;)
        if (!YxRosterEntry(roster_.getAt(i)).hasUserId())
            roster_.removeAt(i);
}

void YxClientInstantMessagingService::mergeCompleteRoster(YxObjectList roster, YxObjectList& changed)
{
    std::unordered_map<std::u16string, uint32_t> index;
    for (uint32_t i = 0; i < roster_.getSize(); ++i) {
        const YxString userId = YxRosterEntry(roster_.getAt(i)).getUserId();
        if (!userId.isNull())
            index.emplace(userIdKey(userId), i);
    }
    YxObjectList taken;
    for (uint32_t c = 0; c < roster.getSize(); ++c) {
        YxClientRosterEntry entry(roster.getAt(c).getType() == YX_TYPE_INT_ARRAY_MAP ? roster.getAt(c) : YxObject());
        if (entry.isNull() || entry.getUserId().isNull())
            continue;
        const auto found = index.find(userIdKey(entry.getUserId()));
        if (found == index.end()) {
            const YxString hash = entry.getAvatarHash();
            if (!hash.isNull()) {
                entry.remove(kAvatarHash);
                avatarHashChanged(entry.getUserId(), hash);
            }
            taken.add(entry);
            continue;
        }
        YxClientRosterEntry old(roster_.getAt(found->second));
        index.erase(found);
        old.remove(kFromSubscription);
        old.remove(kToSubscription);
        mergeEntry(old, entry, true);
        old.clearPresence();
        taken.add(old);
    }
    for (const auto& [key, at] : index) {
        YxClientRosterEntry gone(roster_.getAt(at));
        YxRosterEntry deleted;
        deleted.setUserId(gone.getUserId());
        deleted.setDeleteRequest(true);
        changed.add(deleted);
        removeAvatarFileAndPath(gone);
    }
    for (uint32_t i = 0; i < taken.getSize(); ++i)
        changed.add(YxClientRosterEntry(taken.getAt(i)).cloneForIPC());
    roster_ = taken;
}

YxResult YxClientInstantMessagingService::rosterUpdateReceived(YxInputStream* in, YxIntArrayMap& answer)
{
    YxResult read = yx::kOk;
    const YxRosterUpdateRequest request(readRelayRequest(in, answer, "roster update", &read));
    if (yx::failed(read))
        return read;
    YxObjectList changed;
    const YxObject roster = request.get(kRoster);
    const YxObjectList entries(roster.getType() == YX_TYPE_LIST ? roster : YxObjectList());
    if (request.isComplete())
        mergeCompleteRoster(entries, changed);
    else
        mergeChangeSet(entries, changed);
    sendRosterUpdateNotification(changed);
    scheduleSaveRoster();
    return yx::kOk;
}

// ---- the client application's changes ----

// The entry an invitation goes to; a mail address on the network's own domain is also known
// by its name alone.
YxClientRosterEntry YxClientInstantMessagingService::invitedEntry(const YxString& userId)
{
    YxClientRosterEntry entry = getRosterEntry(userId, false);
    if (!entry.isNull() || userId.isNull() || yahooMailSuffix_.isNull() || yahooMailSuffix_.length() == 0 ||
        userId.length() <= yahooMailSuffix_.length())
        return entry;
    const uint32_t suffixAt = userId.length() - yahooMailSuffix_.length();
    if (!sameUserId(userId.substring(suffixAt, yahooMailSuffix_.length()), yahooMailSuffix_))
        return entry;
    const uint32_t at = userId.find(u'@');
    return at == yx::kNpos ? entry : getRosterEntry(userId.substring(0, at), false);
}

YxError YxClientInstantMessagingService::checkRosterChange(const YxRosterEntry& change)
{
    const YxString userId = change.getUserId();
    if (change.isDeleteRequest() && rosterIndexOf(userId) < 0)
        return rosterError(yx::kNotFound);
    YxError error;
    if (change.getToSubscriptionStatus() == Yx_SUBSCRIPTION_PENDNG) {
        const YxClientRosterEntry invited = invitedEntry(userId);
        if (!invited.isNull() && invited.getToSubscriptionStatus() == Yx_SUBSCRIPTION_ALLOWED)
            error = rosterError(kAlreadyExists);
        if (!invited.isNull() && isYahooAccount() && invited.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_BLOCKED)
            error = rosterError(kInvalidState, u"Unable to invite a blocked buddy");
    } else if (change.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_BLOCKED && isYahooAccount()) {
        const YxClientRosterEntry friendEntry = getRosterEntry(userId, false);
        if (!friendEntry.isNull() && friendEntry.getToSubscriptionStatus() == Yx_SUBSCRIPTION_ALLOWED)
            error = rosterError(kInvalidState, u"Unable to block a friend");
    }
    return error;
}

void YxClientInstantMessagingService::processRosterTask(YxClientTask* task)
{
    const YxObject request = task->requestData;
    const YxIntArrayMap data(request.getType() == YX_TYPE_INT_ARRAY_MAP ? request : YxObject());
    const YxRosterEntry change(data.getIntArrayMap(0));
    if (gatewayStatus_ >= Yx_GATEWAY_OFFLINE) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(kErrorGatewayDown, kInvalidState));
    } else if (change.isNull() || change.getUserId().isNull()) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), rosterError(kInvalidData));
    } else if (const YxError error = checkRosterChange(change); !error.isNull()) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), error);
    } else if (const YxResult sent = sendRosterUpdateRequest(task); yx::failed(sent)) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(),
                   sent == kInvalidState
                       ? YxError(kErrorOffline, kInvalidState, YxString(u"Account or service is offline"))
                       : YxError(kErrorBadRequest, sent));
    } else {
        pendingRosterEntries_.add(change);
        taskInProgress(task, kAnswerTimeoutMillis, false);
    }
    activityObserved();
}

YxResult YxClientInstantMessagingService::sendRosterUpdateRequest(YxClientTask* task)
{
    const YxObject request = task->requestData;
    YxRosterEntry change(
        YxIntArrayMap(request.getType() == YX_TYPE_INT_ARRAY_MAP ? request : YxObject()).getIntArrayMap(0));
    const YxClientRosterEntry known = getRosterEntry(change.getUserId(), false);
    if (!known.isNull()) {
        if (known.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_BLOCKED &&
            change.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_ALLOWED) {
            change.put(kToSubscription, known.get(kToSubscription));
        } else if (known.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_PENDNG &&
                   change.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_ALLOWED &&
                   known.getToSubscriptionStatus() == Yx_SUBSCRIPTION_NONE) {
            change.setToSubscriptionStatus(Yx_SUBSCRIPTION_PENDNG);
        }
        if (isYahooAccount() && change.isDeleteRequest() && known.hasGroups())
            change.setGroups(known.getGroups());
    }
    YxRosterUpdateRequest update;
    update.setComplete(false);
    YxObjectList roster;
    roster.add(change);
    update.setRoster(roster);
    YX_IM_LOG(debug, " Update roster request for '%ws'", change.getUserId().c_str());
    return sendRequest(kRosterRequest, update, task->id, false);
}

void YxClientInstantMessagingService::rosterChangeConfirmed(YxClientTask* task)
{
    const YxObject request = task->requestData;
    YxRosterEntry change(
        YxIntArrayMap(request.getType() == YX_TYPE_INT_ARRAY_MAP ? request : YxObject()).getIntArrayMap(0));
    const YxClientRosterEntry pending = deletePendingRosterEntry(change.getUserId());
    if (task->getError().isNull() && !pending.isNull() && (!pending.isDeleteRequest() || change.isDeleteRequest())) {
        // Unblocking removes the contact on that network; its brand is compared ignoring case here.
        if (brandIs(u"yahoo", true) && change.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_ALLOWED) {
            const YxClientRosterEntry known = invitedEntry(change.getUserId());
            if (!known.isNull() && known.getFromSubscriptionStatus() == Yx_SUBSCRIPTION_BLOCKED)
                change.setDeleteRequest(true);
        }
        modifyRosterEntry(change);
    }
}

void YxClientInstantMessagingService::modifyRosterEntry(const YxRosterEntry& entry)
{
    const YxString userId = entry.getUserId();
    if (userId.isNull())
        return;
    YxObjectList list;
    if (entry.isDeleteRequest()) {
        const YxString thread = getMessageThreadFilename(userId);
        if (thread.isNull())
            YX_IM_LOG(error, " modifyRosterEntry - Failed to find thread file with user id '%ws'", userId.c_str());
        else
            deleteFile(dataFilePath(thread));
        const int32_t at = rosterIndexOf(userId);
        if (at >= 0) {
            removeAvatarFileAndPath(YxClientRosterEntry(roster_.getAt(static_cast<uint32_t>(at))));
            roster_.removeAt(static_cast<uint32_t>(at));
        }
        list.add(entry);
    } else {
        // A change the gateway confirmed is the user's own, never a stranger's: no bound.
        YxClientRosterEntry into = getRosterEntry(userId, false);
        if (into.isNull())
            into = addRosterEntry(userId);
        for (int32_t i = 0; i < entry.getCount(); ++i)
            if (!entry.getAt(i).isNull() && entry.getKeyAt(i) != kUserId)
                into.put(entry.getKeyAt(i), entry.getAt(i));
        list.add(into.cloneForIPC());
    }
    sendRosterUpdateNotification(list);
    scheduleSaveRoster();
}
