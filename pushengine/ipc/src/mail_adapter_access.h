// What the Mail adapter's command groups share: the logger, the errors every group answers,
// the identifiers a handler holds, the defaults of the lists and the bound of one answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "adapter_values.h"
#include "yx/api/mail_api.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/mail_adapter.h"
#include "yx/ipc/packet_bound.h"
#include "yx/records/mail.h"
#include "yx/records/mail_keys.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_item_identifier.h"

namespace yx::ipc::mail {

inline YxLogger* mailLog() { return YxLogger::getLogger("IPC.Mail"); }

inline constexpr int32_t kErrorNoMailService = 302;
// The store refused a change the request asked for.
inline constexpr int32_t kErrorStoreChange = 3100;
using yx::ipc::folderMissing;
using yx::ipc::kBusy;
using yx::ipc::kErrorBadRequest;
using yx::ipc::kErrorFailed;
using yx::ipc::kMaxPacketValues;
using yx::ipc::lowByte;
using yx::ipc::pendingTaskOf;
using yx::ipc::plain;
inline constexpr int32_t kKeySyncId = 0x100C01;
inline constexpr int32_t kKeyParentFolderId = 0x100C19;
inline constexpr int32_t kKeyEntryAccountId = 0x10281B;
inline constexpr uint32_t kDefaultSortKey = static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME);
// The account's special folders by number.
inline constexpr int32_t kInbox = 1;
inline constexpr int32_t kOutbox = 2;
inline constexpr int32_t kTrash = 3;
inline constexpr int32_t kDrafts = 4;
inline constexpr int32_t kSent = 5;

using yx::ipc::Held;
using yx::ipc::Releasing;
using yx::ipc::syncOf;

// The text with the result's name appended.
inline YxError formatted(int32_t code, YxResult result, const char16_t* text)
{
    return YxError::create(code, result, text);
}
inline YxError messageMissing()
{
    return plain(kErrorBadRequest, yx::kNotFound, u"the specified message does not exist");
}

// Whether the folder is the account's special folder of that number.
inline bool isSpecial(YxClientService* service, YxSyncFolderIdentifier* folder, int32_t number)
{
    Held<YxSyncFolderIdentifier> special(YxMailGetSpecialFolderIdentifier(service, number));
    return special && folder && special->equals(folder);
}

// Whether the path names a file in the folders shared with every application, by its own
// text: no empty, "." or ".." component can climb out, and the platform follows no link out
// of its root.
bool liesInSharedFolder(const YxString& path);

// The attachments of a message a client hands over, each checked in turn, the first refusal
// ending it: the list a list and each element a map; an element naming a local file keeps it
// only where `readable` says the command may read it, and when it exists (its size and name
// filled in); any other element goes through `other`, which may replace it in the list.
YxError checkAttachments(YxMail& mail, const std::function<bool(const YxString&)>& readable,
                         const std::function<YxError(YxObjectList& list, uint32_t index)>& other);
// An attachment of a message sent before, as a new one carries it: its name, size 0, no
// content type and, where the old one had a data info, the size the old one gave.
YxSyncAttachment carriedAttachment(const YxSyncAttachment& given);

inline YxClientSyncDatabase* databaseOf(YxClientService* service)
{
    YxClientSyncService* sync = syncOf(service);
    return sync ? sync->getSyncDatabase() : nullptr;
}

inline uint32_t sortKeyOr(const YxObject& key)
{
    return key.getType() == YX_TYPE_INTEGER ? static_cast<uint32_t>(YxInteger(key).getValue()) : kDefaultSortKey;
}
inline bool isTrue(const YxObject& flag) { return flag.getType() == YX_TYPE_BOOLEAN && YxBoolean(flag).getValue(); }

using yx::ipc::fitsOnePacket;
using yx::ipc::kResponseItself;
inline YxError tooLargeForOnePacket() { return yx::ipc::tooLargeForOnePacket(u"messages"); }

// The body's first characters: as many as the client asked for (all of it when it asked for
// none or a negative count), never more than one answer carries. A body cut at that bound
// gives its full size in the body information, as a body the server sent in part does.
void cutBody(YxMail& mail, const YxObject& maxLength);

// What an answer takes of one packet as it is built, values and bytes: the part that passes
// the bound stops the building before anything more is loaded.
class AnswerBudget {
public:
    // Counts the part in; false once the answer no longer fits one packet.
    bool take(const YxObject& part)
    {
        const yx::ipc::PacketMeasure measure = yx::ipc::measureOf(part);
        used_.values += measure.values;
        used_.bytes += measure.bytes;
        return yx::ipc::withinOnePacket(used_);
    }

private:
    yx::ipc::PacketMeasure used_ = kResponseItself;
};

}  // namespace yx::ipc::mail
