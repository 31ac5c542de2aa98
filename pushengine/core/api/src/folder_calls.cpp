#include "folder_calls.h"

#include <string>

#include "mail_api_access.h"

namespace yx::api::folders {

namespace {

std::u16string unitsOf(const YxString& text)
{
    return text.isNull() ? std::u16string() : std::u16string(text.c_str(), text.length());
}

// The child of the parent (null: the top level) with the name, retained; null when none.
YxSyncFolderIdentifier* childNamed(YxClientService* service, YxSyncFolderIdentifier* parent, const std::u16string& name)
{
    YxClientSyncService* sync = syncServiceOf(service);
    YxClientSyncDatabase* database = sync ? sync->getSyncDatabase() : nullptr;
    YxClientSyncDataStore* store = sync ? sync->getDataStore() : nullptr;
    if (!database || !store)
        return nullptr;
    YxSyncFolderIdentifier* top = parent ? nullptr : store->createFolderIdentifier();
    const YxSyncItemIdentifierList children = database->getFolderList(parent ? parent : top);
    if (top)
        top->release();
    for (int32_t i = 0; i < children.size(); ++i) {
        auto* child = static_cast<YxSyncFolderIdentifier*>(children.get(i));
        YxFolder data;
        if (child && yx::succeeded(database->getFolder(child, data, YxFolder())) &&
            unitsOf(data.getFolderName()) == name) {
            child->addRef();
            return child;
        }
    }
    return nullptr;
}

int32_t specialNumberOf(const std::u16string& name, const SpecialName* names, std::size_t count)
{
    if (name.empty())
        return 0;
    for (std::size_t i = 0; i < count; ++i)
        if (name == names[i].name)
            return names[i].number;
    return -1;
}

using yx::mail_api::handedOut;
using yx::mail_api::mailApiLog;
using yx::mail_api::warnedOnFailure;

}  // namespace

YxFolder named(const YxString& name)
{
    YxFolder folder;
    folder.setFolderName(name);
    return folder;
}

YxSyncItemIdentifierList listOf(YxClientService* service, YxSyncFolderIdentifier* parent)
{
    YxClientSyncDatabase* database = databaseOf(service);
    return database ? database->getFolderList(parent) : YxSyncItemIdentifierList();
}

YxFolder read(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return YxFolder(YxObject());
    YxFolder data;
    if (yx::failed(
            warnedOnFailure(database->getFolder(folder, data, YxFolder(YxObject())), "get folder failed. Err = %s")))
        return YxFolder();
    return data;
}

YxResult add(YxClientService* service, const YxString& name, YxSyncFolderIdentifier* parent,
             YxSyncFolderIdentifier** newFolder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    YxSyncFolderIdentifier* made = nullptr;
    const YxResult r = database->addFolder(parent, named(name), &made, nullptr);
    return handedOut(r, made, newFolder);
}

YxResult move(YxClientService* service, const YxFolder& data, YxSyncFolderIdentifier* folder,
              YxSyncFolderIdentifier* newParent, YxSyncFolderIdentifier** newFolder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    YxSyncFolderIdentifier* moved = nullptr;
    const YxResult r = database->updateFolder(folder, data, newParent, &moved, nullptr);
    return handedOut(r, moved, newFolder);
}

YxResult update(YxClientService* service, YxSyncFolderIdentifier* folder, const YxFolder& data)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warnedOnFailure(database->updateFolder(folder, data, nullptr, nullptr, nullptr),
                           "update folder failed. Err = %s");
}

YxResult remove(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    return warnedOnFailure(database->deleteFolder(folder), "delete folder failed. Err = %s");
}

YxSyncFolderIdentifier* special(YxClientService* service, int32_t number)
{
    YxClientSyncService* sync = syncServiceOf(service);
    YxClientSyncDataStore* store = sync ? sync->getDataStore() : nullptr;
    if (!store)
        return nullptr;
    YxSyncFolderIdentifier* folder = nullptr;
    const YxResult found = store->getSpecialFolderIdentifier(number, &folder);
    if (yx::failed(found)) {
        if (YxLogger* log = mailApiLog())
            log->warning("failed to get special folder for id %d. Err= %s", int{number},
                         getYxErrorString(found).c_str());
        return nullptr;
    }
    return folder;
}

YxResult byPath(YxClientService* service, const YxString& path, const SpecialName* names, std::size_t count,
                YxSyncFolderIdentifier** out)
{
    if (!syncServiceOf(service) || !out)
        return yx::kNotFound;
    const std::u16string whole = unitsOf(path);
    if (whole.empty())
        return yx::kNotFound;
    const std::size_t first = whole.find(u'/');
    std::size_t at = first == std::u16string::npos ? whole.size() : first + 1;
    const std::size_t end = whole.find(u'/', at);
    const std::u16string name = whole.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
    if (end == at)
        return yx::kInvalidParameter;  // two '/' in a row
    YxSyncFolderIdentifier* found = nullptr;
    if (const int32_t number = specialNumberOf(name, names, count); number >= 0)
        found = special(service, number);
    if (!found)
        found = childNamed(service, nullptr, name);
    if (!found)
        return yx::kNotFound;
    at = end == std::u16string::npos ? whole.size() : end + 1;
    // Each further component that a '/' ends names a sub-folder.
    for (std::size_t next = whole.find(u'/', at); next != std::u16string::npos; next = whole.find(u'/', at)) {
        if (next == at) {
            found->release();
            return yx::kInvalidParameter;
        }
        YxSyncFolderIdentifier* child = childNamed(service, found, whole.substr(at, next - at));
        found->release();
        if (!child)
            return yx::kNotFound;
        found = child;
        at = next + 1;
    }
    *out = found;
    return yx::kOk;
}

}  // namespace yx::api::folders
