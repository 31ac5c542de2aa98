// The voicemail device calls over a real account's mail-class service, its store the mail
// store's files, holding voicemails; the caller of each is named from the local account's
// address book over the platform's own book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/contact_entries.h"
#include "mail_ipc_fixture.h"
#include "yx/api/voicemail_api.h"
#include "yx/base/streams.h"
#include "yx/client_accounts/client_sync_service.h"

namespace yx::test {
namespace {

using yx::test::contact_entries::typed;

class VoicemailApi : public MailIPCTest {
protected:
    void SetUp() override
    {
        id = addAccount();
        ui([&] { service = mailOf(id); });
        ASSERT_NE(service, nullptr);
    }
    // A voicemail in the folder; its identifier, retained.
    YxSyncItemIdentifier* storeVoicemail(YxSyncFolderIdentifier* folder, const YxVoicemail& voicemail)
    {
        YxSyncItemIdentifier* made = nullptr;
        EXPECT_EQ(YxVoicemailCreateMessage(service, folder, voicemail, &made), yx::kOk);
        EXPECT_NE(made, nullptr);
        return made;
    }
    static YxVoicemail from(const char* number, const char* name)
    {
        YxVoicemail voicemail;
        voicemail.setFrom(YxMailAddress(-1, text(number), text(name), 0));
        voicemail.setDateReceived(YxDateTime(int64_t{1767225600000}));
        return voicemail;
    }
    // A contact of the phone's book by its given and family name, as the book keeps names.
    static YxContact named(const char16_t* given, const char16_t* family)
    {
        YxContact contact;
        YxIntArrayMap name;
        name.put(1, YxString(given));
        name.put(0, YxString(family));
        contact.forceDefaultValue(1, name);
        return contact;
    }
    YxSyncFolderIdentifier* inbox() { return YxVoicemailGetSpecialFolderIdentifier(service, 1); }

    uint8_t id = 0;
    YxClientMailService* service = nullptr;
};

// The caller is the address book's contact whose number matches the sender, by the name the book
// shows; the last of that contact's numbers that ends like the sender's address gives the type.
TEST_F(VoicemailApi, TheCallerIsNamedFromTheAddressBookByTheNumbersType)
{
    YxClientSyncService* book = startLocalAddressBook();
    ASSERT_NE(book, nullptr);
    ui([&] {
        YxContact kim = named(u"Kim", u"Lee");
        kim.accessValueList(4).add(typed({u"WORK"}), YxString(u"+15551234567"));
        kim.accessValueList(4).add(typed({u"CELL"}), YxString(u"5559994567"));
        YxContact ann = named(u"Ann", u"Bo");
        ann.accessValueList(4).add(typed({u"HOME"}), YxString(u"+4930111"));
        ann.accessValueList(4).add(typed({u"FAX", u"WORK"}), YxString(u"+4930112"));
        YxContact nameless;
        nameless.accessValueList(4).add(typed({u"CELL"}), YxString(u"+4930777"));
        for (const YxContact& contact : {kim, ann, nameless}) {
            YxSyncItemIdentifier* made = nullptr;
            ASSERT_EQ(YxContactsCreateContact(book, contact, &made), yx::kOk);
            made->release();
        }
    });
    const struct Row {
        const char* number;
        const char* name;
        const char* shown;
        int32_t addressId;
        const char* why;
    } rows[] = {
        {"+15551234567", "", "Kim Lee", Yx_VOICEMAIL_CALLER_CELL, "WORK then CELL end in 4567: the last decides"},
        {"+4930111", "Unknown", "Ann Bo", Yx_VOICEMAIL_CALLER_HOME, "HOME"},
        {"+4930112", "", "Ann Bo", Yx_VOICEMAIL_CALLER_FAX, "FAX and WORK: FAX comes first"},
        {"+4930999", "Caller", "Caller", Yx_VOICEMAIL_CALLER_OTHER, "no contact: the name stays"},
        {"+4930777", "Caller", "Caller", Yx_VOICEMAIL_CALLER_OTHER, "a contact without a name"},
    };
    ui([&] {
        YxSyncFolderIdentifier* folder = inbox();
        ASSERT_NE(folder, nullptr);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.why);
            YxSyncItemIdentifier* item = storeVoicemail(folder, from(row.number, row.name));
            const YxVoicemail read = YxVoicemailGetMessage(service, item, folder, YxObject());
            ASSERT_FALSE(read.isNull());
            EXPECT_EQ(utf8(read.getFrom().getDisplayName()), row.shown);
            EXPECT_EQ(read.getFrom().getAddressId(), row.addressId) << std::hex << read.getFrom().getAddressId();
            EXPECT_EQ(utf8(read.getFrom().getAddress()), row.number);
            // The name is the answer's, never the store's.
            YxSyncItemData stored;
            ASSERT_EQ(service->getSyncDatabase()->getItem(folder, item, stored, YxSyncItemData::wholeItem()), yx::kOk);
            EXPECT_EQ(utf8(YxVoicemail(stored).getFrom().getDisplayName()), row.name);
            item->release();
        }
        YxVoicemail silent;
        silent.setBody(YxString(u"no sender"));
        YxSyncItemIdentifier* item = storeVoicemail(folder, silent);
        const YxVoicemail read = YxVoicemailGetMessage(service, item, folder, YxObject());
        EXPECT_FALSE(read.hasFrom()) << "a voicemail without a sender gets none";
        item->release();
        folder->release();
    });
}

TEST_F(VoicemailApi, WithoutAnAddressBookTheCallerIsOther)
{
    ui([&] {
        YxSyncFolderIdentifier* folder = inbox();
        YxSyncItemIdentifier* item = storeVoicemail(folder, from("+15551234567", "Caller"));
        const YxVoicemail read = YxVoicemailGetMessage(service, item, folder, YxObject());
        EXPECT_EQ(utf8(read.getFrom().getDisplayName()), "Caller");
        EXPECT_EQ(read.getFrom().getAddressId(), Yx_VOICEMAIL_CALLER_OTHER);
        item->release();
        folder->release();
    });
}

// The unread count is the folder's voicemails whose seen flag is false, as marking them says.
TEST_F(VoicemailApi, TheUnreadCountIsTheFolderVoicemailsNotSeen)
{
    ui([&] {
        YxSyncFolderIdentifier* folder = inbox();
        std::vector<YxSyncItemIdentifier*> items;
        for (const int seen : {1, 0, 0, 1, 0}) {
            YxVoicemail voicemail = from("+100", "A");
            voicemail.setSeen(seen != 0);
            items.push_back(storeVoicemail(folder, voicemail));
        }
        YxSyncFolderIdentifier* old = nullptr;
        ASSERT_EQ(YxVoicemailAddFolder(service, YxString(u"Old"), folder, &old), yx::kOk);
        YxVoicemail elsewhere = from("+100", "A");
        elsewhere.setSeen(false);
        YxSyncItemIdentifier* other = storeVoicemail(old, elsewhere);

        EXPECT_EQ(YxVoicemailGetMessageCount(service, folder), 5);
        EXPECT_EQ(YxVoicemailGetUnreadCount(service, folder), 3);
        EXPECT_EQ(YxVoicemailGetUnreadCount(service, old), 1);
        ASSERT_EQ(YxVoicemailSetMessageUnread(service, items[0], folder, true), yx::kOk);
        EXPECT_EQ(YxVoicemailGetUnreadCount(service, folder), 4);
        YxSyncItemData stored;
        ASSERT_EQ(service->getSyncDatabase()->getItem(folder, items[0], stored, YxSyncItemData::wholeItem()), yx::kOk);
        EXPECT_TRUE(YxVoicemail(stored).hasSeen());
        EXPECT_FALSE(YxVoicemail(stored).getSeen()) << "unread stores seen = false";
        ASSERT_EQ(YxVoicemailSetMessageUnread(service, items[1], folder, false), yx::kOk);
        EXPECT_EQ(YxVoicemailGetUnreadCount(service, folder), 3);

        // Moved, the voicemail counts in its new folder; pruned and deleted, nowhere.
        YxSyncItemIdentifier* moved = nullptr;
        ASSERT_EQ(YxVoicemailMoveMessage(service, items[2], folder, old, &moved), yx::kOk);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(YxVoicemailGetUnreadCount(service, folder), 2);
        EXPECT_EQ(YxVoicemailGetUnreadCount(service, old), 2);
        EXPECT_EQ(YxVoicemailDeleteMessage(service, moved, old), yx::kOk);
        EXPECT_EQ(YxVoicemailDeleteMessage(service, moved, old), yx::kNotFound);
        EXPECT_EQ(YxVoicemailPruneMessage(service, items[4], folder), yx::kOk);
        EXPECT_EQ(YxVoicemailGetUnreadCount(service, folder), 1);
        EXPECT_EQ(
            YxVoicemailGetMessageList(service, folder, Yx_KEY_VOICEMAIL_DATE_RECEIVED, true, nullptr, 0, -1).size(), 3);
        for (YxSyncItemIdentifier* item : items)
            item->release();
        moved->release();
        other->release();
        old->release();
        folder->release();
    });
}

// The voicemails share the mail-class store with mails, and a change to one merges by the
// voicemail's rules: a text piece joins, a recipient updates by id, a complete change drops
// what it lacks.
TEST_F(VoicemailApi, TheStoreMergesAChangeByTheVoicemailsRules)
{
    ui([&] {
        YxSyncFolderIdentifier* folder = inbox();
        YxVoicemail stored = from("+100", "A");
        stored.putBoolean(Yx_KEY_VOICEMAIL_FLAGGED, true);
        stored.setBody(YxString(u"abcd"));
        YxPartialSyncDataInfo whole;
        whole.setFullSize(100);
        stored.setBodyInfo(whole);
        stored.addRecipient(YxMailAddress(3, YxString(u"a@x"), YxString(u"Three"), 0), -1);
        stored.addRecipient(YxMailAddress(4, YxString(u"b@x"), YxString(u"Four"), 0), -1);
        YxSyncItemIdentifier* item = storeVoicemail(folder, stored);
        YxClientSyncDatabase* database = service->getSyncDatabase();
        const auto read = [&] {
            YxSyncItemData data;
            EXPECT_EQ(database->getItem(folder, item, data, YxSyncItemData::wholeItem()), yx::kOk);
            return YxVoicemail(data);
        };

        YxVoicemail piece;
        piece.setBody(YxString(u"XY"));
        YxPartialSyncDataInfo at;
        at.setStartPos(20);
        at.setFullSize(100);
        piece.setBodyInfo(at);
        ASSERT_EQ(database->updateItem(folder, item, piece, nullptr, nullptr, nullptr), yx::kOk);
        EXPECT_EQ(utf8(read().getBody()), "abcd      XY");

        YxVoicemail renamed;
        YxObjectList list;
        list.add(YxMailAddress(4, YxString(u"b@x"), YxString(u"Four again"), 0));
        renamed.put(Yx_KEY_VOICEMAIL_TO, list);
        ASSERT_EQ(database->updateItem(folder, item, renamed, nullptr, nullptr, nullptr), yx::kOk);
        ASSERT_EQ(read().getRecipientCount(), 2u);
        EXPECT_EQ(utf8(read().getRecipient(1).getDisplayName()), "Four again");

        YxVoicemail complete = from("+100", "A");
        complete.setSeen(true);
        complete.setCompleteObject();
        ASSERT_EQ(database->updateItem(folder, item, complete, nullptr, nullptr, nullptr), yx::kOk);
        EXPECT_FALSE(read().containsKey(Yx_KEY_VOICEMAIL_FLAGGED));
        EXPECT_FALSE(read().hasBody());
        EXPECT_FALSE(read().hasRecipients());
        EXPECT_TRUE(read().getSeen());
        item->release();
        folder->release();
    });
}

// A downloaded text is the record's whole text, a voicemail's under its own key; the rewrite
// that names the text's file leaves the recipients without ids as they were, however often.
TEST_F(VoicemailApi, ADownloadedTextIsTheWholeTextAndLeavesTheRecipientsAsTheyWere)
{
    ui([&] {
        YxSyncFolderIdentifier* folder = inbox();
        YxClientSyncDatabase* database = service->getSyncDatabase();
        YxVoicemail voicemail = from("+100", "A");
        voicemail.addRecipient(YxMailAddress(-1, YxString(u"a@x"), YxString(u"Ann"), 0), -1);
        voicemail.setBody(YxString(u"abcd"));
        YxPartialSyncDataInfo piece;
        piece.setStartPos(8);
        piece.setFullSize(100);
        voicemail.setBodyInfo(piece);
        YxMail mail;
        mail.addRecipient(YX_MAIL_RECIPIENT_TO, YxMailAddress(-1, YxString(u"a@x"), YxString(u"Ann"), 0), -1);
        mail.addRecipient(YX_MAIL_RECIPIENT_CC, YxMailAddress(-1, YxString(u"b@x"), YxString(u"Bo"), 0), -1);
        const struct Row {
            const YxSyncItemData& record;
            int32_t textKey;
            std::vector<int32_t> recipientKeys;
        } rows[] = {{voicemail, Yx_KEY_VOICEMAIL_BODY, {Yx_KEY_VOICEMAIL_TO}},
                    {mail, Yx_KEY_MAIL_BODY, {Yx_KEY_MAIL_RECIPIENT_TO, Yx_KEY_MAIL_RECIPIENT_CC}}};
        const std::string text = "the whole text";
        for (const Row& row : rows) {
            SCOPED_TRACE(row.textKey);
            YxSyncItemIdentifier* item = nullptr;
            ASSERT_EQ(database->addItem(folder, row.record, &item, nullptr), yx::kOk);
            for (int i = 0; i < 3; ++i) {
                YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(text.data()),
                                             static_cast<uint32_t>(text.size()));
                ASSERT_EQ(database->setBody(folder, item, &in, YxStringEncoding::UTF8, 0, YxObject()), yx::kOk);
            }
            YxSyncItemData stored;
            ASSERT_EQ(database->getItem(folder, item, stored, YxSyncItemData::wholeItem()), yx::kOk);
            for (const int32_t key : row.recipientKeys)
                EXPECT_EQ(stored.getList(key).getSize(), 1u) << std::hex << key;
            EXPECT_EQ(utf8(stored.getString(row.textKey)), text);
            EXPECT_FALSE(stored.containsKey(Yx_KEY_MAIL_BODY_INFO) || stored.containsKey(Yx_KEY_VOICEMAIL_BODY_INFO))
                << "the downloaded text is whole";
            item->release();
        }
        folder->release();
    });
}

TEST_F(VoicemailApi, AFolderIsFoundByItsPath)
{
    ui([&] {
        YxSyncFolderIdentifier* inboxFolder = inbox();
        YxSyncFolderIdentifier* old = nullptr;
        ASSERT_EQ(YxVoicemailAddFolder(service, YxString(u"Old"), inboxFolder, &old), yx::kOk);
        YxSyncFolderIdentifier* trash = YxVoicemailGetSpecialFolderIdentifier(service, 3);
        YxSyncFolderIdentifier* sent = YxVoicemailGetSpecialFolderIdentifier(service, 5);
        ASSERT_NE(trash, nullptr);
        ASSERT_NE(sent, nullptr);
        const struct {
            const char* path;
            YxResult result;
            YxSyncFolderIdentifier* folder;
        } rows[] = {
            {"/Inbox", yx::kOk, inboxFolder},
            {"/Inbox/Old", yx::kOk, inboxFolder},  // the text after the last '/' is not looked up
            {"/Inbox/Old/", yx::kOk, old},
            {"//x", yx::kInvalidParameter, nullptr},
            {"/Inbox//", yx::kInvalidParameter, nullptr},
            {"/Inbox/Nope/", yx::kNotFound, nullptr},
            {"/Trash", yx::kOk, trash},
            {"/Sent", yx::kOk, sent},
            {"/SentItems", yx::kNotFound, nullptr},  // the mail connector's name is not voicemail's
            {"/inbox", yx::kNotFound, nullptr},
            {"", yx::kNotFound, nullptr},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.path);
            YxSyncFolderIdentifier* found = nullptr;
            EXPECT_EQ(YxVoicemailGetFolderIdByPath(service, text(row.path), &found), row.result);
            if (!row.folder) {
                EXPECT_EQ(found, nullptr);
                continue;
            }
            ASSERT_NE(found, nullptr);
            EXPECT_TRUE(found->equals(row.folder));
            found->release();
        }
        EXPECT_EQ(utf8(YxVoicemailGetFolder(service, old).getFolderName()), "Old");
        EXPECT_EQ(YxVoicemailRenameFolder(service, old, YxString(u"Older")), yx::kOk);
        YxSyncFolderIdentifier* renamed = nullptr;
        EXPECT_EQ(YxVoicemailGetFolderIdByPath(service, text("/Inbox/Older/"), &renamed), yx::kOk);
        ASSERT_NE(renamed, nullptr);
        EXPECT_EQ(YxVoicemailGetFolderList(service, inboxFolder).size(), 1);
        EXPECT_EQ(YxVoicemailDeleteFolder(service, renamed), yx::kOk);
        EXPECT_EQ(YxVoicemailGetFolderList(service, inboxFolder).size(), 0);
        renamed->release();
        old->release();
        trash->release();
        sent->release();
        inboxFolder->release();
    });
}

// The reload and the purge run as the service's blocking tasks, as the mail service's do.
TEST_F(VoicemailApi, AReloadAndAPurgeRunAsBlockingTasks)
{
    ui([&] {
        EXPECT_EQ(YxVoicemailReload(service), yx::kOk);
        const YxClientTask* reload = service->getBlockingTask();
        ASSERT_NE(reload, nullptr);
        EXPECT_EQ(reload->type, uint32_t{Yx_TASK_MAIL_RELOAD});
        EXPECT_EQ(YxVoicemailPurgeDeletedItems(service), yx::kOk);
        EXPECT_NE(service->getTaskByType(Yx_TASK_MAIL_PURGE_DELETED_ITEMS, Yx_TASK_STATE_NONE), nullptr);
        EXPECT_EQ(YxVoicemailGetUpdates(service), yx::kOk);
        EXPECT_EQ(YxVoicemailReload(nullptr), yx::kInvalidParameter);
    });
}

// Without a service (or its database) each call answers as it promises and touches nothing.
TEST_F(VoicemailApi, CallsWithoutADatabaseAnswerTheirOwnResult)
{
    ui([&] {
        YxSyncItemIdentifier* made = nullptr;
        YxSyncFolderIdentifier* folder = nullptr;
        EXPECT_EQ(YxVoicemailGetMessageList(nullptr, nullptr, 0, true, nullptr, 0, -1).size(), 0);
        EXPECT_EQ(YxVoicemailGetMessageCount(nullptr, nullptr), 0);
        EXPECT_EQ(YxVoicemailGetUnreadCount(nullptr, nullptr), 0);
        EXPECT_TRUE(YxVoicemailGetMessage(nullptr, nullptr, nullptr, YxObject()).isNull());
        EXPECT_EQ(YxVoicemailUpdateMessage(nullptr, nullptr, nullptr, YxVoicemail()), yx::kNotFound);
        EXPECT_EQ(YxVoicemailSetMessageUnread(nullptr, nullptr, nullptr, true), yx::kNotFound);
        EXPECT_EQ(YxVoicemailCreateMessage(nullptr, nullptr, YxVoicemail(), &made), yx::kNotFound);
        EXPECT_EQ(YxVoicemailMoveMessage(nullptr, nullptr, nullptr, nullptr, &made), yx::kNotFound);
        EXPECT_EQ(YxVoicemailPruneMessage(nullptr, nullptr, nullptr), yx::kNotFound);
        EXPECT_EQ(YxVoicemailDeleteMessage(nullptr, nullptr, nullptr), yx::kNotFound);
        EXPECT_EQ(YxVoicemailReadMore(nullptr, nullptr, nullptr), yx::kNotFound);
        EXPECT_EQ(YxVoicemailGetAttachment(nullptr, nullptr, nullptr, 0, YxObject()), yx::kNotFound);
        EXPECT_EQ(YxVoicemailCancelDownloads(nullptr, nullptr), yx::kNotFound);
        EXPECT_EQ(YxVoicemailGetFolderList(nullptr, nullptr).size(), 0);
        EXPECT_TRUE(YxVoicemailGetFolder(nullptr, nullptr).isNull());
        EXPECT_EQ(YxVoicemailAddFolder(nullptr, YxString(u"x"), nullptr, &folder), yx::kNotFound);
        EXPECT_EQ(YxVoicemailMoveFolder(nullptr, YxFolder(), nullptr, nullptr, &folder), yx::kNotFound);
        EXPECT_EQ(YxVoicemailUpdateFolder(nullptr, nullptr, YxFolder()), yx::kNotFound);
        EXPECT_EQ(YxVoicemailRenameFolder(nullptr, nullptr, YxString(u"x")), yx::kNotFound);
        EXPECT_EQ(YxVoicemailDeleteFolder(nullptr, nullptr), yx::kNotFound);
        EXPECT_EQ(YxVoicemailGetSpecialFolderIdentifier(nullptr, 1), nullptr);
        EXPECT_EQ(YxVoicemailGetFolderIdByPath(nullptr, text("/Inbox"), &folder), yx::kNotFound);
        EXPECT_EQ(YxVoicemailGetUpdates(nullptr), yx::kInvalidParameter);
        EXPECT_EQ(YxVoicemailPurgeDeletedItems(nullptr), yx::kInvalidParameter);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(folder, nullptr);
    });
}

}  // namespace
}  // namespace yx::test
