// The conversation tables beside the messages, judged by Python's sqlite3: which identifier a
// message's conversation is found by, conversations found and made, messages added, moved and
// deleted, and conversations dropped with their last message.
#include <gtest/gtest.h>

#include <string>

#include "mail_db_fixture.h"

using namespace yx::test;

namespace {

using Manager = YxCommonClientMailConversationManager;

YxObjectList references(std::initializer_list<const char16_t*> values, bool null = false)
{
    if (null)
        return YxObjectList(YxObject());
    YxObjectList list;
    for (const char16_t* value : values)
        list.add(text(value));
    return list;
}

TEST(ConversationCriteria, TheFirstIdentifierAMessageCarriesElseItsSubject)
{
    struct Case {
        const char* why;
        YxObjectList references;
        const char16_t* inReplyTo;
        const char16_t* messageId;
        const char16_t* subject;
        int32_t form;
        const char16_t* criteria;
    } const cases[] = {
        {"first reference", references({u"<r1>", u"<r2>"}), u"<p>", u"<m>", u"Hi", 0, u"<r1>"},
        {"in-reply-to without references", references({}), u"<p>", u"<m>", u"Hi", 0, u"<p>"},
        {"null references", references({}, true), u"<p>", u"<m>", u"Hi", 0, u"<p>"},
        {"an empty first reference", references({u""}), u"<p>", u"<m>", u"Hi", 0, u"<p>"},
        {"own id", references({}), u"", u"<m>", u"Hi", 0, u"<m>"},
        {"own id, null in-reply-to", references({}), nullptr, u"<m>", u"Hi", 0, u"<m>"},
        {"none: the subject", references({}), u"", u"", u"Hi", 1, u"Hi"},
        {"none and no subject", references({}, true), nullptr, nullptr, nullptr, 1, u""},
    };
    for (const Case& c : cases) {
        const YxConversationCriteria chosen =
            Manager::criteriaOf(text(c.messageId), text(c.inReplyTo), c.references, text(c.subject));
        EXPECT_EQ(chosen.form, c.form) << c.why;
        EXPECT_EQ(std::u16string(chosen.criteria.c_str()), std::u16string(c.criteria)) << c.why;
    }
}

class Conversations : public MailDbTest {
protected:
    int64_t conversationOf(const char16_t* messageId, const char16_t* inReplyTo,
                           std::initializer_list<const char16_t*> refs, const char16_t* subject, bool create = true)
    {
        return manager->getConversation(text(messageId), text(inReplyTo), references(refs), text(subject), create);
    }
    Rows conversations() { return rows(kMailFile, "conversation", "conv_id"); }
    Rows members() { return rows(kMailFile, "conversation_message", "msg_id, acct_id, fld_id"); }
    void member(int64_t conversation, int64_t message, int32_t account, int64_t folder)
    {
        ASSERT_EQ(manager->addConversationMessage(conversation, message, account, folder), yx::kOk);
    }

    std::unique_ptr<Manager> manager = openConversations();
};

TEST_F(Conversations, TablesAsLaidOut)
{
    EXPECT_EQ(layout(kMailFile),
              (Rows{"integrity ok",
                    "table conversation: conv_id INTEGER pk autoincrement, conv_form INTEGER, conv_criteria TEXT",
                    "table conversation_message: msg_id INTEGER, acct_id INTEGER, fld_id INTEGER, conv_id INTEGER",
                    "index acct_id_idx on conversation_message (acct_id ASC)",
                    "index conv_criteria_idx on conversation (conv_criteria ASC)",
                    "index conv_form_idx on conversation (conv_form ASC)",
                    "index conv_id_idx on conversation_message (conv_id ASC)",
                    "index fld_id_idx on conversation_message (fld_id ASC)",
                    "index msg_id_idx on conversation_message (msg_id ASC)"}));
}

TEST_F(Conversations, AThreadSharesTheConversationOfItsFirstIdentifier)
{
    const int64_t thread = conversationOf(u"<a>", u"", {}, u"Plans");
    ASSERT_NE(thread, 0);
    EXPECT_EQ(conversationOf(u"<a>", u"", {}, u"Plans"), thread) << "found again, not made twice";
    EXPECT_EQ(conversationOf(u"<b>", u"<a>", {}, u"Re: Plans"), thread) << "by its in-reply-to";
    EXPECT_EQ(conversationOf(u"<c>", u"<b>", {u"<a>", u"<b>"}, u"Re: Re: Plans"), thread) << "by its first reference";
    const int64_t other = conversationOf(u"<d>", u"<a>", {u"<b>"}, u"Re");
    EXPECT_NE(other, thread) << "another first reference, another conversation";
    EXPECT_EQ(conversations(), (Rows{"1|0|<a>", "2|0|<b>"}));
}

TEST_F(Conversations, AMessageWithoutIdentifiersStartsANewConversationBySubject)
{
    const int64_t first = conversationOf(u"", u"", {}, u"Lunch?");
    const int64_t second = conversationOf(nullptr, nullptr, {}, u"Lunch?");
    EXPECT_NE(first, 0);
    EXPECT_NE(second, first) << "a subject is never looked up";
    EXPECT_EQ(conversations(), (Rows{"1|1|Lunch?", "2|1|Lunch?"}));
    EXPECT_EQ(conversationOf(u"<m>", u"", {}, u"Lunch?"), 3) << "form 0 is another conversation";
}

TEST_F(Conversations, WithoutCreateNothingIsMade)
{
    EXPECT_EQ(conversationOf(u"", u"", {}, u"Subject", false), 0);
    EXPECT_EQ(conversationOf(u"<new>", u"", {}, u"Subject", false), 0);
    EXPECT_EQ(conversations(), Rows{});
    const int64_t made = conversationOf(u"<new>", u"", {}, u"Subject");
    EXPECT_EQ(conversationOf(u"<other>", u"<new>", {}, u"Re", false), made);
}

TEST_F(Conversations, CriteriaAreBoundValues)
{
    const char16_t* const awkward[] = {u"<o'brien@x>", u"x'); DROP TABLE conversation; --", u"%", u"_"};
    for (const char16_t* id : awkward)
        EXPECT_NE(conversationOf(id, u"", {}, u"s"), 0);
    for (int64_t n = 0; n < 4; ++n)
        EXPECT_EQ(conversationOf(awkward[n], u"", {}, u"s"), n + 1);
    EXPECT_EQ(conversations().size(), 4u);
}

TEST_F(Conversations, MessagesAreAddedAndMoved)
{
    EXPECT_EQ(manager->addConversationMessage(0, 1, 3, 4097), yx::kInvalidParameter);
    EXPECT_EQ(members(), Rows{}) << "conversation 0 writes nothing";
    const int64_t wide = 0x100000001;
    member(1, wide, 3, 4097);
    member(1, 2, 3, 4097);
    member(2, 3, 3, 4098);
    ASSERT_EQ(manager->moveConversationMessage(wide, 0x200000000), yx::kOk);
    ASSERT_EQ(manager->moveConversationMessage(99, 1), yx::kOk) << "no such message";
    EXPECT_EQ(members(), (Rows{"2|3|4097|1", "3|3|4098|2", "4294967297|3|8589934592|1"}));
}

TEST_F(Conversations, IdsKeepAll64Bits)
{
    // Each wide id shares its low half with a narrow one.
    const int64_t wideMessage = 0x100000001;
    const int64_t wideFolder = 0x200000001;
    const Rows both = {"1|3|1|1", "4294967297|3|8589934593|1"};
    member(1, 1, 3, 1);
    member(1, wideMessage, 3, wideFolder);
    EXPECT_EQ(members(), both);
    ASSERT_EQ(manager->delConversationMessage(-1, 0, wideFolder), yx::kOk);
    EXPECT_EQ(members(), Rows{"1|3|1|1"}) << "by folder";
    member(1, wideMessage, 3, wideFolder);
    ASSERT_EQ(manager->delConversationMessage(wideMessage, 0, -1), yx::kOk);
    EXPECT_EQ(members(), Rows{"1|3|1|1"}) << "by message";
}

TEST_F(Conversations, RefusedWritesAreReportedAndLeaveNothing)
{
    member(1, 1, 3, 10);
    ASSERT_EQ(sqliteShell(kMailFile,
                          "CREATE TRIGGER no_conversation BEFORE INSERT ON conversation "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END; "
                          "CREATE TRIGGER no_member BEFORE INSERT ON conversation_message "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END; "
                          "CREATE TRIGGER no_move BEFORE UPDATE ON conversation_message "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
              "");
    EXPECT_EQ(conversationOf(u"<new>", u"", {}, u"s"), 0);
    EXPECT_EQ(conversationOf(u"", u"", {}, u"s"), 0);
    EXPECT_TRUE(yx::failed(manager->addConversationMessage(1, 2, 3, 10)));
    EXPECT_TRUE(yx::failed(manager->moveConversationMessage(1, 11)));
    EXPECT_EQ(conversations(), Rows{});
    EXPECT_EQ(members(), Rows{"1|3|10|1"});
}

class ConversationDeletes : public Conversations {
protected:
    void SetUp() override
    {
        // Conversations 1 and 2 in account 3, 3 in account 4; message 5 is in no conversation.
        for (int n = 0; n < 3; ++n)
            ASSERT_NE(conversationOf((u"<c" + std::u16string(1, u'1' + n) + u">").c_str(), u"", {}, u"s"), 0);
        member(1, 1, 3, 10);
        member(1, 2, 3, 11);
        member(2, 3, 3, 10);
        member(3, 4, 4, 10);
    }
};

TEST_F(ConversationDeletes, ByMessageAccountAndFolder)
{
    struct Case {
        const char* why;
        int64_t message;
        int32_t account;
        int64_t folder;
        Rows members, conversations;
    } const cases[] = {
        {"one of two messages", 1, 0, -1, {"2|3|11|1", "3|3|10|2", "4|4|10|3"}, {"1|0|<c1>", "2|0|<c2>", "3|0|<c3>"}},
        {"the last message", 3, 0, -1, {"1|3|10|1", "2|3|11|1", "4|4|10|3"}, {"1|0|<c1>", "3|0|<c3>"}},
        {"the message wins over account and folder",
         4,
         3,
         11,
         {"1|3|10|1", "2|3|11|1", "3|3|10|2"},
         {"1|0|<c1>", "2|0|<c2>"}},
        {"a message in no conversation",
         5,
         0,
         -1,
         {"1|3|10|1", "2|3|11|1", "3|3|10|2", "4|4|10|3"},
         {"1|0|<c1>", "2|0|<c2>", "3|0|<c3>"}},
        {"an account", -1, 3, -1, {"4|4|10|3"}, {"3|0|<c3>"}},
        {"a folder of every account", -1, 0, 10, {"2|3|11|1"}, {"1|0|<c1>"}},
        {"a folder of one account", -1, 3, 10, {"2|3|11|1", "4|4|10|3"}, {"1|0|<c1>", "3|0|<c3>"}},
        {"everything", -1, 0, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        manager.reset();
        ASSERT_EQ(sqliteShell(kMailFile,
                              "DELETE FROM conversation_message; DELETE FROM conversation; "
                              "DELETE FROM sqlite_sequence;"),
                  "");
        manager = openConversations(false);
        SetUp();
        ASSERT_EQ(manager->delConversationMessage(c.message, c.account, c.folder), yx::kOk);
        EXPECT_EQ(members(), c.members);
        EXPECT_EQ(conversations(), c.conversations);
    }
}

TEST_F(ConversationDeletes, AMessageKeptInTwoAccountsTakesBothConversationsAlong)
{
    const int64_t other = conversationOf(u"<c4>", u"", {}, u"s");
    member(other, 3, 4, 12);
    ASSERT_EQ(manager->delConversationMessage(3, 0, -1), yx::kOk);
    EXPECT_EQ(members(), (Rows{"1|3|10|1", "2|3|11|1", "4|4|10|3"}));
    EXPECT_EQ(conversations(), (Rows{"1|0|<c1>", "3|0|<c3>"})) << "neither left without a message";
}

TEST_F(ConversationDeletes, AFailedDeleteChangesNothing)
{
    ASSERT_EQ(sqliteShell(kMailFile,
                          "CREATE TRIGGER refuse BEFORE DELETE ON conversation "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
              "");
    EXPECT_TRUE(yx::failed(manager->delConversationMessage(3, 0, -1)));
    EXPECT_TRUE(yx::failed(manager->delConversationMessage(-1, 0, -1)));
    EXPECT_EQ(members(), (Rows{"1|3|10|1", "2|3|11|1", "3|3|10|2", "4|4|10|3"}));
    EXPECT_EQ(conversations().size(), 3u);
}

TEST_F(ConversationDeletes, InTheCallersTransactionTheyAreTheCallers)
{
    manager.reset();
    YxSchemaDb* db = nullptr;
    ASSERT_EQ(YxSchemaDb::open(path(kMailFile), false, &db), yx::kOk);
    Manager own;
    ASSERT_EQ(own.initialize(db), yx::kOk);
    ASSERT_EQ(db->beginTransaction(), yx::kOk);
    ASSERT_EQ(own.delConversationMessage(-1, 0, -1), yx::kOk);
    ASSERT_EQ(db->rollbackTransaction(), yx::kOk);
    EXPECT_EQ(members().size(), 4u);
}

TEST_F(MailDbTest, ConversationsAreNotMadeWhereNoMessageDatabaseIs)
{
    auto* manager = reinterpret_cast<Manager*>(1);
    EXPECT_EQ(Manager::open(path(kMailFile), false, &manager), yx::kFailed);
    EXPECT_EQ(manager, nullptr);
    EXPECT_FALSE(YxSchemaDb::exists(path(kMailFile)));
}

}  // namespace
