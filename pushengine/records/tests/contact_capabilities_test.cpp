// The capabilities map: one entry per equivalent combination whichever way it is given, the
// "ANY" wildcard, reads that leave their outputs alone, and the default values' builders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "yx/base/scalars.h"
#include "yx/records/contact_capabilities.h"
#include "yx/testing/failing_allocator.h"

namespace {

YxContactParameter words(std::initializer_list<const char16_t*> list)
{
    YxContactParameter parameter;
    for (const char16_t* word : list)
        parameter.add(word ? YxObject(YxString(word)) : YxObject());
    return parameter;
}

std::string text(const YxObject& s)
{
    if (s.getType() != YX_TYPE_STRING)
        return "<not a string>";
    const YxString str(s);
    std::string out;
    for (uint32_t i = 0; i < str.length(); ++i)
        out += static_cast<char>(str.c_str()[i]);
    return out;
}

TEST(ContactParameter, EquivalenceIgnoresOrderAndRepeatsButNotCase)
{
    struct Case {
        std::vector<const char16_t*> a, b;
        bool equivalent;
    };
    const Case cases[] = {
        {{u"HOME", u"CELL"}, {u"CELL", u"HOME", u"HOME"}, true},
        {{u"HOME"}, {u"home"}, false},
        {{}, {}, true},
        {{u"HOME"}, {}, false},
        {{u"HOME", u"WORK"}, {u"HOME"}, false},
        {{u"HOME"}, {u"HOME", u"WORK"}, false},
        {{u"HOME", nullptr}, {nullptr, u"HOME"}, true},
        {{u"HOME", nullptr}, {u"HOME"}, false},
    };
    for (const Case& c : cases) {
        YxContactParameter a, b;
        for (const char16_t* w : c.a)
            a.add(w ? YxObject(YxString(w)) : YxObject());
        for (const char16_t* w : c.b)
            b.add(w ? YxObject(YxString(w)) : YxObject());
        EXPECT_EQ(a.equivalent(b), c.equivalent) << c.a.size() << " vs " << c.b.size();
        EXPECT_EQ(b.equivalent(a), c.equivalent) << "symmetric";
    }
    EXPECT_TRUE(YxContactParameter(YxObject()).equivalent(YxContactParameter())) << "no list holds no word";
}

TEST(ContactParameter, WordsAreAddedOnceAndRemovedOneAtATime)
{
    YxContactParameter parameter(YxString(u"HOME"));
    EXPECT_EQ(parameter.ensureValueExists(YxString(u"HOME")), yx::kOk);
    EXPECT_EQ(parameter.ensureValueExists(YxString(u"home")), yx::kOk);
    EXPECT_EQ(parameter.getSize(), 2u) << "letter case makes another word";
    parameter.add(YxString(u"HOME"));
    EXPECT_EQ(parameter.removeValue(YxString(u"HOME")), yx::kOk);
    EXPECT_TRUE(parameter.hasValue(YxString(u"HOME"))) << "only the first goes";
    EXPECT_EQ(parameter.removeValue(YxString(u"HOME")), yx::kOk);
    EXPECT_EQ(parameter.removeValue(YxString(u"HOME")), yx::kNothingToDo);
    EXPECT_EQ(parameter.getSize(), 1u);
}

TEST(ContactCapabilities, AnEmptyMapNamesNoFieldAndMatchesNothing)
{
    const YxContactCapabilities caps;
    EXPECT_EQ(caps.getSupportedFields().getSize(), 0u);
    EXPECT_EQ(caps.getSupportedParameterCombinations(VCARD_VALUE_TEL).getSize(), 0u);
    YxObject value(YxString(u"kept"));
    int32_t count = 7;
    EXPECT_FALSE(caps.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, {}));
    EXPECT_EQ(text(value), "kept");
    EXPECT_EQ(count, 7);
}

// The words form and the parameter form name one entry when their words are one set, in any
// order and with repeats; a later call replaces default and count in place.
TEST(ContactCapabilities, EachFormOfACombinationNamesOneEntry)
{
    YxContactCapabilities caps;
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"a"), 1, {u"HOME", u"CELL"}), yx::kOk);
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"b"), 2, {u"WORK"}), yx::kOk);
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"c"), 3, words({u"CELL", u"HOME", u"HOME"})), yx::kOk);
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"d"), -1, {u"CELL", u"CELL", u"HOME"}), yx::kOk);

    const YxObjectList combinations = caps.getSupportedParameterCombinations(VCARD_VALUE_TEL);
    ASSERT_EQ(combinations.getSize(), 2u);
    EXPECT_TRUE(YxContactParameter(combinations.getAt(0)).equivalent(words({u"HOME", u"CELL"})));
    EXPECT_EQ(YxContactParameter(combinations.getAt(0)).getSize(), 2u) << "the words form folds repeats";
    EXPECT_TRUE(YxContactParameter(combinations.getAt(1)).equivalent(words({u"WORK"})));

    YxObject value;
    int32_t count = 0;
    ASSERT_TRUE(caps.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, {u"CELL", u"HOME"}));
    EXPECT_EQ(text(value), "d");
    EXPECT_EQ(count, YxContactCapabilities::kUnlimited);
    ASSERT_TRUE(caps.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, words({u"WORK"})));
    EXPECT_EQ(text(value), "b");
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(caps.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, {u"HOME"})) << "a part is no match";
    EXPECT_FALSE(caps.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, {})) << "untyped is a combination too";
    ASSERT_TRUE(caps.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, {u"WORK", nullptr})) << "no word is none";

    // A fresh entry from words holds each word once; its default is the caller's object itself.
    const YxIntArrayMap shared = YxContactCapabilities::constructDefaultNameValue(
        YxString(u""), YxString(u""), YxString(u""), YxString(u""), YxString(u""));
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_NAME, shared, 1, {u"HOME", u"HOME", u"WORK", u"HOME"}), yx::kOk);
    const YxObjectList names = caps.getSupportedParameterCombinations(VCARD_VALUE_NAME);
    ASSERT_EQ(names.getSize(), 1u);
    EXPECT_EQ(YxContactParameter(names.getAt(0)).getSize(), 2u) << "repeats are folded as the entry is made";
    ASSERT_TRUE(caps.getFieldDefaultValue(VCARD_VALUE_NAME, value, count, {u"WORK", u"HOME"}));
    YxIntArrayMap(shared).put(0, YxString(u"changed"));
    EXPECT_EQ(text(YxIntArrayMap(value).get(0)), "changed") << "the default is shared, not copied";
}

TEST(ContactCapabilities, FieldsAreListedInTheOrderTheyCame)
{
    YxContactCapabilities caps;
    for (int32_t field : {VCARD_VALUE_NOTE, VCARD_VALUE_FORMATTED_NAME, VCARD_VALUE_IM, VCARD_VALUE_NOTE})
        caps.addSupportedField(field, YxString(u""), 1, {});
    const YxObjectList fields = caps.getSupportedFields();
    ASSERT_EQ(fields.getSize(), 3u);
    EXPECT_EQ(fields.getIntAt(0, -1), VCARD_VALUE_NOTE);
    EXPECT_EQ(fields.getIntAt(1, -1), VCARD_VALUE_FORMATTED_NAME);
    EXPECT_EQ(fields.getIntAt(2, -1), VCARD_VALUE_IM);
    EXPECT_EQ(caps.getSupportedParameterCombinations(VCARD_VALUE_NOTE).getSize(), 1u);
}

// A parameter handle without a list is the untyped combination, not a crash.
TEST(ContactCapabilities, AParameterWithoutAListIsTheUntypedOne)
{
    YxContactCapabilities caps;
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_NOTE, YxString(u"n"), 1, YxContactParameter(YxObject())), yx::kOk);
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_NOTE, YxString(u"m"), 2, {}), yx::kOk);
    ASSERT_EQ(caps.getSupportedParameterCombinations(VCARD_VALUE_NOTE).getSize(), 1u);
    EXPECT_FALSE(caps.getSupportedParameterCombinations(VCARD_VALUE_NOTE).getAt(0).isNull());
    YxObject value;
    int32_t count = 0;
    ASSERT_TRUE(caps.getFieldDefaultValue(VCARD_VALUE_NOTE, value, count, YxContactParameter(YxObject())));
    EXPECT_EQ(text(value), "m");
    EXPECT_EQ(count, 2);
}

// "ANY" matches whatever is asked, but only where it stands in the entry order; a map from
// elsewhere may lack the count (read as 0) or hold what is no entry (passed over).
TEST(ContactCapabilities, AnyMatchesInEntryOrderAndOddEntriesArePassedOver)
{
    YxContactCapabilities caps;
    caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"work"), 1, {u"WORK"});
    caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"any"), -1, {u"ANY"});
    caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"home"), 4, {u"HOME"});
    YxObject value;
    int32_t count = 0;
    ASSERT_TRUE(caps.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, {u"WORK"}));
    EXPECT_EQ(text(value), "work");
    ASSERT_TRUE(caps.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, {u"HOME"}));
    EXPECT_EQ(text(value), "any") << "the wildcard comes first";
    EXPECT_EQ(count, -1);

    YxContactCapabilities received;
    YxObjectList entries;
    entries.add(YxString(u"not an entry"));
    YxIntArrayMap withoutCount;
    withoutCount.put(YxContactCapabilities::kParameter, words({u"CELL"}));
    withoutCount.put(YxContactCapabilities::kDefaultValue, YxString(u"cell"));
    entries.add(withoutCount);
    received.put(VCARD_VALUE_TEL, entries);
    count = 9;
    ASSERT_TRUE(received.getFieldDefaultValue(VCARD_VALUE_TEL, value, count, {u"CELL"}));
    EXPECT_EQ(text(value), "cell");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(received.getSupportedParameterCombinations(VCARD_VALUE_TEL).getSize(), 2u);
    received.put(VCARD_VALUE_NOTE, YxString(u"not a list"));
    EXPECT_FALSE(received.getFieldDefaultValue(VCARD_VALUE_NOTE, value, count, {}));
    ASSERT_EQ(received.addSupportedField(VCARD_VALUE_NOTE, YxString(u""), 1, {}), yx::kOk);
    EXPECT_EQ(received.getSupportedParameterCombinations(VCARD_VALUE_NOTE).getSize(), 1u);
}

// One side's combination stands in the result when the other matches it, with the naming
// side's default and the smaller count; "ANY" entries match but are never in the result.
TEST(ContactCapabilities, CombiningKeepsWhatBothSidesSupport)
{
    struct Entry {
        int32_t field;
        const char16_t* word;  // null: untyped
        int32_t count;
    };
    struct Case {
        const char* what;
        std::vector<Entry> source, destination;
        std::vector<Entry> combined;  // in order, each with the default of the side named first
        std::vector<const char*> defaults;
    };
    const Case cases[] = {
        {"any takes the source's", {{4, u"HOME", 2}}, {{4, u"ANY", -1}}, {{4, u"HOME", 2}}, {"s"}},
        {"unlimited source", {{4, u"HOME", -1}}, {{4, u"HOME", 3}}, {{4, u"HOME", 3}}, {"s"}},
        {"smaller destination", {{4, u"HOME", 5}}, {{4, u"HOME", 2}}, {{4, u"HOME", 2}}, {"s"}},
        {"smaller source", {{4, u"HOME", 2}}, {{4, u"HOME", 5}}, {{4, u"HOME", 2}}, {"s"}},
        {"unlimited destination", {{4, u"HOME", 2}}, {{4, u"HOME", -1}}, {{4, u"HOME", 2}}, {"s"}},
        {"both unlimited", {{5, nullptr, -1}}, {{5, nullptr, -1}}, {{5, nullptr, -1}}, {"s"}},
        {"one side only", {{4, u"HOME", 1}, {13, nullptr, 1}}, {{4, u"WORK", 1}, {5, nullptr, 1}}, {}, {}},
        {"the source's any", {{4, u"ANY", 1}}, {{4, u"WORK", 4}}, {{4, u"WORK", 1}}, {"d"}},
        {"any on both sides is no combination", {{4, u"ANY", 1}}, {{4, u"ANY", -1}}, {}, {}},
        {"source first",
         {{4, u"HOME", 1}, {4, u"ANY", 3}},
         {{4, u"WORK", 2}, {4, u"HOME", 1}},
         {{4, u"HOME", 1}, {4, u"WORK", 2}},
         {"s", "d"}},
    };
    const auto build = [](const std::vector<Entry>& entries, const char16_t* value) {
        YxContactCapabilities caps;
        for (const Entry& e : entries)
            caps.addSupportedField(e.field, YxString(value), e.count,
                                   e.word ? YxContactParameter(YxString(e.word)) : YxContactParameter());
        return caps;
    };
    for (const Case& c : cases) {
        const YxContactCapabilities combined =
            YxContactCapabilities::combine(build(c.source, u"s"), build(c.destination, u"d"));
        std::vector<std::string> got, want;
        for (uint32_t f = 0; f < combined.getSupportedFields().getSize(); ++f) {
            const int32_t field = combined.getSupportedFields().getIntAt(f, -1);
            const YxObjectList entries = combined.getList(field);
            for (uint32_t i = 0; i < entries.getSize(); ++i) {
                const YxIntArrayMap entry(entries.getAt(i));
                const YxContactParameter p(entry.get(YxContactCapabilities::kParameter));
                got.push_back(std::to_string(field) + "/" + (p.getSize() ? text(p.getAt(0)) : "") + "/" +
                              std::to_string(entry.getInt(YxContactCapabilities::kMaximumCount, -9)) + "/" +
                              text(entry.get(YxContactCapabilities::kDefaultValue)));
            }
        }
        for (size_t i = 0; i < c.combined.size(); ++i) {
            const Entry& e = c.combined[i];
            std::string word;
            for (const char16_t* w = e.word; w && *w; ++w)
                word += static_cast<char>(*w);
            want.push_back(std::to_string(e.field) + "/" + word + "/" + std::to_string(e.count) + "/" + c.defaults[i]);
        }
        EXPECT_EQ(got, want) << c.what;
    }
}

TEST(ContactCapabilities, TheBuildersPutEachPartUnderItsSubKey)
{
    const YxString a(u"a"), b(u"b"), c(u"c"), d(u"d"), e(u"e"), f(u"f"), g(u"g");
    const YxIntArrayMap name = YxContactCapabilities::constructDefaultNameValue(a, b, c, d, e);
    ASSERT_EQ(name.getCount(), 5);
    for (int32_t key = 0; key < 5; ++key)
        EXPECT_EQ(text(name.get(key)), std::string(1, static_cast<char>('a' + key)));
    const YxIntArrayMap company = YxContactCapabilities::constructDefaultCompanyValue(a, b);
    ASSERT_EQ(company.getCount(), 2);
    EXPECT_EQ(text(company.get(1)), "a") << "the unit comes first";
    EXPECT_EQ(text(company.get(0)), "b");
    const YxIntArrayMap address = YxContactCapabilities::constructDefaultAddressValue(a, b, c, d, e, f, g);
    ASSERT_EQ(address.getCount(), 7);
    for (int32_t key = 0; key < 7; ++key)
        EXPECT_EQ(text(address.get(key)), std::string(1, static_cast<char>('a' + key)));

    YxIntArrayMap contact = YxContactCapabilities::constructDefaultContactValue(YxString(u"Ann"));
    ASSERT_EQ(contact.getCount(), 1);
    const YxObjectList formatted = contact.getList(VCARD_VALUE_FORMATTED_NAME);
    ASSERT_EQ(formatted.getSize(), 2u) << "one value: its parameter map, then the value";
    EXPECT_EQ(YxIntArrayMap(formatted.getAt(0)).getCount(), 0);
    EXPECT_EQ(text(formatted.getAt(1)), "Ann");
    ASSERT_EQ(YxContactCapabilities::forceDefaultContactField(contact, VCARD_VALUE_FORMATTED_NAME, YxString(u"Bo")),
              yx::kOk);
    EXPECT_EQ(formatted.getSize(), 2u) << "the default is replaced, not added";
    EXPECT_EQ(text(formatted.getAt(1)), "Bo");
}

}  // namespace

namespace {

// With the heap refusing at each step in turn (from that step on, or at that step alone), an
// added combination is there whole (default and count readable) when the call says so, and
// neither it nor its field is there when the call fails; a lookup then finds its own entry or
// none, never the untyped one. The map and the field's list start full, so both must grow.
TEST(ContactCapabilities, ARefusedAllocationAtEachStepLeavesNoHalfEntry)
{
    const YxString value(u"v");
    for (const bool fromThenOn : {true, false}) {
        for (int64_t n = 0;; ++n) {
            SCOPED_TRACE((fromThenOn ? "refused from allocation " : "refused at allocation ") + std::to_string(n));
            YxContactCapabilities caps;
            ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"untyped"), 1, {}), yx::kOk);
            for (int32_t filler = 100; caps.getCount() < caps.getCapacity(); ++filler)
                ASSERT_EQ(caps.addSupportedField(filler, value, 1, {}), yx::kOk);
            const std::u16string kinds = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            for (size_t k = 0; caps.getList(VCARD_VALUE_TEL).getSize() < caps.getList(VCARD_VALUE_TEL).getCapacity();
                 ++k)
                ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_TEL, value, 1,
                                                 YxContactParameter(YxString(kinds.substr(k, 1).c_str()))),
                          yx::kOk);
            const uint32_t telEntries = caps.getSupportedParameterCombinations(VCARD_VALUE_TEL).getSize();
            yx::testing::resetAllocationCount();
            fromThenOn ? yx::testing::failAllocationsFrom(n) : yx::testing::failOneAllocation(n);
            const YxResult note = caps.addSupportedField(VCARD_VALUE_NOTE, value, 3, {});
            const YxResult tel = caps.addSupportedField(VCARD_VALUE_TEL, value, 2, {u"HOME", u"CELL"});
            YxObject seen;
            int32_t seenCount = 0;
            const bool seenFound = caps.getFieldDefaultValue(VCARD_VALUE_TEL, seen, seenCount, {u"CELL", u"HOME"});
            const bool refused = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            if (seenFound) {
                EXPECT_EQ(text(seen), "v") << "a refused lookup matches no other combination";
            }
            struct Check {
                int32_t field;
                YxResult result;
                int32_t count;
                std::initializer_list<const char16_t*> words;
            };
            for (const Check& c :
                 {Check{VCARD_VALUE_NOTE, note, 3, {}}, Check{VCARD_VALUE_TEL, tel, 2, {u"CELL", u"HOME"}}}) {
                YxObject got;
                int32_t count = -5;
                const bool found = caps.getFieldDefaultValue(c.field, got, count, c.words);
                EXPECT_EQ(found, c.result == yx::kOk) << "field " << c.field << ": success says the entry is there";
                if (found) {
                    EXPECT_EQ(text(got), "v");
                    EXPECT_EQ(count, c.count);
                }
            }
            EXPECT_EQ(caps.containsKey(VCARD_VALUE_NOTE), note == yx::kOk) << "no field without its entry";
            EXPECT_EQ(caps.getSupportedParameterCombinations(VCARD_VALUE_TEL).getSize(),
                      telEntries + (tel == yx::kOk ? 1 : 0));
            if (!refused) {
                EXPECT_GT(n, 4) << "the calls allocate at several steps";
                break;
            }
        }
    }
}

// Short of memory at any step (from then on, or that step alone), a combination and each
// structured default are whole or null: a part missing would read as a narrower combination
// or a default without some of its parts.
TEST(ContactCapabilities, ARefusedAllocationAtEachStepGivesAWholeResultOrNone)
{
    const YxString v(u"v");
    YxContactCapabilities source, destination;
    for (const char16_t* place : {u"HOME", u"WORK", u"CAR"})
        ASSERT_EQ(source.addSupportedField(VCARD_VALUE_TEL, v, 2, {place, u"CELL"}), yx::kOk);
    ASSERT_EQ(source.addSupportedField(VCARD_VALUE_EMAIL, v, -1, {}), yx::kOk);
    ASSERT_EQ(source.addSupportedField(VCARD_VALUE_NOTE, v, 1, {u"ANY"}), yx::kOk);
    ASSERT_EQ(destination.addSupportedField(VCARD_VALUE_TEL, v, 1, {u"ANY"}), yx::kOk);
    ASSERT_EQ(destination.addSupportedField(VCARD_VALUE_EMAIL, v, 3, {}), yx::kOk);
    ASSERT_EQ(destination.addSupportedField(VCARD_VALUE_NOTE, v, 1, {u"X"}), yx::kOk);
    // "ANY" on both sides is never combined: an "ANY" check that needed the heap would let it in.
    for (YxContactCapabilities* side : {&source, &destination})
        ASSERT_EQ(side->addSupportedField(VCARD_VALUE_URL, v, 1, {u"ANY"}), yx::kOk);
    const YxString a(u"a"), b(u"b");
    using Caps = YxContactCapabilities;
    const struct {
        const char* what;
        std::function<YxObject()> make;
    } kCases[] = {
        {"combine", [&] { return Caps::combine(source, destination); }},
        {"name", [&] { return Caps::constructDefaultNameValue(a, b, a, b, a); }},
        {"company", [&] { return Caps::constructDefaultCompanyValue(a, b); }},
        {"address", [&] { return Caps::constructDefaultAddressValue(a, b, a, b, a, b, a); }},
        {"contact", [&] { return Caps::constructDefaultContactValue(a); }},
    };
    for (const auto& c : kCases) {
        const YxObject whole = c.make();
        ASSERT_FALSE(whole.isNull()) << c.what;
        for (const bool fromThenOn : {true, false}) {
            int nulls = 0;
            for (int64_t n = 0;; ++n) {
                yx::testing::resetAllocationCount();
                fromThenOn ? yx::testing::failAllocationsFrom(n) : yx::testing::failOneAllocation(n);
                const YxObject made = c.make();
                const bool refused = yx::testing::allocationCount() > n;
                yx::testing::allowAllocations();
                nulls += made.isNull() ? 1 : 0;
                if (!made.isNull()) {
                    EXPECT_TRUE(made.equals(whole)) << c.what << ", allocation " << n << " refused";
                }
                if (!refused)
                    break;
            }
            EXPECT_GT(nulls, 0) << c.what;
        }
    }
}

}  // namespace
