// The keyword index over a real database file, judged by Python's sqlite3: its tables as laid
// out, prefix and exact searches (wildcards in a searched word match only themselves), bound
// values, keywords shared and dropped with their last message, and failures that leave the
// tables as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "object_list_longs.h"
#include "mail_db_fixture.h"
#include "yx/base/scalars.h"

using namespace yx::test;

namespace {

std::vector<int64_t> ids(const KeywordSearchResult& result)
{
    std::vector<int64_t> out;
    for (long i = 0; i < result.size(); ++i)
        out.push_back(result.getResult(i));
    return out;
}

std::vector<int64_t> ids(const YxObjectList& list) { return yx::test::longs(list); }

class KeywordIndex : public MailDbTest {
protected:
    void add(const char* keyword, int64_t message, int32_t account = 3)
    {
        ASSERT_TRUE(index->addKeyword(text(keyword), message, account)) << keyword;
    }
    std::vector<int64_t> find(const char* keyword)
    {
        std::vector<int64_t> found = ids(index->findKeyword(text(keyword)));
        std::sort(found.begin(), found.end());
        return found;
    }
    Rows keywords() { return rows(kKeywordFile, "keywords", "keyword_id"); }
    Rows messages() { return rows(kKeywordFile, "messages", "rowid"); }

    std::unique_ptr<YxCommonClientKeywordIndex> index = openKeywords();
};

TEST_F(KeywordIndex, TablesAsLaidOut)
{
    EXPECT_EQ(layout(kKeywordFile),
              (Rows{"integrity ok", "table keywords: keyword_id INTEGER pk autoincrement, keyword TEXT",
                    "table messages: message_id INTEGER, account_id INTEGER, keyword_id INTEGER",
                    "index keywords_idx on keywords (keyword ASC)",
                    "index messages_idx_keyword_id on messages (keyword_id ASC)",
                    "index messages_idx_message_id on messages (message_id ASC)"}));
}

TEST_F(KeywordIndex, APrefixFindsEveryKeywordStartingWithIt)
{
    add("invoice", 1);
    add("inventory", 2);
    add("vinyl", 3);
    add("in", 4);
    EXPECT_EQ(find("inv"), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(find("INV"), (std::vector<int64_t>{1, 2})) << "SQL's LIKE ignores the case of ASCII letters";
    EXPECT_EQ(find("in"), (std::vector<int64_t>{1, 2, 4}));
    EXPECT_EQ(find("invoices"), std::vector<int64_t>{});
    EXPECT_EQ(find(""), (std::vector<int64_t>{1, 2, 3, 4}));

    EXPECT_TRUE(index->hasKeyword(text("inv"), true).isEmpty()) << "exact: neither invoice nor inventory";
    EXPECT_EQ(index->hasKeyword(text("invoice"), true).getSize(), 1u);
    EXPECT_EQ(index->hasKeyword(text("inv"), false).getSize(), 2u);
}

TEST_F(KeywordIndex, WildcardsInASearchedWordMatchOnlyThemselves)
{
    const char* const stored[] = {"50%off", "50xoff", "a_b", "axb", "back\\slash", "backslash", "100%"};
    for (int64_t m = 0; m < 7; ++m)
        add(stored[m], 10 + m);
    struct Case {
        const char* searched;
        std::vector<int64_t> found;
    } const cases[] = {
        {"50%", {10}},      {"50", {10, 11}}, {"a_", {12}}, {"a", {12, 13}}, {"back\\", {14}},
        {"back", {14, 15}}, {"100%", {16}},   {"%", {}},    {"_", {}},       {"\\", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(c.searched), c.found) << c.searched;
        EXPECT_EQ(index->hasKeyword(text(c.searched), false).getSize(), c.found.size()) << c.searched;
    }
}

TEST_F(KeywordIndex, LongAndUnicodeWordsMatchOnlyAsTheyStand)
{
    const std::string longWord(5000, 'a');
    const std::string stored[] = {
        "caf\xc3\xa9",  "cafe",        "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x98\x80%x", "\xf0\x9f\x98\x80yx",
        longWord + "b", longWord + "%"};
    for (int64_t m = 0; m < 7; ++m)
        add(stored[m].c_str(), 30 + m);
    struct Case {
        std::string searched;
        std::vector<int64_t> found;
    } const cases[] = {
        {"caf", {30, 31}},           {"caf\xc3\xa9", {30}},
        {"CAF\xc3\x89", {}},  // only ASCII letters match in either case
        {"\xe6\x97\xa5", {32}},      {"\xf0\x9f\x98\x80", {33, 34}},
        {"\xf0\x9f\x98\x80%", {33}}, {"\xf0\x9f\x98\x80_x", {}},
        {longWord, {35, 36}},        {longWord + "%", {36}},
        {longWord + "_", {}},        {std::string(5001, 'a'), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.searched.c_str()), c.found) << c.searched.substr(0, 12) << " (" << c.searched.size() << ")";
    EXPECT_EQ(index->hasKeyword(text((longWord + "%").c_str()), true).getSize(), 1u);
}

TEST_F(KeywordIndex, QuotesAndStatementTextAreStoredAsValues)
{
    const char* const awkward[] = {"o'brien", "say \"hi\"", "x'); DROP TABLE keywords; --", "caf\xc3\xa9"};
    for (int64_t m = 0; m < 4; ++m)
        add(awkward[m], 20 + m);
    for (int64_t m = 0; m < 4; ++m) {
        EXPECT_EQ(ids(index->findKeyword(text(awkward[m]))), std::vector<int64_t>{20 + m}) << awkward[m];
        EXPECT_EQ(index->hasKeyword(text(awkward[m]), true).getSize(), 1u) << awkward[m];
    }
    EXPECT_EQ(keywords(), (Rows{"1|o'brien", "2|say \"hi\"", "3|x'); DROP TABLE keywords; --", "4|caf\xc3\xa9"}));
}

TEST_F(KeywordIndex, AKeywordIsStoredOnceAndEachOccurrenceKept)
{
    add("invoice", 7);
    add("invoice", 7);
    add("invoice", 8, 4);
    EXPECT_EQ(keywords(), Rows{"1|invoice"});
    EXPECT_EQ(messages(), (Rows{"7|3|1", "7|3|1", "8|4|1"}));
    EXPECT_EQ(ids(index->findKeyword(text("invoice"))), (std::vector<int64_t>{7, 7, 8}));
    EXPECT_EQ(ids(index->hasKeyword(text("invoice"), true)), std::vector<int64_t>{1});
}

TEST_F(KeywordIndex, MessageIdsKeepAll64Bits)
{
    const int64_t wide = 0x7FFFFFFF00000005;
    add("wide", wide);
    add("wide", 0x100000000);
    EXPECT_EQ(ids(index->findKeyword(text("wide"))), (std::vector<int64_t>{wide, 0x100000000}));
}

TEST_F(KeywordIndex, TheLastMessageOfAKeywordTakesItAlong)
{
    add("invoice", 1);
    add("inventory", 1);
    add("inventory", 2, 5);
    add("vinyl", 3, 5);
    ASSERT_TRUE(index->removeKeywords(1));
    EXPECT_EQ(keywords(), (Rows{"2|inventory", "3|vinyl"}));
    EXPECT_EQ(messages(), (Rows{"2|5|2", "3|5|3"}));
    EXPECT_EQ(find("inv"), std::vector<int64_t>{2});

    ASSERT_TRUE(index->removeKeywords(99)) << "a message without keywords";
    EXPECT_EQ(keywords().size(), 2u);

    ASSERT_TRUE(index->removeKeywordsByAccount(5));
    EXPECT_EQ(keywords(), Rows{});
    EXPECT_EQ(messages(), Rows{});
    add("invoice", 4);
    EXPECT_EQ(keywords(), Rows{"4|invoice"}) << "ids are never reused";
}

TEST_F(KeywordIndex, RemovingAnAccountKeepsTheOthers)
{
    add("shared", 1, 3);
    add("shared", 2, 4);
    add("own", 3, 3);
    ASSERT_TRUE(index->removeKeywordsByAccount(3));
    EXPECT_EQ(keywords(), Rows{"1|shared"});
    EXPECT_EQ(messages(), Rows{"2|4|1"});
}

TEST_F(KeywordIndex, TheTablesOutliveTheIndex)
{
    add("invoice", 1);
    index.reset();
    index = openKeywords();
    ASSERT_TRUE(index);
    EXPECT_EQ(find("inv"), std::vector<int64_t>{1});
    add("invoice", 2);
    EXPECT_EQ(keywords(), Rows{"1|invoice"});
}

TEST_F(KeywordIndex, AFailedMessageRowLeavesNoKeywordBehind)
{
    add("kept", 1);
    sqliteShell(kKeywordFile, "DROP TABLE messages;");
    EXPECT_FALSE(index->addKeyword(text("orphan"), 2, 3));
    EXPECT_EQ(keywords(), Rows{"1|kept"});
    EXPECT_TRUE(index->findKeyword(text("kept")).size() == 0) << "a failed read finds nothing";
    EXPECT_FALSE(index->removeKeywords(1));
    EXPECT_EQ(keywords(), Rows{"1|kept"}) << "nothing removed when the message rows could not be";
}

TEST_F(KeywordIndex, InTheCallersTransactionWritesAreTheCallers)
{
    ASSERT_EQ(index->beginTransaction(), yx::kOk);
    add("invoice", 1);
    add("inventory", 2);
    ASSERT_EQ(index->rollbackTransaction(), yx::kOk);
    EXPECT_EQ(keywords(), Rows{});
    ASSERT_EQ(index->beginTransaction(), yx::kOk);
    add("invoice", 1);
    ASSERT_EQ(index->commitTransaction(), yx::kOk);
    EXPECT_EQ(messages(), Rows{"1|3|1"}) << "the rolled back keyword's id is given again";
}

TEST_F(KeywordIndex, DumpsBothTables)
{
    add("invoice", 1);
    add("invoice", 2);
    EXPECT_EQ(loggedOn("keyword", [&] { index->dump(); }),
              (std::vector<std::string>{"------ KEYWORDS ------", "1: invoice", "1 total keywords",
                                        "----------------------", "------ MESSAGES ------", "message:1  keyword:1",
                                        "message:2  keyword:1", "2 total messages", "----------------------"}));
}

TEST_F(MailDbTest, AKeywordIndexThatCannotBeOpenedIsNotHandedOut)
{
    const char* const unusable[] = {"/Home/no/such/folder/keyworddb", "/Home"};
    for (const char* file : unusable) {
        auto* index = reinterpret_cast<YxCommonClientKeywordIndex*>(1);
        EXPECT_EQ(YxCommonClientKeywordIndex::open(path(file), true, &index), yx::kFailed) << file;
        EXPECT_EQ(index, nullptr) << file;
    }
    putHostBytes("/Home/keyworddb", std::string(4096, 'x'));  // not a database
    YxCommonClientKeywordIndex* index = nullptr;
    EXPECT_EQ(YxCommonClientKeywordIndex::open(path(kKeywordFile), true, &index), yx::kFailed);
    EXPECT_EQ(index, nullptr);
}

}  // namespace
