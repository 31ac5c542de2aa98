// One contact of the IM service's roster as the service keeps it: the record the relay sends,
// with the last message, the unread count, the keep-thread flag, the avatar picture's file and
// the presence of each of the contact's resources. The entry's own presence is always the one
// chosen among its resources; the resources and the avatar hash never reach the IPC clients.
#pragma once

#include "yx/records/im_records.h"

namespace yx::im {

enum RosterKey : int32_t {
    kLastMessageKey = 0x10741f,
    kUnreadCountKey = 0x107420,
    kSaveThreadKey = 0x107427,
    kResourcesKey = 0x107428,
    kAvatarFilePathKey = 0x10742c,
};

}  // namespace yx::im

class YxClientRosterEntry : public YxRosterEntry {
public:
    YxClientRosterEntry() = default;
    explicit YxClientRosterEntry(const YxObject& data) : YxRosterEntry(data) {}

    YxInstantMessage getLastMessage() const { return YxInstantMessage(getIntArrayMap(yx::im::kLastMessageKey)); }
    void setLastMessage(const YxInstantMessage& message) { put(yx::im::kLastMessageKey, message); }
    bool hasLastMessage() const { return containsKey(yx::im::kLastMessageKey); }
    int32_t getUnreadMessageCount() const { return getInt(yx::im::kUnreadCountKey, 0); }
    void setUnreadMessageCount(int32_t count) { putInt(yx::im::kUnreadCountKey, count); }
    bool hasUnreadMessageCount() const { return containsKey(yx::im::kUnreadCountKey); }
    bool getSaveThreadFlag() const { return getBoolean(yx::im::kSaveThreadKey, false); }
    void setSaveThreadFlag(bool keep) { putBoolean(yx::im::kSaveThreadKey, keep); }
    bool hasSaveThreadFlag() const { return containsKey(yx::im::kSaveThreadKey); }
    YxString getAvatarFilePath() const { return getString(yx::im::kAvatarFilePathKey); }
    void setAvatarFilePath(const YxString& path) { put(yx::im::kAvatarFilePathKey, path); }
    bool hasAvatarFilePath() const { return containsKey(yx::im::kAvatarFilePathKey); }

    // The request's presence, kept for its resource; the request gets the current time when it
    // has none (it is the caller's map).
    void updatePresence(const YxPresenceUpdateRequest& request);
    // Among the resources: an available one beats an away one, else the newer.
    void choosePresence();
    // Whether there was any presence to remove.
    bool clearPresence();
    YxClientRosterEntry cloneForIPC() const;
};
