// The contact field map: what each mapping call remembers, the items' ownership, the stream
// form read back equal, refused versions and counts the bytes cannot hold, a failed write
// at each step; and the contact merger.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "failing_output_stream.h"
#include "wire_bytes.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/testing/failing_allocator.h"
#include "yx/records/contact_field_map.h"
#include "yx/records/contact_merger.h"

namespace contact_field_map_test {

// A store's item identifier: one 32-bit number on the stream.
class NumberId : public YxSyncItemIdentifier {
public:
    explicit NumberId(uint32_t n) : number(n) {}
    uint32_t getHashCode() const override { return number % 7; }  // colliding on purpose
    bool equals(const YxSyncItemIdentifier* other) const override
    {
        return other && static_cast<const NumberId*>(other)->number == number;
    }
    uint16_t getDataType() const override { return 101; }
    YxResult serialize(YxOutputStream* out) const override { return out->writeInt(number); }
    YxResult deserialize(YxInputStream* in) override { return in->readInt(&number); }
    uint32_t number;
};

class NumberIdService : public YxSyncServiceInfo {
public:
    YxResult createPlatformIdFromStream(uint16_t type, YxInputStream* in, YxSyncItemIdentifier** out) override
    {
        EXPECT_EQ(type, 101);
        NumberId* id = new NumberId(0);
        if (!id)
            return yx::kOutOfMemory;
        if (const YxResult r = id->deserialize(in); r != yx::kOk) {
            id->release();
            return r;
        }
        *out = id;
        return yx::kOk;
    }
};

YxContactParameter words(std::initializer_list<const char16_t*> list)
{
    YxContactParameter parameter;
    for (const char16_t* w : list)
        parameter.add(YxString(w));
    return parameter;
}

const YxContactParameter kNoList{YxObject()};

TEST(ContactFieldMapItem, MapsOnlyWhatDiffers)
{
    struct Case {
        const char* what;
        YxContactParameter first, second;
        bool stored;
    } cases[] = {
        {"same words", words({u"HOME"}), words({u"HOME"}), false},
        {"more words first", words({u"HOME", u"VOICE"}), words({u"HOME"}), true},
        {"repeated word counts", words({u"HOME", u"HOME"}), words({u"HOME"}), true},
        {"null first", kNoList, words({u"WORK"}), true},
        {"both null", kNoList, kNoList, false},
        {"null and empty", kNoList, words({}), false},
        {"empty and null", words({}), kNoList, false},
        {"other case", words({u"home"}), words({u"HOME"}), true},
    };
    for (const Case& c : cases) {
        YxContactFieldMapItem item;
        ASSERT_TRUE(item.mapFieldParameters(4, words({u"OLD"}), words({u"X"})));
        EXPECT_EQ(item.mapFieldParameters(4, c.first, c.second), true) << c.what << ": stored or removed";
        EXPECT_EQ(item.hasMapping(4), c.stored) << c.what;
        YxContactParameter* got = nullptr;
        EXPECT_EQ(item.getFieldParameters(4, got), c.stored) << c.what;
        if (c.stored) {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->getData(), c.first.getData()) << c.what << ": the list is shared";
        }
    }
    YxContactFieldMapItem empty;
    EXPECT_FALSE(empty.mapFieldParameters(4, words({u"HOME"}), words({u"HOME"}))) << "nothing was removed";
    EXPECT_FALSE(empty.unmapFieldParameters(4));
    YxContactParameter* untouched = &const_cast<YxContactParameter&>(kNoList);
    EXPECT_FALSE(empty.getFieldParameters(4, untouched));
    EXPECT_EQ(untouched, &kNoList);
}

TEST(ContactFieldMapItem, Text)
{
    YxContactFieldMapItem item;
    EXPECT_EQ(yx::test::narrow(item.toString().c_str()), "{}");
    const YxContactParameter work = words({u"WORK"});
    item.mapFieldParameters(4, work, words({}));
    EXPECT_EQ(yx::test::narrow(item.toString().c_str()), "{4=" + yx::test::narrow(work.toString().c_str()) + "}");
    item.mapFieldParameters(5, work, words({}));
    EXPECT_NE(yx::test::narrow(item.toString().c_str()).find(", "), std::string::npos);
    item.clearAllMappings();
    item.mapFieldParameters(0xFFFFFFFF, work, words({}));
    EXPECT_EQ(yx::test::narrow(item.toString().c_str()), "{-1=" + yx::test::narrow(work.toString().c_str()) + "}");
    item.clearAllMappings();
    EXPECT_FALSE(item.hasMapping(4));
}

TEST(ContactFieldMap, ItemsAndIdentifiersAreOwned)
{
    NumberIdService service;
    YxContactFieldMap map(&service);
    NumberId* id = new NumberId(3);
    EXPECT_EQ(map.getContactItem(id, false), nullptr);
    EXPECT_EQ(map.getCount(), 0);
    YxContactFieldMapItem* item = map.getContactItem(id, true);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(map.getContactItem(id, true), item);
    EXPECT_EQ(id->getRefCount(), 2);

    NumberId* same = new NumberId(3);
    YxContactFieldMapItem* replacement = new YxContactFieldMapItem();
    YxContactFieldMapItem* oldItem = nullptr;
    YxSyncItemIdentifier* oldId = nullptr;
    ASSERT_TRUE(map.put(same, replacement, &oldItem, &oldId));
    EXPECT_EQ(oldItem, item);
    EXPECT_EQ(oldId, id);
    delete oldItem;
    oldId->release();
    ASSERT_TRUE(map.put(same, replacement)) << "putting the same item again keeps it";
    EXPECT_EQ(map.getContactItem(same, false), replacement);

    EXPECT_TRUE(map.remove(same));
    EXPECT_FALSE(map.remove(same));
    EXPECT_EQ(same->getRefCount(), 1);
    EXPECT_EQ(id->getRefCount(), 1);
    same->release();
    id->release();
}

// A seeded map: each item some fields, each field some words (or none, or no list).
void seed(YxContactFieldMap& map, std::vector<NumberId*>& ids, uint32_t seedValue)
{
    std::mt19937 rng(seedValue);
    const char16_t* kWords[] = {u"HOME", u"WORK", u"CELL", u"FAX", u"VOICE", u"PAGER"};
    for (uint32_t n = 0; n < 40; ++n) {
        ids.push_back(new NumberId(rng()));
        YxContactFieldMapItem* item = map.getContactItem(ids.back(), true);
        for (uint32_t f = rng() % 5; f > 0; --f) {
            YxContactParameter first = rng() % 6 == 0 ? kNoList : words({});
            for (uint32_t w = rng() % 3; !first.isNull() && w > 0; --w)
                first.add(YxString(kWords[rng() % 6]));
            item->mapFieldParameters(rng() % 24, first, words({u"OTHER"}));
        }
    }
}

yx::test::Bytes written(const YxContactFieldMap& map)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(map.serialize(&out), yx::kOk);
    return yx::test::Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

YxResult readInto(YxContactFieldMap& map, const yx::test::Bytes& bytes)
{
    YxMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return map.deserialize(&in);
}

TEST(ContactFieldMap, ASeededMapReadsBackEqual)
{
    NumberIdService service;
    YxContactFieldMap map(&service);
    std::vector<NumberId*> ids;
    seed(map, ids, 156);
    YxContactFieldMap back(&service);
    ASSERT_EQ(readInto(back, written(map)), yx::kOk);
    EXPECT_EQ(back.getCount(), map.getCount());
    for (NumberId* id : ids) {
        YxContactFieldMapItem* want = map.getContactItem(id, false);
        YxContactFieldMapItem* got = back.getContactItem(id, false);
        ASSERT_NE(got, nullptr) << id->number;
        for (uint32_t field = 0; field < 24; ++field) {
            ASSERT_EQ(got->hasMapping(field), want->hasMapping(field)) << id->number << " field " << field;
            YxContactParameter *a = nullptr, *b = nullptr;
            if (!want->getFieldParameters(field, a) || !got->getFieldParameters(field, b))
                continue;
            EXPECT_EQ(a->isNull(), b->isNull());
            EXPECT_TRUE(a->isNull() || (a->equivalent(*b) && a->getSize() == b->getSize())) << field;
        }
        id->release();
    }
}

// Bytes of a map of one item (identifier 9, field 4 mapped to the parameter), with the
// version and the two counts as given.
yx::test::Bytes oneItemStream(uint32_t version, uint32_t items, uint32_t mappings,
                              const YxObject& parameter = words({u"HOME"}))
{
    YxDynamicBufferOutputStream out;
    out.writeInt(version);
    out.writeInt(items);
    out.writeInt(uint32_t{9});
    out.writeInt(mappings);
    out.writeInt(uint32_t{4});
    parameter.serializeAll(&out);
    return yx::test::Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

// A refused file leaves the map empty, whatever it held before.
TEST(ContactFieldMap, RefusesOtherVersionsAndCountsPastTheEnd)
{
    YxIntArrayMap typedMap;
    typedMap.put(0, words({u"HOME"}));
    struct Case {
        const char* what;
        uint32_t version, items, mappings;
        YxResult result;
        int32_t count;
        YxObject parameter = words({u"HOME"});
    } cases[] = {
        {"whole", 1, 1, 1, yx::kOk, 1},
        {"no list", 1, 1, 1, yx::kOk, 1, YxObject()},
        {"version 2", 2, 1, 1, yx::kInvalidParameter, 0},
        {"item count past the end", 1, 0xFFFFFFFF, 1, yx::kInvalidParameter, 0},
        {"mapping count past the end", 1, 1, 0x40000000, yx::kInvalidParameter, 0},
        // Read as a parameter, these would be read past their data.
        {"a string for the parameter", 1, 1, 1, yx::kInvalidParameter, 0, YxString(u"HOME")},
        {"a map for the parameter", 1, 1, 1, yx::kInvalidParameter, 0, typedMap},
        {"a number for the parameter", 1, 1, 1, yx::kInvalidParameter, 0, YxInteger(4)},
    };
    NumberIdService service;
    for (const Case& c : cases) {
        YxContactFieldMap map(&service);
        NumberId* held = new NumberId(77);
        map.getContactItem(held, true);
        EXPECT_EQ(readInto(map, oneItemStream(c.version, c.items, c.mappings, c.parameter)), c.result) << c.what;
        EXPECT_EQ(map.getCount(), c.count) << c.what;
        EXPECT_FALSE(map.containsKey(held)) << c.what;
        held->release();
    }
}

// Three items (identifiers 1, 2, 3), each field 4 mapped to ["HOME","VOICE"] and field 5 to
// no list, with where each count stands in the bytes.
struct CountedStream {
    yx::test::Bytes bytes;
    std::vector<size_t> itemCounts;  // the map's item count first, then each item's mapping count
};

CountedStream threeItems()
{
    YxDynamicBufferOutputStream out;
    CountedStream stream;
    out.writeInt(YxContactFieldMap::kVersion);
    stream.itemCounts.push_back(out.getLength());
    out.writeInt(uint32_t{3});
    for (uint32_t id = 1; id <= 3; ++id) {
        out.writeInt(id);
        stream.itemCounts.push_back(out.getLength());
        out.writeInt(uint32_t{2});
        out.writeInt(uint32_t{4});
        words({u"HOME", u"VOICE"}).serializeAll(&out);
        out.writeInt(uint32_t{5});
        YxObject().serializeAll(&out);
    }
    stream.bytes.assign(out.getBuffer(), out.getBuffer() + out.getLength());
    return stream;
}

// What a read left: per identifier, the fields mapped and their words, "-" for no list.
std::string heldIn(YxContactFieldMap& map)
{
    std::string held;
    for (uint32_t n = 1; n <= 3; ++n) {
        NumberId id(n);
        YxContactFieldMapItem* item = map.getContactItem(&id, false);
        if (!item)
            continue;
        held += std::to_string(n) + ":";
        for (uint32_t field = 0; field < 8; ++field) {
            YxContactParameter* p = nullptr;
            if (item->getFieldParameters(field, p))
                held += std::to_string(field) + "=" + (p->isNull() ? "-" : std::to_string(p->getSize())) + " ";
        }
    }
    return held;
}

const std::string kAllThree = "1:4=2 5=- 2:4=2 5=- 3:4=2 5=- ";

// A stream cut at any byte is never read as whole; counts set to what the bytes cannot hold
// are refused; small counts read less or fail, but never read out of bounds or leak.
TEST(ContactFieldMap, CutOrMiscountedStreamsAreNeverReadAsWhole)
{
    NumberIdService service;
    const CountedStream stream = threeItems();
    {
        YxContactFieldMap map(&service);
        ASSERT_EQ(readInto(map, stream.bytes), yx::kOk);
        ASSERT_EQ(heldIn(map), kAllThree);
    }
    for (size_t cut = 0; cut < stream.bytes.size(); ++cut) {
        YxContactFieldMap map(&service);
        const yx::test::Bytes head(stream.bytes.begin(), stream.bytes.begin() + static_cast<long>(cut));
        EXPECT_NE(readInto(map, head), yx::kOk) << "cut at " << cut;
        EXPECT_LT(map.getCount(), 3) << "cut at " << cut;
    }
    for (size_t at = 0; at < stream.itemCounts.size(); ++at) {
        for (const uint32_t count : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
            SCOPED_TRACE("count " + std::to_string(at) + " set to " + std::to_string(count));
            yx::test::Bytes bytes = stream.bytes;
            for (size_t b = 0; b < 4; ++b)
                bytes[stream.itemCounts[at] + b] = static_cast<unsigned char>(count >> (24 - 8 * b));
            YxContactFieldMap map(&service);
            const YxResult r = readInto(map, bytes);
            if (count > 1) {
                EXPECT_EQ(r, yx::kInvalidParameter);
                // The items before the miscounted one stay, as after any failed item.
                EXPECT_EQ(map.getCount(), at == 0 ? 0 : static_cast<int32_t>(at) - 1);
            } else if (at == 0) {
                EXPECT_EQ(r, yx::kOk);
                EXPECT_EQ(heldIn(map), kAllThree.substr(0, count == 0 ? 0 : 10));
            } else {
                EXPECT_LE(map.getCount(), 3);
            }
        }
    }
}

// With the heap refusing at each step, a read answers the refusal or reads everything; what
// it keeps is whole, and nothing leaks (the sanitizer checks at exit).
TEST(ContactFieldMap, ARefusedAllocationAtEachStepKeepsWholeItems)
{
    NumberIdService service;
    const CountedStream stream = threeItems();
    YxContactFieldMap map(&service);
    const int runs = yx::testing::runOutOfMemoryAtEachStep([&] { readInto(map, stream.bytes); },
                                                           [&](bool failed) {
                                                               const std::string held = heldIn(map);
                                                               EXPECT_EQ(held, kAllThree.substr(0, held.size()));
                                                               if (!failed)
                                                                   EXPECT_EQ(held, kAllThree);
                                                           });
    EXPECT_GT(runs, 3);

    YxContactFieldMapItem item;
    const YxContactParameter home = words({u"HOME"});
    yx::testing::runOutOfMemoryAtEachStep(
        [&] { item.mapFieldParameters(40, home, words({u"WORK"})); },
        [&](bool) {
            YxContactParameter* p = nullptr;
            EXPECT_TRUE(!item.getFieldParameters(40, p) || p->getData() == home.getData());
        });
    NumberId* id = new NumberId(5);
    YxContactFieldMapItem* got = nullptr;
    yx::testing::runOutOfMemoryAtEachStep([&] { got = map.getContactItem(id, true); },
                                          [&](bool) { EXPECT_EQ(got, map.getContactItem(id, false)); });
    id->release();
}

// Every write failing in turn: the failure is what serialize answers.
TEST(ContactFieldMap, AFailedWriteAtEachStepIsReported)
{
    NumberIdService service;
    YxContactFieldMap map(&service);
    std::vector<NumberId*> ids;
    seed(map, ids, 7);
    const uint32_t size = static_cast<uint32_t>(written(map).size());
    for (uint32_t budget = 0; budget < size; ++budget) {
        yx::test::FailingOutputStream out(budget);
        EXPECT_EQ(map.serialize(&out), yx::kFailed) << budget;
    }
    yx::test::FailingOutputStream enough(size);
    EXPECT_EQ(map.serialize(&enough), yx::kOk);
    for (NumberId* id : ids)
        id->release();
}

TEST(ContactMerger, TheLaterChangeReplacesTheEarlier)
{
    YxSyncItem earlier(1, 2, 0, 0, 101);
    earlier.setItemData(YxSyncItemData());
    YxSyncItem later(1, 2, 1, 0, 101);
    YxSyncItem laterWithData(1, 2, 1, 0, 101);
    laterWithData.setItemData(YxSyncItemData());
    YxContactMerger merger;
    EXPECT_EQ(merger.doMerge(earlier, later).getData(), earlier.getData());
    EXPECT_EQ(merger.doMerge(earlier, YxSyncItem(YxObject())).getData(), earlier.getData());
    EXPECT_EQ(merger.doMerge(earlier, laterWithData).getData(), laterWithData.getData());
}

}  // namespace contact_field_map_test
