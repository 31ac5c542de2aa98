// SendLogFiles: the engine's packed logs and a block of diagnostic lines mailed through one of
// the user's push mail accounts, by a message created in its Outbox. Only files of the
// engine's own log and data folders go out: a client names paths, and any other readable file
// would otherwise leave the phone with the logs.
#include <string>
#include <vector>

#include "confined_paths.h"
#include "mail_adapter_access.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/base/abstract_file.h"
#include "yx/base/blob.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/ipc/application_adapter.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_keys.h"
#include "yx/transport/transport_profile.h"

using namespace yx::ipc::mail;

namespace yx::ipc::log_sending {

constexpr uint16_t kMailContent = 256;
constexpr int32_t kOutboxFolder = 2;
constexpr const char16_t* kSeparator = u"\n\n----------------------------------------\n\n";
constexpr const char16_t* kNull = u"<null>";

// The device profile's lines: the label's format and the key it prints.
struct ProfileLine {
    const char16_t* format;
    int32_t key;
};
constexpr ProfileLine kProfileLines[] = {
    {u"Firmware Version: %ws\n", 7}, {u"Build Version: %ws\n", 3}, {u"Phone Number: %ws\n", 105},
    {u"Vendor: %ws\n", 102},         {u"Model: %ws\n", 103},       {u"Locale: %ws\n", 106},
    {u"IP Address: %ws\n", 107},     {u"Identity: %ws\n", 110},    {u"Hardware Id: %ws\n", 104},
};

YxString orNull(const YxObject& value) { return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(kNull); }

// A folder as a root to check paths against: without its trailing '/'.
std::u16string rootOf(const YxString& folder)
{
    std::u16string root(folder.isNull() ? u"" : std::u16string(folder.c_str(), folder.length()));
    while (!root.empty() && root.back() == u'/')
        root.pop_back();
    return root;
}

// The packages of a message that is not sent: nothing would ever mail or remove them.
void discardPackages(const YxObjectList& packages)
{
    for (uint32_t i = 0; !packages.isNull() && i < packages.getSize(); ++i) {
        const yx::FileReleaser file{YxAbstractFile::instantiate(YxString(packages.getAt(i)))};
        if (file.file && file.file->exists())
            file.file->deleteFile();
    }
}

// A packed log as the message carries it: its name, size and path, and no content yet.
YxSyncAttachment logPackage(YxAbstractFile& file, const YxString& path)
{
    YxSyncAttachment attachment(file.getFileName(), static_cast<uint32_t>(file.getSize()), YxString(YxObject()));
    attachment.put(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, path);
    YxPartialSyncDataInfo info = attachment.getDataInfo();
    info.put(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, path);
    attachment.setDataInfo(info);
    attachment.setContentURI(path);
    attachment.setData(YxBlob());
    return attachment;
}

}  // namespace yx::ipc::log_sending

using namespace yx::ipc::log_sending;

YxError YxDeviceIPCApplicationAdapter::chooseLogMailService(const YxObject& accountId, YxClientService** service)
{
    if (!accountId.isNull() && lowByte(accountId) != 0)
        return isServiceReady(service, accountId, kMailContent);
    YxClientContext* context = getClientContext();
    const unsigned short count = YxAccountGetCount(context);
    for (unsigned short index = 0; index < count; ++index) {
        YxClientAccountImpl* impl = YxAccountGetByIndex(context, index, true);
        YxClientService* mail = impl ? YxServiceGetActiveById(impl, kMailContent) : nullptr;
        if (mail && mail->isInitialized() && !impl->record().isServiceInProblemState(kMailContent)) {
            *service = mail;
            return YxError::ok();
        }
    }
    return plain(kErrorFailed, yx::kNotFound, u"no active mail service");
}

bool YxDeviceIPCApplicationAdapter::mayMailOut(const YxString& path)
{
    YxClientContext* context = getClientContext();
    std::vector<std::u16string> roots{rootOf(context->getDataFilePath(0, YxString(u"")))};
    const YxObjectList folders = context->getLogDirectories();
    for (uint32_t i = 0; !folders.isNull() && i < folders.getSize(); ++i)
        if (folders.getAt(i).getType() == YX_TYPE_STRING)
            roots.push_back(rootOf(YxString(folders.getAt(i))));
    std::vector<std::u16string_view> views(roots.begin(), roots.end());
    return yx::ipc::liesWithin(path, views.data(), views.size(), false);
}

YxString YxDeviceIPCApplicationAdapter::diagnosticBlock()
{
    YxClientContext* context = getClientContext();
    const YxTransportProfile profile = YxGetDeviceProfileInfo(context);
    YxString block(u"");
    for (const ProfileLine& line : kProfileLines)
        block.formatAppend(line.format, orNull(profile.isNull() ? YxObject() : profile.get(line.key)).c_str());
    block.formatAppend(u"Relay Hostname: %ws\n", orNull(context->getRelayHost()).c_str());
    block.formatAppend(u"Relay Port: %d\n", static_cast<int>(context->getRelayPort()));
    const unsigned short count = YxAccountGetCount(context);
    block.formatAppend(u"Number of Accounts: %d\n", static_cast<int>(count));
    for (unsigned short index = 0; index < count; ++index) {
        YxClientAccountImpl* impl = YxAccountGetByIndex(context, index, true);
        if (!impl)
            continue;
        const YxString name = impl->getAccountDisplayName();
        const YxString email = impl->record().getEmailValue();
        block.formatAppend(u"Account '%ws':\n", (name.isNull() ? YxString(kNull) : name).c_str());
        block.formatAppend(u"    Instance id: %d\n", static_cast<int>(impl->getAccountId()));
        block.formatAppend(u"    Email: %ws\n", (email.isNull() ? YxString(kNull) : email).c_str());
        block.formatAppend(u"    Status: %d\n", static_cast<int>(impl->getAccountStatus()));
        block.formatAppend(u"    Has problematic service: %ws",
                           impl->record().hasAnyServicesInProblemState(nullptr) ? u"true" : u"false");
        if (index + 1 < count)
            block.append(u'\n');
    }
    return block;
}

YxError YxDeviceIPCApplicationAdapter::handleSendLogFiles(const YxObjectList& args, YxObject&)
{
    YxClientContext* context = getClientContext();
    YxClientService* service = nullptr;
    if (YxError refused = chooseLogMailService(args.getAt(0), &service); refused.getCode() != 0)
        return refused;
    YxMail mail(args.getAt(1).clone());
    const YxError attached = checkAttachments(
        mail, [this](const YxString& path) { return mayMailOut(path); },
        [](YxObjectList& list, uint32_t index) {
            list.setAt(index, carriedAttachment(YxSyncAttachment(list.getAt(index))));
            return YxError::ok();
        });
    if (attached.getCode() != 0)
        return attached;
    if (mail.containsKey(Yx_KEY_MAIL_MEETING_DATA) && mail.get(Yx_KEY_MAIL_MEETING_DATA).isNull())
        mail.remove(Yx_KEY_MAIL_MEETING_DATA);

    YxResult packed = yx::kOk;
    const YxObjectList packages = context->getLogFilePaths(packed);
    if (yx::failed(packed)) {
        discardPackages(packages);
        return plain(kErrorFailed, packed, u"failed to pack the log files");
    }
    YxObjectList attachments(mail.get(Yx_KEY_SYNC_ATTACHMENT_LIST));
    if (attachments.isNull())
        attachments = YxObjectList();
    for (uint32_t i = 0; !packages.isNull() && i < packages.getSize(); ++i) {
        const YxString path(packages.getAt(i));
        const yx::FileReleaser file{YxAbstractFile::instantiate(path)};
        if (file.file && file.file->exists())
            attachments.add(logPackage(*file.file, path));
    }
    if (attachments.getSize() > 0)
        mail.put(Yx_KEY_SYNC_ATTACHMENT_LIST, attachments);

    YxString body = mail.getBody().isNull() ? YxString(u"") : YxString(mail.getBody().c_str());
    body.append(YxString(kSeparator));
    body.append(diagnosticBlock());
    mail.setBody(body);
    mail.setDeliveryTime(YxDateTime::now(false));
    restartStorageMonitor();

    Held<YxSyncFolderIdentifier> outbox(YxMailGetSpecialFolderIdentifier(service, kOutboxFolder));
    YxSyncItemIdentifier* created = nullptr;
    const YxResult sent = YxMailCreateMessage(service, outbox.get(), mail, &created);
    if (created)
        created->release();
    if (sent != yx::kOk) {
        discardPackages(packages);
        return plain(kErrorFailed, sent, u"failed to send message");
    }
    return YxError::ok();
}
