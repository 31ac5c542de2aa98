// Sync packages on the wire and on receipt: every type written as the relay's reading of the
// protocol expects it, malformed packages refused whole exactly where the relay says they
// must be (a table, then a seeded sweep of damaged bytes), and received packages processed one
// item per call, with temporary failures retried at their item and each type handed on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "python_judge.h"
#include "value_json.h"
#include "sync_package_fixture.h"

using namespace yx::test;

namespace sync_package_tests {

std::string hexLine(const Bytes& bytes) { return yx::test::hexOf(bytes.data(), bytes.size()); }

YxSyncItemResult resultItem(int32_t id, YxResult code)
{
    YxSyncItemResult result(code);
    result.setId(id);
    return result;
}

// A package with the header fields set as a received one would carry them.
Bytes packageBytes(uint8_t type, const std::vector<YxSyncItem>& items, uint16_t flags = 0, uint32_t changeCount = 0)
{
    PackageHandler handler;
    YxSyncPackage package(&handler, type, YX_SYNC_CALL_DATA, changeCount);
    for (const YxSyncItem& item : items)
        EXPECT_EQ(package.addItem(item), yx::kOk);
    package.setFlags(flags);
    bool more = true;
    if (type != YX_SYNC_PACKAGE_UPDATES) {
        EXPECT_EQ(package.prepareForSend(more), yx::kOk);
    }
    return wireOf(package);
}

YxIntArrayMap mapOf(const Bytes& bytes)
{
    YxResult result = 1;
    YxIntArrayMap map(parse(bytes, &result));
    EXPECT_EQ(result, yx::kOk);
    return map;
}

// An "updates" package as the server sends one (ours are filled from the log).
Bytes updatesBytes(const std::vector<YxSyncItem>& items)
{
    YxIntArrayMap map = mapOf(packageBytes(YX_SYNC_PACKAGE_FULL_ITEM_REFRESH, items));
    map.putShort(Yx_KEY_SYNC_PACKAGE_TYPE, YX_SYNC_PACKAGE_UPDATES);
    return serialize(map);
}

// Whether the engine took the package: a valid one is announced to the handler first.
bool engineTakes(const Bytes& bytes, size_t* resultCount = nullptr)
{
    PackageHandler handler;
    auto package = receivedFrom(bytes, &handler);
    const YxObjectList results = processWhole(*package, &handler);
    if (resultCount)
        *resultCount = results.isNull() ? 0 : results.getSize();
    const bool announced = !handler.calls.empty() && handler.calls.front() == "announced";
    if (!announced) {
        EXPECT_TRUE(handler.calls.empty()) << "a refused package reached its handler";
    }
    return announced;
}

}  // namespace sync_package_tests

using namespace sync_package_tests;

TEST(SyncPackageWire, EachTypeIsWrittenAsTheRelaysReadingOfTheProtocolExpects)
{
    struct Case {
        uint8_t type;
        uint16_t flags;
        size_t items;
    };
    const Case cases[] = {{1, 0, 0}, {3, 2, 0}, {4, 2, 2}, {5, 0, 3},  {6, 0, 1},
                          {7, 2, 1}, {8, 2, 0}, {9, 0, 0}, {10, 0, 1}, {11, 1, 2}};
    std::vector<std::string> lines, expected;
    for (const Case& c : cases) {
        std::vector<YxSyncItem> items;
        for (size_t i = 0; i < c.items; ++i)
            items.push_back(c.type == YX_SYNC_PACKAGE_RESULTS
                                ? YxSyncItem(resultItem(static_cast<int32_t>(0x80000000u + i), yx::kOk))
                                : changeItem(static_cast<int32_t>(0x80000000u + i), YX_SYNC_UPDATE_ADD));
        lines.push_back(hexLine(packageBytes(c.type, items, c.flags, 77)));
        expected.push_back("ok 1 " + std::to_string(c.type) + " " + std::to_string(c.flags) + " 0 0 77 0 " +
                           std::to_string(c.items));
    }
    const std::vector<std::string> answers = askPython(kPackageJudge, lines);
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], expected[i]) << "type " << int(cases[i].type);
}

TEST(SyncPackageWire, ATypeOutsideTheTableIsNotSentAndNamedUnknown)
{
    PackageHandler handler;
    bool more = true;
    for (uint8_t type : {0, 12, 255}) {
        YxSyncPackage package(&handler, type, YX_SYNC_CALL_DATA, 0);
        EXPECT_EQ(package.prepareForSend(more), yx::kFailed) << int(type);
        EXPECT_FALSE(more);
    }
    char buffer[24];
    EXPECT_STREQ(yx::sync::packageTypeName(12, buffer, sizeof buffer), "unknown (12)");
    EXPECT_STREQ(yx::sync::packageTypeName(5, buffer, sizeof buffer), "results");
}

TEST(SyncPackageWire, TheContentTypeChoosesTheCallTypeAndANullItemIsRefused)
{
    PackageHandler handler;
    handler.enabledDataCall = YX_SYNC_CALL_UNTRACKED;
    YxSyncPackage package(&handler, YX_SYNC_PACKAGE_UPDATES, YX_SYNC_CALL_DATA, 0);
    EXPECT_EQ(package.getCallType(), YX_SYNC_CALL_UNTRACKED);
    EXPECT_EQ(package.addItem(YxSyncItem(YxObject())), yx::kUtilityError);
    EXPECT_EQ(package.getItemList().getSize(), 0u);

    EXPECT_FALSE(package.hasPackageParameter(7));
    EXPECT_TRUE(package.getPackageParameter(7).isNull());
    EXPECT_EQ(package.setPackageParameter(7, YxString(u"v")), yx::kOk);
    EXPECT_TRUE(package.hasPackageParameter(7));
    EXPECT_TRUE(package.getPackageParameter(7).equals(YxString(u"v")));
    // Parameters stay in memory: the wire holds only the header and the list.
    EXPECT_EQ(askPython(kPackageJudge, {hexLine(wireOf(package))}).at(0).rfind("ok 0 2 0 0 0 0 0 0 | version 0", 0),
              0u);
}

TEST(SyncPackageValidation, MalformedPackagesAreRefusedWholeWhereTheRelaySaysSo)
{
    const Bytes updates = packageBytes(YX_SYNC_PACKAGE_FULL_ITEM_REFRESH,
                                       {changeItem(0x80000001, YX_SYNC_UPDATE_ADD), changeItem(0x80000002, 3)});
    const Bytes results = packageBytes(YX_SYNC_PACKAGE_RESULTS, {resultItem(0x80000001, yx::kOk)});
    auto with = [](const Bytes& base, const std::function<void(YxIntArrayMap&)>& change) {
        YxIntArrayMap map = mapOf(base);
        change(map);
        return serialize(map);
    };
    auto firstItem = [](YxIntArrayMap& map) { return YxIntArrayMap(map.getList(Yx_KEY_SYNC_ITEM_LIST).getAt(0)); };
    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
        size_t results;
    };
    std::vector<Case> cases = {
        {"a whole package", updates, true, 2},
        {"not a map", serialize(YxObjectList()), false, 0},
        {"a list that is not a list", with(updates, [](YxIntArrayMap& m) { m.putInt(Yx_KEY_SYNC_ITEM_LIST, 4); }),
         false, 0},
        {"an element that is no map",
         with(updates, [](YxIntArrayMap& m) { m.getList(Yx_KEY_SYNC_ITEM_LIST).addInt(3); }), false, 0},
        {"an element without id", with(updates, [&](YxIntArrayMap& m) { firstItem(m).remove(Yx_KEY_SYNC_ID); }), false,
         0},
        {"an element's count of the wrong type",
         with(updates, [&](YxIntArrayMap& m) { firstItem(m).putInt(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT, 1); }), false, 0},
        {"item data that is no map",
         with(updates, [&](YxIntArrayMap& m) { firstItem(m).putInt(Yx_KEY_SYNC_ITEM_DATA, 1); }), false, 0},
        {"updates without a list", with(updates, [](YxIntArrayMap& m) { m.remove(Yx_KEY_SYNC_ITEM_LIST); }), true, 0},
        {"a whole results package", results, true, 0},
        {"results without a list", with(results, [](YxIntArrayMap& m) { m.remove(Yx_KEY_SYNC_ITEM_LIST); }), false, 0},
        {"a result without its code",
         with(results, [&](YxIntArrayMap& m) { firstItem(m).remove(Yx_KEY_SYNC_ITEM_RESULT); }), false, 0},
        {"type 9 with items", with(updates, [](YxIntArrayMap& m) { m.putShort(Yx_KEY_SYNC_PACKAGE_TYPE, 9); }), true,
         0},
        {"type 10", with(updates, [](YxIntArrayMap& m) { m.putShort(Yx_KEY_SYNC_PACKAGE_TYPE, 10); }), true, 0},
    };
    const int32_t headers[] = {Yx_KEY_SYNC_VERSION,
                               Yx_KEY_SYNC_PACKAGE_TYPE,
                               Yx_KEY_SYNC_PACKAGE_FLAGS,
                               Yx_KEY_SYNC_SESSION_ID,
                               Yx_KEY_SYNC_TRANSACTION_ID,
                               Yx_KEY_SYNC_DATA_STORE_CHANGE_COUNT,
                               Yx_KEY_SYNC_REMAINING_ITEM_COUNT};
    for (int32_t key : headers) {
        cases.push_back({"a header key missing", with(updates, [&](YxIntArrayMap& m) { m.remove(key); }), false, 0});
        // A Short where an Integer belongs and the reverse: widths are part of the format.
        cases.push_back({"a header key of the other width",
                         with(updates,
                              [&](YxIntArrayMap& m) {
                                  if (m.get(key).getType() == YX_TYPE_SHORT)
                                      m.putInt(key, 1);
                                  else
                                      m.putShort(key, 1);
                              }),
                         false, 0});
    }
    std::vector<std::string> lines;
    for (const Case& c : cases)
        lines.push_back(hexLine(c.bytes));
    const std::vector<std::string> relay = askPython(kPackageJudge, lines);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        size_t resultCount = 99;
        EXPECT_EQ(engineTakes(cases[i].bytes, &resultCount), cases[i].valid);
        EXPECT_EQ(resultCount, cases[i].results);
        EXPECT_EQ(relay[i].rfind("ok", 0) == 0, cases[i].valid) << relay[i];
    }
}

TEST(SyncPackageValidation, TheFirstFaultIsLoggedAndTheStoredMapIsDropped)
{
    YxIntArrayMap map = mapOf(packageBytes(YX_SYNC_PACKAGE_RESULTS, {}));
    map.remove(Yx_KEY_SYNC_ITEM_LIST);
    map.remove(Yx_KEY_SYNC_TRANSACTION_ID);
    PackageHandler handler;
    auto package = receivedFrom(serialize(map), &handler);
    YxObjectList results(YxObject{});
    YxResult result = 1;
    const std::string all = linesDuring("Sync.Handler", [&] {
        EXPECT_FALSE(package->processReceivedData(&handler, result, results, true));
        EXPECT_EQ(result, yx::kOk);
        // Called again, the dropped package does nothing more.
        EXPECT_FALSE(package->processReceivedData(&handler, result, results, true));
    });
    EXPECT_NE(all.find("The object 'syncPackage.get(Yx_KEY_SYNC_TRANSACTION_ID)' is NULL or invalid type"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("itemResultList"), std::string::npos) << "only the first fault is told";
    EXPECT_NE(all.find("The received sync package contains invalid entries."), std::string::npos);
    EXPECT_TRUE(handler.calls.empty());
}

// Damaged bytes of a valid package: the engine either refuses the package whole (no results,
// its handler never asked) or processes it, exactly as the relay's reading decides; never a
// crash under the sanitizers. YX_SYNC_PACKAGE_SWEEP sets the case count (CI samples 400).
TEST(SyncPackageValidation, SeededDamageIsRefusedWholeOrTakenAsTheRelayDecides)
{
    const char* env = std::getenv("YX_SYNC_PACKAGE_SWEEP");
    const int count = env ? std::atoi(env) : 400;
    YxSyncItem withData = changeItem(0x80000003, YX_SYNC_UPDATE_CHANGE);
    YxSyncItemData data;
    data.setRequestId(5);
    withData.setItemData(data);
    const Bytes bases[] = {
        packageBytes(YX_SYNC_PACKAGE_FULL_ITEM_REFRESH,
                     {changeItem(0x80000001, 1), changeItem(0x80000002, 3), withData}),
        packageBytes(YX_SYNC_PACKAGE_RESULTS, {resultItem(0x80000001, 0xC0060002), resultItem(2, yx::kOk)}),
        packageBytes(YX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH, {}),
    };
    std::mt19937 random(9401);
    std::vector<Bytes> damaged;
    for (int i = 0; i < count; ++i) {
        Bytes bytes = bases[random() % 3];
        const uint32_t at = random() % bytes.size();
        switch (random() % 4) {
            case 0:  // one byte changed: types, keys, counts
                bytes[at] = static_cast<unsigned char>(random());
                break;
            case 1:  // cut short
                bytes.resize(at);
                break;
            case 2:  // a length or count far past the end
                for (uint32_t k = at; k < at + 4 && k < bytes.size(); ++k)
                    bytes[k] = 0x7F;
                break;
            default:  // a type byte swapped for another type's
                bytes[at] = static_cast<unsigned char>(random() % 14);
                break;
        }
        damaged.push_back(bytes);
    }
    std::vector<std::string> lines;
    for (const Bytes& bytes : damaged)
        lines.push_back(hexLine(bytes));
    const std::vector<std::string> relay = askPython(kPackageJudge, lines);
    int refused = 0, compared = 0;
    for (size_t i = 0; i < damaged.size() && i < relay.size(); ++i) {
        PackageHandler handler;
        YxResult read = 1;
        YxMemoryBufferInputStream in(damaged[i].data(), static_cast<uint32_t>(damaged[i].size()));
        YxSyncPackage package(&handler, 0, YX_SYNC_CALL_DATA, 0);
        read = package.deserialize(&in);
        const YxObjectList results = processWhole(package, &handler);
        const bool taken = !handler.calls.empty() && handler.calls.front() == "announced";
        // The relay reads the whole line as one package; the engine reads one value and
        // leaves what follows, so only inputs read to their end are compared.
        if (read != yx::kOk || in.getPosition() != damaged[i].size()) {
            EXPECT_FALSE(taken && read != yx::kOk) << relay[i];
            refused += !taken;
            continue;
        }
        ++compared;
        EXPECT_EQ(taken, relay[i].rfind("ok", 0) == 0) << "case " << i << ": " << relay[i];
        if (!taken) {
            ++refused;
            EXPECT_TRUE(results.isNull() || results.getSize() == 0);
            EXPECT_TRUE(handler.calls.empty());
        }
    }
    EXPECT_GT(refused, count / 4) << "the damage should mostly be refused";
    EXPECT_GT(compared, count / 4) << "most damaged inputs should still read as one value";
    std::printf("%d of %d compared with the relay, %d refused\n", compared, count, refused);
}

TEST(SyncPackageReceive, ItemsAreProcessedOnePerCallAndEachAnswerCarriesItsItem)
{
    PackageHandler handler;
    handler.answer = [](const YxSyncItem& item) {
        return YxObject(
            YxSyncItemResult(static_cast<uint32_t>(item.getId()) == 0x80000002u ? yx::sync::kOldSyncUpdate : yx::kOk));
    };
    YxSyncItem merged = changeItem(0x80000002, YX_SYNC_UPDATE_CHANGE, 9, 4);
    merged.setLocalChangeCountStart(7);
    auto package = receivedFrom(updatesBytes({changeItem(0x80000001, 1, 1, 2), merged, changeItem(3, 3)}), &handler);
    uint32_t steps = 0;
    const YxObjectList results = processWhole(*package, &handler, &steps);
    EXPECT_EQ(steps, 3u);
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"announced", "begin -1", "item " + std::to_string(0x80000001),
                                        "item " + std::to_string(0x80000002), "item 3", "end unforced"}));
    ASSERT_EQ(results.getSize(), 3u);
    const YxSyncItemResult second(results.getAt(1));
    EXPECT_EQ(second.getResult(), yx::sync::kOldSyncUpdate);
    EXPECT_EQ(static_cast<uint32_t>(second.getId()), 0x80000002u);
    EXPECT_EQ(second.getLocalChangeCount(), 9);
    EXPECT_EQ(second.getRemoteChangeCount(), 4);
    EXPECT_EQ(second.getLocalChangeCountStart(), 7);
    EXPECT_EQ(YxSyncItemResult(results.getAt(0)).getRemoteChangeCount(), 2);
}

TEST(SyncPackageReceive, ATemporaryFailureStopsAtItsItemOnlyWhenAbortIsAllowed)
{
    struct Case {
        YxResult failure;
        bool allowAbort;
        bool stops;
    };
    const Case cases[] = {{0xC0050007, true, true},
                          {yx::sync::kTemporaryFailure, true, true},
                          {yx::sync::kNotReady, true, true},
                          {yx::kFailed, true, false},
                          {0xC0050007, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.failure << " abort " << c.allowAbort);
        PackageHandler handler;
        int failuresLeft = 2;
        handler.answer = [&](const YxSyncItem& item) {
            if (item.getId() == 2 && failuresLeft > 0) {
                --failuresLeft;
                return YxObject(YxSyncItemResult(c.failure));
            }
            return YxObject(YxSyncItemResult(yx::kOk));
        };
        auto package = receivedFrom(updatesBytes({changeItem(1, 1), changeItem(2, 1), changeItem(3, 1)}), &handler);
        YxObjectList results(YxObject{});
        YxResult result = 1;
        std::vector<std::pair<uint32_t, YxResult>> steps;
        while (package->processReceivedData(&handler, result, results, c.allowAbort) && steps.size() < 10)
            steps.emplace_back(package->getCurrentItemIndex(), result);
        ASSERT_EQ(results.getSize(), 3u);
        if (c.stops) {
            // Item 2 is asked three times; the two aborted steps keep the index at it.
            EXPECT_EQ(steps.size(), 4u);
            EXPECT_EQ(steps[1], std::make_pair(1u, yx::sync::kTemporaryFailure));
            EXPECT_EQ(steps[2], std::make_pair(1u, yx::sync::kTemporaryFailure));
            EXPECT_EQ(YxSyncItemResult(results.getAt(1)).getResult(), yx::kOk);
        } else {
            EXPECT_EQ(steps.size(), 2u);
            EXPECT_EQ(YxSyncItemResult(results.getAt(1)).getResult(), c.failure);
        }
    }
}

TEST(SyncPackageReceive, AnItemWithoutAnswerHasNoResultAndTheRestGoOn)
{
    PackageHandler handler;
    handler.answer = [](const YxSyncItem& item) {
        return item.getId() == 2 ? YxObject() : YxObject(YxSyncItemResult(yx::kOk));
    };
    auto package = receivedFrom(updatesBytes({changeItem(1, 1), changeItem(2, 1)}), &handler);
    EXPECT_EQ(processWhole(*package, &handler).getSize(), 1u);
}

TEST(SyncPackageReceive, EachTypeGoesToItsHandlerCall)
{
    struct Case {
        uint8_t type;
        uint8_t callType;
        std::vector<std::string> calls;
        YxResult result;
    };
    const std::string item = "item " + std::to_string(0x80000001);
    const std::vector<Case> cases = {
        {1, 1, {"announced", "full refresh"}, 0x00010001},
        {3, 1, {"announced", "full refresh"}, 0x00010001},
        {5, 1, {"announced", "results 1"}, 0x00010001},
        {8, 1, {"announced", "check for updates"}, 0x00010001},
        {9, 1, {"announced"}, yx::kOk},
        {10, 1, {"announced"}, yx::kOk},
        {11, 2, {"announced", "purge request"}, 0x00010001},
        {11, 3, {"announced", "purge response"}, 0x00010001},
        {12, 1, {"announced"}, yx::kUnsupported},
        {2, 1, {"announced", "begin -1", item, "end unforced"}, yx::kOk},
        {4, 1, {"announced", "begin -1", item, "end unforced"}, yx::kOk},
        {6, 1, {"announced", "begin -1", item, "end unforced"}, yx::kOk},
        {7, 1, {"announced", "begin -1", item, "end unforced"}, yx::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        YxIntArrayMap map = mapOf(
            packageBytes(YX_SYNC_PACKAGE_FULL_ITEM_REFRESH,
                         {c.type == 5 ? YxSyncItem(resultItem(0x80000001, yx::kOk)) : changeItem(0x80000001, 1)}));
        map.putShort(Yx_KEY_SYNC_PACKAGE_TYPE, c.type);
        PackageHandler handler;
        auto package = receivedFrom(serialize(map), &handler, nullptr, c.callType);
        YxResult result = 1;
        processWhole(*package, &handler, nullptr, &result);
        EXPECT_EQ(handler.calls, c.calls);
        EXPECT_EQ(result, c.result);
        YxObjectList again(YxObject{});
        EXPECT_FALSE(package->processReceivedData(&handler, result, again, true));
        EXPECT_EQ(handler.calls, c.calls) << "a finished package is not handed on twice";
    }
}

TEST(SyncPackageReceive, APackageWithoutHandlerTakesTheGivenOneAndKeepsItsFirst)
{
    PackageHandler first, second;
    auto unbound = receivedFrom(updatesBytes({changeItem(1, 1), changeItem(2, 1)}), nullptr);
    YxObjectList results(YxObject{});
    YxResult result = 1;
    EXPECT_FALSE(unbound->processReceivedData(nullptr, result, results, true)) << "no handler at all";
    EXPECT_TRUE(unbound->processReceivedData(&first, result, results, true));
    const std::string lines = linesDuring(
        "Sync.Handler", [&] { EXPECT_FALSE(unbound->processReceivedData(&second, result, results, true)); });
    EXPECT_EQ(first.calls.size(), 5u);
    EXPECT_TRUE(second.calls.empty());
    EXPECT_NE(lines.find("Warning, trying to change sync content handler"), std::string::npos) << lines;
}
