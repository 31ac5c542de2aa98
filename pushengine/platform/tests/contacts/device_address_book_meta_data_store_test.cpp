#include "object_list_longs.h"
#include "yx/core/device_address_book_meta_data_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account_tags.h"
#include "core_fixture.h"
#include "cut_sweep.h"
#include "port_fixture.h"
#include "yx/base/hash.h"
#include "yx/base/scalars.h"
#include "yx/sync/transactional_store.h"

namespace {

using Store = std::unique_ptr<YxDeviceAddressBookMetaDataStore>;

using yx::test::accounts;
using yx::test::tagged;

// "1:[3,5] 2:old[4]": each entry's contact id and accounts, "old" for the int-map form.
std::string describe(const YxArrayMap& table)
{
    std::string out;
    for (int32_t i = 0; i < table.getCount(); ++i) {
        const YxObject value = table.getAt(i);
        out += (out.empty() ? "" : " ") + std::to_string(YxLong(table.getKeyAt(i)).getValue()) + ":";
        std::vector<int> accounts;
        if (value.getType() == YX_TYPE_INT_ARRAY_MAP) {
            out += "old";
            const YxIntArrayMap old(value);
            for (int32_t k = 0; k < old.getCount(); ++k)
                accounts.push_back(old.getKeyAt(k));
        } else {
            const YxContactAccountTagMap tags(value);
            for (uint32_t k = 0; k < tags.getNumAccounts(); ++k)
                accounts.push_back(tags.getAccountAt(k));
        }
        out += "[";
        for (size_t k = 0; k < accounts.size(); ++k)
            out += (k ? "," : "") + std::to_string(accounts[k]);
        out += "]";
    }
    return out;
}

std::vector<int64_t> ids(const YxObjectList& list) { return yx::test::longs(list); }

class MetaDataStore : public yx::test::PortTest {
protected:
    // Without a trailing slash: the store adds it before the file names.
    MetaDataStore() { context.dataFolder = u"/Home"; }

    Store open()
    {
        auto store = std::make_unique<YxDeviceAddressBookMetaDataStore>(&context);
        EXPECT_EQ(store->intialize(), yx::kOk);
        return store;
    }
    std::string reopened() { return describe(open()->tagTable()); }

    // Stores the table as it stands under the store's key, as an older engine would have.
    void storeRaw(const YxArrayMap& table)
    {
        IYxTransactionalStore* raw = nullptr;
        ASSERT_EQ(createYxTransactionalStore(yx::test::engineFile("/Home/ab_meta.bin").release(),
                                             yx::test::engineFile("/Home/ab_meta.tmp").release(), &raw),
                  yx::kOk);
        EXPECT_EQ(raw->put("tag_map", table), yx::kOk);
        EXPECT_EQ(raw->commit(), yx::kOk);
        destroyYxTransactionalStore(raw);
    }

    yx::test::TestContext context;
};

TEST_F(MetaDataStore, KeepsTheTagsInTheDataFolderAcrossOpenings)
{
    {
        Store store = open();
        EXPECT_EQ(store->setAccountTagMap(1, tagged({3, 5})), yx::kOk);
        EXPECT_EQ(store->setAccountTagMap(2, tagged({4})), yx::kOk);
        EXPECT_FALSE(store->getAccountTagMap(9).hasAnyAccount());
        EXPECT_TRUE(store->getMetaData(1).isNull());
        EXPECT_EQ(store->setMetaData(1, YxLong(5)), yx::kOk);
    }
    EXPECT_TRUE(std::filesystem::exists(hostPath("/Home/ab_meta.bin")));
    EXPECT_EQ(reopened(), "1:[3,5] 2:[4]");
    Store store = open();
    YxObjectList forFour;
    store->getContactsForAccount(4, forFour);
    EXPECT_EQ(ids(forFour), std::vector<int64_t>{2});
    EXPECT_EQ(store->removeContactMetaData(1), yx::kOk);
    EXPECT_EQ(reopened(), "2:[4]");
}

TEST_F(MetaDataStore, TheOldIntMapFormIsReadAsTagsAndStoredBackNew)
{
    YxArrayMap table;
    YxIntArrayMap old;
    old.putBoolean(2, true);
    old.putBoolean(4, true);
    table.put(YxLong(7), old);
    table.put(YxLong(8), tagged({6}));
    storeRaw(table);

    Store store = open();
    YxObjectList forFour;
    store->getContactsForAccount(4, forFour);  // the old form counts as it stands
    EXPECT_EQ(ids(forFour), std::vector<int64_t>{7});
    EXPECT_EQ(describe(store->tagTable()), "7:old[2,4] 8:[6]");
    const YxContactAccountTagMap converted = store->getAccountTagMap(7);
    ASSERT_EQ(converted.getNumAccounts(), 2u);
    EXPECT_EQ(converted.getAccountAt(0), 2);
    EXPECT_EQ(converted.getAccountAt(1), 4);
    EXPECT_EQ(reopened(), "7:[2,4] 8:[6]");
}

TEST_F(MetaDataStore, RemovingAnAccountDropsItsTagsAndTheEntriesLeftEmpty)
{
    {
        Store store = open();
        store->setAccountTagMap(1, tagged({4}));
        store->setAccountTagMap(2, tagged({4, 6}));
        store->setAccountTagMap(3, tagged({6}));
        EXPECT_EQ(store->removeAccountMetaData(4), yx::kOk);
        EXPECT_EQ(describe(store->tagTable()), "2:[6] 3:[6]");
    }
    EXPECT_EQ(reopened(), "2:[6] 3:[6]");
}

// A table read from the data folder may hold what no engine wrote (a damaged or foreign file
// that still verifies): values of other types carry no accounts and keys that are no
// contact id name no contact; the tags around them keep working.
TEST_F(MetaDataStore, ValuesAndKeysOfOtherTypesCarryNoAccounts)
{
    YxArrayMap table;
    table.put(YxLong(1), YxString(u"\x04\x04"));
    table.put(YxLong(2), YxLong(4));
    YxObjectList list;
    list.addLong(4);
    table.put(YxLong(3), list);
    YxArrayMap nested;
    nested.put(YxLong(4), tagged({4}));
    table.put(YxLong(5), nested);
    table.put(YxString(u"6"), tagged({4}));
    table.put(YxLong(7), tagged({4, 6}));
    storeRaw(table);

    Store store = open();
    YxObjectList forFour;
    store->getContactsForAccount(4, forFour);
    EXPECT_EQ(ids(forFour), std::vector<int64_t>{7});
    for (int64_t id : {1, 2, 3, 5})
        EXPECT_FALSE(store->getAccountTagMap(id).hasAnyAccount()) << id;
    store->dumpToLog();
    EXPECT_EQ(store->removeAccountMetaData(4), yx::kOk);
    EXPECT_EQ(accounts(store->getAccountTagMap(7)), std::vector<int>{6});
    EXPECT_EQ(store->tagTable().getCount(), 5);  // the odd key's only account went with it
}

// An entry still in the int-map form belongs to its accounts like any other: removing one of
// them takes it from that entry too, so it never comes back when the entry is read.
TEST_F(MetaDataStore, RemovingAnAccountTakesItFromEntriesOfTheOldForm)
{
    YxArrayMap table;
    YxIntArrayMap both, other;
    both.putBoolean(2, true);
    both.putBoolean(4, true);
    other.putBoolean(4, true);
    table.put(YxLong(7), both);
    table.put(YxLong(8), other);
    storeRaw(table);
    {
        Store store = open();
        EXPECT_EQ(store->removeAccountMetaData(4), yx::kOk);
        YxObjectList forFour;
        store->getContactsForAccount(4, forFour);
        EXPECT_EQ(ids(forFour), std::vector<int64_t>{});
        EXPECT_EQ(accounts(store->getAccountTagMap(7)), std::vector<int>{2});
    }
    EXPECT_EQ(reopened(), "7:[2]");
}

// "ab_meta.bin" cut short at every byte, and with each byte of its contents made 0x7F or 0xFF
// under a checksum that still holds (a count or a length of 2^31 or more anywhere): the store
// opens with the whole table or refuses with a failure, and what it holds stays usable.
TEST_F(MetaDataStore, ADamagedOrHostileFileIsReadWholeOrRefused)
{
    {
        YxArrayMap table;
        table.put(YxLong(1), tagged({3, 5}));
        YxIntArrayMap old;
        old.putBoolean(4, true);
        table.put(YxLong(2), old);
        storeRaw(table);
    }
    const std::filesystem::path file = hostPath("/Home/ab_meta.bin");
    std::string image;
    {
        std::ifstream in(file, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), {});
    }
    constexpr size_t kHeader = 16;
    ASSERT_GT(image.size(), kHeader);
    const auto writeAndOpen = [&](const std::string& bytes) {
        std::filesystem::remove(hostPath("/Home/ab_meta.tmp"));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        YxDeviceAddressBookMetaDataStore store(&context);
        if (yx::failed(store.intialize()))
            return std::string("refused");
        YxObjectList forFour;
        store.getContactsForAccount(4, forFour);
        store.getAccountTagMap(1);
        store.removeAccountMetaData(3);
        return forFour.getSize() <= 1 ? std::string("read") : describe(store.tagTable());
    };
    for (size_t cut = 0; cut < image.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(writeAndOpen(image.substr(0, cut)), "refused");
    }
    EXPECT_EQ(writeAndOpen(image), "read");
    for (size_t at = kHeader; at < image.size(); ++at)
        for (const char byte : {'\x7F', '\xFF'}) {
            SCOPED_TRACE(at);
            std::string hostile = image;
            hostile[at] = byte;
            const auto* payload = reinterpret_cast<const unsigned char*>(hostile.data()) + kHeader;
            const uint32_t hash = YxsuperFastHash(payload, static_cast<int>(hostile.size() - kHeader));
            for (int k = 0; k < 4; ++k)
                hostile[8 + k] = static_cast<char>(hash >> (8 * k));
            const std::string verdict = writeAndOpen(hostile);
            EXPECT_TRUE(verdict == "refused" || verdict == "read") << verdict;
        }
}

// A power cut or a failed write at each write step of each change leaves, for the next
// opening, the tags before the change or after it, never a torn table; a change that
// reports success is the one found after.
TEST_F(MetaDataStore, ACutOrAFailedWriteAtEachStepLeavesTheTagsBeforeOrAfter)
{
    struct Change {
        const char* name;
        std::function<YxResult(YxDeviceAddressBookMetaDataStore&)> run;
        const char* after;
        // The conversion on read answers no result: a failed save is tried again next time.
        bool reportsSave = true;
    };
    const std::vector<Change> changes = {
        {"retag",
         [](YxDeviceAddressBookMetaDataStore& s) {
             return s.setAccountTagMap(1, tagged({4, 9}));
         },
         "1:[4,9] 2:[4,6] 7:old[2,4]"},
        {"new contact", [](YxDeviceAddressBookMetaDataStore& s) { return s.setAccountTagMap(5, tagged({3})); },
         "1:[4] 2:[4,6] 7:old[2,4] 5:[3]"},
        {"remove contact", [](YxDeviceAddressBookMetaDataStore& s) { return s.removeContactMetaData(2); },
         "1:[4] 7:old[2,4]"},
        {"remove account", [](YxDeviceAddressBookMetaDataStore& s) { return s.removeAccountMetaData(4); },
         "2:[6] 7:[2]"},
        {"convert old form",
         [](YxDeviceAddressBookMetaDataStore& s) {
             return s.getAccountTagMap(7).getNumAccounts() == 2 ? yx::kOk : yx::kFailed;
         },
         "1:[4] 2:[4,6] 7:[2,4]", false},
    };
    const std::string before = "1:[4] 2:[4,6] 7:old[2,4]";
    const std::filesystem::path folder = hostPath("/Home"), kept = folder.parent_path() / "kept-meta";
    {
        YxArrayMap table;
        table.put(YxLong(1), tagged({4}));
        table.put(YxLong(2), tagged({4, 6}));
        YxIntArrayMap old;
        old.putBoolean(2, true);
        old.putBoolean(4, true);
        table.put(YxLong(7), old);
        storeRaw(table);
    }
    std::filesystem::remove_all(kept);
    std::filesystem::copy(folder, kept, std::filesystem::copy_options::recursive);
    ASSERT_EQ(reopened(), before);

    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const auto workload = [&] {
            auto store = std::make_unique<YxDeviceAddressBookMetaDataStore>(&context);
            return store->intialize() == yx::kOk && change.run(*store) == yx::kOk;
        };
        yx::test::putBack(folder, kept);
        Kwd::Host::WriteFaults::Reset();
        ASSERT_TRUE(workload());
        const long steps = Kwd::Host::WriteFaults::Steps();
        ASSERT_GT(steps, 0);
        EXPECT_EQ(reopened(), change.after);
        for (long step = 1; step <= steps; ++step) {
            SCOPED_TRACE(step);
            yx::test::putBack(folder, kept);
            EXPECT_TRUE(yx::test::cutAt(step, workload));
            const std::string cut = reopened();
            EXPECT_TRUE(cut == before || cut == change.after) << cut;

            yx::test::putBack(folder, kept);
            const bool failed = yx::test::failedAt(step, workload);
            const std::string left = reopened();
            EXPECT_TRUE(left == before || left == change.after) << left;
            if (!failed && change.reportsSave)
                EXPECT_EQ(left, change.after);
        }
    }
}

// Two failures in a row: a change whose write failed at one step stays in memory, and the
// next change, failed or cut at any of its steps, leaves on disk the tags before both, after
// the first (whose write may fail after its data landed) or after both; a success finds both.
TEST_F(MetaDataStore, AFailedChangeThenACutOrFailureOfTheNextLeavesBeforeOrAfterBoth)
{
    const std::filesystem::path folder = hostPath("/Home"), kept = folder.parent_path() / "kept-meta";
    {
        Store store = open();
        ASSERT_EQ(store->setAccountTagMap(1, tagged({4})), yx::kOk);
    }
    std::filesystem::remove_all(kept);
    std::filesystem::copy(folder, kept, std::filesystem::copy_options::recursive);
    const std::string before = "1:[4]", afterFirst = "1:[4] 2:[5]", after = "1:[4] 2:[5] 3:[6]";
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(open()->setAccountTagMap(2, tagged({5})), yx::kOk);
    const long firstSteps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(firstSteps, 1);
    yx::test::putBack(folder, kept);
    for (long first = 1; first <= firstSteps; ++first) {
        SCOPED_TRACE(first);
        const auto prepare = [&](YxDeviceAddressBookMetaDataStore& store) {
            return store.intialize() == yx::kOk &&
                   yx::test::failedAt(first, [&] { return store.setAccountTagMap(2, tagged({5})) == yx::kOk; });
        };
        // Steps of the second change, counted in a run of it that succeeds.
        yx::test::putBack(folder, kept);
        long secondSteps = 0;
        {
            YxDeviceAddressBookMetaDataStore store(&context);
            ASSERT_TRUE(prepare(store));
            Kwd::Host::WriteFaults::Reset();
            ASSERT_EQ(store.setAccountTagMap(3, tagged({6})), yx::kOk);
            secondSteps = Kwd::Host::WriteFaults::Steps();
        }
        EXPECT_EQ(reopened(), after);
        for (long second = 1; second <= secondSteps; ++second) {
            SCOPED_TRACE(second);
            yx::test::putBack(folder, kept);
            yx::test::cutAt(second, [&] {
                YxDeviceAddressBookMetaDataStore store(&context);
                if (!prepare(store))
                    return false;
                Kwd::Host::WriteFaults::CutAt(second);
                return store.setAccountTagMap(3, tagged({6})) == yx::kOk;
            });
            const std::string cut = reopened();
            EXPECT_TRUE(cut == before || cut == afterFirst || cut == after) << cut;
            yx::test::putBack(folder, kept);
            bool failed = false;
            {
                YxDeviceAddressBookMetaDataStore store(&context);
                ASSERT_TRUE(prepare(store));
                failed = yx::test::failedAt(second, [&] { return store.setAccountTagMap(3, tagged({6})) == yx::kOk; });
            }
            const std::string left = reopened();
            EXPECT_TRUE(left == before || left == afterFirst || left == after) << left;
            if (!failed)
                EXPECT_EQ(left, after);
        }
    }
}

}  // namespace
