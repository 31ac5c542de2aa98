#include "yx/records/mail.h"

#include <iterator>
#include <memory>

#include "yx/base/confidential.h"
#include "yx/base/logger.h"
#include "record_merging.h"
#include "yx/records/email_address_part.h"
#include "yx/sync/record_check.h"

namespace {

constexpr const char* kLogger = "appcommon.mail";

// The keys a complete update removes when it lacks them; every other key stays.
constexpr int32_t kKeysOfACompleteMail[] = {
    0x101801, 0x101802, 0x101803, 0x101804, 0x101805, 0x101806, 0x101807, 0x101808, 0x10180A, 0x10180B, 0x10180C,
    0x10180D, 0x10180E, 0x10180F, 0x101810, 0x101811, 0x101812, 0x101813, 0x101814, 0x101815, 0x101816, 0x101817,
    0x101821, 0x101819, 0x10181A, 0x10181B, 0x10181C, 0x10181D, 0x10181F, 0x101823, 0x10182F, 0x101830, 0x101831,
};

bool isRecipientKey(int32_t key)
{
    return key == Yx_KEY_MAIL_RECIPIENT_TO || key == Yx_KEY_MAIL_RECIPIENT_CC || key == Yx_KEY_MAIL_RECIPIENT_BCC;
}

int32_t kindOfRecipientKey(int32_t key)
{
    return key == Yx_KEY_MAIL_RECIPIENT_CC    ? YX_MAIL_RECIPIENT_CC
           : key == Yx_KEY_MAIL_RECIPIENT_BCC ? YX_MAIL_RECIPIENT_BCC
                                              : YX_MAIL_RECIPIENT_TO;
}

bool equalsIgnoringCase(const YxString& a, const YxString& b)
{
    if (a.isNull() || b.isNull() || a.length() != b.length())
        return false;
    const YxStringData* left = yx::dataOf<YxStringData>(a);
    return left->equalsIgnoreCase(yx::dataOf<YxStringData>(b));
}

// The list under the key, or a new empty one; null only when memory ran out.
YxObjectList listOrNew(const YxIntArrayMap& map, int32_t key)
{
    const YxObjectList list = map.getList(key);
    return list.isNull() ? YxObjectList(4) : list;
}

void appendWord(YxString& text, const char16_t* word)
{
    if (text.length() > 0)
        text.append(u' ');
    text.append(word);
}

uint32_t lengthOf(const YxString& text) { return text.isNull() ? 0 : text.length(); }

}  // namespace

// --- YxMailAddress ---

YxMailAddress::YxMailAddress(int32_t id, const YxString& address, const YxString& displayName,
                             YxMessageAddressType type)
    : YxIntArrayMap(3)
{
    setAddressId(id);
    setAddress(address);
    setDisplayName(displayName);
    setAddressType(type);
}

YxResult YxMailAddress::applyUpdates(const YxMailAddress& update)
{
    if (update.isNull())
        return yx::kOk;
    for (const int32_t key : yx::records::keysInOrder(update)) {
        const YxObject value = update.get(key);
        if (value.isNull())
            remove(key);
        else
            put(key, value);
    }
    return yx::kOk;
}

const char16_t* YxMailAddress::getNameForKey(int32_t key) const
{
    switch (key) {
        case Yx_KEY_MAIL_ADDRESS: return u"address";
        case Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME: return u"display_name";
        case Yx_KEY_MAIL_ADDRESS_TYPE: return u"type";
        default: return nullptr;
    }
}

bool YxMailAddress::isValidObject() const
{
    static constexpr yx::sync::KeyRule kRules[] = {
        {Yx_KEY_MAIL_ADDRESS_ID, YX_TYPE_INTEGER, "get(Yx_KEY_MAIL_ADDRESS_ID)", false},
        {Yx_KEY_MAIL_ADDRESS, YX_TYPE_STRING, "get(Yx_KEY_MAIL_ADDRESS)", false},
        {Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME, YX_TYPE_STRING, "get(Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME)", false},
        {Yx_KEY_MAIL_ADDRESS_TYPE, YX_TYPE_INTEGER, "get(Yx_KEY_MAIL_ADDRESS_TYPE)", false},
    };
    return yx::sync::checkRecord(*this, kRules, kLogger);
}

// --- YxMail: keys by kind ---

int32_t YxMail::recipientKey(int32_t kind)
{
    return kind == YX_MAIL_RECIPIENT_CC    ? Yx_KEY_MAIL_RECIPIENT_CC
           : kind == YX_MAIL_RECIPIENT_BCC ? Yx_KEY_MAIL_RECIPIENT_BCC
                                           : Yx_KEY_MAIL_RECIPIENT_TO;
}

int32_t YxMail::recipientInfoKey(int32_t kind)
{
    return kind == YX_MAIL_RECIPIENT_CC    ? Yx_KEY_MAIL_RECIPIENT_INFO_CC
           : kind == YX_MAIL_RECIPIENT_BCC ? Yx_KEY_MAIL_RECIPIENT_INFO_BCC
                                           : Yx_KEY_MAIL_RECIPIENT_INFO_TO;
}

const char16_t* YxMail::getNameForKey(int32_t key) const
{
    switch (key) {
        case Yx_KEY_MAIL_SUBJECT: return u"subject";
        case Yx_KEY_MAIL_BODY: return u"body";
        case Yx_KEY_MAIL_DELIVERY_TIME: return u"delivery_time";
        case Yx_KEY_MAIL_UNREAD: return u"unread";
        case Yx_KEY_MAIL_SENDER: return u"sender";
        case Yx_KEY_MAIL_RECIPIENT_TO: return u"to";
        case Yx_KEY_MAIL_RECIPIENT_CC: return u"cc";
        case Yx_KEY_MAIL_RECIPIENT_BCC: return u"bcc";
        default: return nullptr;
    }
}

// --- recipients and reply-to ---

YxResult YxMail::addRecipient(int32_t kind, const YxMailAddress& address, int16_t position)
{
    YxObjectList list = listOrNew(*this, recipientKey(kind));
    if (list.isNull())
        return yx::kOutOfMemory;
    const YxResult added = position == -1 ? list.add(address) : list.insertAt(static_cast<uint16_t>(position), address);
    if (yx::failed(added))
        return added;
    return yx::sync::putValue(*this, recipientKey(kind), list);
}

YxResult YxMail::updateRecipient(int32_t kind, const YxMailAddress& address)
{
    if (address.isNull())
        return yx::kOk;
    if (yx::records::updateAddressById(getList(recipientKey(kind)), address))
        return yx::kOk;
    return addRecipient(kind, address, -1);
}

YxObjectList YxMail::getRecipientList(int32_t kind) const { return listOrNew(*this, recipientKey(kind)); }

YxMailAddress YxMail::getRecipient(int32_t kind, uint32_t index) const
{
    const YxObjectList list = getList(recipientKey(kind));
    return list.isNull() ? YxMailAddress(YxObject()) : YxMailAddress(list.getAt(index));
}

bool YxMail::hasRecipients() const
{
    return containsKey(Yx_KEY_MAIL_RECIPIENT_TO) || containsKey(Yx_KEY_MAIL_RECIPIENT_CC) ||
           containsKey(Yx_KEY_MAIL_RECIPIENT_BCC);
}

bool YxMail::hasRecipient(int32_t kind, const YxString& address) const
{
    if (address.isNull())
        return false;
    const YxObjectList list = getList(recipientKey(kind));
    for (uint32_t i = 0; i < list.getSize(); ++i)
        if (equalsIgnoringCase(YxMailAddress(list.getAt(i)).getAddress(), address))
            return true;
    return false;
}

bool YxMail::hasRecipient(const YxString& address) const
{
    return hasRecipient(YX_MAIL_RECIPIENT_TO, address) || hasRecipient(YX_MAIL_RECIPIENT_CC, address) ||
           hasRecipient(YX_MAIL_RECIPIENT_BCC, address);
}

YxResult YxMail::addRecipientsFromString(int32_t kind, const YxString& text)
{
    if (text.isNull() || text.length() == 0)
        return yx::kOk;
    YxObjectList list = listOrNew(*this, recipientKey(kind));
    if (list.isNull())
        return yx::kOutOfMemory;
    YxEmailAddressPart line(text.c_str(), text.c_str() + text.length());
    while (!line.isEmpty()) {
        YxEmailAddressPart entry = line.splitAtDelimeter();
        YxString name(u""), address(u"");
        while (!entry.isEmpty()) {
            const YxEmailAddressPart section = entry.splitAtSectionBreak();
            if (section.isEmpty())
                break;
            const bool isAddress = section.isValidEmailAddress();
            const std::unique_ptr<char16_t[]> clean(isAddress ? section.newSanitizedString(false, true, true)
                                                              : section.newSanitizedString(true, false, false));
            if (!clean)
                return yx::kOutOfMemory;
            if (!isAddress) {
                appendWord(name, clean.get());
                continue;
            }
            if (address.length() > 0)
                appendWord(name, address.c_str());
            address.assign(clean.get());
        }
        if (name.length() == 0 && address.length() == 0)
            continue;
        const YxMailAddress recipient(static_cast<int32_t>(list.getSize()), address, name, 0);
        if (recipient.getCount() != 4 || yx::failed(list.add(recipient)))
            return yx::kOutOfMemory;
    }
    return yx::sync::putValue(*this, recipientKey(kind), list);
}

YxResult YxMail::addReplyToAddress(const YxMailAddress& address)
{
    YxObjectList list = listOrNew(*this, Yx_KEY_MAIL_REPLY_TO_LIST);
    if (list.isNull())
        return yx::kOutOfMemory;
    const YxResult added = list.add(address);
    return yx::failed(added) ? added : yx::sync::putValue(*this, Yx_KEY_MAIL_REPLY_TO_LIST, list);
}

YxResult YxMail::setReplyTo(const YxMailAddress& address)
{
    YxObjectList list(1);
    if (list.isNull())
        return yx::kOutOfMemory;
    const YxResult added = list.add(address);
    return yx::failed(added) ? added : yx::sync::putValue(*this, Yx_KEY_MAIL_REPLY_TO_LIST, list);
}

int32_t YxMail::getReplyToAddressCount() const
{
    const YxObjectList list = getList(Yx_KEY_MAIL_REPLY_TO_LIST);
    return list.isNull() ? -1 : static_cast<int32_t>(list.getSize());
}

YxMailAddress YxMail::getReplyToAddress(uint32_t index) const
{
    const YxObjectList list = getList(Yx_KEY_MAIL_REPLY_TO_LIST);
    return index < list.getSize() ? YxMailAddress(list.getAt(index)) : YxMailAddress(YxObject());
}

// --- other operations ---

YxResult YxMail::addAvailableContentType(const YxString& type)
{
    YxObjectList list = listOrNew(*this, Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES);
    if (list.isNull())
        return yx::kOutOfMemory;
    const YxResult added = list.add(type);
    return yx::failed(added) ? added : yx::sync::putValue(*this, Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES, list);
}

bool YxMail::isContentTypeAvailable(const YxString& type) const
{
    const YxObjectList list = getAvailableContentTypes();
    for (uint32_t i = 0; i < list.getSize(); ++i)
        if (equalsIgnoringCase(YxString(list.getAt(i)), type))
            return true;
    return false;
}

YxString YxMail::getNthReference(uint32_t n) const
{
    const YxObjectList list = getReferences();
    return list.isNull() ? YxString(YxObject()) : YxString(list.getAt(n));
}

uint32_t YxMail::getCalculatedMailSize() const
{
    uint32_t size = lengthOf(getBody()) + lengthOf(getSubject());
    const YxObjectList attachments = getAttachmentList();
    for (uint32_t i = 0; i < attachments.getSize(); ++i)
        size += getAttachmentSize(YxSyncAttachment(attachments.getAt(i)));
    for (const int32_t kind : {YX_MAIL_RECIPIENT_TO, YX_MAIL_RECIPIENT_CC, YX_MAIL_RECIPIENT_BCC}) {
        const YxObjectList list = getList(recipientKey(kind));
        for (uint32_t i = 0; i < list.getSize(); ++i) {
            const YxMailAddress address(list.getAt(i));
            size += lengthOf(address.getAddress()) + lengthOf(address.getDisplayName());
        }
    }
    return size;
}

// --- merging a received change ---

namespace {

constexpr yx::records::ChangeRules kMailChangeRules{
    {Yx_KEY_MAIL_BODY, Yx_KEY_MAIL_BODY_INFO, kLogger, "mail", YxMail::kMaxBodyChars}, isRecipientKey};

}  // namespace

YxResult YxMail::applyUpdates(const YxSyncItemData& data)
{
    const YxMail update(data);
    if (update.isNull())
        return yx::kOk;
    yx::records::applyEntries(*this, update, kMailChangeRules, [this](int32_t key, const YxMailAddress& address) {
        updateRecipient(kindOfRecipientKey(key), address);
    });
    if (update.isCompleteObject())
        yx::records::removeKeysAbsentFrom(*this, update, kKeysOfACompleteMail, std::size(kKeysOfACompleteMail));
    return yx::kOk;
}

// --- validation and texts for the logs ---

bool YxMail::isValidObject() const
{
    using yx::sync::KeyRule;
    if (!YxSyncItemData::isValidObject())
        return false;
    const KeyRule subject[] = {{Yx_KEY_MAIL_SUBJECT, YX_TYPE_STRING, "get(Yx_KEY_MAIL_SUBJECT)", isCompleteObject()}};
    static constexpr KeyRule kTyped[] = {
        {Yx_KEY_MAIL_MESSAGE_TYPE, YX_TYPE_SHORT, "get(Yx_KEY_MAIL_MESSAGE_TYPE)", false},
        {Yx_KEY_MAIL_BODY, YX_TYPE_STRING, "get(Yx_KEY_MAIL_BODY)", false},
        {Yx_KEY_MAIL_DELIVERY_TIME, YX_TYPE_DATETIME, "get(Yx_KEY_MAIL_DELIVERY_TIME)", false},
        {Yx_KEY_MAIL_UNREAD, YX_TYPE_BOOLEAN, "get(Yx_KEY_MAIL_UNREAD)", false},
        {Yx_KEY_MAIL_SENDER, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_MAIL_SENDER)", false},
        {Yx_KEY_MAIL_RECIPIENT_TO, YX_TYPE_LIST, "get(Yx_KEY_MAIL_RECIPIENT_TO)", false},
        {Yx_KEY_MAIL_RECIPIENT_CC, YX_TYPE_LIST, "get(Yx_KEY_MAIL_RECIPIENT_CC)", false},
        {Yx_KEY_MAIL_RECIPIENT_BCC, YX_TYPE_LIST, "get(Yx_KEY_MAIL_RECIPIENT_BCC)", false},
        {Yx_KEY_MAIL_CONTENT_TYPE, YX_TYPE_STRING, "get(Yx_KEY_MAIL_CONTENT_TYPE)", false},
        {Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES, YX_TYPE_LIST, "get(Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES)", false},
        {Yx_KEY_MAIL_SENT_TIME, YX_TYPE_DATETIME, "get(Yx_KEY_MAIL_SENT_TIME)", false},
        {Yx_KEY_MAIL_IMPORTANCE, YX_TYPE_SHORT, "get(Yx_KEY_MAIL_IMPORTANCE)", false},
        {Yx_KEY_MAIL_ORIGINAL_MSG_ID, YX_TYPE_INTEGER, "get(Yx_KEY_MAIL_ORIGINAL_MSG_ID)", false},
        {Yx_KEY_MAIL_SOURCE_MSG_ID, YX_TYPE_INTEGER, "get(Yx_KEY_MAIL_SOURCE_MSG_ID)", false},
        {Yx_KEY_MAIL_RECIPIENT_INFO_TO, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_MAIL_RECIPIENT_INFO_TO)", false},
        {Yx_KEY_MAIL_RECIPIENT_INFO_CC, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_MAIL_RECIPIENT_INFO_CC)", false},
        {Yx_KEY_MAIL_RECIPIENT_INFO_BCC, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_MAIL_RECIPIENT_INFO_BCC)", false},
        {Yx_KEY_MAIL_BODY_INFO, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_MAIL_BODY_INFO)", false},
        {Yx_KEY_MAIL_ORIGINAL_MSG_ACTION, YX_TYPE_INTEGER, "get(Yx_KEY_MAIL_ORIGINAL_MSG_ACTION)", false},
        {Yx_KEY_MAIL_RECIPIENT_INFO_ALL, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_MAIL_RECIPIENT_INFO_ALL)", false},
        {Yx_KEY_MAIL_READ_RECEIPT_PENDING, YX_TYPE_BOOLEAN, "get(Yx_KEY_MAIL_READ_RECEIPT_PENDING)", false},
        {Yx_KEY_MAIL_OMIT_READ_RECEIPT, YX_TYPE_BOOLEAN, "get(Yx_KEY_MAIL_OMIT_READ_RECEIPT)", false},
        {Yx_KEY_MAIL_REPLY_TO_LIST, YX_TYPE_LIST, "get(Yx_KEY_MAIL_REPLY_TO_LIST)", false},
        {Yx_KEY_MAIL_INTERNET_MESSAGE_ID, YX_TYPE_STRING, "get(Yx_KEY_MAIL_INTERNET_MESSAGE_ID)", false},
        {Yx_KEY_MAIL_IN_REPLY_TO, YX_TYPE_STRING, "get(Yx_KEY_MAIL_IN_REPLY_TO)", false},
    };
    if (!yx::sync::checkRecord(*this, subject, kLogger) || !yx::sync::checkRecord(*this, kTyped, kLogger))
        return false;
    const YxObject references = get(Yx_KEY_MAIL_REFERENCES);
    if (!references.isNull()) {
        if (references.getType() != YX_TYPE_LIST)
            return yx::sync::reportFault(kLogger, yx::sync::kMissingOrWrongType, "inetMsgIdList");
        const YxObjectList list(references);
        for (uint32_t i = 0; i < list.getSize(); ++i)
            if (list.getAt(i).getType() != YX_TYPE_STRING)
                return yx::sync::reportFault(kLogger, yx::sync::kMissingOrWrongType, "inetMsgIdList.getAt(i)");
    }
    if (hasSender() && !getSender().isValidObject())
        return false;
    for (const int32_t kind : {YX_MAIL_RECIPIENT_TO, YX_MAIL_RECIPIENT_CC, YX_MAIL_RECIPIENT_BCC}) {
        const YxObjectList list = getList(recipientKey(kind));
        for (uint32_t i = 0; i < list.getSize(); ++i) {
            if (list.getAt(i).getType() != YX_TYPE_INT_ARRAY_MAP)
                return yx::sync::reportFault(kLogger, yx::sync::kMissingOrWrongType, "recipientList.getAt(i)");
            if (!YxMailAddress(list.getAt(i)).isValidObject())
                return false;
        }
    }
    for (const int32_t key : {Yx_KEY_MAIL_RECIPIENT_INFO_TO, Yx_KEY_MAIL_RECIPIENT_INFO_CC,
                              Yx_KEY_MAIL_RECIPIENT_INFO_BCC, Yx_KEY_MAIL_RECIPIENT_INFO_ALL})
        if (containsKey(key) && !YxPartialSyncListInfo(get(key)).isValidObject())
            return false;
    return !hasBodyInfo() || getBodyInfo().isValidObject();
}

YxString YxMail::toShortString(uint32_t prefix, uint32_t suffix) const
{
    const YxString subject = getSubject();
    if (!subject.isNull()) {
        if (subject.length() > prefix + suffix)
            return YxgetConfidentialEmailSubject(subject, prefix, suffix);
        return subject;
    }
    YxString states(u"");
    const auto state = [&states](const char16_t* text) {
        if (states.length() > 0)
            states.append(u", ");
        states.append(text);
    };
    if (hasUnread())
        state(getUnread() ? u"unread" : u"read");
    if (const int32_t action = getOriginalMessageAction(); hasOriginalMessageAction() && action != 0)
        state(action == YX_MAIL_ACTION_REPLIED       ? u"replied to"
              : action == YX_MAIL_ACTION_REPLIED_ALL ? u"replied to all"
                                                     : u"forwarded");
    if (hasFollowUpStatus()) {
        const int32_t status = getFollowUpStatus();
        state(status == YX_MAIL_FOLLOW_UP_PENDING ? u"follow up pending"
              : status == YX_MAIL_FOLLOW_UP_DONE  ? u"follow up done"
                                                  : u"no follow up");
    }
    if (states.length() == 0)
        return YxString(u"(empty data)");
    YxString text(u"(");
    text.append(states).append(u')');
    return text;
}

YxString YxMail::toShortString(const YxSyncItem& item, uint32_t prefix, uint32_t suffix)
{
    if (item.isNull() || item.getDataType() != kDataType)
        return YxString(YxObject());
    const YxMail mail(item.getItemData());
    return mail.isNull() ? YxString(u"<null>") : mail.toShortString(prefix, suffix);
}
