// The autofill store: each value once, newest last; prefix matches newest first; the file's
// records as they are written and read back; broken files dropped; saves that fail at any
// step leaving a file that reads back whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "controls/palCAutoFillData.h"
#include "kwd/host/write_faults.h"
#include "window_fixture.h"

namespace {

using palautofill::kBadArgument;
using palautofill::kFailed;
using palautofill::kOk;

constexpr const char* kPath = "./autofill.dat";
constexpr const char* kFile = "autofill.dat";

std::vector<std::string> Values(palCAutoFillItem* item)
{
    std::vector<std::string> values;
    for (int k = 0; k < item->ValueCount(); ++k) {
        values.emplace_back(item->ValueAt(k));
    }
    return values;
}

std::vector<std::string> Matches(palCAutoFillItem* item, const char* prefix)
{
    tqSingleLinkedList list;
    std::vector<std::string> found;
    if (item->GetMatchedDataList(prefix, &list) == 1) {
        for (const tqSingleLinkedList::Node* n = list.GetHead(); n != nullptr; n = n->next) {
            found.emplace_back(static_cast<const char*>(n->data));
        }
    }
    return found;
}

class AutoFill : public WindowTest {
protected:
    // A store of this middleware on the file, as a new session would find it.
    static palCAutoFillData* Fresh()
    {
        delete palCAutoFillData::Instance();
        palCAutoFillData* store = palCAutoFillData::Instance();
        EXPECT_EQ(store->SetFileName(kPath), kOk);
        return store;
    }
    // The field's values as a new session reads them from the file.
    static std::vector<std::string> ReadBack(const char* id, const char* name)
    {
        palCAutoFillItem* item = nullptr;
        const tqResult found = Fresh()->GetAutoFillItem(id, name, &item);
        return found == kOk ? Values(item) : std::vector<std::string>{"(none)"};
    }
    void TearDown() override
    {
        host.Call([] { delete palCAutoFillData::Instance(); });
        WindowTest::TearDown();
    }
};

TEST_F(AutoFill, EachValueIsKeptOnceNewestLast)
{
    OnDevice([&] {
        Up();  // the match list's nodes come from the middleware's pool
        palCAutoFillItem item;
        item.AddRef();
        const struct {
            const char* value;
            int answer;
            std::vector<std::string> after;
        } steps[] = {
            {"a", 1, {"a"}},      {"a", 0, {"a"}},     {"b", 1, {"a", "b"}},     {"a", 1, {"b", "a"}},
            {"a", 0, {"b", "a"}}, {"", 0, {"b", "a"}}, {nullptr, 0, {"b", "a"}},
        };
        for (const auto& s : steps) {
            EXPECT_EQ(item.SetAutoFillData(s.value, 1), s.answer) << (s.value ? s.value : "null");
            EXPECT_EQ(Values(&item), s.after) << (s.value ? s.value : "null");
        }
        // Setting the newest value again leaves the item unmodified.
        palAutoFillFileHandle handle;
        item.SaveItem(handle);
        EXPECT_FALSE(item.IsModified());
        EXPECT_EQ(item.SetAutoFillData("a", 1), 0);
        EXPECT_FALSE(item.IsModified());

        palCAutoFillItem prefixes;
        for (const char* v : {"ab1", "x", "ab2", "Ab3"}) {
            prefixes.SetAutoFillData(v, 1);
        }
        EXPECT_EQ(Matches(&prefixes, "ab"), (std::vector<std::string>{"ab2", "ab1"})) << "case counts";
        EXPECT_EQ(Matches(&prefixes, "abc"), std::vector<std::string>{});
        tqSingleLinkedList list;
        EXPECT_EQ(prefixes.GetMatchedDataList("", &list), 0);
        EXPECT_EQ(prefixes.GetMatchedDataList(nullptr, &list), 0);
        EXPECT_EQ(prefixes.GetMatchedDataList("a", nullptr), 0);
    });
}

TEST_F(AutoFill, FieldsAreKnownByIdElseByName)
{
    OnDevice([&] {
        palCAutoFillData* store = Fresh();
        ASSERT_EQ(store->SetAutoFillItem("mail", nullptr, "me@here"), kOk);
        ASSERT_EQ(store->SetAutoFillItem(nullptr, "city", "Seoul"), kOk);
        ASSERT_EQ(store->SetAutoFillItem("mail", "other", "you@there"), kOk) << "the id decides";
        ASSERT_EQ(store->SetAutoFillItem(nullptr, "city", "Busan"), kOk);
        EXPECT_EQ(store->ItemCount(), 2);
        const struct {
            const char* id;
            const char* name;
            std::vector<std::string> values;
        } lookups[] = {
            {"mail", nullptr, {"me@here", "you@there"}},
            {nullptr, "city", {"Seoul", "Busan"}},
            {"city", "city", {"Seoul", "Busan"}},  // the item has no id: names compare
            {"MAIL", nullptr, {"(none)"}},
            {"nothing", nullptr, {"(none)"}},
        };
        for (const auto& l : lookups) {
            palCAutoFillItem* item = nullptr;
            const tqResult found = store->GetAutoFillItem(l.id, l.name, &item);
            EXPECT_EQ(found == kOk ? Values(item) : std::vector<std::string>{"(none)"}, l.values)
                << (l.id ? l.id : "-") << " " << (l.name ? l.name : "-");
        }
        palCAutoFillItem* item = nullptr;
        EXPECT_EQ(store->GetAutoFillItem(nullptr, nullptr, &item), kBadArgument);
        EXPECT_EQ(store->GetAutoFillItem("mail", nullptr, nullptr), kBadArgument);
        EXPECT_EQ(store->SetAutoFillItem(nullptr, nullptr, "v"), kBadArgument);
        EXPECT_EQ(store->SetAutoFillItem("mail", nullptr, nullptr), kBadArgument);
        // A line feed would end the value's line in the file and read back as another record.
        EXPECT_EQ(store->SetAutoFillItem("mail", nullptr, "x\n[S]\r\n"), kBadArgument);
        EXPECT_EQ(store->SetFileName(""), kFailed);
        EXPECT_EQ(store->SetFileName(nullptr), kFailed);

        // The walk over the items in order.
        std::vector<std::string> walked;
        for (tqResult r = store->GetFirstAutoFillItem(&item); r == kOk; r = store->GetNextAutoFillItem(&item)) {
            walked.emplace_back(item->Id() != nullptr ? item->Id() : item->Name());
        }
        EXPECT_EQ(walked, (std::vector<std::string>{"mail", "city"}));
        EXPECT_EQ(item, nullptr);
    });
}

TEST_F(AutoFill, TheFileHoldsOneRecordPerFieldWithValuesAndEscapedIdentifiers)
{
    OnDevice([&] {
        palCAutoFillData* store = Fresh();
        EXPECT_EQ(store->SaveAutoFillDB(), palautofill::kNothingToDo) << "no items";
        store->SetAutoFillItem("a\"b\\c", nullptr, "v1");
        store->SetAutoFillItem("a\"b\\c", nullptr, "v \"2\" \\");
        store->SetAutoFillItem(nullptr, "plain", "w");
        store->SetAutoFillItem("empty", nullptr, "");  // no value: no record
        ASSERT_EQ(store->SaveAutoFillDB(), kOk);
    });
    EXPECT_EQ(Bytes(kFile),
              "[S]\r\nI=\"a\\\"b\\\\c\"\r\nN=\"\"\r\nD=v1\nD=v \"2\" \\\n\r\n"
              "\r\n[S]\r\nI=\"\"\r\nN=\"plain\"\r\nD=w\n\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(HostFile(std::string(kFile) + "~"))) << "the twin took the name";
    OnDevice([&] {
        EXPECT_EQ(ReadBack("a\"b\\c", nullptr), (std::vector<std::string>{"v1", "v \"2\" \\"}));
        EXPECT_EQ(ReadBack(nullptr, "plain"), std::vector<std::string>{"w"});
        EXPECT_EQ(ReadBack("empty", nullptr), std::vector<std::string>{"(none)"});
        // Values added after a read join the record read, newest last, and the file again
        // holds each record once.
        palCAutoFillData* store = Fresh();
        palCAutoFillItem* item = nullptr;
        ASSERT_EQ(store->GetAutoFillItem(nullptr, "plain", &item), kOk);
        store->SetAutoFillItem(nullptr, "plain", "x");
        store->SetAutoFillItem(nullptr, "plain", "w");
        ASSERT_EQ(store->SaveAutoFillDB(), kOk);
        EXPECT_EQ(ReadBack(nullptr, "plain"), (std::vector<std::string>{"x", "w"}));
        EXPECT_EQ(Fresh()->GetAutoFillItem("a\"b\\c", nullptr, &item), kOk);
        EXPECT_EQ(palCAutoFillData::Instance()->ItemCount(), 2);
    });
}

TEST_F(AutoFill, ABrokenFileIsRemovedAtTheFirstLookupAndFindsNothing)
{
    const struct {
        const char* bytes;
        const char* why;
    } files[] = {
        {"[X]\r\nI=\"a\"\r\nD=v\n\r\n", "a section other than S"},
        {"[S]\r\nI=a\r\nD=v\n\r\n", "an identifier without its quote"},
        {"[S]\r\nI=\"a\r\nD=v\n", "a quote never closed"},
        {"D=v\n[S]\r\nI=\"a\"\r\n", "a value before any record"},
        {"[S]", "a section line never ended"},
    };
    for (const auto& f : files) {
        Put(kFile, f.bytes);
        OnDevice([&] {
            palCAutoFillItem* item = nullptr;
            EXPECT_EQ(Fresh()->GetAutoFillItem("a", nullptr, &item), kFailed) << f.why;
            EXPECT_EQ(palCAutoFillData::Instance()->ItemCount(), 0) << f.why;
        });
        EXPECT_FALSE(std::filesystem::exists(HostFile(kFile))) << f.why;
    }
    // A record with its value's carriage return kept and an unknown identifier ignored.
    Put(kFile, "[S]\r\nI=\"a\"\r\nX=\"ignored\"\r\nN=\"n\"\r\nD=v\r\n\r\n");
    OnDevice([&] { EXPECT_EQ(ReadBack("a", nullptr), std::vector<std::string>{"v\r"}); });
    // A value that starts with a zero byte is no value; the record and the file stay.
    const char zeroed[] = "[S]\r\nI=\"a\"\r\nD=\0x\nD=v\n\r\n";
    Put(kFile, std::string(zeroed, sizeof zeroed - 1));
    OnDevice([&] { EXPECT_EQ(ReadBack("a", nullptr), std::vector<std::string>{"v"}); });
    // No file, an empty one: nothing found, nothing removed.
    Put(kFile, "");
    OnDevice([&] { EXPECT_EQ(ReadBack("a", nullptr), std::vector<std::string>{"(none)"}); });
    EXPECT_TRUE(std::filesystem::exists(HostFile(kFile)));
}

TEST_F(AutoFill, ClearingRemovesTheItemsAndTheFile)
{
    OnDevice([&] {
        palCAutoFillData* store = Fresh();
        store->SetAutoFillItem("a", nullptr, "v");
        ASSERT_EQ(store->SaveAutoFillDB(), kOk);
        EXPECT_EQ(store->ClearAutoFillItemList(), kOk);
        EXPECT_EQ(store->ItemCount(), 0);
    });
    EXPECT_FALSE(std::filesystem::exists(HostFile(kFile)));
    // A save cut after the old file went left only its twin: clearing takes that too, or
    // the next read would bring the cleared values back.
    Put(std::string(kFile) + "~", "[S]\r\nI=\"b\"\r\nN=\"\"\r\nD=w\n\r\n\r\n");
    OnDevice([&] {
        EXPECT_EQ(Fresh()->ClearAutoFillItemList(), kOk);
        EXPECT_EQ(ReadBack("b", nullptr), std::vector<std::string>{"(none)"});
    });
    EXPECT_FALSE(std::filesystem::exists(HostFile(std::string(kFile) + "~")));
}

// A save that fails at any step of its writing answers the failure and leaves a file that a
// new session reads whole, with the old values or the new; the next save writes the new.
TEST_F(AutoFill, AFailedSaveKeepsAWholeStoreAtEveryStep)
{
    using Kwd::Host::WriteFaults;
    const std::string before = "[S]\r\nI=\"a\"\r\nN=\"\"\r\nD=old\n\r\n\r\n";
    const std::vector<std::string> oldValues{"old"};
    const std::vector<std::string> newValues{"old", "new"};
    WriteFaults::CountRemovals(true);
    bool failedOnce = true;
    long step = 1;
    for (; failedOnce; ++step) {
        Put(kFile, before);
        OnDevice([&] {
            palCAutoFillData* store = Fresh();
            palCAutoFillItem* item = nullptr;
            ASSERT_EQ(store->GetAutoFillItem("a", nullptr, &item), kOk);
            ASSERT_EQ(store->SetAutoFillItem("a", nullptr, "new"), kOk);
            WriteFaults::Reset();
            WriteFaults::FailAt(step);
            const tqResult saved = store->SaveAutoFillDB();
            failedOnce = WriteFaults::Steps() >= step;
            WriteFaults::Reset();
            EXPECT_EQ(saved, failedOnce ? kFailed : kOk) << "step " << step;
            const std::vector<std::string> read = ReadBack("a", nullptr);
            EXPECT_TRUE(read == oldValues || read == newValues) << "step " << step << ": " << read.size();
        });
        if (failedOnce) {
            // The session that failed saves again: the new values land.
            OnDevice([&] {
                palCAutoFillData* store = Fresh();
                palCAutoFillItem* item = nullptr;
                ASSERT_EQ(store->GetAutoFillItem("a", nullptr, &item), kOk);
                store->SetAutoFillItem("a", nullptr, "new");
                ASSERT_EQ(store->SaveAutoFillDB(), kOk) << "step " << step;
                EXPECT_EQ(ReadBack("a", nullptr), newValues) << "step " << step;
            });
        }
    }
    WriteFaults::CountRemovals(false);
    EXPECT_GE(step, 5) << "the twin's write, its sync, the old file's removal and the rename each failed once";
}

TEST_F(AutoFill, AStoreWithoutMemoryRefusesAndStaysAsItWas)
{
    OnDevice([&] {
        palCAutoFillData* store = Fresh();
        ASSERT_EQ(store->SetAutoFillItem("a", nullptr, "v"), kOk);
        for (long n = 1; n <= 4; ++n) {
            common::RefuseComponentHeapRequest(n);
            const tqResult set = store->SetAutoFillItem("b", nullptr, "w");
            common::RefuseComponentHeapRequest(0);
            palCAutoFillItem* item = nullptr;
            const bool added = store->GetAutoFillItem("b", nullptr, &item) == kOk;
            EXPECT_EQ(set == kOk, added) << "request " << n;
            if (added) {
                EXPECT_EQ(Values(item), std::vector<std::string>{"w"}) << "request " << n;
                store->ClearAutoFillItemList();
                store->SetAutoFillItem("a", nullptr, "v");
            }
            EXPECT_EQ(store->ItemCount(), 1) << "request " << n;
        }
    });
}

// A whole-store save keeps the file's other fields only when they were read: a value
// stored before any lookup reads the file first.
TEST_F(AutoFill, AValueStoredBeforeAnyLookupKeepsTheFilesOtherFields)
{
    Put(kFile, "[S]\r\nI=\"mail\"\r\nN=\"\"\r\nD=me@here\n\r\n\r\n");
    OnDevice([&] {
        palCAutoFillData* store = Fresh();
        ASSERT_EQ(store->SetAutoFillItem(nullptr, "city", "Seoul"), kOk);
        ASSERT_EQ(store->SaveAutoFillDB(), kOk);
        EXPECT_EQ(ReadBack("mail", nullptr), std::vector<std::string>{"me@here"});
        EXPECT_EQ(ReadBack(nullptr, "city"), std::vector<std::string>{"Seoul"});
    });
}

// The store follows its path: another file's fields are its own, the same path read once.
TEST_F(AutoFill, AnotherPathHoldsOnlyItsOwnFields)
{
    Put(kFile, "[S]\r\nI=\"mail\"\r\nN=\"\"\r\nD=me@here\n\r\n\r\n");
    Put("other.dat", "[S]\r\nI=\"city\"\r\nN=\"\"\r\nD=Seoul\n\r\n\r\n");
    OnDevice([&] {
        palCAutoFillData* store = Fresh();
        palCAutoFillItem* item = nullptr;
        ASSERT_EQ(store->GetAutoFillItem("mail", nullptr, &item), kOk);
        ASSERT_EQ(store->SetFileName(kPath), kOk);
        EXPECT_EQ(store->ItemCount(), 1) << "the same path is not read again";
        ASSERT_EQ(store->SetFileName("./other.dat"), kOk);
        EXPECT_EQ(store->GetAutoFillItem("mail", nullptr, &item), kFailed);
        ASSERT_EQ(store->GetAutoFillItem("city", nullptr, &item), kOk);
        ASSERT_EQ(store->SetAutoFillItem("city", nullptr, "Busan"), kOk);
        ASSERT_EQ(store->SaveAutoFillDB(), kOk);
        EXPECT_EQ(ReadBack("mail", nullptr), std::vector<std::string>{"me@here"}) << "the first file as it was";
    });
    EXPECT_EQ(Bytes("other.dat"), "[S]\r\nI=\"city\"\r\nN=\"\"\r\nD=Seoul\nD=Busan\n\r\n\r\n");
}

// A read that runs out of memory at any step holds no item, stores nothing and keeps the
// file: a save of half a store would drop the rest, and only a malformed file is removed.
TEST_F(AutoFill, AReadWithoutMemoryAtAnyStepNeverLosesTheFile)
{
    const std::string before = "[S]\r\nI=\"mail\"\r\nN=\"\"\r\nD=me@here\nD=you@there\n\r\n\r\n";
    const std::vector<std::string> values{"me@here", "you@there"};
    for (long n = 1; n <= 20; ++n) {
        Put(kFile, before);
        OnDevice([&] {
            palCAutoFillData* store = Fresh();
            palCAutoFillItem* item = nullptr;
            common::RefuseComponentHeapRequest(n);
            const tqResult found = store->GetAutoFillItem("mail", nullptr, &item);
            common::RefuseComponentHeapRequest(0);
            if (found == kOk) {
                EXPECT_EQ(Values(item), values) << "request " << n;
            } else {
                EXPECT_EQ(store->ItemCount(), 0) << "request " << n;
            }
            ASSERT_EQ(store->SetAutoFillItem("other", nullptr, "x"), kOk) << "request " << n;
            ASSERT_EQ(store->SaveAutoFillDB(), kOk) << "request " << n;
            EXPECT_EQ(ReadBack("mail", nullptr), values) << "request " << n;
            EXPECT_EQ(ReadBack("other", nullptr), std::vector<std::string>{"x"}) << "request " << n;
        });
    }
}

// A value stored while the read runs out of memory at any step is refused or kept with the
// file's other fields; the file is never saved short of them.
TEST_F(AutoFill, AValueStoredWithoutMemoryAtAnyStepNeverLosesTheFile)
{
    const std::string before = "[S]\r\nI=\"mail\"\r\nN=\"\"\r\nD=me@here\nD=you@there\n\r\n\r\n";
    const std::vector<std::string> values{"me@here", "you@there"};
    for (long n = 1; n <= 24; ++n) {
        Put(kFile, before);
        OnDevice([&] {
            palCAutoFillData* store = Fresh();
            common::RefuseComponentHeapRequest(n);
            const tqResult stored = store->SetAutoFillItem("other", nullptr, "x");
            common::RefuseComponentHeapRequest(0);
            store->SaveAutoFillDB();
            EXPECT_EQ(ReadBack("mail", nullptr), values) << "request " << n;
            EXPECT_EQ(ReadBack("other", nullptr),
                      stored == kOk ? std::vector<std::string>{"x"} : std::vector<std::string>{"(none)"})
                << "request " << n;
        });
    }
}

// A file cut at any byte is read as far as it goes or removed as broken; a value stored
// afterwards is saved and read back, and no read strays past the cut.
TEST_F(AutoFill, AFileCutAtAnyByteIsReadOrRemovedAndTakesNewValues)
{
    const std::string whole =
        "[S]\r\nI=\"mail\"\r\nN=\"\"\r\nD=me@here\n\r\n[S]\r\nI=\"\"\r\nN=\"c\\\"ity\"\r\nD=Seoul\n\r\n\r\n";
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        Put(kFile, whole.substr(0, cut));
        OnDevice([&] {
            palCAutoFillData* store = Fresh();
            palCAutoFillItem* item = nullptr;
            store->GetAutoFillItem("mail", nullptr, &item);
            ASSERT_EQ(store->SetAutoFillItem("other", nullptr, "x"), kOk) << "cut " << cut;
            ASSERT_EQ(store->SaveAutoFillDB(), kOk) << "cut " << cut;
            EXPECT_EQ(ReadBack("other", nullptr), std::vector<std::string>{"x"}) << "cut " << cut;
            const std::vector<std::string> mail = ReadBack("mail", nullptr);
            // A value line cut before its line feed is taken as far as it goes.
            const bool whole = mail.size() == 1 && std::string("me@here").rfind(mail[0], 0) == 0;
            EXPECT_TRUE(whole || mail == std::vector<std::string>{"(none)"} || mail.empty())
                << "cut " << cut << ": " << (mail.empty() ? "" : mail[0]);
        });
    }
}

}  // namespace
