// The mail API's bodies and attachments: each asks the account's mail service, which moves them
// through the transfer service; the store names the cached files itself (from the message's
// and the attachment's numbers, never from the name the server gave).
#include "yx/api/mail_api.h"

#include "yx/api/wide_text.h"
#include "yx/sync/sync_attachment.h"

#include "mail_api_access.h"
#include "message_calls.h"

using namespace yx::mail_api;

namespace {

// A null content type is the empty one.
YxString contentTypeOf(const wchar_t* type) { return type ? yx::api::fromWide(type) : YxString(u""); }

}  // namespace

YxResult YxMailReadMore(YxClientService* service, YxSyncItemIdentifier* item, const wchar_t* contentType)
{
    traceCall("YxMailReadMore; msgId=0x%08x", itemHashOf(item));
    return yx::api::messages::readMore(service, item, contentType);
}

YxResult YxMailCancelReadMore(YxClientService* service, YxSyncItemIdentifier* item, const wchar_t* contentType)
{
    traceCall("YxMailCancelReadMore; msgId=0x%08x", itemHashOf(item));
    YxClientMailService* mail = mailServiceOf(service);
    if (!databaseOf(service) || !mail)
        return yx::kNotFound;
    return mail->cancelBodyDownload(item, contentTypeOf(contentType));
}

YxResult YxMailGetAttachment(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                             int32_t index, const YxObject& requestData)
{
    traceCall("YxMailGetAttachment; msgId=0x%08x, folderId=0x%08x, attachmentIndex=%d", itemHashOf(item),
              hashOf(folder), index);
    return yx::api::messages::downloadAttachmentAt(service, item, folder, index, requestData);
}

YxResult YxMailCancelDownloads(YxClientService* service, YxSyncItemIdentifier* item)
{
    traceCall("YxMailCancelDownload; msgId=0x%08x", itemHashOf(item));
    return yx::api::messages::cancelDownloads(service, item);
}
