// The mail store over the files of a platform context's mail service, judged by Python's
// sqlite3: the four databases where the context keeps them, the bases of their record ids,
// the message fields the cache keeps, and each database that cannot be opened left out while
// the others open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mail_db_fixture.h"
#include "platform_context_fixture.h"
#include "yx/base/maps.h"
#include "yx/platform/common_mail_store.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/simple_db_field_cache.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

constexpr const char* kFolder = "/Home/yx/a0/s256/";

class MailStore : public MailDbTest {
protected:
    std::string file(const char* name) const { return std::string(kFolder) + name; }
    std::unique_ptr<YxCommonClientMailStore> open(bool keywords = true, bool conversations = true)
    {
        auto store = std::make_unique<YxCommonClientMailStore>(&context, keywords, conversations);
        EXPECT_EQ(store->initialize(), yx::kOk);
        return store;
    }
    // Something that is no database where one of the files goes.
    void spoil(const char* name)
    {
        std::filesystem::create_directories(hostPath(kFolder));
        putHostBytes(file(name), std::string(8192, 'x'));
    }

    RecordingPlatformContext context;
};

TEST_F(MailStore, OpensItsFourDatabasesInTheMailServicesFolder)
{
    auto store = open();
    ASSERT_TRUE(store->getMessageDb());
    ASSERT_TRUE(store->getFolderDb());
    ASSERT_TRUE(store->getKeywordIndex());
    ASSERT_TRUE(store->getConversationManager());
    EXPECT_EQ(store->getContext(), &context);

    const Rows mail = layout(file("maildb").c_str());
    const Rows expectedMail = {
        "integrity ok",
        "table conversation: conv_id INTEGER pk autoincrement, conv_form INTEGER, conv_criteria TEXT",
        "table conversation_message: msg_id INTEGER, acct_id INTEGER, fld_id INTEGER, conv_id INTEGER",
        "table maildb_info0: yx_key_path TEXT, yx_type INTEGER",
        "table maildb_summary0: yx_key INTEGER",
        "table maildb_table0: x INTEGER pk autoincrement, object BLOB, summary BLOB"};
    for (const std::string& line : expectedMail)
        EXPECT_NE(std::find(mail.begin(), mail.end(), line), mail.end()) << line;
    const Rows folders = layout(file("folderdb").c_str());
    EXPECT_NE(std::find(folders.begin(), folders.end(),
                        "table folderdb_table0: x INTEGER pk autoincrement, object BLOB, summary BLOB"),
              folders.end());
    const Rows keywords = layout(file("keyworddb").c_str());
    EXPECT_NE(std::find(keywords.begin(), keywords.end(),
                        "table keywords: keyword_id INTEGER pk autoincrement, keyword TEXT"),
              keywords.end());
}

TEST_F(MailStore, MessageAndFolderIdsStartPastTheirBases)
{
    auto store = open();
    YxIntArrayMap message;
    message.put(0x101801, YxString(u"Plans"));
    int64_t id = 0;
    ASSERT_TRUE(store->getMessageDb()->addRecord(id, message));
    EXPECT_EQ(id, 1048577);
    ASSERT_TRUE(store->getFolderDb()->addRecord(id, YxIntArrayMap()));
    EXPECT_EQ(id, 4097);
}

TEST_F(MailStore, TheCacheKeepsTheListFieldsOfTheLatestHundredMessages)
{
    auto store = open();
    YxSimpleDbDataStoreFieldCache& cache = store->getMessageDb()->getFieldCache();
    for (const int32_t field : {0x101805, 0x101801, 0x101803, 0x101804, 0x10180C, 0x101819, 0x100C13})
        EXPECT_TRUE(cache.isCachedField(field)) << std::hex << field;
    for (const int32_t field : {0x101802, 0x101806, 0x100C12})
        EXPECT_FALSE(cache.isCachedField(field)) << std::hex << field;
    EXPECT_EQ(cache.getLimit(), 100);
    EXPECT_EQ(store->getFolderDb()->getFieldCache().getLimit(), YxSimpleDbDataStoreFieldCache::kNoLimit);
}

TEST_F(MailStore, ADatabaseThatCannotBeOpenedIsLeftOut)
{
    struct Case {
        const char* spoilt;  // the file made unusable
        bool messages, folders, keywords, conversations;
        std::vector<std::string> logged;
    } const cases[] = {
        {"keyworddb", true, true, false, true, {"failed to open keyword db (-1073676284)"}},
        {"folderdb", true, false, true, true, {"failed to open folder db"}},
        // The conversations live in the message database's file.
        {"maildb",
         false,
         true,
         true,
         false,
         {"failed to open message db", "failed to open conversation db (-1073676284)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoilt);
        std::filesystem::remove_all(hostPath("/Home/yx"));
        spoil(c.spoilt);
        std::unique_ptr<YxCommonClientMailStore> store;
        const std::vector<std::string> logged = loggedOn("sdapi.mail", [&] { store = open(); });
        EXPECT_EQ(store->getMessageDb() != nullptr, c.messages);
        EXPECT_EQ(store->getFolderDb() != nullptr, c.folders);
        EXPECT_EQ(store->getKeywordIndex() != nullptr, c.keywords);
        EXPECT_EQ(store->getConversationManager() != nullptr, c.conversations);
        ASSERT_EQ(logged.size(), c.logged.size());
        for (size_t i = 0; i < c.logged.size(); ++i)
            EXPECT_EQ(logged[i].rfind(c.logged[i], 0), 0u) << logged[i];
        EXPECT_EQ(hostBytes(file(c.spoilt)), std::string(8192, 'x')) << "what was there is kept";
    }
}

TEST_F(MailStore, WithoutItsFlagsTheKeywordAndConversationTablesAreNotOpened)
{
    auto store = open(false, false);
    EXPECT_TRUE(store->getMessageDb());
    EXPECT_TRUE(store->getFolderDb());
    EXPECT_FALSE(store->getKeywordIndex());
    EXPECT_FALSE(store->getConversationManager());
    EXPECT_FALSE(std::filesystem::exists(hostPath(file("keyworddb"))));
    const Rows mail = layout(file("maildb").c_str());
    EXPECT_EQ(
        std::count_if(mail.begin(), mail.end(), [](const std::string& l) { return l.find("conversation") != l.npos; }),
        0);
}

TEST_F(MailStore, WhatItHeldIsThereOnTheNextStart)
{
    int64_t message = 0;
    {
        auto store = open();
        ASSERT_TRUE(store->getMessageDb()->addRecord(message, YxIntArrayMap()));
        ASSERT_TRUE(store->getKeywordIndex()->addKeyword(YxString(u"invoice"), message, 3));
        auto* conversations = store->getConversationManager();
        const int64_t conversation =
            conversations->getConversation(YxString(u"<a>"), YxString(u""), YxObjectList(), YxString(u"s"), true);
        ASSERT_EQ(conversations->addConversationMessage(conversation, message, 3, 4097), yx::kOk);
    }
    auto store = open();
    EXPECT_TRUE(store->getMessageDb()->hasRecord(message));
    EXPECT_EQ(store->getKeywordIndex()->findKeyword(YxString(u"inv")).getResult(0), message);
    EXPECT_EQ(store->getConversationManager()->getConversation(YxString(u"<b>"), YxString(u"<a>"), YxObjectList(),
                                                               YxString(u"s"), false),
              1);
}

TEST_F(MailStore, RunningOutOfMemoryAtEachStepOfTheOpenLosesNothing)
{
    int64_t message = 0;
    const auto holdsWhatWasStored = [&](YxCommonClientMailStore& store) {
        if (auto* messages = store.getMessageDb()) {
            EXPECT_TRUE(messages->hasRecord(message));
        }
        if (auto* keywords = store.getKeywordIndex()) {
            EXPECT_EQ(keywords->findKeyword(YxString(u"inv")).getResult(0), message);
        }
        if (auto* conversations = store.getConversationManager()) {
            EXPECT_EQ(conversations->getConversation(YxString(u"<b>"), YxString(u"<a>"), YxObjectList(), YxString(u"s"),
                                                     false),
                      1);
        }
    };
    {
        auto store = open();
        ASSERT_TRUE(store->getMessageDb()->addRecord(message, YxIntArrayMap()));
        ASSERT_TRUE(store->getKeywordIndex()->addKeyword(YxString(u"invoice"), message, 3));
        auto* conversations = store->getConversationManager();
        ASSERT_EQ(conversations->getConversation(YxString(u"<a>"), YxString(u""), YxObjectList(), YxString(u"s"), true),
                  1);
    }
    // Every allocation from the nth on refused, or the nth alone (a large request refused and
    // the next ones met): the open goes on without what it could not open, what it opened
    // holds what was stored, and the files hold it at the next start.
    for (const bool onlyOne : {false, true}) {
        for (int64_t n = 0;; ++n) {
            SCOPED_TRACE((onlyOne ? "allocation " : "allocations from ") + std::to_string(n));
            yx::testing::resetAllocationCount();
            if (onlyOne)
                yx::testing::failOneAllocation(n);
            else
                yx::testing::failAllocationsFrom(n);
            bool refused = false;
            {
                YxCommonClientMailStore store(&context, true, true);
                EXPECT_EQ(store.initialize(), yx::kOk);
                refused = yx::testing::allocationCount() > n;
                yx::testing::allowAllocations();
                holdsWhatWasStored(store);
            }
            auto store = open();
            ASSERT_TRUE(store->getMessageDb() && store->getFolderDb() && store->getKeywordIndex() &&
                        store->getConversationManager());
            holdsWhatWasStored(*store);
            if (!refused)
                break;
        }
    }
}

}  // namespace
