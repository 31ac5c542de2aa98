// The records of one e-mail message: the mail itself (the item data of content 256), its
// senders and recipients, and the summary of a conversation. The maps are serialised as
// they stand, so key ids, types and defaults are the format of mail on the relay wire, the
// IPC sockets and in the mail store.
#pragma once

#include <cstdint>

#include "yx/records/mail_keys.h"
#include "yx/sync/sync_item.h"

// Any other value selects the To keys.
enum YxMessageRecipientType : int32_t {
    YX_MAIL_RECIPIENT_TO = 0,
    YX_MAIL_RECIPIENT_CC = 1,
    YX_MAIL_RECIPIENT_BCC = 2,
};

// 1 a meeting request; values the engine does not test are kept as they come.
enum YxMailMessageType : uint8_t { YX_MAIL_MESSAGE_ORDINARY = 0, YX_MAIL_MESSAGE_MEETING_REQUEST = 1 };

using YxMailImportance = int16_t;
inline constexpr YxMailImportance YX_MAIL_IMPORTANCE_NORMAL = 5;

// Any other non-zero value is a forward.
enum YxMessageOriginalAction : int32_t {
    YX_MAIL_ACTION_NONE = 0,
    YX_MAIL_ACTION_REPLIED = 1,
    YX_MAIL_ACTION_REPLIED_ALL = 2
};

enum YxMessageFollowUpStatus : int32_t {
    YX_MAIL_NO_FOLLOW_UP = 0,
    YX_MAIL_FOLLOW_UP_DONE = 1,
    YX_MAIL_FOLLOW_UP_PENDING = 2,
};

using YxMessageOriginalBodyAction = int32_t;
// 0 for every address the engine builds itself.
using YxMessageAddressType = uint8_t;

class YxMailAddress : public YxIntArrayMap {
public:
    YxMailAddress() = default;
    explicit YxMailAddress(const YxObject& data) : YxIntArrayMap(data) {}
    YxMailAddress(int32_t id, const YxString& address, const YxString& displayName, YxMessageAddressType type);
    YxMailAddress(const YxMailAddress&) = default;
    YxMailAddress& operator=(const YxMailAddress&) = default;
    virtual ~YxMailAddress() = default;

    // Each entry of the update in key order: a null value removes the key, any other
    // replaces it.
    YxResult applyAdds(const YxMailAddress&) { return yx::kOk; }
    YxResult applyUpdates(const YxMailAddress& update);
    YxResult applyDeletes(const YxMailAddress&) { return yx::kOk; }
    // The local name of an address key, null for any other. The map's own lookup by key,
    // reached through an YxIntArrayMap, still answers null.
    virtual const char16_t* getNameForKey(int32_t key) const;
    // Logs the first fault on "appcommon.mail".
    bool isValidObject() const;

    YxResult setAddress(const YxString& address) { return yx::sync::putValue(*this, Yx_KEY_MAIL_ADDRESS, address); }
    YxString getAddress() const { return getString(Yx_KEY_MAIL_ADDRESS); }
    YxResult setDisplayName(const YxString& name)
    {
        return yx::sync::putValue(*this, Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME, name);
    }
    YxString getDisplayName() const { return getString(Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME); }
    YxResult setAddressType(YxMessageAddressType type)
    {
        return yx::sync::putInt(*this, Yx_KEY_MAIL_ADDRESS_TYPE, type);
    }
    YxMessageAddressType getAddressType() const
    {
        return static_cast<YxMessageAddressType>(getInt(Yx_KEY_MAIL_ADDRESS_TYPE, 0) & 0xFF);
    }
    YxResult setAddressId(int32_t id) { return yx::sync::putInt(*this, Yx_KEY_MAIL_ADDRESS_ID, id); }
    int32_t getAddressId() const { return getInt(Yx_KEY_MAIL_ADDRESS_ID, -1); }
};

class YxMail : public YxSyncItemData {
public:
    static constexpr uint16_t kDataType = 101;
    // The longest body a record takes from a piece after a gap, in characters: the server's
    // full size is 32 bits and alone would let one piece ask for gigabytes of spaces.
    static constexpr uint32_t kMaxBodyChars = 16u * 1024 * 1024;

    YxMail() = default;
    explicit YxMail(const YxObject& data) : YxSyncItemData(data) {}
    // Shares the data with a reference of its own.
    explicit YxMail(YxIntArrayMapData* data) : YxSyncItemData(data) {}
    YxMail clone() const { return YxMail(deepClone()); }

    YxResult applyAdds(const YxSyncItemData&) override { return yx::kOk; }
    // A received change merged into this mail (a partial body joined at its offset, single
    // recipients updated by id, a complete change removing what it lacks); never fails.
    YxResult applyUpdates(const YxSyncItemData& update) override;
    YxResult applyDeletes(const YxSyncItemData&) override { return yx::kOk; }
    // Logs the first fault on "appcommon.mail".
    bool isValidObject() const override;
    // The local name of a mail key ("subject" ... "bcc"), null for any other.
    virtual const char16_t* getNameForKey(int32_t key) const;

    using YxSyncItemData::toShortString;
    // One-line texts for the logs: the subject masked between `prefix` and `suffix`, or the
    // mail's read, reply and follow-up states.
    YxString toShortString(uint32_t prefix, uint32_t suffix) const;
    // Null unless the item carries mail (data type 101).
    static YxString toShortString(const YxSyncItem& item, uint32_t prefix, uint32_t suffix);

    YxResult setSubject(const YxString& subject) { return yx::sync::putValue(*this, Yx_KEY_MAIL_SUBJECT, subject); }
    YxString getSubject() const { return getString(Yx_KEY_MAIL_SUBJECT); }
    bool hasSubject() const { return containsKey(Yx_KEY_MAIL_SUBJECT); }
    YxResult setBody(const YxString& body) { return yx::sync::putValue(*this, Yx_KEY_MAIL_BODY, body); }
    YxString getBody() const { return getString(Yx_KEY_MAIL_BODY); }
    bool hasBody() const { return containsKey(Yx_KEY_MAIL_BODY); }
    YxResult setDeliveryTime(const YxDateTime& time)
    {
        return yx::sync::putValue(*this, Yx_KEY_MAIL_DELIVERY_TIME, time);
    }
    YxDateTime getDeliveryTime() const { return getDateTime(Yx_KEY_MAIL_DELIVERY_TIME); }
    bool hasDeliveryTime() const { return containsKey(Yx_KEY_MAIL_DELIVERY_TIME); }
    YxResult setUnread(bool unread) { return yx::sync::putBoolean(*this, Yx_KEY_MAIL_UNREAD, unread); }
    bool getUnread() const { return getBoolean(Yx_KEY_MAIL_UNREAD, false); }
    bool hasUnread() const { return containsKey(Yx_KEY_MAIL_UNREAD); }
    YxResult setSender(const YxMailAddress& sender) { return yx::sync::putValue(*this, Yx_KEY_MAIL_SENDER, sender); }
    YxMailAddress getSender() const { return YxMailAddress(getIntArrayMap(Yx_KEY_MAIL_SENDER)); }
    bool hasSender() const { return containsKey(Yx_KEY_MAIL_SENDER); }
    YxResult setContentType(const YxString& type) { return yx::sync::putValue(*this, Yx_KEY_MAIL_CONTENT_TYPE, type); }
    YxString getContentType() const { return getString(Yx_KEY_MAIL_CONTENT_TYPE); }
    bool hasContentType() const { return containsKey(Yx_KEY_MAIL_CONTENT_TYPE); }
    YxResult setSentTime(const YxDateTime& time) { return yx::sync::putValue(*this, Yx_KEY_MAIL_SENT_TIME, time); }
    YxDateTime getSentTime() const { return getDateTime(Yx_KEY_MAIL_SENT_TIME); }
    bool hasSentTime() const { return containsKey(Yx_KEY_MAIL_SENT_TIME); }
    YxResult setImportance(YxMailImportance importance)
    {
        return yx::sync::putShort(*this, Yx_KEY_MAIL_IMPORTANCE, importance);
    }
    YxMailImportance getImportance() const { return getShort(Yx_KEY_MAIL_IMPORTANCE, YX_MAIL_IMPORTANCE_NORMAL); }
    bool hasImportance() const { return containsKey(Yx_KEY_MAIL_IMPORTANCE); }
    bool isHighImportance() const { return isHighImportance(getImportance()); }
    bool isLowImportance() const { return isLowImportance(getImportance()); }
    static bool isHighImportance(YxMailImportance importance) { return importance > YX_MAIL_IMPORTANCE_NORMAL; }
    static bool isLowImportance(YxMailImportance importance) { return importance < YX_MAIL_IMPORTANCE_NORMAL; }
    YxResult setOriginalMessageId(int32_t id) { return yx::sync::putInt(*this, Yx_KEY_MAIL_ORIGINAL_MSG_ID, id); }
    int32_t getOriginalMessageId() const { return getInt(Yx_KEY_MAIL_ORIGINAL_MSG_ID, 0); }
    bool hasOriginalMessageId() const { return containsKey(Yx_KEY_MAIL_ORIGINAL_MSG_ID); }
    YxResult setRecipientInfo(int32_t kind, const YxPartialSyncListInfo& info)
    {
        return yx::sync::putValue(*this, recipientInfoKey(kind), info);
    }
    YxPartialSyncListInfo getRecipientInfo(int32_t kind) const
    {
        return YxPartialSyncListInfo(getIntArrayMap(recipientInfoKey(kind)));
    }
    YxResult setRecipientInfo(const YxPartialSyncListInfo& info)
    {
        return yx::sync::putValue(*this, Yx_KEY_MAIL_RECIPIENT_INFO_ALL, info);
    }
    YxPartialSyncListInfo getRecipientInfo() const
    {
        return YxPartialSyncListInfo(getIntArrayMap(Yx_KEY_MAIL_RECIPIENT_INFO_ALL));
    }
    YxResult setBodyInfo(const YxPartialSyncDataInfo& info)
    {
        return yx::sync::putValue(*this, Yx_KEY_MAIL_BODY_INFO, info);
    }
    YxPartialSyncDataInfo getBodyInfo() const { return YxPartialSyncDataInfo(getIntArrayMap(Yx_KEY_MAIL_BODY_INFO)); }
    bool hasBodyInfo() const { return containsKey(Yx_KEY_MAIL_BODY_INFO); }
    YxResult setOriginalMessageAction(int32_t action)
    {
        return yx::sync::putInt(*this, Yx_KEY_MAIL_ORIGINAL_MSG_ACTION, action);
    }
    int32_t getOriginalMessageAction() const { return getInt(Yx_KEY_MAIL_ORIGINAL_MSG_ACTION, 0); }
    bool hasOriginalMessageAction() const { return containsKey(Yx_KEY_MAIL_ORIGINAL_MSG_ACTION); }
    // The address of a YxInputStream of the body, only inside the running engine.
    YxResult setBodyStream(int64_t stream) { return yx::sync::putLong(*this, Yx_KEY_MAIL_BODY_STREAM, stream); }
    int64_t getBodyStream() const { return getLong(Yx_KEY_MAIL_BODY_STREAM, 0); }
    bool hasBodyStream() const { return containsKey(Yx_KEY_MAIL_BODY_STREAM); }
    YxResult setMeetingData(const YxIntArrayMap& appointment)
    {
        return yx::sync::putValue(*this, Yx_KEY_MAIL_MEETING_DATA, appointment);
    }
    YxIntArrayMap getMeetingData() const { return getIntArrayMap(Yx_KEY_MAIL_MEETING_DATA); }
    bool hasMeetingData() const { return containsKey(Yx_KEY_MAIL_MEETING_DATA); }
    YxResult setBodyStreamEncoding(int32_t encoding)
    {
        return yx::sync::putInt(*this, Yx_KEY_MAIL_BODY_STREAM_ENCODING, encoding);
    }
    int32_t getBodyStreamEncoding() const { return getInt(Yx_KEY_MAIL_BODY_STREAM_ENCODING, 2); }
    bool hasBodyStreamEncoding() const { return containsKey(Yx_KEY_MAIL_BODY_STREAM_ENCODING); }
    YxResult setMessageType(uint8_t type) { return yx::sync::putShort(*this, Yx_KEY_MAIL_MESSAGE_TYPE, type); }
    uint8_t getMessageType() const { return static_cast<uint8_t>(getShort(Yx_KEY_MAIL_MESSAGE_TYPE, 0) & 0xFF); }
    bool hasMessageType() const { return containsKey(Yx_KEY_MAIL_MESSAGE_TYPE); }
    // The body formats the server holds.
    YxResult addAvailableContentType(const YxString& type);
    bool isContentTypeAvailable(const YxString& type) const;
    YxObjectList getAvailableContentTypes() const { return getList(Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES); }
    bool hasAvailableContentTypes() const { return containsKey(Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES); }
    YxResult setFollowUpStatus(int32_t status) { return yx::sync::putInt(*this, Yx_KEY_MAIL_FOLLOW_UP_STATUS, status); }
    int32_t getFollowUpStatus() const { return getInt(Yx_KEY_MAIL_FOLLOW_UP_STATUS, 0); }
    bool hasFollowUpStatus() const { return containsKey(Yx_KEY_MAIL_FOLLOW_UP_STATUS); }
    YxResult setReadReceiptPending(bool pending)
    {
        return yx::sync::putBoolean(*this, Yx_KEY_MAIL_READ_RECEIPT_PENDING, pending);
    }
    bool isReadReceiptPending() const { return getBoolean(Yx_KEY_MAIL_READ_RECEIPT_PENDING, false); }
    bool hasReadReceiptPending() const { return containsKey(Yx_KEY_MAIL_READ_RECEIPT_PENDING); }
    YxResult setOmitReadReceipt(bool omit) { return yx::sync::putBoolean(*this, Yx_KEY_MAIL_OMIT_READ_RECEIPT, omit); }
    bool omitReadReceipt() const { return getBoolean(Yx_KEY_MAIL_OMIT_READ_RECEIPT, false); }
    bool hasOmitReadReceipt() const { return containsKey(Yx_KEY_MAIL_OMIT_READ_RECEIPT); }
    YxResult setSourceMessageId(int32_t id) { return yx::sync::putInt(*this, Yx_KEY_MAIL_SOURCE_MSG_ID, id); }
    int32_t getSourceMessageId() const { return getInt(Yx_KEY_MAIL_SOURCE_MSG_ID, 0); }
    bool hasSourceMessageId() const { return containsKey(Yx_KEY_MAIL_SOURCE_MSG_ID); }
    YxResult setOriginalBodyAction(YxMessageOriginalBodyAction action)
    {
        return yx::sync::putInt(*this, Yx_KEY_MAIL_ORIGINAL_BODY_ACTION, action);
    }
    YxMessageOriginalBodyAction getOriginalBodyAction() const { return getInt(Yx_KEY_MAIL_ORIGINAL_BODY_ACTION, 0); }
    bool hasOriginalBodyAction() const { return containsKey(Yx_KEY_MAIL_ORIGINAL_BODY_ACTION); }
    YxResult setSize(int32_t size) { return yx::sync::putInt(*this, Yx_KEY_MAIL_SIZE, size); }
    int32_t getSize() const { return getInt(Yx_KEY_MAIL_SIZE, -1); }
    bool hasSize() const { return containsKey(Yx_KEY_MAIL_SIZE); }
    YxResult setUniqueMessageId(const YxBlob& id)
    {
        return yx::sync::putValue(*this, Yx_KEY_MAIL_UNIQUE_MESSAGE_ID, id);
    }
    YxBlob getUniqueMessageId() const { return getBlob(Yx_KEY_MAIL_UNIQUE_MESSAGE_ID); }
    bool hasUniqueMessageId() const { return containsKey(Yx_KEY_MAIL_UNIQUE_MESSAGE_ID); }
    YxResult setInternetMessageId(const YxString& id)
    {
        return yx::sync::putValue(*this, Yx_KEY_MAIL_INTERNET_MESSAGE_ID, id);
    }
    YxString getInternetMessageId() const { return getString(Yx_KEY_MAIL_INTERNET_MESSAGE_ID); }
    bool hasInternetMessageId() const { return containsKey(Yx_KEY_MAIL_INTERNET_MESSAGE_ID); }
    YxResult setInReplyTo(const YxString& id) { return yx::sync::putValue(*this, Yx_KEY_MAIL_IN_REPLY_TO, id); }
    YxString getInReplyTo() const { return getString(Yx_KEY_MAIL_IN_REPLY_TO); }
    bool hasInReplyTo() const { return containsKey(Yx_KEY_MAIL_IN_REPLY_TO); }
    YxResult setReferences(const YxObjectList& ids) { return yx::sync::putValue(*this, Yx_KEY_MAIL_REFERENCES, ids); }
    YxObjectList getReferences() const { return getList(Yx_KEY_MAIL_REFERENCES); }
    bool hasReferences() const { return containsKey(Yx_KEY_MAIL_REFERENCES); }
    uint32_t getRefCount() const { return getReferences().getSize(); }
    // Null when there is no list.
    YxString getNthReference(uint32_t n) const;
    YxResult setConversationId(int64_t id) { return yx::sync::putLong(*this, Yx_KEY_MAIL_CONVERSATION_ID, id); }
    int64_t getConversationId() const { return getLong(Yx_KEY_MAIL_CONVERSATION_ID, 0); }
    bool hasConversationId() const { return containsKey(Yx_KEY_MAIL_CONVERSATION_ID); }

    // Recipients of a kind (YxMessageRecipientType). A position of -1 appends.
    YxResult addRecipient(int32_t kind, const YxMailAddress& address, int16_t position);
    // An address with an id of 0 or more updates the recipient of that id in place; any
    // other is appended.
    YxResult updateRecipient(int32_t kind, const YxMailAddress& address);
    // A new empty list when there is none.
    YxObjectList getRecipientList(int32_t kind) const;
    YxMailAddress getRecipient(int32_t kind, uint32_t index) const;
    uint32_t getRecipientCount(int32_t kind) const { return getList(recipientKey(kind)).getSize(); }
    bool hasRecipients() const;
    // Compared with the addresses ignoring case.
    bool hasRecipient(int32_t kind, const YxString& address) const;
    bool hasRecipient(const YxString& address) const;
    // A typed address line ("Name" <a@b>, c@d; ...) appended as recipients with ids by
    // position; "Out of memory" when a copy could not be made.
    YxResult addRecipientsFromString(int32_t kind, const YxString& text);

    YxResult addReplyToAddress(const YxMailAddress& address);
    YxResult setReplyTo(const YxMailAddress& address);
    // -1 when there is no list.
    int32_t getReplyToAddressCount() const;
    YxMailAddress getReplyToAddress(uint32_t index) const;
    YxMailAddress getReplyTo() const { return getReplyToAddress(0); }
    bool hasReplyToAddresses() const { return containsKey(Yx_KEY_MAIL_REPLY_TO_LIST); }
    bool hasReplyTo() const { return getReplyToAddressCount() > 0; }

    // The size of the mail in characters: body, subject, attachments and the addresses and
    // names of every recipient (the sender not counted).
    uint32_t getCalculatedMailSize() const;

    static int32_t recipientKey(int32_t kind);
    static int32_t recipientInfoKey(int32_t kind);
};

// What the mail device API returns for a conversation.
class YxMailConversationSummary : public YxIntArrayMap {
public:
    YxMailConversationSummary() = default;
    explicit YxMailConversationSummary(const YxObject& data) : YxIntArrayMap(data) {}

    YxResult setId(int64_t id) { return yx::sync::putLong(*this, Yx_KEY_MAIL_CONVERSATION_ID, id); }
    YxResult setSubject(const YxString& subject) { return yx::sync::putValue(*this, Yx_KEY_MAIL_SUBJECT, subject); }
    YxResult setSender(const YxMailAddress& sender) { return yx::sync::putValue(*this, Yx_KEY_MAIL_SENDER, sender); }
    YxResult setDeliveryTime(const YxDateTime& time)
    {
        return yx::sync::putValue(*this, Yx_KEY_MAIL_DELIVERY_TIME, time);
    }
    YxResult setMessageCount(int32_t count) { return yx::sync::putInt(*this, Yx_KEY_MAIL_TOTAL_COUNT, count); }
    YxResult setUnreadMessageCount(int32_t count) { return yx::sync::putInt(*this, Yx_KEY_MAIL_UNREAD_COUNT, count); }
};
