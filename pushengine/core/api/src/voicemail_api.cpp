#include "yx/api/voicemail_api.h"

#include <iterator>

#include "yx/api/contacts_api.h"
#include "yx/base/mutex.h"
#include "yx/records/contact.h"

#include "folder_calls.h"
#include "mail_api_access.h"
#include "message_calls.h"

using namespace yx::mail_api;

namespace {

constexpr int32_t kTelephoneField = 4, kTypeParameter = 0;
// The caller look-up compares this many of the sender's last characters.
constexpr uint32_t kMatchedDigits = 4;

constexpr yx::api::folders::SpecialName kVoicemailSpecialNames[] = {{u"Inbox", 1}, {u"Trash", 3},  {u"Outbox", 2},
                                                                    {u"Sent", 5},  {u"Drafts", 4}, {u"Junk", 6}};

// The address id of a number by its type words; the first of these it holds decides.
int32_t callerIdOfType(const YxContactParameter& type)
{
    static const struct {
        const char16_t* word;
        int32_t id;
    } kTypes[] = {{u"FAX", Yx_VOICEMAIL_CALLER_FAX},
                  {u"PAGER", Yx_VOICEMAIL_CALLER_PAGER},
                  {u"HOME", Yx_VOICEMAIL_CALLER_HOME},
                  {u"WORK", Yx_VOICEMAIL_CALLER_WORK},
                  {u"CELL", Yx_VOICEMAIL_CALLER_CELL}};
    for (const auto& entry : kTypes)
        if (type.hasValue(YxString(entry.word)))
            return entry.id;
    return Yx_VOICEMAIL_CALLER_OTHER;
}

// Whether the number ends with the address's last four characters. An address shorter than
// that must match the number's end whole.
bool endsLike(const YxString& number, const YxString& address)
{
    if (number.isNull() || address.isNull() || address.length() == 0)
        return false;
    const uint32_t tail = address.length() < kMatchedDigits ? address.length() : kMatchedDigits;
    if (number.length() < tail)
        return false;
    const char16_t* a = address.c_str() + address.length() - tail;
    const char16_t* n = number.c_str() + number.length() - tail;
    for (uint32_t i = 0; i < tail; ++i)
        if (a[i] != n[i])
            return false;
    return true;
}

// The sender named from the phone's address book: the first contact whose numbers match gives
// its name, and the last of its numbers that ends like the sender's address its type.
void nameTheCaller(YxClientService* service, YxMailAddress sender)
{
    sender.setAddressId(Yx_VOICEMAIL_CALLER_OTHER);
    YxClientContext* context = serviceContextOf(service);
    YxClientService* book = context ? YxContactsGetLocalAddressBookService(context) : nullptr;
    if (!book)
        return;
    const YxString address = sender.getAddress();
    const YxSyncItemIdentifierList matches = YxContactsGetByPhoneNumber(book, address);
    if (matches.size() == 0)
        return;
    const YxContact contact =
        YxContactsGetContact(book, static_cast<YxSyncItemIdentifier*>(matches.get(0)), YxContact(YxObject()));
    // The phone's book keeps a contact's name in its parts, not as a formatted name: the name the
    // book shows is the formatted one when there is one, else the parts joined.
    const YxString name = contact.isNull() ? YxString(YxObject()) : YxContactsGetContactDisplayName(contact);
    if (name.isNull() || name.length() == 0)
        return;
    sender.setDisplayName(name);
    const YxContactValueList numbers = contact.getValueList(kTelephoneField);
    for (uint32_t i = 0; i < numbers.getSize(); ++i) {
        const YxObject number = numbers.getValueAt(i);
        if (number.getType() == YX_TYPE_STRING && endsLike(YxString(number), address))
            sender.setAddressId(callerIdOfType(numbers.getParameterMapAt(i).getParameter(kTypeParameter)));
    }
}

}  // namespace

// ---- the service ----

YxResult YxVoicemailGetUpdates(YxClientService* service) { return yx::api::getUpdatesOf(service); }

YxResult YxVoicemailPurgeDeletedItems(YxClientService* service)
{
    if (!service)
        return yx::kInvalidParameter;
    YxClientContext* context = serviceContextOf(service);
    const YxLock lock(context ? context->getGlobalLock() : nullptr);
    return service->startLocalBlockingTask(Yx_TASK_MAIL_PURGE_DELETED_ITEMS, YxObject()) ==
                   YxClientTaskProcessor::kNoTask
               ? yx::kFailed
               : yx::kOk;
}

// ---- messages ----

YxSyncItemIdentifierList YxVoicemailGetMessageList(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                   unsigned long sortKey, bool ascending, const YxCondition* condition,
                                                   unsigned long start, long count)
{
    traceCall("YxVoicemailGetMessageList; folderId=0x%08x", hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return YxSyncItemIdentifierList();
    return database->getItemList(folder, static_cast<uint32_t>(sortKey), nullptr, ascending, condition,
                                 pageStart(start), pageCount(count));
}

long YxVoicemailGetMessageCount(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    traceCall("YxVoicemailGetMessageCount; folderId=0x%08x", hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    return database ? database->getItemList(folder).size() : 0;
}

long YxVoicemailGetUnreadCount(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    traceCall("YxVoicemailGetUnreadCount; folderId=0x%08x", hashOf(folder));
    const YxCondition unseen[] = {{YxKeyPath(static_cast<uint32_t>(Yx_KEY_VOICEMAIL_SEEN)),
                                   YxComparisonOperator(Yx_COMPARE_EQUAL), YxBoolean(false), Yx_LOGICAL_NONE}};
    return YxVoicemailGetMessageList(service, folder, static_cast<uint32_t>(Yx_KEY_VOICEMAIL_DATE_RECEIVED), false,
                                     unseen, 0, -1)
        .size();
}

YxVoicemail YxVoicemailGetMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                  const YxObject& templateData)
{
    traceCall("YxVoicemailGetMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    const YxVoicemail voicemail(yx::api::messages::read(service, item, folder, templateData));
    if (!voicemail.isNull() && voicemail.hasFrom() && !voicemail.getFrom().isNull())
        nameTheCaller(service, voicemail.getFrom());
    return voicemail;
}

YxResult YxVoicemailUpdateMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                  const YxVoicemail& voicemail)
{
    traceCall("YxVoicemailUpdateMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    return yx::api::messages::update(service, item, folder, voicemail);
}

YxResult YxVoicemailSetMessageUnread(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, bool unread)
{
    YxVoicemail change;
    change.setSeen(!unread);
    return YxVoicemailUpdateMessage(service, item, folder, change);
}

YxResult YxVoicemailCreateMessage(YxClientService* service, YxSyncFolderIdentifier* folder,
                                  const YxVoicemail& voicemail, YxSyncItemIdentifier** newItem)
{
    traceCall("YxVoicemailCreateMessage; folderId=0x%08x", hashOf(folder));
    return yx::api::messages::create(service, folder, voicemail, newItem);
}

YxResult YxVoicemailMoveMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* source,
                                YxSyncFolderIdentifier* destination, YxSyncItemIdentifier** newItem)
{
    traceCall("YxVoicemailMoveMessage; msgId=0x%08x, srcFolderId=0x%08x, destFolderId=0x%08x", itemHashOf(item),
              hashOf(source), hashOf(destination));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    YxSyncItemIdentifier* moved = nullptr;
    const YxResult r = warnedOnFailure(database->updateItem(source, item, YxVoicemail(), destination, &moved, nullptr),
                                       "update message failed. Err = %s");
    return handedOut(r, moved, newItem);
}

YxResult YxVoicemailPruneMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder)
{
    traceCall("YxVoicemailPruneMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    return yx::api::messages::prune(service, item, folder);
}

YxResult YxVoicemailDeleteMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder)
{
    traceCall("YxVoicemailDeleteMessage; msgId=0x%08x, folderId=0x%08x", itemHashOf(item), hashOf(folder));
    return yx::api::messages::remove(service, item, folder);
}

// ---- text and audio ----

YxResult YxVoicemailReadMore(YxClientService* service, YxSyncItemIdentifier* item, const wchar_t* contentType)
{
    traceCall("YxVoicemailReadMore; msgId=0x%08x", itemHashOf(item));
    return yx::api::messages::readMore(service, item, contentType);
}

YxResult YxVoicemailGetAttachment(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                  int32_t index, const YxObject& requestData)
{
    traceCall("YxVoicemailGetAttachment; msgId=0x%08x, folderId=0x%08x, attachmentIndex=%d", itemHashOf(item),
              hashOf(folder), index);
    return yx::api::messages::downloadAttachmentAt(service, item, folder, index, requestData);
}

YxResult YxVoicemailCancelDownloads(YxClientService* service, YxSyncItemIdentifier* item)
{
    traceCall("YxVoicemailCancelDownload; msgId=0x%08x", itemHashOf(item));
    return yx::api::messages::cancelDownloads(service, item);
}

// ---- folders ----

YxSyncItemIdentifierList YxVoicemailGetFolderList(YxClientService* service, YxSyncFolderIdentifier* parent)
{
    traceCall("YxVoicemailGetFolderList; parent folder Id=0x%08x", hashOf(parent));
    return yx::api::folders::listOf(service, parent);
}

YxFolder YxVoicemailGetFolder(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    traceCall("YxVoicemailGetFolder; folderId=0x%08x", hashOf(folder));
    return yx::api::folders::read(service, folder);
}

YxResult YxVoicemailAddFolder(YxClientService* service, const YxString& name, YxSyncFolderIdentifier* parent,
                              YxSyncFolderIdentifier** newFolder)
{
    traceCall("YxVoicemailAddFolder");
    return yx::api::folders::add(service, name, parent, newFolder);
}

YxResult YxVoicemailMoveFolder(YxClientService* service, const YxFolder& data, YxSyncFolderIdentifier* folder,
                               YxSyncFolderIdentifier* newParent, YxSyncFolderIdentifier** newFolder)
{
    traceCall("YxVoicemailMoveFolder");
    return yx::api::folders::move(service, data, folder, newParent, newFolder);
}

YxResult YxVoicemailUpdateFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxFolder& data)
{
    traceCall("YxVoicemailUpdateFolder; folderId=0x%08x", hashOf(folder));
    return yx::api::folders::update(service, folder, data);
}

YxResult YxVoicemailRenameFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxString& name)
{
    return YxVoicemailUpdateFolder(service, folder, yx::api::folders::named(name));
}

YxResult YxVoicemailDeleteFolder(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    traceCall("YxVoicemailDeleteFolder; folderId=0x%08x", hashOf(folder));
    return yx::api::folders::remove(service, folder);
}

YxSyncFolderIdentifier* YxVoicemailGetSpecialFolderIdentifier(YxClientService* service, int32_t number)
{
    return yx::api::folders::special(service, number);
}

YxResult YxVoicemailGetFolderIdByPath(YxClientService* service, const YxString& path, YxSyncFolderIdentifier** out)
{
    traceCall("YxVoicemailGetFolderIdByPath; folder=%ws", path.isNull() ? u"" : path.c_str());
    return yx::api::folders::byPath(service, path, kVoicemailSpecialNames, std::size(kVoicemailSpecialNames), out);
}
