// The recent-contacts store over its own file: the 51st person evicts the least recently
// used, a person used again only moves in time (by name, formatted name or e-mail address),
// newest first, client keys reaching the stored values, and a failed write at each step of
// an add leaving at most 50 entries, each readable. The sqlite3 shell counts the rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common_database_fixture.h"
#include "kwd/host/write_faults.h"
#include "testing/case_sample.h"
#include "yx/base/scalars.h"
#include "yx/records/contact.h"
#include "yx/stores/common_client_recent_contacts_sync_database.h"

using namespace yx::test;

namespace {

using Recent = YxCommonClientRecentContactsSyncDatabase;

struct Person {
    std::string given, family, formatted, email, note;
};

YxContact contactOf(const Person& p)
{
    YxContact contact;
    if (!p.given.empty() || !p.family.empty()) {
        YxIntArrayMap name;
        if (!p.given.empty())
            name.put(1, text(p.given));
        if (!p.family.empty())
            name.put(0, text(p.family));
        contact.forceDefaultValue(1, name);
    }
    if (!p.formatted.empty())
        contact.forceDefaultValue(0, text(p.formatted));
    if (!p.email.empty())
        contact.forceDefaultValue(5, text(p.email));
    if (!p.note.empty())
        contact.forceDefaultValue(14, text(p.note));
    return contact;
}

std::string valueText(const YxSyncItemData& data, int32_t field)
{
    const YxObject value = YxContact(data).getDefaultValue(field);
    return value.getType() == YX_TYPE_STRING ? narrowText(YxString(value)) : "";
}

class RecentContacts : public CommonDatabaseTest {
protected:
    RecentContacts()
    {
        syncService.account = 254;
        syncService.service = 279;
        reopen();
    }
    void reopen()
    {
        database.reset();
        database = std::make_unique<Recent>(&platform, &syncService);
        ASSERT_EQ(database->initialize(YxString(u"recent")), yx::kOk);
    }
    YxResult add(const Person& p, int64_t* id = nullptr)
    {
        YxSyncItemIdentifier* item = nullptr;
        const YxResult result = database->addItem(nullptr, contactOf(p), &item, nullptr);
        if (item) {
            if (id)
                *id = yx::stores::numberOf(item);
            item->release();
        }
        return result;
    }
    // The formatted names (else e-mail addresses) of the list, newest first.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        const YxClientSyncDatabase::IdList list = database->getItemList(nullptr);
        for (int32_t i = 0; i < list.size(); ++i) {
            YxSyncItemData data;
            if (yx::failed(database->getItem(nullptr, list.get(i), data, YxSyncItemData::wholeItem())))
                out.push_back("<unreadable>");
            else
                out.push_back(valueText(data, 0).empty() ? valueText(data, 5) : valueText(data, 0));
        }
        return out;
    }
    int rowsOnDisk()
    {
        const std::vector<std::string> rows =
            sqliteRows(hostPath("/Home/yx/a254/s279/rcdb"), "SELECT count(*) FROM rcdb_table0;");
        return rows.size() == 1 ? std::stoi(rows[0]) : -1;
    }
    static Person numbered(int i) { return {"", "", "P" + std::to_string(i), "p" + std::to_string(i) + "@x.org", ""}; }

    std::unique_ptr<Recent> database;
};

TEST_F(RecentContacts, TheFiftyFirstPersonEvictsTheLeastRecentlyUsed)
{
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(add(numbered(i)), yx::kOk);
    // P1 used again: P2 is now the least recently used.
    ASSERT_EQ(add(numbered(1)), yx::kOk);
    ASSERT_EQ(names().size(), 50u);
    ASSERT_EQ(add(numbered(51)), yx::kOk);
    const std::vector<std::string> list = names();
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list[0], "P51");
    EXPECT_EQ(list[1], "P1");
    EXPECT_EQ(list[2], "P50");
    EXPECT_EQ(list.back(), "P3");
    EXPECT_EQ(rowsOnDisk(), 50);
    // The order outlives the store's restart, and later uses still come first.
    reopen();
    EXPECT_EQ(names(), list);
    ASSERT_EQ(add(numbered(3)), yx::kOk);
    EXPECT_EQ(names().front(), "P3");
    EXPECT_EQ(names().size(), 50u);
}

TEST_F(RecentContacts, ADuplicateOnlyMovesItsLastUsedTime)
{
    struct Case {
        const char* what;
        Person again;
        bool duplicate;
    };
    const Person stored{"Kim", "Lee", "Kim Lee", "kim@x.org", "first"};
    const Case cases[] = {
        {"same given and family name", {"Kim", "Lee", "", "other@x.org", "second"}, true},
        {"same family name only, no given name on either side", {"", "Lee", "", "", "second"}, false},
        {"same formatted name, no structured name", {"", "", "Kim Lee", "", "second"}, true},
        {"same e-mail address only", {"", "", "", "kim@x.org", "second"}, true},
        {"name matching nobody, e-mail matching", {"Ann", "Other", "", "kim@x.org", "second"}, true},
        {"nothing matching", {"Ann", "Other", "Ann Other", "ann@x.org", "second"}, false},
    };
    for (const Case& c : cases) {
        database->resetData();
        int64_t first = 0, second = 0;
        ASSERT_EQ(add(stored, &first), yx::kOk);
        ASSERT_EQ(add(numbered(1)), yx::kOk);
        ASSERT_EQ(add(c.again, &second), yx::kOk) << c.what;
        EXPECT_EQ(first == second, c.duplicate) << c.what;
        const YxClientSyncDatabase::IdList list = database->getItemList(nullptr);
        ASSERT_EQ(list.size(), c.duplicate ? 2 : 3) << c.what;
        EXPECT_EQ(yx::stores::numberOf(list.get(0)), second) << c.what;
        YxSyncItemData data;
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(first));
        ASSERT_EQ(database->getItem(nullptr, item.get(), data, YxSyncItemData::wholeItem()), yx::kOk);
        EXPECT_EQ(valueText(data, 14), "first") << c.what;
        EXPECT_EQ(valueText(data, 5), "kim@x.org") << c.what;
    }
}

TEST_F(RecentContacts, ClientKeysReachTheStoredValues)
{
    ASSERT_EQ(add({"Kim", "Lee", "Kim Lee", "kim@x.org", ""}), yx::kOk);
    ASSERT_EQ(add({"Ann", "Bo", "Ann Bo", "ann@x.org", ""}), yx::kOk);
    struct Case {
        uint32_t key;
        const char* value;
        const char* found;
    };
    const Case cases[] = {
        {0x102005, "kim@x.org", "Kim Lee"}, {0x102020, "ann@x.org", "Ann Bo"}, {0x102021, "kim@x.org", "Kim Lee"},
        {0x102001, "Ann Bo", "Ann Bo"},     {0x102013, "Kim", "Kim Lee"},      {0x102014, "Bo", "Ann Bo"},
        {0x102005, "nobody@x.org", ""},
    };
    for (const Case& c : cases) {
        YxCondition condition;
        condition.path = YxKeyPath(c.key);
        condition.value = text(c.value);
        const YxClientSyncDatabase::IdList found = database->getItemList(nullptr, 0, true, &condition, 0, -1);
        std::string name;
        if (found.size() == 1) {
            YxSyncItemData data;
            database->getItem(nullptr, found.get(0), data, YxSyncItemData::wholeItem());
            name = valueText(data, 0);
        }
        EXPECT_EQ(name, c.found) << std::hex << c.key << " " << c.value;
        EXPECT_LE(found.size(), 1);
        // The caller's condition keeps its own key.
        EXPECT_EQ(condition.path.getAt(0), c.key);
    }
}

TEST_F(RecentContacts, MissingEntriesAndAClearedStore)
{
    Ref<YxSyncItemIdentifier> ghost(database->createItemIdentifier(999999));
    YxSyncItemData data;
    EXPECT_EQ(database->getItem(nullptr, ghost.get(), data, YxSyncItemData::wholeItem()), yx::kNotFound);
    EXPECT_EQ(database->deleteItem(nullptr, ghost.get()), yx::kNotFound);
    EXPECT_EQ(database->updateItem(nullptr, ghost.get(), contactOf(numbered(1)), nullptr, nullptr, nullptr),
              yx::kNotFound);
    YxSyncItemIdentifier* none = nullptr;
    EXPECT_EQ(database->findDuplicate(nullptr, contactOf(numbered(1)), &none), yx::kNotFound);
    int64_t id = 0;
    ASSERT_EQ(add(numbered(1), &id), yx::kOk);
    ASSERT_EQ(database->resetData(), yx::kOk);
    Ref<YxSyncItemIdentifier> gone(database->createItemIdentifier(id));
    EXPECT_EQ(database->getItem(nullptr, gone.get(), data, YxSyncItemData::wholeItem()), yx::kNotFound);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(rowsOnDisk(), 0);
}

// A write failed at each step of an add that evicts: the add fails with the store as it was,
// or it succeeds; either way every listed entry reads back and no more than 50 stay once the
// next add went through.
TEST_F(RecentContacts, AFailedWriteAtEachStepOfAnAddKeepsTheStoreBounded)
{
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(add(numbered(i)), yx::kOk);
    const std::vector<std::string> before = names();
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(add(numbered(100)), yx::kOk);
    const long steps = Kwd::Host::WriteFaults::Steps();
    Kwd::Host::WriteFaults::Reset();
    ASSERT_GT(steps, 1);
    // A sample in CI (the first and last steps and a spread); VORN_EVERY_CASE runs each.
    const size_t total = static_cast<size_t>(steps);
    for (size_t index : case_sample::Sample(case_sample::CurrentTest(), total, 12, {0, total - 1}).cases()) {
        const long step = static_cast<long>(index) + 1;
        database->resetData();
        for (int i = 1; i <= 50; ++i)
            ASSERT_EQ(add(numbered(i)), yx::kOk);
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult result = add(numbered(100));
        Kwd::Host::WriteFaults::Reset();
        const std::vector<std::string> after = names();
        for (const std::string& name : after)
            EXPECT_NE(name, "<unreadable>") << "step " << step;
        if (yx::failed(result))
            EXPECT_EQ(after, before) << "step " << step;
        else
            EXPECT_EQ(after.front(), "P100") << "step " << step;
        ASSERT_EQ(add(numbered(101)), yx::kOk);
        EXPECT_LE(names().size(), 50u) << "step " << step;
        EXPECT_EQ(rowsOnDisk(), static_cast<int>(names().size())) << "step " << step;
    }
}

}  // namespace
