#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_lines.h"
#include "python_judge.h"
#include "record_texts.h"
#include "wire_bytes.h"
#include "yx/records/email_address_part.h"
#include "yx/records/mail.h"
#include "yx/records/sync_service_mail_info.h"
#include "yx/sync/folder.h"

namespace {

using yx::test::records::narrowed;

std::string hexOf(const YxObject& value)
{
    std::string hex;
    for (char c : yx::test::toHex(yx::test::serialize(value)))
        if (c != ' ')
            hex += c;
    return hex;
}

std::string recipients(const YxMail& mail, int32_t kind)
{
    return yx::test::records::addressList(mail.getRecipientCount(kind),
                                          [&](uint32_t i) { return mail.getRecipient(kind, i); });
}

YxMail mailWithTwoRecipients()
{
    YxMail mail;
    mail.addRecipient(YX_MAIL_RECIPIENT_TO, YxMailAddress(1, YxString(u"a@x.org"), YxString(u"Ann"), 0), -1);
    mail.addRecipient(YX_MAIL_RECIPIENT_TO, YxMailAddress(2, YxString(u"b@x.org"), YxString(u"Bob"), 0), -1);
    return mail;
}

YxMail bodyPiece(const char16_t* piece, uint32_t startByte, uint32_t fullSize)
{
    YxMail update;
    update.setBody(YxString(piece));
    YxPartialSyncDataInfo info;
    info.setStartPos(startByte);
    info.setFullSize(fullSize);
    update.setBodyInfo(info);
    return update;
}

TEST(MailRecord, AbsentKeysReadTheirDefaults)
{
    const YxMail mail;
    EXPECT_EQ(mail.getImportance(), 5);
    EXPECT_FALSE(mail.isHighImportance());
    EXPECT_FALSE(mail.isLowImportance());
    EXPECT_TRUE(YxMail::isHighImportance(6));
    EXPECT_TRUE(YxMail::isLowImportance(4));
    EXPECT_EQ(mail.getReplyToAddressCount(), -1) << "no list is -1, not 0";
    EXPECT_EQ(mail.getRecipientCount(YX_MAIL_RECIPIENT_TO), 0u);
    EXPECT_EQ(mail.getRefCount(), 0u);
    EXPECT_TRUE(mail.getNthReference(0).isNull());
    EXPECT_TRUE(mail.getRecipient(YX_MAIL_RECIPIENT_CC, 0).isNull());
    EXPECT_EQ(mail.getRecipientList(YX_MAIL_RECIPIENT_BCC).getSize(), 0u);
    EXPECT_FALSE(mail.getRecipientList(YX_MAIL_RECIPIENT_BCC).isNull()) << "a new empty list";
    EXPECT_EQ(mail.getSize(), -1);
    EXPECT_EQ(mail.getBodyStreamEncoding(), 2);
    EXPECT_FALSE(mail.getUnread());
    EXPECT_EQ(mail.getConversationId(), 0);
    EXPECT_TRUE(mail.getSubject().isNull());
    EXPECT_FALSE(mail.hasReplyTo());
    EXPECT_FALSE(mail.hasRecipients());
    EXPECT_EQ(YxMailAddress().getAddressId(), -1);
}

TEST(MailRecord, NarrowValuesReadBackAsTheirLowBits)
{
    YxMail mail;
    mail.putShort(Yx_KEY_MAIL_MESSAGE_TYPE, 0x101);
    EXPECT_EQ(mail.getMessageType(), 1);
    YxMailAddress address;
    address.putInt(Yx_KEY_MAIL_ADDRESS_TYPE, 0x1FF);
    EXPECT_EQ(address.getAddressType(), 0xFF);
}

TEST(MailRecord, LocalNamesOfKeys)
{
    const YxMail mail;
    EXPECT_EQ(std::u16string(mail.getNameForKey(Yx_KEY_MAIL_DELIVERY_TIME)), u"delivery_time");
    EXPECT_EQ(std::u16string(mail.getNameForKey(Yx_KEY_MAIL_RECIPIENT_BCC)), u"bcc");
    EXPECT_EQ(mail.getNameForKey(Yx_KEY_MAIL_CONTENT_TYPE), nullptr);
    EXPECT_EQ(static_cast<const YxIntArrayMap&>(mail).getNameForKey(Yx_KEY_MAIL_SUBJECT), nullptr)
        << "the map's own lookup still answers null";
    const YxMailAddress address;
    EXPECT_EQ(std::u16string(address.getNameForKey(Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME)), u"display_name");
    EXPECT_EQ(address.getNameForKey(Yx_KEY_MAIL_ADDRESS_ID), nullptr);
}

TEST(MailRecord, RecipientsAndReplyTo)
{
    YxMail mail = mailWithTwoRecipients();
    mail.addRecipient(YX_MAIL_RECIPIENT_TO, YxMailAddress(0, YxString(u"z@x.org"), YxString(u"Zed"), 0), 0);
    EXPECT_EQ(recipients(mail, YX_MAIL_RECIPIENT_TO), "0:Zed:z@x.org|1:Ann:a@x.org|2:Bob:b@x.org");
    EXPECT_TRUE(mail.hasRecipient(YX_MAIL_RECIPIENT_TO, YxString(u"B@X.ORG")));
    EXPECT_FALSE(mail.hasRecipient(YX_MAIL_RECIPIENT_CC, YxString(u"b@x.org")));
    EXPECT_TRUE(mail.hasRecipient(YxString(u"b@x.org")));
    EXPECT_FALSE(mail.hasRecipient(YxString(YxObject())));
    EXPECT_EQ(recipients(mail, 7), recipients(mail, YX_MAIL_RECIPIENT_TO)) << "any other kind is To";

    mail.addReplyToAddress(YxMailAddress(0, YxString(u"r1@x.org"), YxString(u""), 0));
    mail.addReplyToAddress(YxMailAddress(1, YxString(u"r2@x.org"), YxString(u""), 0));
    EXPECT_EQ(mail.getReplyToAddressCount(), 2);
    EXPECT_TRUE(mail.getReplyToAddress(2).isNull());
    mail.setReplyTo(YxMailAddress(0, YxString(u"only@x.org"), YxString(u""), 0));
    EXPECT_EQ(mail.getReplyToAddressCount(), 1);
    EXPECT_EQ(narrowed(mail.getReplyTo().getAddress()), "only@x.org");
    EXPECT_TRUE(mail.hasReplyTo());

    mail.addAvailableContentType(YxString(u"text/html"));
    EXPECT_TRUE(mail.isContentTypeAvailable(YxString(u"TEXT/HTML")));
    EXPECT_FALSE(mail.isContentTypeAvailable(YxString(u"text/plain")));
}

// --- applyUpdates ---

TEST(MailMerge, ACompleteUpdateRemovesWhatItLacksButKeepsTheLocalKeys)
{
    YxMail stored;
    stored.setSubject(YxString(u"old"));
    stored.setFollowUpStatus(YX_MAIL_FOLLOW_UP_PENDING);
    stored.setConversationId(77);
    stored.setSize(1000);
    stored.setInReplyTo(YxString(u"<p@x>"));
    YxMail update;
    update.setCompleteObject();
    update.setUnread(true);
    stored.applyUpdates(update);
    EXPECT_FALSE(stored.hasSubject());
    EXPECT_FALSE(stored.hasInReplyTo());
    EXPECT_EQ(stored.getFollowUpStatus(), YX_MAIL_FOLLOW_UP_PENDING);
    EXPECT_EQ(stored.getConversationId(), 77);
    EXPECT_EQ(stored.getSize(), 1000);
    EXPECT_TRUE(stored.getUnread());
}

TEST(MailMerge, RecipientsByIdInAPartialUpdateAndWholeInAComplete)
{
    struct Row {
        int32_t id;
        bool complete;
        const char* expected;
    } const rows[] = {
        {2, false, "1:Ann:a@x.org|2:Robert:b@x.org"},
        {-1, false, "1:Ann:a@x.org|2:Bob:b@x.org|-1:Robert:<null>"},
        {5, false, "1:Ann:a@x.org|2:Bob:b@x.org|5:Robert:<null>"},
        {2, true, "2:Robert:<null>"},
    };
    for (const Row& row : rows) {
        YxMail stored = mailWithTwoRecipients();
        YxMail update;
        if (row.complete)
            update.setCompleteObject();
        YxMailAddress changed;
        changed.setAddressId(row.id);
        changed.setDisplayName(YxString(u"Robert"));
        update.addRecipient(YX_MAIL_RECIPIENT_TO, changed, -1);
        stored.applyUpdates(update);
        EXPECT_EQ(recipients(stored, YX_MAIL_RECIPIENT_TO), row.expected) << row.id << " " << row.complete;
    }
}

TEST(MailMerge, ANullValueRemovesTheKeyInMailAndAddress)
{
    YxMail stored;
    stored.setSubject(YxString(u"s"));
    YxMail update;
    update.put(Yx_KEY_MAIL_SUBJECT, YxObject());
    stored.applyUpdates(update);
    EXPECT_FALSE(stored.hasSubject());

    YxMailAddress address(3, YxString(u"a@x.org"), YxString(u"A"), 0);
    YxMailAddress change;
    change.put(Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME, YxObject());
    change.setAddress(YxString(u"new@x.org"));
    address.applyUpdates(change);
    EXPECT_FALSE(address.containsKey(Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME));
    EXPECT_EQ(narrowed(address.getAddress()), "new@x.org");
    EXPECT_EQ(address.getAddressId(), 3);
}

TEST(MailMerge, BodyPiecesJoinAtTheirOffset)
{
    constexpr uint32_t kLongest = YxMail::kMaxBodyChars;
    const std::string longest = "abcd" + std::string(kLongest - 6, ' ') + "XY";
    struct Row {
        const char16_t* stored;
        const char16_t* piece;
        uint32_t startByte, fullSize;
        std::string body;
        int64_t infoFullSize;  // -1: the body information is gone
        int holeWarnings;
        const char* why;
    } const rows[] = {
        {u"abcd", u"XY", 20, 100, "abcd      XY", 100, 1, "a hole of 6 characters is filled with spaces"},
        {u"abcd", u"XY", 0, 100, "XY", 100, 0, "a piece at 0 replaces the body"},
        {u"abcd", u"XY", 4, 100, "abXY", 100, 0, "a piece inside the body cuts it there"},
        {u"abcd", u"XY", 8, 12, "abcdXY", -1, 0, "the whole body: the information goes"},
        {u"abcd", u"XY", 102, 100, "abcd", 0, 0, "a piece past the full size is refused"},
        {u"abcd", u"XY", 20, 0, "abcd", 0, 0, "no full size: a hole is never filled"},
        {u"abcd", u"XY", 12, 16, "abcd  XY", -1, 1, "a hole and piece that end at the full size"},
        {u"abcd", u"XY", 14, 16, "abcd", 0, 0, "a hole whose piece ends past the full size is refused"},
        {u"abcd", u"XY", 2 * (kLongest - 2), 0xFFFFFFFE, longest, 0xFFFFFFFE, 1,
         "a hole whose piece ends at the longest body"},
        {u"abcd", u"XY", 2 * (kLongest - 1), 0xFFFFFFFE, "abcd", 0, 0, "a hole whose piece ends past the longest body"},
        {u"abcd", u"XY", 0xFFFFFFF0, 0xFFFFFFFE, "abcd", 0, 0, "a hostile full size does not lift the bound"},
    };
    for (const Row& row : rows) {
        YxMail stored;
        stored.setBody(YxString(row.stored));
        YxPartialSyncDataInfo storedInfo;
        storedInfo.setFullSize(0);
        stored.setBodyInfo(storedInfo);
        const std::vector<std::string> lines = yx::test::linesLoggedDuring(
            "appcommon.mail", [&] { stored.applyUpdates(bodyPiece(row.piece, row.startByte, row.fullSize)); });
        EXPECT_EQ(narrowed(stored.getBody()), row.body) << row.why;
        if (row.infoFullSize < 0)
            EXPECT_FALSE(stored.hasBodyInfo()) << row.why;
        else
            EXPECT_EQ(stored.getBodyInfo().getFullSize(), static_cast<uint32_t>(row.infoFullSize)) << row.why;
        int holes = 0;
        for (const std::string& line : lines)
            holes += line == "Found hole in partial message body data update, filling with spaces";
        EXPECT_EQ(holes, row.holeWarnings) << row.why;
    }
}

TEST(MailMerge, ABodyWithoutPieceInformationReplacesTheBody)
{
    YxMail stored;
    stored.setBody(YxString(u"old"));
    stored.setBodyInfo(YxPartialSyncDataInfo());
    YxMail update;
    update.setBody(YxString(u"new"));
    stored.applyUpdates(update);
    EXPECT_EQ(narrowed(stored.getBody()), "new");
    EXPECT_FALSE(stored.hasBodyInfo());

    YxMail empty;  // no body yet: the piece and its information are taken as they come
    empty.applyUpdates(bodyPiece(u"tail", 40, 100));
    EXPECT_EQ(narrowed(empty.getBody()), "tail");
    EXPECT_EQ(empty.getBodyInfo().getStartPos(), 40u);
}

TEST(MailMerge, AnAttachmentOfTheSameNameAndSizeIsReplaced)
{
    YxMail stored;
    YxSyncAttachment first(YxString(u"a.pdf"), 300, YxString(u"application/pdf"));
    stored.addAttachment(first);
    YxMail update;
    YxSyncAttachment again(YxString(u"a.pdf"), 300, YxString(u"application/x-pdf"));
    update.addAttachment(again);
    update.put(Yx_KEY_SYNC_ATTACHMENT_DATA, YxBlob(reinterpret_cast<const unsigned char*>("%PDF"), 4));
    stored.applyUpdates(update);
    ASSERT_EQ(stored.getAttachmentList().getSize(), 1u);
    EXPECT_EQ(narrowed(YxSyncAttachment(stored.getAttachmentList().getAt(0)).getContentType()), "application/x-pdf");
    EXPECT_EQ(update.getAttachmentList().getSize(), 1u) << "the update stays as it came";
    EXPECT_FALSE(stored.containsKey(Yx_KEY_SYNC_ATTACHMENT_DATA)) << "merged, not stored";
}

// --- address lines ---

TEST(MailAddressLine, EntriesBecomeRecipientsWithIdsByPosition)
{
    struct Row {
        const char16_t* line;
        const char* expected;
    } const rows[] = {
        {u"\"Doe, Jane\" <jane@x.org>, bob@y.org", "0:Doe, Jane:jane@x.org|1::bob@y.org"},
        {u"a@x.org b@x.org", "0:a@x.org:b@x.org"},
        {u"Jane Doe <jane@x.org>; ; (comment, with comma) c@z.org",
         "0:Jane Doe:jane@x.org|1:(comment, with comma):c@z.org"},
        {u"Only A Name", "0:Only A Name:"},
        {u"weird\\@name a@b.c", "0:weird@name:a@b.c"},
        {u"   ", ""},
    };
    for (const Row& row : rows) {
        YxMail mail;
        EXPECT_EQ(mail.addRecipientsFromString(YX_MAIL_RECIPIENT_CC, YxString(row.line)), yx::kOk);
        EXPECT_EQ(recipients(mail, YX_MAIL_RECIPIENT_CC), row.expected) << narrowed(YxString(row.line));
    }
    YxMail untouched;
    EXPECT_EQ(untouched.addRecipientsFromString(YX_MAIL_RECIPIENT_TO, YxString(u"")), yx::kOk);
    EXPECT_FALSE(untouched.hasRecipients());
}

TEST(MailAddressLine, BareAddressTest)
{
    struct Row {
        const char16_t* text;
        bool valid;
    } const rows[] = {
        {u"john.q.public@mail.example.org", true},
        {u"a_b-c@d-e.fg", true},
        {u"x@localhost", false},
        {u".john@x.org", false},
        {u"john@x.org.", false},
        {u"john@@x.org", false},
        {u"jo hn@x.org", false},
        {u"@x.org", false},
        {u"john@x..org", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(YxEmailAddressPart(row.text).isValidEmailAddressWithoutDisplayName(), row.valid)
            << narrowed(YxString(row.text));
}

TEST(MailAddressLine, SanitizedCopies)
{
    struct Row {
        const char16_t* text;
        bool quotes, comments, brackets;
        const char16_t* expected;
    } const rows[] = {
        {u"\"A \\\"B\\\"\" (c) <d@e>", true, false, false, u"A \"B\" (c) <d@e>"},
        {u"\"A \\\"B\\\"\" (c) <d@e>", false, true, true, u"\"A \\\"B\\\"\"  d@e"},
        {u"(x \"y\") z", false, true, false, u" z"},
        {u"(x \"y\") z", true, false, false, u"(x \"y\") z"},
    };
    for (const Row& row : rows) {
        char16_t* copy = YxEmailAddressPart(row.text).newSanitizedString(row.quotes, row.comments, row.brackets);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::u16string(copy), std::u16string(row.expected)) << narrowed(YxString(row.text));
        delete[] copy;
    }
}

TEST(MailAddressLine, AtSignsCountOnlyOutsideQuotesCommentsAndEscapes)
{
    EXPECT_TRUE(YxEmailAddressPart(u"<a@b>").isValidEmailAddress());
    EXPECT_FALSE(YxEmailAddressPart(u"\"a@b\"").isValidEmailAddress());
    EXPECT_FALSE(YxEmailAddressPart(u"(a@b)").isValidEmailAddress());
    EXPECT_FALSE(YxEmailAddressPart(u"a\\@b").isValidEmailAddress());
    EXPECT_FALSE(YxEmailAddressPart(u"a@b@c").isValidEmailAddress());
}

// --- texts for the logs, size, validation ---

TEST(MailRecord, ShortTexts)
{
    struct Row {
        void (*setUp)(YxMail&);
        const char* expected;
    } const rows[] = {
        {[](YxMail& m) { m.setUnread(true), m.setOriginalMessageAction(1); }, "(unread, replied to)"},
        {[](YxMail&) {}, "(empty data)"},
        {[](YxMail& m) { m.setUnread(false), m.setOriginalMessageAction(9), m.setFollowUpStatus(0); },
         "(read, forwarded, no follow up)"},
        {[](YxMail& m) { m.setOriginalMessageAction(0), m.setFollowUpStatus(2); }, "(follow up pending)"},
        {[](YxMail& m) { m.setSubject(YxString(u"Short")); }, "Short"},
        {[](YxMail& m) { m.setSubject(YxString(u"Quarterly results")); }, "Quarterl********s"},
    };
    for (const Row& row : rows) {
        YxMail mail;
        row.setUp(mail);
        EXPECT_EQ(narrowed(mail.toShortString(8, 1)), row.expected);
    }
    YxSyncItem item(1, 2, 0, 0, YxMail::kDataType);
    EXPECT_EQ(narrowed(YxMail::toShortString(item, 8, 1)), "<null>");
    YxSyncItem folderItem(1, 2, 0, 0, YxFolder::kDataType);
    EXPECT_TRUE(YxMail::toShortString(folderItem, 8, 1).isNull());
}

TEST(MailRecord, CalculatedSizeCountsBodySubjectAttachmentsAndRecipients)
{
    YxMail mail = mailWithTwoRecipients();  // 7 + 3, 7 + 3
    mail.setBody(YxString(u"0123456789"));
    mail.setSubject(YxString(u"hey"));
    mail.setSender(YxMailAddress(0, YxString(u"not@counted.org"), YxString(u"No"), 0));
    mail.addRecipient(YX_MAIL_RECIPIENT_BCC, YxMailAddress(0, YxString(u"c@x.org"), YxString(YxObject()), 0), -1);
    mail.addAttachment(YxString(u"f.txt"), 500, YxString(u"text/plain"));
    EXPECT_EQ(mail.getCalculatedMailSize(), 10u + 3u + 500u + 10u + 10u + 7u);
}

TEST(MailRecord, ValidationReportsTheFirstFault)
{
    struct Row {
        void (*setUp)(YxMail&);
        const char* line;  // nullptr: valid
    } const rows[] = {
        {[](YxMail& m) { m.setCompleteObject(); }, "The object 'get(Yx_KEY_MAIL_SUBJECT)' is NULL or invalid type"},
        {[](YxMail& m) { m.putInt(Yx_KEY_MAIL_SUBJECT, 3); }, "The object 'get(Yx_KEY_MAIL_SUBJECT)' is invalid type"},
        {[](YxMail& m) { m.setSubject(YxString(u"s")), m.setCompleteObject(); }, nullptr},
        {[](YxMail&) {}, nullptr},
        {[](YxMail& m) { m.putInt(Yx_KEY_MAIL_IMPORTANCE, 5), m.putInt(Yx_KEY_MAIL_UNREAD, 1); },
         "The object 'get(Yx_KEY_MAIL_UNREAD)' is invalid type"},
        {[](YxMail& m) { m.putInt(Yx_KEY_MAIL_IN_REPLY_TO, 1); },
         "The object 'get(Yx_KEY_MAIL_IN_REPLY_TO)' is invalid type"},
        {[](YxMail& m) { m.putInt(Yx_KEY_MAIL_REFERENCES, 1); }, "The object 'inetMsgIdList' is NULL or invalid type"},
        {[](YxMail& m) {
             YxObjectList refs;
             refs.add(YxString(u"<a@b>")), refs.addInt(4);
             m.setReferences(refs);
         },
         "The object 'inetMsgIdList.getAt(i)' is NULL or invalid type"},
        {[](YxMail& m) {
             YxMailAddress sender;
             sender.putShort(Yx_KEY_MAIL_ADDRESS_ID, 1);
             m.setSender(sender);
         },
         "The object 'get(Yx_KEY_MAIL_ADDRESS_ID)' is invalid type"},
        {[](YxMail& m) {
             YxObjectList to;
             to.add(YxString(u"a@b"));
             m.put(Yx_KEY_MAIL_RECIPIENT_TO, to);
         },
         "The object 'recipientList.getAt(i)' is NULL or invalid type"},
        {[](YxMail& m) {
             YxPartialSyncDataInfo info;
             info.putShort(Yx_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, 1);
             m.setBodyInfo(info);
         },
         ""},
    };
    for (const Row& row : rows) {
        YxMail mail;
        row.setUp(mail);
        bool valid = false;
        const std::vector<std::string> lines =
            yx::test::linesLoggedDuring("appcommon.mail", [&] { valid = mail.isValidObject(); });
        EXPECT_EQ(valid, row.line == nullptr) << (row.line ? row.line : "valid");
        if (row.line && *row.line) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], row.line);
        }
    }
}

TEST(MailRecord, ServiceInfoTellsMailFromFolders)
{
    const YxSyncServiceMailInfo info;
    EXPECT_EQ(info.getContentId(), 256);
    YxFolder folder;
    folder.setFolderName(YxString(u"Projects"));
    EXPECT_EQ(narrowed(info.toShortString(folder, YxFolder::kDataType)), "Projects");
    YxMail mail;
    mail.setSubject(YxString(u"Quarterly results"));
    EXPECT_EQ(narrowed(info.toShortString(mail, YxMail::kDataType)), "Quarterl********s");
    mail.putInt(Yx_KEY_MAIL_SENDER, 1);
    EXPECT_FALSE(info.isObjectValid(mail, YxMail::kDataType));
    EXPECT_TRUE(info.isObjectValid(folder, YxFolder::kDataType));
}

TEST(MailRecord, EveryKeyTravelsWithTheFormatsTypeAsTheRelaysCodecReadsIt)
{
    YxMail mail = mailWithTwoRecipients();
    mail.setSubject(YxString(u"s"));
    mail.setBody(YxString(u"b"));
    mail.setDeliveryTime(YxDateTime(int64_t{1700000000000}));
    mail.setUnread(true);
    mail.setSender(YxMailAddress(0, YxString(u"f@x.org"), YxString(u"F"), 0));
    mail.addRecipientsFromString(YX_MAIL_RECIPIENT_CC, YxString(u"\"C\" <c@x.org>"));
    mail.addRecipient(YX_MAIL_RECIPIENT_BCC, YxMailAddress(0, YxString(u"d@x.org"), YxString(u""), 0), -1);
    mail.setContentType(YxString(u"text/html"));
    mail.setSentTime(YxDateTime(int64_t{1700000000001}));
    mail.setImportance(7);
    mail.setOriginalMessageId(3);
    mail.setRecipientInfo(YX_MAIL_RECIPIENT_TO, YxPartialSyncListInfo());
    mail.setRecipientInfo(YX_MAIL_RECIPIENT_CC, YxPartialSyncListInfo());
    mail.setRecipientInfo(YX_MAIL_RECIPIENT_BCC, YxPartialSyncListInfo());
    mail.setRecipientInfo(YxPartialSyncListInfo());
    mail.setBodyInfo(YxPartialSyncDataInfo());
    mail.setOriginalMessageAction(1);
    mail.setBodyStream(0);
    mail.setMeetingData(YxIntArrayMap());
    mail.setBodyStreamEncoding(2);
    mail.setMessageType(1);
    mail.addAvailableContentType(YxString(u"text/plain"));
    mail.setFollowUpStatus(2);
    mail.setReadReceiptPending(true);
    mail.setOmitReadReceipt(false);
    mail.setReplyTo(YxMailAddress(0, YxString(u"r@x.org"), YxString(u"R"), 0));
    mail.setSourceMessageId(4);
    mail.setOriginalBodyAction(1);
    mail.setSize(100);
    mail.setUniqueMessageId(YxBlob(reinterpret_cast<const unsigned char*>("id"), 2));
    mail.setInternetMessageId(YxString(u"<m@x>"));
    mail.setInReplyTo(YxString(u"<p@x>"));
    YxObjectList refs;
    refs.add(YxString(u"<p@x>"));
    mail.setReferences(refs);
    mail.setConversationId(int64_t{1} << 40);
    mail.addAttachment(YxString(u"a.txt"), 1, YxString(u"text/plain"));
    mail.setCompleteObject();
    ASSERT_TRUE(mail.isValidObject());
    const std::vector<std::string> verdicts = yx::test::askPython("mail_record_judge.py", {hexOf(mail)});
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].substr(0, 3), "ok ") << verdicts[0];
    // 35 keys of the mail, two of the item data; 4 per address (two To, one Cc, one Bcc,
    // the sender and one reply-to).
    size_t keys = 0;
    for (char c : verdicts[0])
        keys += c == ' ';
    EXPECT_EQ(keys, 35u + 2u + 6u * 4u) << verdicts[0];
}

}  // namespace
