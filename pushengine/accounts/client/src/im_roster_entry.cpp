#include "yx/client_accounts/im_roster_entry.h"

using namespace yx::records::im;
using yx::im::kResourcesKey;

namespace {

bool isAway(YxPresenceType presence) { return presence == Yx_PRESENCE_AWAY || presence == Yx_PRESENCE_EXTENDED_AWAY; }

}  // namespace

void YxClientRosterEntry::updatePresence(const YxPresenceUpdateRequest& request)
{
    YxPresenceUpdateRequest update(request);
    if (!update.hasTimestamp())
        update.setTimestamp(YxDateTime::now(false));
    const YxString resource = update.getResource();
    if (resource.isNull() || resource.length() == 0) {
        remove(kResourcesKey);
        putAll(update);
        return;
    }
    YxArrayMap resources = getArrayMap(kResourcesKey);
    if (update.getPresenceType() == Yx_PRESENCE_OFFLINE) {
        if (!resources.isNull())
            resources.remove(resource);
    } else {
        if (resources.isNull()) {
            resources = YxArrayMap();
            put(kResourcesKey, resources);
        }
        resources.put(resource, update);
    }
    if (resources.isNull() || resources.getCount() == 0) {
        remove(kResourcesKey);
        putAll(update);
    } else {
        choosePresence();
    }
}

void YxClientRosterEntry::choosePresence()
{
    const YxArrayMap resources = getArrayMap(kResourcesKey);
    if (resources.getCount() == 0)
        return;
    YxPresenceUpdateRequest best(resources.getAt(0));
    for (int32_t i = 1; i < resources.getCount(); ++i) {
        const YxPresenceUpdateRequest next(resources.getAt(i));
        const bool bestAway = isAway(best.getPresenceType()), nextAway = isAway(next.getPresenceType());
        if (bestAway && !nextAway)
            best = next;
        else if (nextAway && !bestAway)
            continue;
        else if (best.hasTimestamp() && next.hasTimestamp() &&
                 best.getTimestamp().getMillisValue() < next.getTimestamp().getMillisValue())
            best = next;
    }
    for (int32_t key :
         {static_cast<int32_t>(kPresenceType), static_cast<int32_t>(kTimestamp), static_cast<int32_t>(kStatusText)}) {
        const YxObject value = best.get(key);
        if (value.isNull())
            remove(key);
        else
            put(key, value);
    }
}

bool YxClientRosterEntry::clearPresence()
{
    bool removed = false;
    for (int32_t key :
         {static_cast<int32_t>(kResourcesKey), static_cast<int32_t>(kPresenceType), static_cast<int32_t>(kStatusText),
          static_cast<int32_t>(kTimestamp), static_cast<int32_t>(kResource)})
        if (containsKey(key)) {
            remove(key);
            removed = true;
        }
    return removed;
}

YxClientRosterEntry YxClientRosterEntry::cloneForIPC() const
{
    YxClientRosterEntry copy;
    for (int32_t i = 0; i < getCount(); ++i) {
        const int32_t key = getKeyAt(i);
        if (key != kResourcesKey && key != kAvatarHash)
            copy.put(key, getAt(i));
    }
    return copy;
}
