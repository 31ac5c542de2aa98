// The mail sync database over the mail store's files: what a message's record holds as the
// sqlite3 shell reads it, reads through templates and accounts, soft deletes that reach the
// server once and late, pruning in steps, the keyword limits, folders with parent cycles,
// and each removal that fails reported as a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kwd/host/write_faults.h"
#include "mail_database_fixture.h"
#include "testing/case_sample.h"
#include "yx/records/message_task_data.h"

using namespace yx::test;

namespace {

class MailDatabase : public MailDatabaseTest {
protected:
    std::vector<std::string>& heard() { return storeService.heard.calls; }
    int64_t parentOf(int64_t id)
    {
        const std::vector<std::string> rows =
            sqlite(kMailDbFile, "SELECT key_" + std::to_string(Yx_KEY_MAIL_PARENT_FOLDER_ID) +
                                    " FROM maildb_table0 WHERE x = " + std::to_string(id - 0x100000) + ";");
        return rows.size() == 1 ? std::stoll(rows[0]) : -1;
    }
    // As parentOf, read in process.
    int64_t folderOf(int64_t id)
    {
        const YxIntArrayMap record(services.messages->getRecord(id, YxObject()));
        return record.isNull() ? -1 : record.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, -1);
    }
    YxResult remove(int64_t folderId, int64_t id)
    {
        Ref<YxCommonClientSyncFolderIdentifier> in(folder(folderId));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        return database->deleteItem(in.get(), item.get());
    }
    YxResult processDeleted(int64_t id)
    {
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        return database->processDeletedMessage(item.get());
    }
    std::string idTextOf(int64_t id)
    {
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        return narrow(item->serializeToString());
    }
};

TEST_F(MailDatabase, TheShellReadsSubjectSenderDateAndFolderOfEachMessage)
{
    const int64_t first = add(1, mail("Quarterly plan", kNow - 3 * kDay, "ann@x.org"));
    YxMail second = mail("Lunch?", kNow - kDay, "bob@y.org");
    second.addRecipientsFromString(YX_MAIL_RECIPIENT_TO, text("\"Cy D\" <cy@z.org>, dee@z.org"));
    const int64_t secondId = add(5, second);
    EXPECT_EQ(secondId, first + 1);
    EXPECT_FALSE(second.containsKey(Yx_KEY_MAIL_TO_SEARCH_TEXT)) << "the search texts stay in the store";
    EXPECT_EQ(second.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, -1), 5) << "the caller's data carries the keys put";
    EXPECT_EQ(second.getSize(), static_cast<int32_t>(second.getCalculatedMailSize()));

    const std::string subject = "key_" + std::to_string(Yx_KEY_MAIL_SUBJECT);
    const std::string sender = "key_" + std::to_string(Yx_KEY_MAIL_SENDER) + "_" + std::to_string(Yx_KEY_MAIL_ADDRESS);
    const std::string date = "key_" + std::to_string(Yx_KEY_MAIL_DELIVERY_TIME);
    const std::string parent = "key_" + std::to_string(Yx_KEY_MAIL_PARENT_FOLDER_ID);
    const std::string account = "key_" + std::to_string(Yx_KEY_MAIL_ACCOUNT_ID);
    const std::string to = "key_" + std::to_string(Yx_KEY_MAIL_TO_SEARCH_TEXT);
    EXPECT_EQ(sqlite(kMailDbFile, "SELECT " + subject + "," + sender + "," + date + "," + parent + "," + account +
                                      " FROM maildb_table0 ORDER BY x;"),
              (std::vector<std::string>{"Quarterly plan|ann@x.org|" + std::to_string(kNow - 3 * kDay) + "|1|3",
                                        "Lunch?|bob@y.org|" + std::to_string(kNow - kDay) + "|5|3"}));
    EXPECT_EQ(sqlite(kMailDbFile, "SELECT replace(" + to + ", char(10), '/') FROM maildb_table0 WHERE x = 2;"),
              (std::vector<std::string>{"cy@z.org/Cy D/dee@z.org/"}));
    EXPECT_EQ(sqlite(kMailDbFile, "PRAGMA integrity_check;"), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(heard(), (std::vector<std::string>{"changed 1 " + std::to_string(first),
                                                 "changed 5 " + std::to_string(secondId)}));
}

TEST_F(MailDatabase, ReadsKeepTheDatabasesOwnKeysOutAndOtherAccountsInvisible)
{
    const int64_t id = add(1, mail("Hello", kNow));
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1)), sent(folder(5));
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
    YxMail subjectOnly;
    subjectOnly.putInt(Yx_KEY_MAIL_SUBJECT, 0);
    YxSyncItemData read;
    ASSERT_EQ(database->getItem(inbox.get(), item.get(), read, subjectOnly), yx::kOk);
    EXPECT_TRUE(YxMail(read).getSubject().text().equals(u"Hello"));
    EXPECT_FALSE(read.containsKey(Yx_KEY_MAIL_PARENT_FOLDER_ID));
    EXPECT_FALSE(read.containsKey(Yx_KEY_MAIL_ACCOUNT_ID));
    // A message lies in one folder, and in one account, whether it is read whole or in part.
    for (const YxSyncItemData& fields : {YxSyncItemData(YxObject()), YxSyncItemData(subjectOnly)})
        EXPECT_EQ(database->getItem(sent.get(), item.get(), read, fields), yx::kNotFound) << fields.isNull();

    HostService otherAccount;
    otherAccount.account = 4;
    YxCommonClientMailSyncDatabase other(&platform, &otherAccount, &services);
    ASSERT_EQ(other.initialize(YxString(u"mail")), yx::kOk);
    EXPECT_FALSE(other.hasItem(inbox.get(), item.get()));
    for (const YxSyncItemData& fields : {YxSyncItemData(YxObject()), YxSyncItemData(subjectOnly)})
        EXPECT_EQ(other.getItem(inbox.get(), item.get(), read, fields), yx::kNotFound) << fields.isNull();
    EXPECT_EQ(other.getItemList(inbox.get()).size(), 0);
    EXPECT_EQ(database->getItemList(inbox.get()).size(), 1);
}

TEST_F(MailDatabase, AnInboxDeleteWaitsInTheTrashAndReachesTheServerOnceFiveMinutesLater)
{
    const int64_t id = add(1, mail("Old news", kNow));
    heard().clear();
    ASSERT_EQ(remove(1, id), yx::kOk);
    EXPECT_EQ(parentOf(id), 3) << "in the Trash";
    EXPECT_TRUE(heard().empty()) << "the move is not the server's business";
    ASSERT_EQ(services.tasks.size(), 1u);
    EXPECT_EQ(services.tasks[0].type, 201u);
    EXPECT_EQ(services.tasks[0].delay, 300000u);
    const YxCommonClientMessageSoftDeleteTaskData task(services.tasks[0].data);
    EXPECT_EQ(task.getAccountId(), 3);
    EXPECT_EQ(narrow(task.getItemId()), idTextOf(id));

    // The task processor runs the task when the clock reaches it.
    Kwd::Host::Clock::SetVirtualTicks(300000);
    ASSERT_EQ(processDeleted(id), yx::kOk);
    EXPECT_EQ(parentOf(id), -1) << "gone";
    EXPECT_EQ(heard(), (std::vector<std::string>{"deleted 1 " + std::to_string(id)}));
    EXPECT_TRUE(database->getSoftDelete()) << "soft again after the hard delete";
}

TEST_F(MailDatabase, SoftDeleteRules)
{
    struct Row {
        int64_t folder;
        bool trashSynchronised;
        bool softFlag;
        int64_t after;  // the folder after the delete, -1 gone
        const char* why;
    } const rows[] = {
        {1, false, true, 3, "soft"},
        {3, false, true, -1, "already in the Trash: at once"},
        {1, true, true, -1, "a synchronised Trash hears the delete itself"},
        {7, false, true, -1, "a folder that is not synchronised"},
        {1, false, false, -1, "the flag cleared (a server delete)"},
    };
    for (const Row& row : rows) {
        services.synchronised = {1, 2, 4, 5};
        if (row.trashSynchronised)
            services.synchronised.insert(3);
        database->setSoftDelete(row.softFlag);
        const int64_t id = add(row.folder, mail("m", kNow));
        services.tasks.clear();
        EXPECT_EQ(remove(row.folder, id), yx::kOk) << row.why;
        EXPECT_EQ(parentOf(id), row.after) << row.why;
        EXPECT_EQ(services.tasks.size(), row.after == 3 ? 1u : 0u) << row.why;
    }
    database->setSoftDelete(true);
}

TEST_F(MailDatabase, AMessageTakenBackOutOfTheTrashIsNotDeletedByItsTimer)
{
    const int64_t id = add(1, mail("Keep me", kNow));
    ASSERT_EQ(remove(1, id), yx::kOk);
    Ref<YxCommonClientSyncFolderIdentifier> trash(folder(3)), saved(folder(7));
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
    ASSERT_EQ(database->updateItem(trash.get(), item.get(), YxMail(), saved.get(), nullptr, nullptr), yx::kOk);
    heard().clear();
    EXPECT_EQ(processDeleted(id), yx::kOk);
    EXPECT_EQ(parentOf(id), 7);
    EXPECT_TRUE(heard().empty());
}

TEST_F(MailDatabase, ARestartQueuesTheLostTimersOfTheTrashAgain)
{
    const int64_t a = add(1, mail("a", kNow)), b = add(1, mail("b", kNow));
    remove(1, a), remove(1, b);
    services.tasks.clear();
    ASSERT_EQ(database->processOrphanedDeletes(), yx::kOk);
    ASSERT_EQ(services.tasks.size(), 2u);
    EXPECT_EQ(narrow(YxCommonClientMessageSoftDeleteTaskData(services.tasks[1].data).getItemId()), idTextOf(b));
    services.synchronised.insert(3);
    services.tasks.clear();
    database->processOrphanedDeletes();
    EXPECT_TRUE(services.tasks.empty()) << "a synchronised Trash keeps nothing back";
}

TEST_F(MailDatabase, PruningTakesTwoOldInboxMessagesACallUntilNoneIsLeft)
{
    std::vector<int64_t> old;
    for (int i = 0; i < 5; ++i)
        old.push_back(add(1, mail("old", kNow - (8 + i) * kDay)));
    const int64_t recent = add(1, mail("recent", kNow - 6 * kDay));
    const int64_t elsewhere = add(5, mail("sent long ago", kNow - 30 * kDay));
    heard().clear();
    const std::vector<size_t> expectedLeft = {4, 2, 1};
    for (size_t call = 0; call < 3; ++call) {
        EXPECT_EQ(database->pruneOldItems(), YxCommonClientMailSyncDatabase::kNotFinished) << call;
    }
    EXPECT_EQ(database->pruneOldItems(), yx::kOk);
    for (const int64_t id : old)
        EXPECT_EQ(parentOf(id), -1);
    EXPECT_EQ(parentOf(recent), 1);
    EXPECT_EQ(parentOf(elsewhere), 5);
    // Newest first, two a call.
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"pruned 1 " + std::to_string(old[0]), "pruned 1 " + std::to_string(old[1]),
                                        "pruned 1 " + std::to_string(old[2]), "pruned 1 " + std::to_string(old[3]),
                                        "pruned 1 " + std::to_string(old[4])}));
}

std::string words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "w" + std::to_string(i) + " ";
    return text;
}

TEST_F(MailDatabase, KeywordsAreAllOfAMessagesWordsOrNone)
{
    struct Row {
        std::string subject;
        const char* search;
        size_t found;
        const char* why;
    } const rows[] = {
        // The sender "zed@q.org" and "Ann" add four words.
        {words(2996), "w2995", 1, "3000 words: all indexed"},
        {words(2997), "w0", 0, "3001 words: none"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnop", 1, "a long word by its first 16 letters"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopq", 0, "and only those"},
    };
    for (const Row& row : rows) {
        const int64_t id = add(1, mail(row.subject.c_str(), kNow, "zed@q.org"));
        const KeywordSearchResult found = services.keywords->findKeyword(text(row.search));
        size_t ofMessage = 0;
        for (long i = 0; i < found.size(); ++i)
            ofMessage += found.getResult(i) == id;
        EXPECT_EQ(ofMessage, row.found) << row.why;
    }
}

TEST_F(MailDatabase, ANewSubjectReindexesTheKeywordsAndAReadStateDoesNot)
{
    const int64_t id = add(1, mail("apples", kNow));
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
    YxMail rename;
    rename.setSubject(text("pears"));
    ASSERT_EQ(database->updateItem(inbox.get(), item.get(), rename, nullptr, nullptr, nullptr), yx::kOk);
    EXPECT_EQ(services.keywords->findKeyword(text("apples")).size(), 0);
    EXPECT_EQ(services.keywords->findKeyword(text("pears")).size(), 1);
    const std::string before = hostBytes(kKeywordDbFile);
    YxMail read;
    read.setUnread(false);
    ASSERT_EQ(database->updateItem(inbox.get(), item.get(), read, nullptr, nullptr, nullptr), yx::kOk);
    EXPECT_EQ(hostBytes(kKeywordDbFile), before) << "the index is not touched";
}

TEST_F(MailDatabase, AKeywordListHoldsTheFoldersMessagesWithTheWordNewestFirst)
{
    const int64_t older = add(1, mail("invoice for March", kNow - 2 * kDay));
    add(1, mail("lunch", kNow - kDay));
    const int64_t newer = add(1, mail("Inventory and invoices", kNow));
    add(5, mail("invoice sent", kNow));
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    const YxClientSyncDatabase::IdList found =
        database->getItemList(inbox.get(), Yx_KEY_MAIL_DELIVERY_TIME, text("inv"));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(yx::stores::numberOf(found.get(0)), newer);
    EXPECT_EQ(yx::stores::numberOf(found.get(1)), older);
}

TEST_F(MailDatabase, SearchTextIsMatchedAsWrittenNeverAsAPatternOrStatement)
{
    // Words split at punctuation: "50%off" gives "50" and "off". A search's "%", "_" or quote
    // is a letter to match, so each of those rows finds nothing, where a pattern would match
    // "50", "500" or "axb".
    const int64_t percent = add(1, mail("50%off", kNow));
    const int64_t offers = add(1, mail("500 offers", kNow - 1));
    add(1, mail("a_b", kNow - 2));
    const int64_t axb = add(1, mail("axb", kNow - 3));
    add(1, mail("o'brien", kNow - 4));
    struct Row {
        const char* search;
        std::vector<int64_t> found;
    } const rows[] = {
        {"50", {percent, offers}},
        {"axb", {axb}},
        {"50%", {}},
        {"5_", {}},
        {"a_", {}},
        {"%", {}},
        {"_", {}},
        {"o'b", {}},
        {"\\", {}},
        {"'); DROP TABLE keywords; --", {}},
    };
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    for (const Row& row : rows) {
        const YxClientSyncDatabase::IdList ids =
            database->getItemList(inbox.get(), Yx_KEY_MAIL_DELIVERY_TIME, text(row.search));
        std::vector<int64_t> found;
        for (int32_t i = 0; i < ids.size(); ++i)
            found.push_back(yx::stores::numberOf(ids.get(i)));
        EXPECT_EQ(found, row.found) << row.search;
    }
    EXPECT_EQ(database->getItemList(inbox.get()).size(), 5) << "every message still there";
    EXPECT_EQ(services.keywords->findKeyword(text("brien")).size(), 1) << "the index still there";
}

TEST_F(MailDatabase, RepliesJoinTheirConversationAndLateMessagesAreBuiltByTask202)
{
    YxMail first = mail("Plan", kNow);
    first.setInternetMessageId(text("<a@x>"));
    YxMail reply = mail("Re: Plan", kNow + 1);
    reply.setInReplyTo(text("<a@x>"));
    const int64_t a = add(1, first), b = add(1, reply);
    const std::string conversations = sqlite(kMailDbFile,
                                             "SELECT count(DISTINCT conv_id) FROM conversation_message "
                                             "WHERE msg_id IN (" +
                                                 std::to_string(a) + "," + std::to_string(b) + ");")[0];
    EXPECT_EQ(conversations, "1");

    // A message stored while the conversation tables were away has none: the next start
    // queues it for task 202, whose work places it.
    YxCommonClientMailConversationManager* tables = services.conversations;
    services.conversations = nullptr;
    YxCommonClientMailSyncDatabase without(&platform, &syncService, &services);
    ASSERT_EQ(without.initialize(YxString(u"mail")), yx::kOk);
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    YxSyncItemIdentifier* made = nullptr;
    ASSERT_EQ(without.addItem(inbox.get(), mail("Lonely", kNow), &made, nullptr), yx::kOk);
    Ref<YxSyncItemIdentifier> late(made);
    services.conversations = tables;
    services.tasks.clear();
    YxCommonClientMailSyncDatabase again(&platform, &syncService, &services);
    ASSERT_EQ(again.initialize(YxString(u"mail")), yx::kOk);
    ASSERT_EQ(services.tasks.size(), 1u);
    EXPECT_EQ(services.tasks[0].type, 202u);
    EXPECT_EQ(services.tasks[0].delay, 2000u);
    const YxObjectList ids = YxCommonClientBuildMessageConversationTaskData(services.tasks[0].data).getItemIds();
    ASSERT_EQ(ids.getSize(), 1u);
    EXPECT_EQ(narrow(YxString(ids.getAt(0))), idTextOf(yx::stores::numberOf(late.get())));
    EXPECT_EQ(again.buildMessageConversation(inbox.get(), late.get()), yx::kOk);
    EXPECT_EQ(again.buildMessageConversation(inbox.get(), late.get()), yx::kNothingToDo) << "it has one now";
    EXPECT_EQ(sqlite(kMailDbFile, "SELECT count(*) FROM conversation_message WHERE msg_id = " +
                                      std::to_string(yx::stores::numberOf(late.get())) + ";")[0],
              "1");
}

TEST_F(MailDatabase, AReadTakesTheCachedBodyAndForgetsAttachmentFilesThatWent)
{
    std::filesystem::create_directories(hostPath("/Home/cache"));
    putHostBytes("/Home/cache/body_1", std::string("H\0i\0!\0", 6));
    YxMail m = mail("cached", kNow);
    m.putIfNotNull(Yx_KEY_MAIL_BODY_LOCAL_PATH, text("/Home/cache/body_1"));
    YxSyncAttachment gone(text("a.pdf"), 10, text("application/pdf"));
    gone.setIsDownloaded(true);
    gone.put(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, text("/Home/cache/missing.pdf"));
    m.addAttachment(gone);
    const int64_t id = add(1, m);
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
    YxSyncItemData read;
    ASSERT_EQ(database->getItem(inbox.get(), item.get(), read, YxSyncItemData(YxObject())), yx::kOk);
    EXPECT_EQ(narrow(YxMail(read).getBody()), "Hi!");
    const YxMail stored(services.messages->getRecord(id, YxObject()));
    const YxSyncAttachment kept(stored.getAttachmentList().getAt(0));
    EXPECT_FALSE(kept.getIsDownloaded());
    EXPECT_FALSE(kept.containsKey(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH));
}

TEST_F(MailDatabase, DeletingAFolderWalksACycleOfParentsOnce)
{
    YxSyncFolderIdentifier* made = nullptr;
    YxFolder a, b;
    a.setFolderName(text("A"));
    b.setFolderName(text("B"));
    ASSERT_EQ(database->addFolder(nullptr, a, &made, nullptr), yx::kOk);
    Ref<YxSyncFolderIdentifier> folderA(made);
    ASSERT_EQ(database->addFolder(folderA.get(), b, &made, nullptr), yx::kOk);
    Ref<YxSyncFolderIdentifier> folderB(made);
    // A store written before moves were checked: B is A's parent, A -> B -> A.
    YxFolder storedA(services.folders->getRecord(yx::stores::numberOf(folderA.get()), YxObject()));
    storedA.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, yx::stores::numberOf(folderB.get()));
    ASSERT_TRUE(services.folders->updateRecord(yx::stores::numberOf(folderA.get()), storedA));
    const int64_t inA = add(yx::stores::numberOf(folderA.get()), mail("in A", kNow));
    const int64_t inB = add(yx::stores::numberOf(folderB.get()), mail("in B", kNow));
    const int64_t inInbox = add(1, mail("in the Inbox", kNow));
    ASSERT_EQ(database->deleteFolder(folderA.get()), yx::kOk);
    EXPECT_FALSE(database->hasFolder(folderA.get()));
    EXPECT_FALSE(database->hasFolder(folderB.get()));
    EXPECT_EQ(parentOf(inA), -1);
    EXPECT_EQ(parentOf(inB), -1);
    EXPECT_EQ(parentOf(inInbox), 1);
}

// A folder moved under itself or one of its own folders would hang from nothing: no list
// from the root would show it or its mail again. Such a move is refused whole (the rename it
// carries too) and nothing is heard; a move beside it goes through. Tree: A > B > C, and D.
TEST_F(MailDatabase, AMoveOfAFolderUnderItselfOrItsOwnFoldersIsRefused)
{
    const auto made = [&](YxSyncFolderIdentifier* parent, const char* name) {
        YxFolder data;
        data.setFolderName(text(name));
        YxSyncFolderIdentifier* id = nullptr;
        EXPECT_EQ(database->addFolder(parent, data, &id, nullptr), yx::kOk);
        return Ref<YxSyncFolderIdentifier>(id);
    };
    Ref<YxSyncFolderIdentifier> a = made(nullptr, "A");
    Ref<YxSyncFolderIdentifier> b = made(a.get(), "B");
    Ref<YxSyncFolderIdentifier> c = made(b.get(), "C");
    Ref<YxSyncFolderIdentifier> d = made(nullptr, "D");
    const int64_t inC = add(yx::stores::numberOf(c.get()), mail("in C", kNow));
    const auto parentOfFolder = [&](YxSyncFolderIdentifier* f) {
        return YxFolder(services.folders->getRecord(yx::stores::numberOf(f), YxObject()))
            .getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, -1);
    };
    const auto names = [&](YxSyncFolderIdentifier* parent) {
        std::vector<std::string> listed;
        const YxSyncItemIdentifierList list = database->getFolderList(parent);
        for (int32_t i = 0; i < list.size(); ++i) {
            YxFolder data;
            EXPECT_EQ(database->getFolder(static_cast<YxSyncFolderIdentifier*>(list.get(i)), data, YxFolder()),
                      yx::kOk);
            listed.push_back(narrow(data.getFolderName()));
        }
        std::sort(listed.begin(), listed.end());
        return listed;
    };
    const struct {
        YxSyncFolderIdentifier* moved;
        YxSyncFolderIdentifier* under;
        YxResult result;
        const char* why;
    } rows[] = {
        {a.get(), b.get(), yx::kInvalidParameter, "under its child"},
        {a.get(), c.get(), yx::kInvalidParameter, "under a grandchild"},
        {a.get(), a.get(), yx::kInvalidParameter, "under itself"},
        {b.get(), c.get(), yx::kInvalidParameter, "a child under its own child"},
        {d.get(), b.get(), yx::kOk, "beside the tree, under B"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const int64_t parentBefore = parentOfFolder(row.moved);
        const std::size_t heardBefore = heard().size();
        YxFolder renamed;
        renamed.setFolderName(text("Moved"));
        YxSyncFolderIdentifier* out = nullptr;
        EXPECT_EQ(database->updateFolder(row.moved, renamed, row.under, &out, nullptr), row.result);
        Ref<YxSyncFolderIdentifier> held(out);
        if (yx::failed(row.result)) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(parentOfFolder(row.moved), parentBefore);
            EXPECT_EQ(heard().size(), heardBefore);
        } else {
            EXPECT_EQ(parentOfFolder(row.moved), yx::stores::numberOf(row.under));
        }
    }
    EXPECT_EQ(names(nullptr), (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(a.get()), (std::vector<std::string>{"B"}));
    EXPECT_EQ(names(b.get()), (std::vector<std::string>{"C", "Moved"}));
    EXPECT_EQ(folderOf(inC), yx::stores::numberOf(c.get())) << "its mail still where it was";
}

TEST_F(MailDatabase, AFolderThatWillNotGoIsReportedAndTheRestStillGoes)
{
    YxSyncFolderIdentifier* made = nullptr;
    YxFolder top, below;
    ASSERT_EQ(database->addFolder(nullptr, top, &made, nullptr), yx::kOk);
    Ref<YxSyncFolderIdentifier> topFolder(made);
    ASSERT_EQ(database->addFolder(topFolder.get(), below, &made, nullptr), yx::kOk);
    Ref<YxSyncFolderIdentifier> belowFolder(made);
    // The first write is the sub-folder's removal.
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::FailAt(1);
    EXPECT_EQ(database->deleteFolder(topFolder.get()), yx::kFailed);
    Kwd::Host::WriteFaults::Reset();
    EXPECT_TRUE(database->hasFolder(belowFolder.get()));
    EXPECT_FALSE(database->hasFolder(topFolder.get()));
}

// Each write of a folder's removal failing in turn: a message is never left behind in a
// folder that went (where no list would ever show it again).
TEST_F(MailDatabase, AFailedWriteOfAFolderRemovalLeavesNoMessageWithoutItsFolder)
{
    struct Tree {
        int64_t top = 0, below = 0, inTop = 0, inBelow = 0;
    };
    const auto plant = [&] {
        Tree tree;
        YxSyncFolderIdentifier* made = nullptr;
        EXPECT_EQ(database->addFolder(nullptr, YxFolder(), &made, nullptr), yx::kOk);
        Ref<YxSyncFolderIdentifier> top(made);
        EXPECT_EQ(database->addFolder(top.get(), YxFolder(), &made, nullptr), yx::kOk);
        Ref<YxSyncFolderIdentifier> below(made);
        tree.top = yx::stores::numberOf(top.get());
        tree.below = yx::stores::numberOf(below.get());
        tree.inTop = add(tree.top, mail("in top", kNow));
        tree.inBelow = add(tree.below, mail("below", kNow));
        return tree;
    };
    const auto has = [&](int64_t id) {
        Ref<YxCommonClientSyncFolderIdentifier> f(folder(id));
        return database->hasFolder(f.get());
    };
    const auto removeTree = [&](int64_t id) {
        Ref<YxCommonClientSyncFolderIdentifier> f(folder(id));
        return database->deleteFolder(f.get());
    };
    const Tree counted = plant();
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(removeTree(counted.top), yx::kOk);
    const long steps = Kwd::Host::WriteFaults::Steps();
    Kwd::Host::WriteFaults::Reset();
    ASSERT_GT(steps, 2);
    // A sample in CI: the first and last steps and the first of each folder's message
    // removal (the steps that once left messages without their folder); VORN_EVERY_CASE
    // naming the test runs every step.
    const case_sample::Sample sample(case_sample::CurrentTest(), static_cast<size_t>(steps), 10,
                                     {0, 22, 144, static_cast<size_t>(steps) - 1});
    for (const size_t index : sample.cases()) {
        const long step = static_cast<long>(index) + 1;
        const Tree tree = plant();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult result = removeTree(tree.top);
        Kwd::Host::WriteFaults::Reset();
        EXPECT_TRUE(folderOf(tree.inTop) == -1 || has(tree.top)) << "step " << step;
        EXPECT_TRUE(folderOf(tree.inBelow) == -1 || has(tree.below)) << "step " << step;
        if (yx::succeeded(result))
            EXPECT_FALSE(has(tree.top) || has(tree.below)) << "step " << step;
        removeTree(tree.top);
        removeTree(tree.below);
    }
}

class MailDeleteSteps : public MailDatabase {
protected:
    // The delete as the phone makes it: for a soft one, the move to the Trash and the
    // deferred delete after it.
    YxResult deleteFrom(int64_t home, int64_t id)
    {
        YxResult result = remove(home, id);
        if (yx::succeeded(result) && folderOf(id) == 3)
            result = processDeleted(id);
        return result;
    }
    // The write steps of one delete, counted over a run without faults.
    long stepsOf(int64_t home)
    {
        const int64_t id = add(home, mail("m", kNow));
        Kwd::Host::WriteFaults::Reset();
        EXPECT_EQ(deleteFrom(home, id), yx::kOk);
        const long steps = Kwd::Host::WriteFaults::Steps();
        Kwd::Host::WriteFaults::Reset();
        return steps;
    }
    static constexpr size_t kStride = 10;
};

// The promise: a delete that answers success removed the message; one that left it answers
// a failure. Tried with each write step of the delete failing in turn (a sample in CI, the
// first and last always; VORN_EVERY_CASE runs every step).
TEST_F(MailDeleteSteps, ADeleteThatLeftTheMessageNeverAnswersSuccess)
{
    for (const int64_t home : {3, 1}) {
        const long total = stepsOf(home);
        ASSERT_GT(total, 2);
        const std::string sweep = case_sample::CurrentTest() + (home == 3 ? "/hard" : "/soft");
        const case_sample::Sample sample(sweep, static_cast<size_t>(total), kStride,
                                         {0, static_cast<size_t>(total) - 1});
        for (const size_t index : sample.cases()) {
            const long step = static_cast<long>(index) + 1;
            const int64_t id = add(home, mail("m", kNow));
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            const YxResult result = deleteFrom(home, id);
            Kwd::Host::WriteFaults::Reset();
            EXPECT_EQ(yx::succeeded(result), folderOf(id) == -1) << sweep << " step " << step;
            database->setSoftDelete(false);
            if (folderOf(id) != -1)
                remove(folderOf(id), id);
            database->setSoftDelete(true);
        }
    }
}

}  // namespace

namespace {

// A message the server sends whose store write fails at any step: an add that answers a
// failure leaves no message behind (the server sends it again, and a half-written one would
// be there twice), one that answers success is there once (a sample in CI, the first and last
// step always; VORN_EVERY_CASE runs every step).
TEST_F(MailDatabase, AnAddWhoseWriteFailsAtAnyStepLeavesNothingOrTheWholeMessage)
{
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    const auto countIn = [&] { return database->getItemList(inbox.get()).size(); };
    long steps = 0;
    const auto receive = [&](long failAt) {
        YxMail m = mail("from the server", kNow);
        m.setBody(text("a body the keywords index"));
        YxSyncItemIdentifier* item = nullptr;
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(failAt);
        const YxResult result = database->addItem(inbox.get(), m, &item, nullptr);
        steps = Kwd::Host::WriteFaults::Steps();
        Kwd::Host::WriteFaults::Reset();
        if (item)
            item->release();
        return result;
    };
    ASSERT_EQ(receive(0), yx::kOk);
    const long total = steps;
    ASSERT_GT(total, 0);
    const case_sample::Sample sample(case_sample::CurrentTest(), static_cast<size_t>(total), 8,
                                     {0, static_cast<size_t>(total) - 1});
    for (const size_t index : sample.cases()) {
        const long step = static_cast<long>(index) + 1;
        const int32_t before = countIn();
        const YxResult result = receive(step);
        EXPECT_EQ(countIn(), before + (yx::succeeded(result) ? 1 : 0)) << "step " << step;
    }
}

}  // namespace
