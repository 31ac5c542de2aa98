// The Mail adapter's folders: lists, records, creation, renames, moves and deletes, and each
// folder's sync flag, state, type and message count.
#include "mail_adapter_access.h"
#include "yx/api/mail_api.h"
#include "yx/sync/sync_keys.h"

using namespace yx::ipc::mail;

namespace {

struct SpecialFolder {
    int32_t number;
    const char16_t* name;
};
// The order in which a predefined folder is matched against the account's special folders.
constexpr SpecialFolder kMatchOrder[] = {{1, u"Inbox"}, {2, u"Outbox"}, {4, u"Drafts"}, {5, u"Sent"},
                                         {3, u"Trash"}, {6, u"Junk"},   {7, u"Saved"}};
// The special folders a top-level list starts with (no Junk).
constexpr int32_t kListedSpecials[] = {1, 2, 4, 3, 5, 7};
constexpr long kModeUnitary = 1;

bool isSpecialAmong(YxClientService* service, YxSyncFolderIdentifier* folder, std::initializer_list<int32_t> numbers)
{
    for (int32_t number : numbers)
        if (isSpecial(service, folder, number))
            return true;
    return false;
}

YxError folderStoreError(YxResult result, const char16_t* text)
{
    if (result == yx::kNotFound)
        return folderMissing();
    return plain(kErrorBadRequest, result, text);
}

// A folder property written by `write`: of the predefined folders only those `allowed`.
template <typename Write>
YxError writeFolderProperty(YxClientService* service, YxSyncFolderIdentifier* folder,
                            std::initializer_list<int32_t> allowed, Write write)
{
    if (folder->isFolderPredefined() && !isSpecialAmong(service, folder, allowed))
        return plain(kErrorBadRequest, yx::kInvalidParameter,
                     u"invalid parameter. predefined folder should be sent or trash.");
    const YxResult written = write();
    return yx::failed(written) ? folderStoreError(written, u"failed to set folder sync flag") : YxError::ok();
}

YxFolder withIdText(YxFolder record, const YxObject& idText)
{
    record.put(kKeySyncId, idText);
    return record;
}

}  // namespace

YxFolder YxDeviceIPCMailAdapter::getFolderObject(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    if (!folder)
        return YxFolder(YxObject());
    if (folder->isFolderPredefined()) {
        for (const SpecialFolder& special : kMatchOrder)
            if (isSpecial(service, folder, special.number)) {
                YxFolder named;
                named.setFolderName(YxString(special.name));
                return named;
            }
        return YxFolder(YxObject());
    }
    YxFolder stored = YxMailGetFolder(service, folder);
    return stored.getCount() == 0 ? YxFolder(YxObject()) : stored;
}

YxError YxDeviceIPCMailAdapter::handleGetFolderList(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    YxObjectList texts;
    Held<YxSyncFolderIdentifier> parent;
    if (!args[1].isNull()) {
        parent.reset(toFolder(service, args[1]));
        if (!parent)
            return folderMissing();
    } else {
        for (int32_t number : kListedSpecials) {
            Held<YxSyncFolderIdentifier> special(YxMailGetSpecialFolderIdentifier(service, number));
            if (special)
                texts.add(syncIdToString(special.get()));
        }
    }
    texts.appendList(syncIdListToStringList(YxMailGetFolderList(service, parent.get())));
    result = texts;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetFolder(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    Held<YxSyncFolderIdentifier> folder(toFolder(service, args[1]));
    const YxFolder record = getFolderObject(service, folder.get());
    if (record.isNull())
        return folderMissing();
    result = withIdText(record, args[1]);
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetFolderSummaries(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    const YxObjectList ids(args[1]);
    YxObjectList records;
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        Held<YxSyncFolderIdentifier> folder(toFolder(service, ids.getAt(i)));
        if (!folder)
            return folderMissing();
        YxFolder record = getFolderObject(service, folder.get());
        if (record.isNull())
            continue;
        if (!args[2].isNull())
            record = YxFolder(record.applyKeyMask(YxIntArrayMap(args[2])));
        records.add(withIdText(record, ids.getAt(i)));
    }
    result = records;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleCreateFolder(const Args& args, YxObject& result)
{
    Target target;
    if (YxError ready = targetOf(args, 1, target); ready.getCode() != 0)
        return ready;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* parent = target.folder;
    YxSyncFolderIdentifier* made = nullptr;
    const YxResult added = YxMailAddFolder(service, YxString(args[2]), parent, &made);
    Held<YxSyncFolderIdentifier> created(made);
    if (yx::failed(added))
        return YxError::create(kErrorFailed, added, u"failed to create folder");
    if (created)
        result = syncIdToString(created.get());
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleDeleteFolder(const Args& args, YxObject&)
{
    Target target;
    if (YxError ready = targetOf(args, 1, target); ready.getCode() != 0)
        return ready;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    const YxResult deleted = YxMailDeleteFolder(service, folder);
    return yx::failed(deleted) ? plain(kErrorBadRequest, deleted, u"failed to delete folder") : YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleRenameFolder(const Args& args, YxObject&)
{
    Target target;
    if (YxError ready = targetOf(args, 1, target); ready.getCode() != 0)
        return ready;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    YxFolder renamed;
    renamed.setFolderName(YxString(args[2]));
    const YxResult updated = YxMailUpdateFolder(service, folder, renamed);
    return yx::failed(updated) ? plain(kErrorBadRequest, updated, u"failed to update folder") : YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleMoveFolder(const Args& args, YxObject& result)
{
    YxClientService* service = nullptr;
    if (YxError ready = isServiceReady(&service, args[0], kContentId); ready.getCode() != 0)
        return ready;
    Held<YxSyncFolderIdentifier> folder(toFolder(service, args[1]));
    Held<YxSyncFolderIdentifier> parent(toFolder(service, args[2]));
    if (!folder || !parent)
        return folderMissing();
    if (folder->isFolderPredefined())
        return plain(kErrorBadRequest, yx::kInvalidParameter, u"cannot move a root folder");
    const YxFolder record = getFolderObject(service, folder.get());
    if (record.isNull() || getFolderObject(service, parent.get()).isNull())
        return folderMissing();
    YxSyncFolderIdentifier* made = nullptr;
    const YxResult moved = YxMailMoveFolder(service, record, folder.get(), parent.get(), &made);
    Held<YxSyncFolderIdentifier> after(made);
    if (yx::failed(moved))
        return plain(kErrorFailed, yx::kInvalidParameter, u"failed to move folder");
    result = after ? YxObject(syncIdToString(after.get())) : args[1];
    return YxError::ok();
}

// ---- folder properties ----

YxError YxDeviceIPCMailAdapter::folderPropertyTarget(const Args& args, Target& target)
{
    YxError found = targetOf(args, 1, target);
    if (found.getCode() != 0)
        return found;
    const long mode = YxMailGetFolderSyncMode(target.service);
    if (mode != 1 && mode != 2)
        return YxError::create(
            kErrorBadRequest, yx::kUnsupported,
            u"current folder sync mode(%d) does not support this feature, please set the mode to (%d) first.",
            static_cast<int>(mode), static_cast<int>(kModeUnitary));
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleGetFolderSyncFlag(const Args& args, YxObject& result)
{
    Target target;
    if (YxError checked = folderPropertyTarget(args, target); checked.getCode() != 0)
        return checked;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    bool flag = false;
    const YxResult read = YxMailGetFolderSyncFlag(service, folder, flag);
    if (yx::failed(read))
        return folderStoreError(read, u"failed to get folder sync flag");
    result = YxBoolean(flag);
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleSetFolderSyncFlag(const Args& args, YxObject&)
{
    Target target;
    if (YxError checked = folderPropertyTarget(args, target); checked.getCode() != 0)
        return checked;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    // The text names two folders; the Inbox may be flagged as well.
    return writeFolderProperty(service, folder, {kTrash, kSent, kInbox},
                               [&] { return YxMailSetFolderSyncFlag(service, folder, YxBoolean(args[2]).getValue()); });
}

YxError YxDeviceIPCMailAdapter::handleGetFolderSyncState(const Args& args, YxObject& result)
{
    Target target;
    if (YxError checked = folderPropertyTarget(args, target); checked.getCode() != 0)
        return checked;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    YxInteger state;
    const YxResult read = YxMailGetFolderSyncState(service, folder, state);
    if (yx::failed(read))
        return folderStoreError(read, u"failed to get folder sync flag");
    result = state;
    return YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleSetFolderSyncState(const Args& args, YxObject&)
{
    Target target;
    if (YxError checked = folderPropertyTarget(args, target); checked.getCode() != 0)
        return checked;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    // Kept as the client sent it: the value is not read.
    return writeFolderProperty(service, folder, {kTrash, kSent},
                               [&] { return YxMailSetFolderSyncState(service, folder, YxInteger(args[2])); });
}

YxError YxDeviceIPCMailAdapter::handleSetFolderSyncType(const Args& args, YxObject&)
{
    Target target;
    if (YxError checked = folderPropertyTarget(args, target); checked.getCode() != 0)
        return checked;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    const auto wanted = static_cast<YxFolderSyncType>(YxInteger(args[2]).getValue() & 0xFF);
    YxFolderSyncType current = static_cast<YxFolderSyncType>(0);
    const YxResult read = YxMailGetFolderSyncType(service, folder, current);
    if (read != yx::kNotFound && current == wanted)
        return YxError::ok();
    const YxResult written = YxMailSetFolderSyncType(service, folder, wanted);
    return yx::failed(written) ? folderStoreError(written, u"failed to set folder sync flag") : YxError::ok();
}

YxError YxDeviceIPCMailAdapter::handleSetFolderNumMessages(const Args& args, YxObject&)
{
    Target target;
    if (YxError checked = folderPropertyTarget(args, target); checked.getCode() != 0)
        return checked;
    YxClientService* service = target.service;
    YxSyncFolderIdentifier* folder = target.folder;
    YxFolderSyncType type = static_cast<YxFolderSyncType>(0);
    if (yx::failed(YxMailGetFolderSyncType(service, folder, type)) || type != 1)
        return YxError::create(
            kErrorBadRequest, yx::kUnsupported,
            u"current folder sync type does not support this feature, please set the syncType to (%d) first.",
            static_cast<int>(kModeUnitary));
    const YxResult written = YxMailSetFolderNumMessages(service, folder, YxInteger(args[2]).getValue());
    return yx::failed(written) ? folderStoreError(written, u"failed to set folder sync flag") : YxError::ok();
}
