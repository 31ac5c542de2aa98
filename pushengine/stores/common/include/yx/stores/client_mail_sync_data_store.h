// The base of the mail data store: which of the mail store's local changes reach the server.
// The Inbox and the Outbox always do; another folder only when the account's folder sync
// settings say it is synchronised, or leave it undetermined.
#pragma once

#include <cstdint>

#include "yx/base/object.h"
#include "yx/stores/client_sync_data_store.h"

class YxSettingsMediator;
class YxSyncMap;

// What the mail settings decisions read: the account's settings of the mail service and the
// sync map of the service's folders. Null while there are none.
class YxMailFolderSyncSettings {
public:
    virtual ~YxMailFolderSyncSettings() = default;
    virtual YxSettingsMediator* getMailSettingsMediator() = 0;
    virtual YxSyncMap* getMailSyncMap() = 0;
};

enum YxMailSettingId : uint32_t {
    Yx_MAIL_SETTING_MAX_AGE = 1,
    Yx_MAIL_SETTING_FOLDER_SYNC_MODE = 4,
    Yx_MAIL_SETTING_SYNC_FOLDER = 5,
    Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_SPECIAL_FOLDER_IDS = 13,
    Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES = 16,
    Yx_MAIL_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES = 17,
    Yx_MAIL_SETTING_FOLDER_SYNC_TYPE = 21,
    Yx_MAIL_SETTING_NO_OF_MESSAGES = 22,
};

// A folder's sync type (setting 21); other values are stored and read back as they come.
enum YxFolderSyncType : uint8_t {
    Yx_FOLDER_SYNC_TYPE_UNSET = 0,
    Yx_FOLDER_SYNC_TYPE_NUMBER_OF_MESSAGES = 1,
};

namespace yx::stores {

// The context of an account-wide mail setting; a per-folder one's is the sync folder id.
inline constexpr uint32_t kAccountWideSetting = 0;

// The latest value of a mail setting; null without a mediator or a value.
YxObject latestMailSetting(YxSettingsMediator* settings, uint32_t context, uint32_t id);

}  // namespace yx::stores

class YxClientMailSyncDataStore : public YxClientSyncDataStore {
public:
    static constexpr int32_t kInbox = 1, kOutbox = 2, kTrash = 3, kSent = 5;
    enum FolderSyncMode : int32_t { kInboxOnly = 0, kPerFolder = 1, kAllButSome = 2, kUndetermined = 3, kAll = 4 };

    // None is owned; the settings may be null (then only the Inbox is synchronised).
    YxClientMailSyncDataStore(YxClientSyncDatabase* database, YxSyncDataStoreService* service,
                              YxMailFolderSyncSettings* settings);

    // A change in the Inbox, the Outbox or a synchronised (or undetermined) folder goes to the
    // content handler; any other stays on the device.
    YxResult onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                YxSyncFolderIdentifier* parent, YxSyncFolderIdentifier* folder, uint8_t op,
                                YxSyncItemChangeKey* key, const YxSyncItemData* data) override;
    // Whether the account synchronises the folder; *undetermined (set false first) is true
    // when its sync mode leaves that open, and the answer is then false.
    bool isFolderSynchronized(YxSyncFolderIdentifier* folder, bool* undetermined);
    // An upload of the mail failed: its change is answered with that failure, as the server's
    // answer would be.
    void bodyUploadFailed(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, const YxString& contentType,
                          YxResult result);
    void attachmentUploadFailed(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, const YxString& name,
                                int32_t fullSize, int32_t estimatedSize, YxResult result);

private:
    bool isSpecialFolder(YxSyncFolderIdentifier* folder, int32_t number);
    bool isListedSpecialFolder(YxSettingsMediator* settings, YxSyncFolderIdentifier* folder);
    bool hasOwnSyncFlag(YxSettingsMediator* settings, YxSyncFolderIdentifier* folder);

    YxMailFolderSyncSettings* settings_;
};
