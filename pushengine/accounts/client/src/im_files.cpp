// The IM service's stored files: the roster and one conversation thread per contact, both
// encrypted under the installation's IM store key, and the avatar pictures as received. A
// roster, or a thread rewritten, is never changed in place: its new content is written beside
// it, flushed and renamed over it, so a cut or a failed write leaves the old file or the new
// one, whole. An append is the one write in place: after the thread's end, so a cut leaves the
// whole messages before a torn end, which the next reading cuts off. The end an append last
// found or left whole is remembered, so the next one need not read the thread whole.
#include <string>

#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/encrypted_file.h"
#include "yx/base/file_results.h"
#include "yx/base/scalars.h"
#include "yx/base/security_utils.h"
#include "yx/base/string_utils.h"
#include "yx/client_accounts/im_service.h"
#include "yx/core/client_context.h"
#include "yx/stores/replaced_file.h"

#include "im_service_internal.h"

using namespace yx::im;
using yx::stores::fileAt;
using yx::stores::FileHandle;

namespace {

constexpr uint32_t kSerializeBufferBytes = 1024;

YxString legalFileName(const YxString& name)
{
    YxString copy(name.c_str(), static_cast<int32_t>(name.length()));
    YxmakeLegalFileName(copy);
    return copy;
}

// The whole serialised form of the values, one after the other.
YxResult serializeEach(const YxObjectList& values, YxDynamicBufferOutputStream& out)
{
    for (uint32_t i = 0; i < values.getSize(); ++i) {
        const YxObject value = values.getAt(i);
        if (value.isNull())
            continue;
        const YxResult written = value.serializeAll(&out);
        if (yx::failed(written))
            return written;
    }
    return yx::kOk;
}

// The key of a thread file in the service's remembered ends.
std::u16string threadKeyOf(const YxString& path)
{
    return path.isNull() ? std::u16string() : std::u16string(path.c_str(), path.length());
}

bool isAfter(const YxDateTime& a, const YxDateTime& b) { return a.getMillisValue() > b.getMillisValue(); }

// Placed after the last message whose stamp is null or not after its own: equal stamps keep
// the file's order.
void insertInTimeOrder(YxObjectList& messages, const YxInstantMessage& message)
{
    const YxDateTime stamp = message.getTimestamp();
    uint32_t at = messages.getSize();
    if (!stamp.isNull())
        while (at > 0) {
            const YxDateTime before = YxInstantMessage(messages.getAt(at - 1)).getTimestamp();
            if (before.isNull() || !isAfter(before, stamp))
                break;
            --at;
        }
    messages.insertAt(at, message);
}

// The messages of a thread's plain bytes, and where the last whole one ends: a cut that tore
// the last message leaves the ones before it.
struct ThreadContent {
    YxObjectList messages;
    uint32_t wholeBytes = 0;
    bool complete = true;
};

ThreadContent parseThread(const std::string& bytes, const YxDateTime* notBefore, const long* sizeLimit)
{
    ThreadContent content;
    YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<uint32_t>(bytes.size()));
    while (in.getAvailableBytes() > 0) {
        const uint32_t remaining = in.getAvailableBytes();
        YxResult read = yx::kOk;
        const YxObject value = YxObject::createFromStream(&in, &read);
        if (yx::failed(read)) {
            content.complete = false;
            break;
        }
        content.wholeBytes = in.getPosition();
        const YxInstantMessage message(value.getType() == YX_TYPE_INT_ARRAY_MAP ? value : YxObject());
        if (sizeLimit && remaining >= static_cast<unsigned long>(*sizeLimit)) {
            content.complete = false;
            continue;
        }
        if (message.isNull()) {
            content.complete = false;
            continue;
        }
        const YxDateTime stamp = message.getTimestamp();
        if (notBefore && !notBefore->isNull() && !stamp.isNull() && !isAfter(stamp, *notBefore)) {
            content.complete = false;
            continue;
        }
        insertInTimeOrder(content.messages, message);
    }
    return content;
}

}  // namespace

// ---- names ----

YxString YxClientInstantMessagingService::dataFilePath(const YxString& name)
{
    if (name.isNull())
        return name;
    return clientContextOf(this)->getDataFilePath(getAccount()->getAccountId(), name);
}

YxString YxClientInstantMessagingService::getRosterFilename() { return YxString(kRosterFileName); }

YxString YxClientInstantMessagingService::getMessageThreadFilename(const YxString& userId)
{
    if (userId.isNull())
        return userId;
    YxString name = legalFileName(userId);
    name.append(u".bin");
    // A contact named like the roster would have its thread written into the roster file,
    // and the next prune would rewrite that file with the messages alone.
    YxString folded = legalFileName(name);
    if (folded.toLowerCase().equals(getRosterFilename())) {
        name = legalFileName(userId);
        name.append(u"_.bin");
    }
    return name;
}

YxString YxClientInstantMessagingService::getAvatarFilePath(const YxString& name, const YxString& contentType)
{
    YxString fileName(u"avatar_");
    fileName.append(name);
    static const struct {
        const char16_t* type;
        const char16_t* extension;
    } kExtensions[] = {{u"image/jpeg", u".jpg"}, {u"image/png", u".png"}, {u"image/gif", u".gif"}};
    if (contentType.isNull()) {
        YX_IM_LOG(error, " receive avatar reponse without content type");
    } else {
        const char16_t* extension = nullptr;
        for (const auto& known : kExtensions)
            if (contentType.equals(YxString(known.type)))
                extension = known.extension;
        if (extension)
            fileName.append(extension);
        else
            YX_IM_LOG(error, " receive avatar reponse with UNKNOWN type '%ws'", contentType.c_str());
    }
    YxString legal = legalFileName(fileName);
    // A picture named like a thread file ("avatar_x.bin" is the thread of user "avatar_x")
    // would be written over that conversation.
    YxString folded(legal.c_str());
    folded.toLowerCase();
    if (folded.length() >= 4 && folded.substring(folded.length() - 4, 4).equals(YxString(u".bin")))
        legal.append(u'_');
    return dataFilePath(legal);
}

// ---- the encrypted files ----

void YxClientInstantMessagingService::initializeStoreKey()
{
    verifiedThreadEnds_.clear();
    const YxInstallationValues* installation = YxSecurityUtils::getInstallationValues();
    storeKey_ = installation && installation->hasIMStoreKey
                    ? YxBlob(installation->imStoreKey, sizeof installation->imStoreKey)
                    : YxBlob();
}

bool YxClientInstantMessagingService::hasStoreKey() const { return !storeKey_.isNull() && storeKey_.getSize() > 0; }

YxResult YxClientInstantMessagingService::readEncryptedFile(const YxString& path, std::string& bytes, bool* cutEnd)
{
    const YxResult settled = yx::stores::settleReplacedFile(path);
    if (yx::failed(settled))
        return settled;
    FileHandle file = fileAt(path);
    if (!file)
        return yx::kOutOfMemory;
    if (!file->exists())
        return yx::kFileNotFound;
    if (!hasStoreKey())
        return yx::kInvalidState;
    YxEncryptedFile plain(file.get(), storeKey_.getData(), storeKey_.getSize());
    bool opened = plain.open(0, YxAbstractFile::kRead);
    if (cutEnd) {
        // An append cut in place leaves an end that is no valid padding.
        *cutEnd = !opened;
        if (!opened)
            opened = plain.openWholeBlocks();
    }
    if (!opened)
        return yx::stores::fileFailure(*file);
    bytes.resize(static_cast<std::size_t>(plain.getSize()));
    if (!bytes.empty() &&
        plain.read(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
        return yx::stores::fileFailure(*file);
    return yx::kOk;
}

// Only the new bytes are written, after the file's end: the blocks before the last are left
// as they stand, and a cut leaves a torn end that the next reading cuts off. Opening reads the
// last block alone, for the padding that gives the plain size.
YxResult YxClientInstantMessagingService::appendEncryptedFile(const YxString& path, uint32_t end,
                                                              const unsigned char* bytes, uint32_t length)
{
    FileHandle file = fileAt(path);
    if (!file)
        return yx::kOutOfMemory;
    YxEncryptedFile encrypted(file.get(), storeKey_.getData(), storeKey_.getSize());
    if (!encrypted.open(0, YxAbstractFile::kRead | YxAbstractFile::kWrite) ||
        encrypted.getSize() != static_cast<int32_t>(end))
        return yx::kInvalidData;
    if (encrypted.seek(0, YxAbstractFile::kFromEnd) < 0 ||
        encrypted.write(bytes, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
        return yx::stores::fileFailure(*file);
    return encrypted.flush();
}

// The size alone is checked: a file cut, grown or replaced behind the service's back is read
// whole again, while a file changed to other bytes of the very same size is not noticed.
bool YxClientInstantMessagingService::appendThroughVerifiedEnd(const YxString& path, const unsigned char* bytes,
                                                               uint32_t length, YxResult* result)
{
    const auto remembered = verifiedThreadEnds_.find(threadKeyOf(path));
    if (remembered == verifiedThreadEnds_.end())
        return false;
    const uint32_t end = remembered->second;
    verifiedThreadEnds_.erase(remembered);  // until this append is known to have succeeded
    *result = appendEncryptedFile(path, end, bytes, length);
    if (*result == yx::kInvalidData)
        return false;
    if (yx::succeeded(*result))
        verifiedThreadEnds_[threadKeyOf(path)] = end + length;
    return true;
}

void YxClientInstantMessagingService::forgetVerifiedEnd(const YxString& path)
{
    verifiedThreadEnds_.erase(threadKeyOf(path));
}

// The encrypted file takes over the open partial file, and leaves it open again for the
// replacement's own flush and rename.
YxResult YxClientInstantMessagingService::replaceEncryptedFile(const YxString& path, const unsigned char* bytes,
                                                               uint32_t length)
{
    forgetVerifiedEnd(path);
    return yx::stores::replaceFile(path, [&](YxAbstractFile& partial) {
        {
            YxEncryptedFile encrypted(&partial, storeKey_.getData(), storeKey_.getSize());
            if (!encrypted.create(1, YxAbstractFile::kWrite))
                return yx::stores::fileFailure(partial);
            if (length > 0 && encrypted.write(bytes, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
                return yx::stores::fileFailure(partial);
            const YxResult flushed = encrypted.flush();
            if (yx::failed(flushed))
                return flushed;
        }
        return partial.open(0, YxAbstractFile::kWrite) ? yx::kOk : yx::stores::fileFailure(partial);
    });
}

YxResult YxClientInstantMessagingService::writeFileBytes(const YxString& path, const YxBlob& bytes)
{
    return yx::stores::replaceFile(path, [&](YxAbstractFile& file) {
        const int32_t length = static_cast<int32_t>(bytes.getSize());
        if (length > 0 && file.write(bytes.getData(), length) != length)
            return yx::stores::fileFailure(file);
        return yx::kOk;
    });
}

void YxClientInstantMessagingService::deleteFile(const YxString& path)
{
    forgetVerifiedEnd(path);
    if (!path.isNull())
        yx::stores::deleteReplacedFile(path);
}

// ---- the roster file ----

void YxClientInstantMessagingService::loadRoster()
{
    std::string bytes;
    YxResult result = readEncryptedFile(dataFilePath(getRosterFilename()), bytes);
    if (result == yx::kFileNotFound)
        return;
    YxObject value;
    if (yx::succeeded(result)) {
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<uint32_t>(bytes.size()));
        value = YxObject::createFromStream(&in, &result);
        if (yx::succeeded(result) && value.getType() != YX_TYPE_LIST)
            result = yx::kInvalidData;
    }
    if (result == yx::kInvalidState) {
        YX_IM_LOG(error, "No IM store key: the roster file is kept unread and nothing is stored");
        return;
    }
    if (yx::failed(result)) {
        YX_IM_LOG(error, "Failed to load roster from file with error '0x%x', deleting file.",
                  static_cast<unsigned>(result));
        deleteFile(dataFilePath(getRosterFilename()));
        return;
    }
    const YxObjectList stored(value);
    for (uint32_t i = 0; i < stored.getSize(); ++i)
        if (stored.getAt(i).getType() == YX_TYPE_INT_ARRAY_MAP)
            roster_.add(stored.getAt(i));
}

// A failure keeps the file as it was: the roster in memory is saved again with the next change.
YxResult YxClientInstantMessagingService::performSaveRoster()
{
    YX_IM_LOG(debug, "Persisting roster");
    YxDynamicBufferOutputStream out(kSerializeBufferBytes);
    YxResult result = roster_.serializeAll(&out);
    if (yx::succeeded(result))
        result = replaceEncryptedFile(dataFilePath(getRosterFilename()), out.getBuffer(), out.getLength());
    if (yx::failed(result))
        YX_IM_LOG(error, "Failed to save roster from file with error '0x%x', keeping the last saved one.",
                  static_cast<unsigned>(result));
    return result;
}

void YxClientInstantMessagingService::scheduleSaveRoster()
{
    if (!cancelPendingTask(kTaskSaveRoster))
        setSetting(kRosterSavePendingSetting, YxBoolean(true));
    addLocalAsyncTask(kTaskSaveRoster, YxObject(), kRosterSaveDelayMillis, true);
}

void YxClientInstantMessagingService::processSaveRosterTask(YxClientTask* task)
{
    const YxResult saved = performSaveRoster();
    setSetting(kRosterSavePendingSetting, YxBoolean(false));
    sysTaskFinished(task, saved, true);
}

// ---- threads ----

// An append after a thread whose end is whole writes only the new messages; a thread whose
// end was cut is rewritten beside, its whole messages then the new ones.
void YxClientInstantMessagingService::writeMessagesToThreadFile(const YxObjectList& messages, const YxString& userId,
                                                                bool append)
{
    const YxString name = getMessageThreadFilename(userId);
    if (name.isNull()) {
        YX_IM_LOG(error, "writeMessagesToThreadFile - Failed to find thread file with user id '%ws'", u"(null)");
        return;
    }
    const YxString path = dataFilePath(name);
    if (messages.isNull() || messages.isEmpty()) {
        if (!append)
            deleteFile(path);
        return;
    }
    YxDynamicBufferOutputStream added(kSerializeBufferBytes);
    YxResult result = serializeEach(messages, added);
    if (yx::succeeded(result) &&
        !(append && appendThroughVerifiedEnd(path, added.getBuffer(), added.getLength(), &result)))
        result = writeAfterWholeRead(path, userId, append, added);
    if (yx::failed(result))
        YX_IM_LOG(error, "Failed to %s thread file '%ws' with error '0x%x', keeping its whole messages.",
                  append ? "'append'" : "'write'", userId.c_str(), static_cast<unsigned>(result));
}

// An append that finds the thread's end whole writes in place and remembers the new end; a
// thread whose end was cut, or that does not read, is rewritten beside.
YxResult YxClientInstantMessagingService::writeAfterWholeRead(const YxString& path, const YxString& userId, bool append,
                                                              const YxDynamicBufferOutputStream& added)
{
    YxDynamicBufferOutputStream out(kSerializeBufferBytes);
    if (append) {
        // A thread that does not read would lose every message after it: it starts anew.
        std::string old;
        bool cutEnd = false;
        const YxResult read = readEncryptedFile(path, old, &cutEnd);
        if (yx::succeeded(read)) {
            const uint32_t whole = parseThread(old, nullptr, nullptr).wholeBytes;
            if (!cutEnd && whole == old.size()) {
                const uint32_t end = static_cast<uint32_t>(old.size());
                const YxResult appended = appendEncryptedFile(path, end, added.getBuffer(), added.getLength());
                if (yx::succeeded(appended))
                    verifiedThreadEnds_[threadKeyOf(path)] = end + added.getLength();
                return appended;
            }
            const YxResult copied = out.write(reinterpret_cast<const unsigned char*>(old.data()), whole);
            if (yx::failed(copied))
                return copied;
        } else if (read != yx::kFileNotFound) {
            YX_IM_LOG(error, "Thread file '%ws' does not read, error '0x%x': started anew", userId.c_str(),
                      static_cast<unsigned>(read));
        }
    }
    if (out.getLength() == 0)
        return replaceEncryptedFile(path, added.getBuffer(), added.getLength());
    const YxResult copied = out.write(added.getBuffer(), added.getLength());
    if (yx::failed(copied))
        return copied;
    return replaceEncryptedFile(path, out.getBuffer(), out.getLength());
}

YxObjectList YxClientInstantMessagingService::readThreadFromFile(const YxString& userId, const YxDateTime* notBefore,
                                                                 const long* sizeLimit, bool* complete)
{
    const YxString name = getMessageThreadFilename(userId);
    if (name.isNull()) {
        YX_IM_LOG(error, "readThreadFromFile - Failed to find thread file with user id '%ws'", u"(null)");
        return YxObjectList(YxObject());
    }
    std::string bytes;
    bool cutEnd = false;
    const YxString path = dataFilePath(name);
    const YxResult result = readEncryptedFile(path, bytes, &cutEnd);
    if (yx::failed(result)) {
        if (result != yx::kFileNotFound && result != yx::kInvalidState) {
            YX_IM_LOG(error, "Failed to load thread file '%ws' file with error '0x%x', deleting file.", userId.c_str(),
                      static_cast<unsigned>(result));
            deleteFile(path);
        }
        if (complete)
            *complete = true;
        return YxObjectList(YxObject());
    }
    ThreadContent content = parseThread(bytes, notBefore, sizeLimit);
    if (cutEnd || content.wholeBytes < bytes.size()) {
        // A cut append's torn end is cut off, so the file decrypts whole again.
        YX_IM_LOG(warning, "Thread file '%ws' ends in a torn message: keeping the whole ones", userId.c_str());
        replaceEncryptedFile(path, reinterpret_cast<const unsigned char*>(bytes.data()), content.wholeBytes);
    }
    if (complete)
        *complete = content.complete;
    return content.messages;
}

void YxClientInstantMessagingService::pruneMessageThreads(const YxDateTime* notBefore, const long* sizeLimit)
{
    YxObjectList changed;
    for (uint32_t i = roster_.getSize(); i-- > 0;) {
        YxClientRosterEntry entry(roster_.getAt(i));
        bool complete = true;
        const YxObjectList kept = readThreadFromFile(entry.getUserId(), notBefore, sizeLimit, &complete);
        if (complete)
            continue;
        writeMessagesToThreadFile(kept, entry.getUserId(), false);
        const int32_t count = static_cast<int32_t>(kept.getSize());
        bool entryChanged = false;
        if (count < entry.getUnreadMessageCount()) {
            entry.setUnreadMessageCount(count);
            entryChanged = true;
        }
        if (count == 0 && entry.hasLastMessage()) {
            entry.remove(kLastMessageKey);
            entryChanged = true;
            if (entry.getToSubscriptionStatus() == Yx_SUBSCRIPTION_NONE) {
                entry.setDeleteRequest(true);
                roster_.removeAt(i);
            }
        }
        if (entryChanged)
            changed.add(entry.cloneForIPC());
    }
    if (!changed.isEmpty()) {
        sendRosterUpdateNotification(changed);
        scheduleSaveRoster();
    }
}

void YxClientInstantMessagingService::restartPruneTask(uint32_t delayMillis)
{
    cancelPendingTask(kTaskPruneThreads);
    addLocalAsyncTask(kTaskPruneThreads, YxObject(), delayMillis, false);
}

void YxClientInstantMessagingService::processPruneTask(YxClientTask* task)
{
    const YxDateTime cutoff(YxDateTime::now(false).getMillisValue() - int64_t{kPruneAgeDays} * 24 * 3600 * 1000);
    const long limit = kThreadSizeLimit;
    pruneMessageThreads(&cutoff, &limit);
    taskFinished(task, true);
    restartPruneTask(kPruneIntervalMillis);
}

void YxClientInstantMessagingService::clearThread(const YxString& userId)
{
    const YxString name = getMessageThreadFilename(userId);
    if (name.isNull())
        YX_IM_LOG(error, " clearThread - Failed to find thread file with user id '%ws'", u"(null)");
    else
        deleteFile(dataFilePath(name));
    YxClientRosterEntry entry = getRosterEntry(userId, false);
    if (entry.isNull())
        return;
    if (entry.getToSubscriptionStatus() == Yx_SUBSCRIPTION_NONE) {
        entry.setDeleteRequest(true);
        roster_.removeAt(static_cast<uint32_t>(rosterIndexOf(userId)));
    }
    entry.setUnreadMessageCount(0);
    entry.remove(kLastMessageKey);
    entry.setSaveThreadFlag(false);
    sendEntryNotification(entry);
    performSaveRoster();
    cancelPendingTask(kTaskSaveRoster);
    setSetting(kRosterSavePendingSetting, YxBoolean(false));
}

void YxClientInstantMessagingService::clearUnsavedThreads(bool clearPresence)
{
    YxObjectList changed;
    for (uint32_t i = roster_.getSize(); i-- > 0;) {
        YxClientRosterEntry entry(roster_.getAt(i));
        bool entryChanged = false;
        if (!entry.getSaveThreadFlag()) {
            const YxString name = getMessageThreadFilename(entry.getUserId());
            if (name.isNull())
                YX_IM_LOG(error, "clearUnsavedThreads - Failed to find thread file with user id '%ws'", u"(null)");
            else
                deleteFile(dataFilePath(name));
            entry.setUnreadMessageCount(0);
            entry.remove(kLastMessageKey);
            if (entry.getToSubscriptionStatus() == Yx_SUBSCRIPTION_NONE) {
                entry.setDeleteRequest(true);
                roster_.removeAt(i);
            }
            entryChanged = true;
        }
        if (clearPresence && entry.clearPresence())
            entryChanged = true;
        if (entryChanged)
            changed.add(entry.cloneForIPC());
    }
    if (!changed.isEmpty())
        sendRosterUpdateNotification(changed);
    scheduleSaveRoster();
}

void YxClientInstantMessagingService::removeAvatarFileAndPath(YxClientRosterEntry entry)
{
    if (entry.isNull() || !entry.hasAvatarFilePath())
        return;
    deleteFile(entry.getAvatarFilePath());
    entry.remove(kAvatarFilePathKey);
}
