// The mailbox queries over 5,000 messages in three folders of two accounts, each answer
// equal to the same question written by hand in Python's sqlite3 over the file; paging at
// its edges; summaries of indexed fields that read no record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mail_database_fixture.h"

using namespace yx::test;

namespace {

constexpr int kMessages = 5000;
constexpr int kSenders = 12;
const int64_t kFolders[] = {1, 4, 5};

std::string joined(const YxClientSyncDatabase::IdList& ids)
{
    std::string out;
    for (int32_t i = 0; i < ids.size(); ++i)
        out += (i ? " " : "") + std::to_string(yx::stores::numberOf(ids.get(i)));
    return out;
}

class MailQueries : public MailDatabaseTest {
protected:
    // No quota on the device: each write under one would walk the whole home folder to count
    // its bytes, which made the fixture's 5,000 writes the dearest part of the suite.
    MailQueries() : MailDatabaseTest("") { withSearchTables = false; }

    // The 5,000 messages are written through the engine once; the later tests start from a
    // copy of those files.
    void SetUp() override
    {
        const std::filesystem::path saved = savedFiles();
        const bool written = std::filesystem::exists(saved / "done");
        if (written) {
            std::filesystem::create_directories(hostPath("/Home/mail"));
            std::filesystem::copy(saved / "mail", hostPath("/Home/mail"), std::filesystem::copy_options::recursive);
        }
        MailDatabaseTest::SetUp();
        otherService.account = 4;
        other = std::make_unique<YxCommonClientMailSyncDatabase>(&platform, &otherService, &services);
        ASSERT_EQ(other->initialize(YxString(u"mail")), yx::kOk);
        if (written)
            return;
        fill();
        close();
        std::filesystem::remove_all(saved);
        std::filesystem::create_directories(saved / "mail");
        std::filesystem::copy(hostPath("/Home/mail"), saved / "mail", std::filesystem::copy_options::recursive);
        std::ofstream(saved / "done") << "";
        MailDatabaseTest::SetUp();
        other = std::make_unique<YxCommonClientMailSyncDatabase>(&platform, &otherService, &services);
        ASSERT_EQ(other->initialize(YxString(u"mail")), yx::kOk);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(savedFiles()); }
    static std::filesystem::path savedFiles()
    {
        return std::filesystem::path(::testing::TempDir()) / ("yx_mail_queries_" + std::to_string(getpid()));
    }
    void fill()
    {
        for (int i = 0; i < kMessages; ++i) {
            const int sender = (i * 7) % kSenders;
            const std::string address = "s" + std::to_string(sender) + "@x.org";
            YxMail m = mail(("Report " + std::to_string(i % 97)).c_str(), kNow - int64_t{i} * 1000, address.c_str());
            m.setSender(YxMailAddress(0, text(address.c_str()), text(("Name " + std::to_string(sender)).c_str()), 0));
            m.setUnread(i % 3 == 0);
            if (i % 5 == 0)
                m.addRecipientsFromString(YX_MAIL_RECIPIENT_TO, text("\"Annika Berg\" <ab@y.org>"));
            if (i % 11 == 0)
                m.addRecipientsFromString(YX_MAIL_RECIPIENT_CC, text("cc@annex.org"));
            YxCommonClientMailSyncDatabase& owner = (i / 3) % 4 == 3 ? *other : *database;
            Ref<YxCommonClientSyncFolderIdentifier> in(folder(kFolders[i % 3]));
            ASSERT_EQ(owner.addItem(in.get(), m, nullptr, nullptr), yx::kOk);
        }
        for (int i = 0; i < 12; ++i)
            add(7, mail("saved", kNow + i));
    }
    void TearDown() override { other.reset(); }

    std::vector<std::string> judge(const std::vector<std::string>& queries)
    {
        std::string command =
            "python3 '" YX_JUDGES_DIR "/mail_queries_judge.py' " + vorn::tools::shell_quoted(hostPath(kMailDbFile));
        for (const std::string& q : queries)
            command += " " + vorn::tools::shell_quoted(q);
        const auto outcome = vorn::tools::run_command(command);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
        std::vector<std::string> lines;
        std::string line;
        for (char c : outcome.out) {
            if (c == '\n')
                lines.push_back(line), line.clear();
            else
                line += c;
        }
        return lines;
    }
    YxCommonClientMailSyncDatabase& of(int account) { return account == 3 ? *database : *other; }

    HostService otherService;
    std::unique_ptr<YxCommonClientMailSyncDatabase> other;
};

TEST_F(MailQueries, ListsSearchesSendersAndCountsEqualTheHandWrittenQueries)
{
    std::vector<std::string> queries, ours;
    for (const int account : {3, 4})
        for (const int64_t f : kFolders) {
            queries.push_back("list:" + std::to_string(f) + ":" + std::to_string(account));
            Ref<YxCommonClientSyncFolderIdentifier> in(folder(f));
            ours.push_back(joined(of(account).getItemList(in.get())));
        }
    YxKeyPathList paths;
    for (const int32_t key :
         {Yx_KEY_MAIL_SENDER, Yx_KEY_MAIL_SUBJECT, Yx_KEY_MAIL_RECIPIENT_TO, Yx_KEY_MAIL_RECIPIENT_CC})
        paths.add(YxKeyPath(static_cast<uint32_t>(key)));
    for (const int account : {3, 4})
        for (const char* word : {"ann", "Report 9", "NAME 1", "s3@", "annex"}) {
            queries.push_back("search:" + std::to_string(account) + ":" + word);
            YxClientSyncDatabase::IdList ids, folders;
            YxObjectList accounts;
            EXPECT_EQ(
                of(account).getItemList(static_cast<uint8_t>(account), YxClientSyncDatabase::IdList(), text(word),
                                        paths, ids, folders, accounts,
                                        YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME)), false, nullptr),
                yx::kOk);
            ours.push_back(joined(ids));
        }
    struct Scope {
        std::vector<int16_t> accounts;
        std::vector<int64_t> folders;
    } const scopes[] = {{{3}, {1}}, {{3, 4}, {1, 5}}, {{}, {}}, {{4}, {}}};
    for (const Scope& scope : scopes) {
        YxObjectList accounts;
        YxClientSyncDatabase::IdList folders;
        std::string a, f;
        for (const int16_t account : scope.accounts)
            accounts.addShort(account), a += (a.empty() ? "" : ",") + std::to_string(account);
        for (const int64_t id : scope.folders) {
            Ref<YxCommonClientSyncFolderIdentifier> in(folder(id));
            folders.add(in.get());
            f += (f.empty() ? "" : ",") + std::to_string(id);
        }
        queries.push_back("senders:" + a + ":" + f);
        YxObjectList senders;
        EXPECT_EQ(database->getSenderList(accounts, folders, senders), yx::kOk);
        std::string line;
        for (uint32_t i = 0; i < senders.getSize(); ++i) {
            const YxMailAddress sender(senders.getAt(i));
            line += (i ? ";" : "") + narrow(sender.getAddress()) + "|" + narrow(sender.getDisplayName());
        }
        ours.push_back(line);
        for (const int s : {0, 5, 11}) {
            const std::string address = "s" + std::to_string(s) + "@x.org";
            queries.push_back("count:" + a + ":" + f + ":" + address);
            YxMailAddress sender(0, text(address.c_str()), text(("Name " + std::to_string(s)).c_str()), 0);
            int32_t total = -1, unread = -1;
            EXPECT_EQ(database->getCountBySender(total, unread, accounts, folders, sender), yx::kOk);
            ours.push_back(std::to_string(total) + " " + std::to_string(unread));
        }
    }
    const std::vector<std::string> theirs = judge(queries);
    ASSERT_EQ(theirs.size(), ours.size());
    size_t empty = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i], theirs[i]) << queries[i];
        empty += ours[i].empty() || ours[i] == "0 0";
    }
    EXPECT_LT(empty, ours.size() / 4) << "the data answers most questions";
}

TEST_F(MailQueries, PagingClampsToTheRows)
{
    struct Row {
        int32_t start, count;
        size_t rows;
    } const rows[] = {{5, 10, 7}, {15, 10, 0}, {0, -1, 12}, {11, 1, 1}, {0, 0, 0}};
    for (const Row& row : rows) {
        YxObjectList accounts, values;
        accounts.addShort(3);
        YxClientSyncDatabase::IdList folders, ids;
        Ref<YxCommonClientSyncFolderIdentifier> saved(folder(7));
        folders.add(saved.get());
        ASSERT_EQ(database->getIndexedItemData(accounts, folders, YxKeyPathList(), values, &ids, nullptr, nullptr,
                                               YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME)), false,
                                               nullptr, row.start, row.count),
                  yx::kOk);
        EXPECT_EQ(static_cast<size_t>(ids.size()), row.rows) << row.start << " " << row.count;
        if (row.count >= 0)
            EXPECT_EQ(joined(ids),
                      judge({"page:7:3:" + std::to_string(row.start) + ":" + std::to_string(row.count)})[0]);
    }
    YxObjectList accounts, values;
    YxClientSyncDatabase::IdList folders;
    EXPECT_EQ(database->getIndexedItemData(accounts, folders, YxKeyPathList(), values, nullptr, nullptr, nullptr,
                                           YxKeyPath(), true, nullptr, 0, -1),
              yx::kInvalidParameter)
        << "nothing to return";
}

// The records of the saved messages are spoilt behind the engine's back: summaries of
// indexed fields still answer whole, one that needs the body cannot.
TEST_F(MailQueries, SummariesOfIndexedFieldsReadNoRecord)
{
    close();
    EXPECT_EQ(sqlite(kMailDbFile, "UPDATE maildb_table0 SET object = X'00' WHERE key_" +
                                      std::to_string(Yx_KEY_MAIL_PARENT_FOLDER_ID) + " = 7; SELECT changes();"),
              (std::vector<std::string>{"12"}));
    open();
    Ref<YxCommonClientSyncFolderIdentifier> saved(folder(7));
    YxClientSyncDatabase::IdList folders;
    folders.add(saved.get());
    for (const bool withBody : {false, true}) {
        YxIntArrayMap wanted;
        wanted.putInt(Yx_KEY_MAIL_SUBJECT, 0);
        wanted.putInt(Yx_KEY_MAIL_DELIVERY_TIME, 0);
        if (withBody)
            wanted.putInt(Yx_KEY_MAIL_BODY, 0);
        YxObjectList summaries;
        const YxResult result =
            database->getItemSummaries(folders, wanted, summaries, nullptr, nullptr,
                                       YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME)), true, nullptr);
        if (withBody) {
            EXPECT_EQ(result, yx::kFailed) << "the records were read";
            continue;
        }
        ASSERT_EQ(result, yx::kOk);
        ASSERT_EQ(summaries.getSize(), 12u);
        EXPECT_TRUE(YxMail(summaries.getAt(0)).getSubject().text().equals(u"saved"));
        EXPECT_EQ(YxMail(summaries.getAt(11)).getDeliveryTime().getMillisValue(), kNow + 11);
    }
}

}  // namespace
