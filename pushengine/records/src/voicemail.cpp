#include "yx/records/voicemail.h"

#include <iterator>

#include "record_merging.h"
#include "yx/base/logger.h"
#include "yx/sync/folder.h"
#include "yx/sync/record_check.h"

namespace {

constexpr const char* kVoicemailLogger = "appcommon.vmail";

bool isVoicemailRecipientList(int32_t key) { return key == Yx_KEY_VOICEMAIL_TO; }

constexpr yx::records::ChangeRules kVoicemailChangeRules{
    {Yx_KEY_VOICEMAIL_BODY, Yx_KEY_VOICEMAIL_BODY_INFO, kVoicemailLogger, "voicemail", YxVoicemail::kMaxBodyChars},
    isVoicemailRecipientList};

// The keys a complete update removes when it lacks them, in the order they are removed.
constexpr int32_t kKeysOfACompleteVoicemail[] = {
    Yx_KEY_VOICEMAIL_FROM,      Yx_KEY_VOICEMAIL_TO,       Yx_KEY_VOICEMAIL_DATE_RECEIVED, Yx_KEY_VOICEMAIL_BODY,
    Yx_KEY_VOICEMAIL_BODY_INFO, Yx_KEY_VOICEMAIL_ANSWERED, Yx_KEY_VOICEMAIL_FLAGGED,       Yx_KEY_VOICEMAIL_DRAFT,
    Yx_KEY_VOICEMAIL_DELETED,   Yx_KEY_VOICEMAIL_SEEN,
};

}  // namespace

const char16_t* YxVoicemail::getNameForKey(int32_t key) const
{
    switch (key) {
        case Yx_KEY_VOICEMAIL_FROM: return u"from";
        case Yx_KEY_VOICEMAIL_TO: return u"to";
        case Yx_KEY_VOICEMAIL_DATE_RECEIVED: return u"date_received";
        case Yx_KEY_VOICEMAIL_BODY: return u"body";
        case Yx_KEY_VOICEMAIL_ANSWERED: return u"answered";
        case Yx_KEY_VOICEMAIL_FLAGGED: return u"flagged";
        case Yx_KEY_VOICEMAIL_DRAFT: return u"draft";
        case Yx_KEY_VOICEMAIL_DELETED: return u"deleted";
        case Yx_KEY_VOICEMAIL_SEEN: return u"seen";
        case Yx_KEY_VOICEMAIL_BODY_INFO: return u"body_info";
        default: return nullptr;
    }
}

YxResult YxVoicemail::addRecipient(const YxMailAddress& address, int16_t index)
{
    YxObjectList list = getList(Yx_KEY_VOICEMAIL_TO);
    if (list.isNull())
        list = YxObjectList(4);
    if (list.isNull())
        return yx::kOutOfMemory;
    const YxResult added = index == -1 ? list.add(address) : list.insertAt(static_cast<uint16_t>(index), address);
    if (yx::failed(added))
        return added;
    return yx::sync::putValue(*this, Yx_KEY_VOICEMAIL_TO, list);
}

YxResult YxVoicemail::updateRecipient(const YxMailAddress& address)
{
    if (address.isNull())
        return yx::kOk;
    if (yx::records::updateAddressById(getList(Yx_KEY_VOICEMAIL_TO), address))
        return yx::kOk;
    return addRecipient(address, -1);
}

YxMailAddress YxVoicemail::getRecipient(uint32_t index) const
{
    const YxObjectList list = getList(Yx_KEY_VOICEMAIL_TO);
    return list.isNull() ? YxMailAddress(YxObject()) : YxMailAddress(list.getAt(index));
}

YxResult YxVoicemail::setAttachmentDownloaded(const YxString& filename, uint32_t fullSize, bool)
{
    YxSyncAttachment attachment = getAttachment(filename, fullSize);
    if (attachment.isNull() || attachment.getCount() == 0)
        return yx::kNotFound;
    if (YxLogger* log = YxLogger::getLogger(kVoicemailLogger))
        log->debug("YxClientVoicemailDataStore::setAttachmentData [%ws]", attachment.toString().c_str());
    attachment.setIsDownloaded(true);
    return updateAttachment(attachment);
}

YxResult YxVoicemail::applyUpdates(const YxSyncItemData& data)
{
    const YxVoicemail update(data);
    if (update.isNull())
        return yx::kOk;
    yx::records::applyEntries(*this, update, kVoicemailChangeRules,
                              [this](int32_t, const YxMailAddress& address) { updateRecipient(address); });
    if (update.isCompleteObject())
        yx::records::removeKeysAbsentFrom(*this, update, kKeysOfACompleteVoicemail,
                                          std::size(kKeysOfACompleteVoicemail));
    return yx::kOk;
}

bool YxVoicemail::isValidObject() const
{
    if (!YxSyncItemData::isValidObject())
        return false;
    const YxObject info = get(Yx_KEY_SYNC_ATTACHMENT_DATA_INFO);
    if (!info.isNull() && info.getType() != YX_TYPE_INT_ARRAY_MAP)
        return yx::sync::reportFault(kVoicemailLogger, yx::sync::kWrongType, "get(Yx_KEY_SYNC_ATTACHMENT_DATA_INFO)");
    return true;
}

bool isVoicemailRecord(const YxIntArrayMap& record)
{
    for (int32_t i = 0; i < record.getCount(); ++i) {
        const int32_t key = record.getKeyAt(i);
        if (key >= Yx_KEY_VOICEMAIL_FROM && key <= Yx_KEY_VOICEMAIL_ORIG_MSG_ACTION)
            return true;
    }
    return false;
}

YxSyncItem YxVoicemailMerger::doMerge(const YxSyncItem& older, const YxSyncItem& newer)
{
    return yx::records::mergeLoggedChanges<YxVoicemail>(older, newer, kVoicemailLogger);
}

YxString YxSyncServiceVoicemailInfo::toShortString(const YxSyncItemData& data, uint16_t dataType) const
{
    if (dataType == YxFolder::kDataType)
        return YxFolder(data).toShortString();
    return data.toShortString();
}

bool YxSyncServiceVoicemailInfo::isObjectValid(const YxSyncItemData& data, uint16_t dataType) const
{
    if (dataType == YxFolder::kDataType)
        return YxFolder(data).isValidObject();
    return YxVoicemail(data).isValidObject();
}
