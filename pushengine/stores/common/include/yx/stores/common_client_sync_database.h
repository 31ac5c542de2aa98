// The common base of this platform's sync databases (mail, contacts, recent contacts,
// calendar): records named by 64-bit ids, change keys that never repeat, special folders by
// number, merging of item data, the reaction to a finished sync, and the file cache of
// message bodies and attachments under the service's data folder.
//
// Cached files are replaced whole: the new bytes go to a file beside the old one, are
// flushed, and only then take the old one's name, so a failure or a cut leaves the file an
// item names whole (old or new), never a part.
#pragma once

#include <cstdint>

#include "yx/base/mutex.h"
#include "yx/core/client_observer.h"
#include "yx/records/mail_keys.h"
#include "yx/stores/change_key_counter.h"
#include "yx/stores/client_sync_database.h"
#include "yx/stores/common_client_sync_identifiers.h"
#include "yx/stores/common_sync_database_services.h"

// Keys of client notification 7's map.
inline constexpr int32_t Yx_KEY_ACCOUNT_ID = 0x10281B;
inline constexpr int32_t Yx_KEY_CLIENT_SERVICE_ID = 0x10281C;

class YxCommonClientSyncDatabase : public YxClientSyncDatabase, public YxClientObserver {
public:
    // A service has completed a sync.
    static constexpr int32_t kNotifySyncComplete = 7;
    // The mail special folders whose attachments are the phone's own, and the one that keeps
    // none.
    static constexpr int64_t kOutboxFolder = 2;
    static constexpr int64_t kDraftsFolder = 4;
    static constexpr int64_t kSentFolder = 5;
    static constexpr int32_t kCopyPieceBytes = 8192;
    static constexpr int32_t kMinCopyBufferBytes = 1024;

    // Neither is owned; the database registers as the context's observer until it goes.
    YxCommonClientSyncDatabase(YxCommonSyncDatabaseContext* context, YxCommonSyncDatabaseService* service);
    ~YxCommonClientSyncDatabase() override;

    YxResult initialize(const YxString& name) override;

    // ---- identifiers and change keys ----
    Item* createItemIdentifier() override { return createItemIdentifier(0); }
    Folder* createFolderIdentifier() override { return createFolderIdentifier(0); }
    Item* createItemIdentifier(int64_t id) override;
    virtual Folder* createFolderIdentifier(int64_t id);
    // Null when the next keys could not be reserved on storage (that call only fails).
    ChangeKey* createItemChangeKey() override;
    YxResult getSyncItemIdentifier(Item* item, int32_t* syncId) override;
    YxResult getSpecialFolderIdentifier(int32_t type, Folder** outFolder) override;
    YxResult getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type) override;

    // ---- item data ----
    YxResult processReceivedItemResponse(Folder* folder, Item* item, const YxSyncItemData& data, Item** outItem,
                                         ChangeKey** outKey) override;
    YxResult mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update, YxSyncItemData& merged) override;
    // A clone of old with the update applied; the update itself when old cannot be cloned.
    virtual YxSyncItemData mergeSyncItems(const YxSyncItemData& old, const YxSyncItemData& update);

    // ---- the client context's events ----
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    // Notification 7 for this database's own account and service calls onSyncComplete.
    void handleClientNotification(int32_t id, YxObject data) override;
    virtual void onSyncComplete() {}

    // ---- bodies ----
    YxResult getBodyInfo(Folder* folder, Item* item, YxStringEncoding::Type& encoding, int32_t& size) override;
    YxResult getBodyData(Folder* folder, Item* item, const YxString& part, int32_t offset, int32_t length, YxBlob& data,
                         int32_t& fullSize) override;
    // The stream's text, decoded, cached as UTF-16LE and named in the item.
    YxResult setBody(Folder* folder, Item* item, YxInputStream* body, YxStringEncoding::Type encoding, int32_t size,
                     YxObject context) override;

    // ---- attachments, each named by its file name and estimated size ----
    YxResult getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t ignored, int32_t size,
                               YxString& contentType, int32_t& fullSize) override;
    YxResult getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t ignored, int32_t size,
                               YxSyncAttachment& attachment, int32_t& index);
    YxResult getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t ignored, int32_t size,
                               YxString& contentType, int32_t& fullSize, int32_t& index);
    YxResult getAttachmentData(Folder* folder, Item* item, YxString name, int32_t ignored, int32_t size, int32_t offset,
                               int32_t length, YxBlob& data, int32_t& fullSize) override;
    YxResult getAttachmentDataStream(Folder* folder, Item* item, const YxSyncAttachment& attachment,
                                     YxInputStream** stream) override;
    // A finished download, or with the context ("local", index, item data) an attachment
    // added on the phone. Takes the file object; the file itself is deleted once copied.
    YxResult setAttachmentData(Folder* folder, Item* item, YxString name, int32_t ignored, int32_t size,
                               YxAbstractFile* file, YxString contentType, YxObject context) override;
    // The attachment files of the service's account (names "<account>_...").
    YxResult purgeAttachments() override;

    // ---- the file cache, for the concrete databases ----
    YxResult getAttachmentIndex(Folder* folder, Item* item, const YxString& name, int32_t size, int32_t& index);
    YxString getAttachmentDirPath();
    YxString getLocalAttachmentDirPath();
    YxString getBodyDirPath();
    YxString getAttachmentFilePath(Folder* folder, Item* item, int32_t index);
    YxString getLocalAttachmentFilePath(Folder* folder, Item* item, int32_t index, YxSyncItemData* data);
    YxString getBodyFilePath(Item* item);
    YxResult createDir(const YxString& path);
    YxResult createBodyDir();
    YxResult createAttachmentDir();
    YxResult purgeDir(const YxString& path);
    YxResult purgeBodies();
    // The item's cached attachments and body; a file that will not go is logged and skipped.
    // An attachment's path outside the cache's folders names the phone's own file, which stays.
    YxResult purgeCachedItemData(Folder* folder, Item* item);
    // Up to length bytes from offset (fewer at the end, none past it); the file's size in
    // fullSize. Negative offsets and lengths are refused. A file of the cache is first settled
    // after a cut; any other is read as it stands.
    YxResult getDataFromFile(const YxString& path, int32_t offset, int32_t length, YxBlob& data, int32_t& fullSize);
    // Replaces the destination whole with the source's bytes.
    YxResult copyAttachmentFile(const YxString& sourcePath, const YxString& destinationPath);
    YxResult updateFilePathInBodyInfo(Folder* folder, Item* item, const YxString& path);
    YxResult updateFilePathInAttachmentInfo(Folder* folder, Item* item, int32_t index, const YxString& path);
    YxResult updateLocalAttachmentInfo(YxSyncItemData& data, int32_t index, const YxString& path)
    {
        (void)data, (void)index, (void)path;
        return yx::kOk;
    }

protected:
    YxCommonSyncDatabaseContext* getPlatformContext() const { return context_; }
    YxCommonSyncDatabaseService* getSyncService() const { return service_; }
    YxMutex& getMutex() { return mutex_; }

private:
    YxString serviceFilePath(const char16_t* name);
    YxString cachedAttachmentPath(const YxString& folderPath, Item* item, int32_t index, const YxString& fileName);
    YxResult findAttachment(Folder* folder, Item* item, const YxString& name, int32_t size,
                            YxSyncAttachment& attachment, int32_t& index);
    // The whole item to be changed and written back: without the body read in from its file,
    // which would otherwise land in the record as a second, soon stale, copy.
    YxResult readForRewrite(Folder* folder, Item* item, YxSyncItemData& data);
    YxString attachmentPathIn(const YxString& folderPath, Folder* folder, Item* item, int32_t index,
                              YxSyncItemData* data);
    // A file right inside one of the cache's folders (downloads, local copies, bodies).
    bool isCacheFile(const YxString& path);
    static bool isLocalAttachmentContext(const YxObject& context);
    YxResult copyLocalAttachment(Folder* folder, Item* item, YxAbstractFile& file, const YxObjectList& context);
    YxResult storeDownloadedAttachment(Folder* folder, Item* item, const YxString& name, int32_t size,
                                       YxAbstractFile& file, YxObject& context);

    YxCommonSyncDatabaseService* service_;
    YxCommonSyncDatabaseContext* context_;
    YxChangeKeyCounter changeKeys_;
    YxMutex mutex_;
};
