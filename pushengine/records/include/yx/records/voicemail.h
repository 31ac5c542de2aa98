// One voicemail message as the voicemail sync service holds it: sender, recipients, the time it
// was received, its text (joined from pieces as they arrive) and its attachments, the audio.
// The keys are the voicemail format of the relay wire, the IPC and the mail-class store.
#pragma once

#include <cstdint>

#include "yx/records/mail.h"
#include "yx/sync/log_change_merger.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_service_content_info.h"

inline constexpr int32_t Yx_KEY_VOICEMAIL_FROM = 0x106400;
inline constexpr int32_t Yx_KEY_VOICEMAIL_TO = 0x106401;
inline constexpr int32_t Yx_KEY_VOICEMAIL_DATE_RECEIVED = 0x106402;
inline constexpr int32_t Yx_KEY_VOICEMAIL_BODY = 0x106403;
inline constexpr int32_t Yx_KEY_VOICEMAIL_ANSWERED = 0x106404;
inline constexpr int32_t Yx_KEY_VOICEMAIL_FLAGGED = 0x106405;
inline constexpr int32_t Yx_KEY_VOICEMAIL_DRAFT = 0x106406;
inline constexpr int32_t Yx_KEY_VOICEMAIL_DELETED = 0x106407;
inline constexpr int32_t Yx_KEY_VOICEMAIL_SEEN = 0x106408;
inline constexpr int32_t Yx_KEY_VOICEMAIL_BODY_INFO = 0x106409;
inline constexpr int32_t Yx_KEY_VOICEMAIL_MIME_TYPE = 0x10640A;
inline constexpr int32_t Yx_KEY_VOICEMAIL_ORIG_MSG_ID = 0x10640B;
inline constexpr int32_t Yx_KEY_VOICEMAIL_ORIG_MSG_ACTION = 0x10640C;

class YxVoicemail : public YxSyncItemData {
public:
    // The longest text a record takes from a piece after a gap, in characters, as for mail.
    static constexpr uint32_t kMaxBodyChars = YxMail::kMaxBodyChars;

    YxVoicemail() = default;
    explicit YxVoicemail(const YxObject& data) : YxSyncItemData(data) {}
    // Shares the data with a reference of its own.
    explicit YxVoicemail(YxIntArrayMapData* data) : YxSyncItemData(data) {}
    YxVoicemail clone() const { return YxVoicemail(deepClone()); }

    YxString toString() const { return YxObject::toString(); }
    YxResult applyAdds(const YxSyncItemData&) override { return yx::kOk; }
    // A received change merged into this voicemail (a text piece joined at its offset, single
    // recipients updated by id, a complete change removing what it lacks); never fails.
    YxResult applyUpdates(const YxSyncItemData& update) override;
    YxResult applyDeletes(const YxSyncItemData&) override { return yx::kOk; }
    // Logs the first fault on "appcommon.vmail".
    bool isValidObject() const override;
    // The local name of keys 0x106400 to 0x106409 ("from" ... "body_info"), null for any other.
    virtual const char16_t* getNameForKey(int32_t key) const;

    // From and sender are one key, received and delivery time another.
    YxResult setFrom(const YxMailAddress& from) { return yx::sync::putValue(*this, Yx_KEY_VOICEMAIL_FROM, from); }
    YxMailAddress getFrom() const { return YxMailAddress(getIntArrayMap(Yx_KEY_VOICEMAIL_FROM)); }
    bool hasFrom() const { return containsKey(Yx_KEY_VOICEMAIL_FROM); }
    YxResult setSender(const YxMailAddress& sender) { return setFrom(sender); }
    YxMailAddress getSender() const { return getFrom(); }
    bool hasSender() const { return hasFrom(); }
    YxResult setDateReceived(const YxDateTime& time)
    {
        return yx::sync::putValue(*this, Yx_KEY_VOICEMAIL_DATE_RECEIVED, time);
    }
    YxDateTime getDateReceived() const { return getDateTime(Yx_KEY_VOICEMAIL_DATE_RECEIVED); }
    bool hasDateReceived() const { return containsKey(Yx_KEY_VOICEMAIL_DATE_RECEIVED); }
    YxResult setDeliveryTime(const YxDateTime& time) { return setDateReceived(time); }
    YxDateTime getDeliveryTime() const { return getDateReceived(); }
    bool hasDeliveryTime() const { return hasDateReceived(); }
    YxResult setBody(const YxString& body) { return yx::sync::putValue(*this, Yx_KEY_VOICEMAIL_BODY, body); }
    YxString getBody() const { return getString(Yx_KEY_VOICEMAIL_BODY); }
    bool hasBody() const { return containsKey(Yx_KEY_VOICEMAIL_BODY); }
    YxResult setSeen(bool seen) { return yx::sync::putBoolean(*this, Yx_KEY_VOICEMAIL_SEEN, seen); }
    bool getSeen() const { return getBoolean(Yx_KEY_VOICEMAIL_SEEN, false); }
    bool hasSeen() const { return containsKey(Yx_KEY_VOICEMAIL_SEEN); }
    YxResult setBodyInfo(const YxPartialSyncDataInfo& info)
    {
        return yx::sync::putValue(*this, Yx_KEY_VOICEMAIL_BODY_INFO, info);
    }
    YxPartialSyncDataInfo getBodyInfo() const
    {
        return YxPartialSyncDataInfo(getIntArrayMap(Yx_KEY_VOICEMAIL_BODY_INFO));
    }
    bool hasBodyInfo() const { return containsKey(Yx_KEY_VOICEMAIL_BODY_INFO); }
    YxResult setOriginalMessageId(int32_t id) { return yx::sync::putInt(*this, Yx_KEY_VOICEMAIL_ORIG_MSG_ID, id); }
    int32_t getOriginalMessageId() const { return getInt(Yx_KEY_VOICEMAIL_ORIG_MSG_ID, 0); }
    bool hasOriginalMessageId() const { return containsKey(Yx_KEY_VOICEMAIL_ORIG_MSG_ID); }
    YxResult setOriginalMessageAction(YxMessageOriginalAction action)
    {
        return yx::sync::putInt(*this, Yx_KEY_VOICEMAIL_ORIG_MSG_ACTION, action);
    }
    YxMessageOriginalAction getOriginalMessageAction() const
    {
        return static_cast<YxMessageOriginalAction>(
            static_cast<uint8_t>(getInt(Yx_KEY_VOICEMAIL_ORIG_MSG_ACTION, 0) & 0xFF));
    }
    bool hasOriginalMessageAction() const { return containsKey(Yx_KEY_VOICEMAIL_ORIG_MSG_ACTION); }

    // A position of -1 appends.
    YxResult addRecipient(const YxMailAddress& address, int16_t index);
    // An address with an id of 0 or more updates the recipient of that id in place; any other
    // is appended.
    YxResult updateRecipient(const YxMailAddress& address);
    YxMailAddress getRecipient(uint32_t index) const;
    uint32_t getRecipientCount() const { return getList(Yx_KEY_VOICEMAIL_TO).getSize(); }
    bool hasRecipients() const { return containsKey(Yx_KEY_VOICEMAIL_TO); }

    // Marks the attachment of that name and full size downloaded; "Not found" when there is
    // none. The flag is the caller's wish only: a download always marks it.
    YxResult setAttachmentDownloaded(const YxString& filename, uint32_t fullSize, bool downloaded);
};

// Whether the record holds one of a voicemail's own keys. Voicemails share the mail-class
// store and its change log with mails, and each record merges by its own kind's rules.
bool isVoicemailRecord(const YxIntArrayMap& record);

// The change merger of the voicemail service's transaction log: the newer change's keys merged
// into a copy of the older one's data by the record's own rules (a folder's by the folder's).
class YxVoicemailMerger : public YxLogChangeMerger {
public:
    YxVoicemailMerger() = default;
    YxSyncItem doMerge(const YxSyncItem& older, const YxSyncItem& newer) override;
};

// What the sync engine asks of the voicemail content type.
class YxSyncServiceVoicemailInfo : public YxSyncServiceContentInfo {
public:
    static constexpr uint16_t kContentId = 281;
    uint16_t getContentId() const override { return kContentId; }
    YxString toShortString(const YxSyncItemData& data, uint16_t dataType) const override;
    bool isObjectValid(const YxSyncItemData& data, uint16_t dataType) const override;
};
