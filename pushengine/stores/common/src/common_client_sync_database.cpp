#include "yx/stores/common_client_sync_database.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "yx/base/abstract_file.h"
#include "yx/base/file_results.h"
#include "yx/base/file_streams.h"
#include "yx/base/hash.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/records/voicemail.h"
#include "yx/stores/cached_file_names.h"
#include "yx/stores/replaced_file.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_service_content_info.h"
#include "yx/sync/sync_service_info.h"
#include "mail_sync_database_helpers.h"

using yx::stores::mail::readText;

namespace {

using yx::stores::fileAt;
using yx::stores::fileFailure;
using yx::stores::FileHandle;
using yx::stores::numberOf;

YxLogger* databaseLog() { return YxLogger::getLogger("sdapi.syncdb"); }

// The file open for reading, once what a cut left of a replacement is settled when it is the
// cache's (any other is the phone's own, whose neighbours are none of ours): "File or
// directory not found" when there is none, else the file's own failure.
YxResult openCachedFile(const YxString& path, bool cached, FileHandle& file)
{
    if (path.isNull())
        return yx::kOutOfMemory;
    const YxResult settled = cached ? yx::stores::settleReplacedFile(path) : yx::kOk;
    if (yx::failed(settled))
        return settled;
    file = fileAt(path);
    if (!file)
        return yx::kOutOfMemory;
    if (!file->exists())
        return yx::kFileNotFound;
    return file->open(0, YxAbstractFile::kRead) ? yx::kOk : fileFailure(*file);
}

YxSyncAttachment attachmentAt(const YxSyncItemData& data, int32_t index)
{
    const YxObjectList list = data.getAttachmentList();
    if (list.isNull() || index < 0 || static_cast<uint32_t>(index) >= list.getSize())
        return YxSyncAttachment(YxObject());
    return YxSyncAttachment(list.getAt(static_cast<uint32_t>(index)));
}

// Copies what the source file holds, from its current position, into the open destination,
// a buffer of `bufferBytes` (halved while the heap refuses) at a time.
YxResult copyBytes(YxAbstractFile& source, YxAbstractFile& destination, uint32_t bufferBytes, int64_t* copied)
{
    std::unique_ptr<unsigned char[]> buffer;
    while (!buffer && bufferBytes > 0) {
        buffer.reset(new (std::nothrow) unsigned char[bufferBytes]);
        if (!buffer)
            bufferBytes /= 2;
    }
    if (!buffer)
        return yx::kOutOfMemory;
    *copied = 0;
    for (;;) {
        const int32_t got = source.read(buffer.get(), static_cast<int32_t>(bufferBytes));
        if (got < 0)
            return fileFailure(source);
        if (got == 0)
            return yx::kOk;
        if (destination.write(buffer.get(), got) != got)
            return fileFailure(destination);
        *copied += got;
    }
}

// The whole stream, read into memory.
YxResult readWholeStream(YxInputStream* in, std::vector<unsigned char>& bytes)
{
    unsigned char piece[4096];
    for (;;) {
        uint32_t got = 0;
        const YxResult result = in->read(piece, sizeof(piece), &got);
        if (got > 0)
            bytes.insert(bytes.end(), piece, piece + got);
        if (result == 0x00030001 || (yx::succeeded(result) && got == 0))
            return yx::kOk;
        if (yx::failed(result))
            return result;
    }
}

// Puts the text under the key; false when the map could not take it (short of memory).
bool putText(YxIntArrayMap map, int32_t key, const YxString& text)
{
    map.put(key, text);
    return map.getString(key).text() == text.text();
}

// The text as the body file holds it: each 16-bit unit, low byte first, with no mark and
// no terminator.
std::vector<unsigned char> utf16LittleEndianUnits(const YxString& text)
{
    std::vector<unsigned char> units(2 * static_cast<size_t>(text.length()));
    for (uint32_t i = 0; i < text.length(); ++i) {
        units[2 * i] = static_cast<unsigned char>(text.c_str()[i] & 0xFF);
        units[2 * i + 1] = static_cast<unsigned char>(text.c_str()[i] >> 8);
    }
    return units;
}

}  // namespace

namespace yx::stores::mail {

YxResult readText(YxInputStream* in, YxStringEncoding::Type encoding, YxString& text)
{
    std::vector<unsigned char> bytes;
    YxResult result = in ? readWholeStream(in, bytes) : yx::kInvalidParameter;
    if (yx::failed(result))
        return result;
    int32_t length = 0;
    const std::unique_ptr<char16_t[]> units(
        bytes.empty() ? nullptr
                      : YxString::decode(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<int32_t>(bytes.size()), encoding, &result, &length));
    if (yx::failed(result))
        return result;
    if (!bytes.empty() && !units)
        return yx::kOutOfMemory;
    // A copy short of memory comes out shorter, not null.
    text = units ? YxString(units.get(), length) : YxString(u"");
    return text.isNull() || text.length() != static_cast<uint32_t>(length) ? yx::kOutOfMemory : yx::kOk;
}

}  // namespace yx::stores::mail

YxCommonClientSyncDatabase::YxCommonClientSyncDatabase(YxCommonSyncDatabaseContext* context,
                                                       YxCommonSyncDatabaseService* service)
    : service_(service), context_(context)
{
    changeKeys_.setPath(serviceFilePath(u"changekeys.bin"));
    if (context_)
        context_->addClientObserver(this);
}

YxCommonClientSyncDatabase::~YxCommonClientSyncDatabase()
{
    if (context_)
        context_->removeClientObserver(this);
}

YxResult YxCommonClientSyncDatabase::initialize(const YxString&) { return yx::kOk; }

YxString YxCommonClientSyncDatabase::serviceFilePath(const char16_t* name)
{
    if (!context_ || !service_)
        return YxString(YxObject());
    // A name the heap refused would be taken for none, which is the service's folder itself.
    const YxString madeName(name);
    if (madeName.isNull() || madeName.length() != std::char_traits<char16_t>::length(name))
        return YxString(YxObject());
    return context_->getServiceDataFilePath(service_->getAccountId(), service_->getServiceId(), madeName);
}

// ---- identifiers and change keys ----

YxClientSyncDatabase::Item* YxCommonClientSyncDatabase::createItemIdentifier(int64_t id)
{
    return new YxCommonClientSyncItemIdentifier(id);
}

YxClientSyncDatabase::Folder* YxCommonClientSyncDatabase::createFolderIdentifier(int64_t id)
{
    return new YxCommonClientSyncFolderIdentifier(id);
}

YxClientSyncDatabase::ChangeKey* YxCommonClientSyncDatabase::createItemChangeKey()
{
    uint32_t value = 0;
    if (yx::failed(changeKeys_.next(&value)))
        return nullptr;
    return new YxCommonClientSyncItemChangeKey(value);
}

YxResult YxCommonClientSyncDatabase::getSyncItemIdentifier(Item* item, int32_t* syncId)
{
    YxSyncMap* map = service_ ? service_->getSyncMap() : nullptr;
    return map ? map->getSyncIdFromNativeId(item, syncId) : yx::kInvalidState;
}

YxResult YxCommonClientSyncDatabase::getSpecialFolderIdentifier(int32_t type, Folder** outFolder)
{
    *outFolder = createFolderIdentifier(type);
    return *outFolder ? yx::kOk : yx::kOutOfMemory;
}

YxResult YxCommonClientSyncDatabase::getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type)
{
    *type = static_cast<int32_t>(static_cast<uint32_t>(numberOf(folder)));
    return yx::kOk;
}

// ---- item data ----

YxResult YxCommonClientSyncDatabase::processReceivedItemResponse(Folder* folder, Item* item, const YxSyncItemData& data,
                                                                 Item** outItem, ChangeKey** outKey)
{
    return updateItem(folder, item, data, nullptr, outItem, outKey);
}

YxResult YxCommonClientSyncDatabase::mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update,
                                                  YxSyncItemData& merged)
{
    merged = mergeSyncItems(old, update);
    return yx::kOk;
}

YxSyncItemData YxCommonClientSyncDatabase::mergeSyncItems(const YxSyncItemData& old, const YxSyncItemData& update)
{
    YxSyncItemData merged = old.clone();
    if (merged.isNull())
        return update;
    merged.applyUpdates(update);
    return merged;
}

void YxCommonClientSyncDatabase::handleClientNotification(int32_t id, YxObject data)
{
    if (id != kNotifySyncComplete || data.isNull() || data.getType() != YX_TYPE_INT_ARRAY_MAP || !service_)
        return;
    YxSyncServiceInfo* info = service_->getServiceInfo();
    const YxSyncServiceContentInfo* content = info ? info->getServiceContentInfo() : nullptr;
    if (!content)
        return;
    const YxIntArrayMap map(data);
    const auto account = static_cast<uint8_t>(map.getShort(Yx_KEY_ACCOUNT_ID, -1));
    const auto serviceId = static_cast<uint16_t>(map.getShort(Yx_KEY_CLIENT_SERVICE_ID, -1));
    if (map.containsKey(Yx_KEY_ACCOUNT_ID) && map.containsKey(Yx_KEY_CLIENT_SERVICE_ID) &&
        account == info->getLocalInstanceId() && serviceId == content->getContentId())
        onSyncComplete();
}

// ---- paths ----

YxString YxCommonClientSyncDatabase::getAttachmentDirPath() { return serviceFilePath(u"download/attachment"); }

YxString YxCommonClientSyncDatabase::getLocalAttachmentDirPath() { return serviceFilePath(u"local/attachment"); }

YxString YxCommonClientSyncDatabase::getBodyDirPath() { return serviceFilePath(u"download/body"); }

YxString YxCommonClientSyncDatabase::cachedAttachmentPath(const YxString& folderPath, Item* item, int32_t index,
                                                          const YxString& fileName)
{
    if (!service_ || !item)
        return YxString(YxObject());
    return yx::stores::cachedAttachmentFileName(folderPath, service_->getAccountId(), service_->getServiceId(),
                                                item->serializeToString(), index,
                                                yx::stores::cachedFileExtension(fileName));
}

YxString YxCommonClientSyncDatabase::getAttachmentFilePath(Folder* folder, Item* item, int32_t index)
{
    return attachmentPathIn(getAttachmentDirPath(), folder, item, index, nullptr);
}

YxString YxCommonClientSyncDatabase::getLocalAttachmentFilePath(Folder* folder, Item* item, int32_t index,
                                                                YxSyncItemData* data)
{
    return attachmentPathIn(getLocalAttachmentDirPath(), folder, item, index, data);
}

YxString YxCommonClientSyncDatabase::attachmentPathIn(const YxString& folderPath, Folder* folder, Item* item,
                                                      int32_t index, YxSyncItemData* data)
{
    YxSyncItemData read;
    if (!data) {
        if (yx::failed(getItem(folder, item, read, YxSyncItemData::wholeItem())) || read.isNull())
            return YxString(YxObject());
        data = &read;
    }
    const YxSyncAttachment attachment = attachmentAt(*data, index);
    if (attachment.isNull())
        return YxString(YxObject());
    return cachedAttachmentPath(folderPath, item, index, attachment.getFilename());
}

YxString YxCommonClientSyncDatabase::getBodyFilePath(Item* item)
{
    return item ? yx::stores::cachedBodyFileName(getBodyDirPath(), item->getHashCode()) : YxString(YxObject());
}

// ---- folders of the cache ----

YxResult YxCommonClientSyncDatabase::createDir(const YxString& path)
{
    FileHandle dir = fileAt(path);
    if (!dir)
        return yx::kOutOfMemory;
    return dir->exists() || dir->createDir() ? yx::kOk : yx::kFileError;
}

YxResult YxCommonClientSyncDatabase::createBodyDir() { return createDir(getBodyDirPath()); }

YxResult YxCommonClientSyncDatabase::createAttachmentDir() { return createDir(getAttachmentDirPath()); }

YxResult YxCommonClientSyncDatabase::purgeDir(const YxString& path)
{
    FileHandle dir = fileAt(path);
    if (!dir)
        return yx::kOutOfMemory;
    return !dir->exists() || dir->deleteFile() ? yx::kOk : yx::kFileError;
}

YxResult YxCommonClientSyncDatabase::purgeBodies() { return purgeDir(getBodyDirPath()); }

YxResult YxCommonClientSyncDatabase::purgeAttachments()
{
    FileHandle dir = fileAt(getAttachmentDirPath());
    if (!dir || !service_)
        return yx::kFileNotFound;
    std::vector<FileHandle> doomed;
    for (FileHandle child(dir->getFirstChildFile()); child; child.reset(dir->getNextChildFile()))
        if (yx::stores::isCachedFileOfAccount(child->getFileName(), service_->getAccountId()))
            doomed.push_back(std::move(child));
    for (FileHandle& file : doomed)
        file->deleteFile();
    return yx::kOk;
}

bool YxCommonClientSyncDatabase::isCacheFile(const YxString& path)
{
    return yx::stores::isFileInFolder(path, getAttachmentDirPath()) ||
           yx::stores::isFileInFolder(path, getLocalAttachmentDirPath()) ||
           yx::stores::isFileInFolder(path, getBodyDirPath());
}

YxResult YxCommonClientSyncDatabase::purgeCachedItemData(Folder* folder, Item* item)
{
    YxSyncItemData data;
    const YxResult read = getItem(folder, item, data, YxSyncItemData::wholeItem());
    if (yx::failed(read))
        return read;
    std::vector<YxString> paths;
    const YxObjectList list = data.getAttachmentList();
    for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
        const YxSyncAttachment attachment(list.getAt(i));
        const YxString local = attachment.getString(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
        paths.push_back(isCacheFile(local) ? local : getAttachmentFilePath(folder, item, static_cast<int32_t>(i)));
    }
    paths.push_back(getBodyFilePath(item));
    for (const YxString& path : paths)
        if (!path.isNull() && yx::failed(yx::stores::deleteReplacedFile(path)))
            if (YxLogger* log = databaseLog())
                log->error("failed to delete cached attachment '%ws'", path.c_str());
    return yx::kOk;
}

// ---- reading cached files ----

YxResult YxCommonClientSyncDatabase::getDataFromFile(const YxString& path, int32_t offset, int32_t length, YxBlob& data,
                                                     int32_t& fullSize)
{
    if (offset < 0 || length < 0)
        return yx::kInvalidParameter;
    FileHandle file;
    const YxResult opened = openCachedFile(path, isCacheFile(path), file);
    if (yx::failed(opened))
        return opened == yx::kFileNotFound || opened == yx::kOutOfMemory ? opened : yx::kFileError;
    fullSize = file->getSize();
    // A size that cannot be read is no empty file: the caller would take 0 bytes as the body.
    if (fullSize < 0)
        return yx::kFileError;
    const int32_t rest = fullSize > offset ? fullSize - offset : 0;
    const int32_t n = rest < length ? rest : length;
    if (n > 0 && file->seek(offset, YxAbstractFile::kFromStart) != offset)
        return yx::kFileError;
    data = YxBlob(static_cast<uint32_t>(n));
    if (n > 0 && !data.getData())
        return yx::kOutOfMemory;
    int32_t got = 0;
    while (got < n) {
        const int32_t piece = file->read(data.getData() + got, n - got);
        if (piece <= 0)
            return yx::kFileError;
        got += piece;
    }
    file->close();
    return yx::kOk;
}

// ---- bodies ----

YxResult YxCommonClientSyncDatabase::getBodyInfo(Folder* folder, Item* item, YxStringEncoding::Type& encoding,
                                                 int32_t& size)
{
    YxSyncItemData data;
    if (yx::failed(getItem(folder, item, data, YxSyncItemData::wholeItem())) || data.isNull())
        return yx::kNotFound;
    encoding = YxStringEncoding::UTF16LE;
    size = 0;
    return yx::kOk;
}

YxResult YxCommonClientSyncDatabase::getBodyData(Folder*, Item* item, const YxString&, int32_t offset, int32_t length,
                                                 YxBlob& data, int32_t& fullSize)
{
    return getDataFromFile(getBodyFilePath(item), offset, length, data, fullSize);
}

YxResult YxCommonClientSyncDatabase::setBody(Folder* folder, Item* item, YxInputStream* body,
                                             YxStringEncoding::Type encoding, int32_t, YxObject)
{
    YxSyncItemData data;
    YxResult result = getItem(folder, item, data, YxSyncItemData::wholeItem());
    if (yx::failed(result))
        return result;
    result = createBodyDir();
    if (yx::failed(result))
        return result;
    YxString text;
    result = readText(body, encoding, text);
    if (yx::failed(result))
        return result;
    const std::vector<unsigned char> units = utf16LittleEndianUnits(text);
    const YxString path = getBodyFilePath(item);
    if (path.isNull())
        return yx::kOutOfMemory;
    const bool named = data.containsKey(Yx_KEY_MAIL_BODY_LOCAL_PATH);
    result = yx::stores::replaceFile(path, [&](YxAbstractFile& file) {
        const auto count = static_cast<int32_t>(units.size());
        return count == 0 || file.write(units.data(), count) == count ? yx::kOk : yx::kFileError;
    });
    if (yx::failed(result))
        return result;
    result = updateFilePathInBodyInfo(folder, item, path);
    // A body the item did not name yet goes with the failure; one it names is whole.
    if (yx::failed(result) && !named)
        if (FileHandle file = fileAt(path))
            file->deleteFile();
    return result;
}

// A rewrite goes through the merge of a received change, where a text joins at its offset and
// a recipient without an id is appended: those keys stay out of it, and so stay as stored.
YxResult YxCommonClientSyncDatabase::readForRewrite(Folder* folder, Item* item, YxSyncItemData& data)
{
    static constexpr int32_t kJoinedKeys[] = {Yx_KEY_MAIL_BODY,         Yx_KEY_MAIL_RECIPIENT_TO,
                                              Yx_KEY_MAIL_RECIPIENT_CC, Yx_KEY_MAIL_RECIPIENT_BCC,
                                              Yx_KEY_VOICEMAIL_BODY,    Yx_KEY_VOICEMAIL_TO};
    const YxResult result = getItem(folder, item, data, YxSyncItemData::wholeItem());
    if (yx::succeeded(result) && !data.isNull())
        for (const int32_t key : kJoinedKeys)
            data.remove(key);
    return result;
}

YxResult YxCommonClientSyncDatabase::updateFilePathInBodyInfo(Folder* folder, Item* item, const YxString& path)
{
    YxSyncItemData data;
    YxResult result = readForRewrite(folder, item, data);
    if (yx::failed(result))
        return result;
    if (data.isNull())
        return yx::kNotFound;
    if (!putText(data, Yx_KEY_MAIL_BODY_LOCAL_PATH, path))
        return yx::kOutOfMemory;
    data.remove(Yx_KEY_MAIL_BODY_INFO);
    return updateItem(folder, item, data, nullptr, nullptr, nullptr);
}

// ---- attachments ----

YxResult YxCommonClientSyncDatabase::findAttachment(Folder* folder, Item* item, const YxString& name, int32_t size,
                                                    YxSyncAttachment& attachment, int32_t& index)
{
    YxSyncItemData data;
    const YxResult read = getItem(folder, item, data, YxSyncItemData::wholeItem());
    if (yx::failed(read))
        return read;
    if (data.isNull())
        return yx::kNotFound;
    const YxObjectList list = data.getAttachmentList();
    for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
        const YxSyncAttachment candidate(list.getAt(i));
        const YxString fileName = candidate.getFilename();
        if (!fileName.isNull() && !name.isNull() && fileName.text() == name.text() &&
            candidate.getDataInfo().getEstSize() == static_cast<uint32_t>(size)) {
            attachment = candidate;
            index = static_cast<int32_t>(i);
            return yx::kOk;
        }
    }
    return yx::kNotFound;
}

YxResult YxCommonClientSyncDatabase::getAttachmentIndex(Folder* folder, Item* item, const YxString& name, int32_t size,
                                                        int32_t& index)
{
    YxSyncAttachment attachment;
    return findAttachment(folder, item, name, size, attachment, index);
}

YxResult YxCommonClientSyncDatabase::getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t, int32_t size,
                                                       YxString& contentType, int32_t& fullSize)
{
    int32_t index = 0;
    return getAttachmentInfo(folder, item, name, 0, size, contentType, fullSize, index);
}

YxResult YxCommonClientSyncDatabase::getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t, int32_t size,
                                                       YxSyncAttachment& attachment, int32_t& index)
{
    return findAttachment(folder, item, name, size, attachment, index);
}

YxResult YxCommonClientSyncDatabase::getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t, int32_t size,
                                                       YxString& contentType, int32_t& fullSize, int32_t& index)
{
    YxSyncAttachment attachment;
    const YxResult found = findAttachment(folder, item, name, size, attachment, index);
    if (yx::failed(found))
        return found;
    contentType = attachment.getContentType();
    fullSize = static_cast<int32_t>(attachment.getDataInfo().getFullSize());
    return yx::kOk;
}

YxResult YxCommonClientSyncDatabase::getAttachmentData(Folder* folder, Item* item, YxString name, int32_t, int32_t size,
                                                       int32_t offset, int32_t length, YxBlob& data, int32_t& fullSize)
{
    YxSyncAttachment attachment;
    int32_t index = 0;
    const YxResult found = findAttachment(folder, item, name, size, attachment, index);
    if (yx::failed(found))
        return found;
    const int64_t folderNumber = numberOf(folder);
    YxString path;
    if (folderNumber == kOutboxFolder || folderNumber == kDraftsFolder) {
        path = attachment.getString(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
        if (path.isNull())
            path = getLocalAttachmentFilePath(folder, item, index, nullptr);
    } else if (folderNumber == kSentFolder) {
        return yx::kFailed;
    } else {
        path = getAttachmentFilePath(folder, item, index);
    }
    return getDataFromFile(path, offset, length, data, fullSize);
}

YxResult YxCommonClientSyncDatabase::getAttachmentDataStream(Folder* folder, Item* item,
                                                             const YxSyncAttachment& attachment, YxInputStream** stream)
{
    int32_t index = 0;
    const YxResult found = getAttachmentIndex(folder, item, attachment.getFilename(),
                                              static_cast<int32_t>(attachment.getDataInfo().getEstSize()), index);
    if (yx::failed(found))
        return found;
    FileHandle file;
    const YxResult opened = openCachedFile(getAttachmentFilePath(folder, item, index), true, file);
    if (yx::failed(opened))
        return opened;
    *stream = new (std::nothrow) YxAbstractFileInputStream(file.get(), true);
    if (!*stream)
        return yx::kOutOfMemory;
    file.release();
    return yx::kOk;
}

YxResult YxCommonClientSyncDatabase::copyAttachmentFile(const YxString& sourcePath, const YxString& destinationPath)
{
    FileHandle source = fileAt(sourcePath);
    if (!source)
        return yx::kOutOfMemory;
    if (!source->open(0, YxAbstractFile::kRead)) {
        const YxResult code = fileFailure(*source);
        if (YxLogger* log = databaseLog())
            log->error("Copy attachment file failed: %d can't open source file.", code);
        return code;
    }
    const int32_t available = source->getSize();
    const auto bufferBytes = static_cast<uint32_t>(available > kMinCopyBufferBytes ? available : kMinCopyBufferBytes);
    bool created = false;
    const YxResult copied = yx::stores::replaceFile(destinationPath, [&](YxAbstractFile& destination) {
        created = true;
        int64_t bytes = 0;
        return copyBytes(*source, destination, bufferBytes, &bytes);
    });
    source->close();
    if (yx::failed(copied))
        if (YxLogger* log = databaseLog()) {
            if (created)
                log->error("Copy attachment file failed: %d", copied);
            else
                log->error("Copy attachment file failed: %d can't create destination file.", copied);
        }
    return copied;
}

YxResult YxCommonClientSyncDatabase::updateFilePathInAttachmentInfo(Folder* folder, Item* item, int32_t index,
                                                                    const YxString& path)
{
    YxSyncItemData data;
    YxResult result = readForRewrite(folder, item, data);
    if (yx::failed(result))
        return result;
    YxSyncAttachment attachment = attachmentAt(data, index);
    if (attachment.isNull())
        return yx::kNotFound;
    if (!putText(attachment, Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, path) || yx::failed(attachment.setIsDownloaded(true)))
        return yx::kOutOfMemory;
    return updateItem(folder, item, data, nullptr, nullptr, nullptr);
}

YxResult YxCommonClientSyncDatabase::setAttachmentData(Folder* folder, Item* item, YxString name, int32_t, int32_t size,
                                                       YxAbstractFile* file, YxString, YxObject context)
{
    FileHandle given(file);
    if (!given)
        return yx::kInvalidParameter;
    if (isLocalAttachmentContext(context))
        return copyLocalAttachment(folder, item, *given, YxObjectList(context));
    return storeDownloadedAttachment(folder, item, name, size, *given, context);
}

bool YxCommonClientSyncDatabase::isLocalAttachmentContext(const YxObject& context)
{
    if (context.getType() != YX_TYPE_LIST)
        return false;
    const YxObjectList list(context);
    if (list.getSize() == 0 || list.getAt(0).getType() != YX_TYPE_STRING)
        return false;
    const YxString first(list.getAt(0));
    return qxv_wcsicmp(first.c_str(), u"local") == 0;
}

YxResult YxCommonClientSyncDatabase::copyLocalAttachment(Folder* folder, Item* item, YxAbstractFile& file,
                                                         const YxObjectList& context)
{
    const YxObject indexValue = context.getSize() > 1 ? context.getAt(1) : YxObject();
    YxSyncItemData data(context.getSize() > 2 ? context.getAt(2) : YxObject());
    if (indexValue.getType() != YX_TYPE_INTEGER || data.getType() != YX_TYPE_INT_ARRAY_MAP)
        return yx::kInvalidParameter;
    const int32_t index = YxInteger(indexValue).getValue();
    // Its name comes from the attachment's: a message without one has nothing to copy to.
    if (attachmentAt(data, index).isNull())
        return yx::kNotFound;
    // The local copy lives in the local attachments' folder, which must be there.
    YxResult result = createDir(getLocalAttachmentDirPath());
    if (yx::failed(result))
        return result;
    const YxString path = getLocalAttachmentFilePath(folder, item, index, &data);
    if (path.isNull())
        return yx::kOutOfMemory;
    if (!file.open(0, YxAbstractFile::kRead))
        return fileFailure(file);
    const int32_t expected = file.getSize();
    int64_t copied = 0;
    result = yx::stores::replaceFile(
        path, [&](YxAbstractFile& destination) { return copyBytes(file, destination, kCopyPieceBytes, &copied); });
    file.close();
    if (yx::succeeded(result) && copied == expected)
        updateLocalAttachmentInfo(data, index, path);
    return result;
}

YxResult YxCommonClientSyncDatabase::storeDownloadedAttachment(Folder* folder, Item* item, const YxString& name,
                                                               int32_t size, YxAbstractFile& file, YxObject& context)
{
    YxSyncAttachment attachment;
    int32_t index = 0;
    YxResult result = findAttachment(folder, item, name, size, attachment, index);
    if (yx::failed(result))
        return result;
    result = createAttachmentDir();
    if (yx::failed(result))
        return result;
    const YxString path = getAttachmentFilePath(folder, item, index);
    if (path.isNull())
        return yx::kOutOfMemory;
    file.close();
    result = copyAttachmentFile(file.getFullFileName(), path);
    // The download's own file has served either way.
    file.markForDeletion();
    if (yx::failed(result))
        return result;
    const bool named = attachment.containsKey(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
    result = updateFilePathInAttachmentInfo(folder, item, index, path);
    if (yx::failed(result)) {
        // A file the item did not name goes with the failure; one it names is whole.
        if (!named)
            if (FileHandle cached = fileAt(path))
                cached->deleteFile();
        return result;
    }
    if (context.getType() == YX_TYPE_INT_ARRAY_MAP)
        if (!putText(YxIntArrayMap(context), Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, path))
            return yx::kOutOfMemory;
    return yx::kOk;
}
