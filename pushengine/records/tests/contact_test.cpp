// The contact record: validity, the value list's lookups, updates matched by type in order,
// completion against capabilities, trimming (and its nesting bound), the heap refusing at
// each step, and contacts as the relay's yxwire.py encodes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "python_judge.h"
#include "wire_bytes.h"
#include "yx/base/blob.h"
#include "yx/base/confidential.h"
#include "yx/base/datetime.h"
#include "yx/base/scalars.h"
#include "yx/records/contact.h"
#include "yx/testing/failing_allocator.h"

namespace contact_record_test {

std::string narrowed(const YxString& s)
{
    std::string out;
    for (uint32_t i = 0; !s.isNull() && i < s.length(); ++i)
        out += static_cast<char>(s.c_str()[i]);
    return out;
}

YxContactParameter words(std::initializer_list<const char16_t*> list)
{
    YxContactParameter parameter;
    for (const char16_t* w : list)
        parameter.add(YxString(w));
    return parameter;
}

YxContactParameterMap typed(std::initializer_list<const char16_t*> list)
{
    YxContactParameterMap map;
    if (list.size() > 0)
        map.setParameter(CONTACT_PARAMETER_TYPE, words(list));
    return map;
}

// The type words of value i, sorted and joined by ",".
std::string typesOf(const YxContactValueList& list, uint32_t i)
{
    const YxContactParameter p = list.getParameterMapAt(i).getParameter(CONTACT_PARAMETER_TYPE);
    std::vector<std::string> sorted;
    for (uint32_t w = 0; w < p.getSize(); ++w)
        sorted.push_back(narrowed(YxString(p.getAt(w))));
    std::sort(sorted.begin(), sorted.end());
    std::string types;
    for (const std::string& w : sorted)
        types += (types.empty() ? "" : ",") + w;
    return types;
}

// "TYPE value" per value of the field, joined by "|"; types sorted, joined by ",".
std::string valuesOf(const YxContact& contact, int32_t field)
{
    std::string out;
    const YxContactValueList list = contact.getValueList(field);
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        const std::string types = typesOf(list, i);
        const YxObject v = list.getValueAt(i);
        out += (i ? "|" : "") + types + " " + (v.isNull() ? "<null>" : narrowed(YxString(v)));
    }
    return out;
}

YxContact telContact(std::initializer_list<std::pair<const char16_t*, const char16_t*>> values)
{
    YxContact contact;
    YxContactValueList list = contact.accessValueList(VCARD_VALUE_TEL);
    for (const auto& [type, value] : values)
        list.add(typed({type}), value ? YxObject(YxString(value)) : YxObject());
    return contact;
}

YxContact withValue(int32_t field, const YxObject& value)
{
    YxContact contact;
    contact.forceDefaultValue(field, value);
    return contact;
}

// A contact whose agent holds a contact whose agent ... `depth` levels below it; with
// `mixed`, agent, spouse and manager in turn.
YxContact nestedAgents(uint32_t depth, bool mixed = false)
{
    const int32_t kNesting[] = {VCARD_VALUE_AGENT, VCARD_VALUE_SPOUSE, VCARD_VALUE_MANAGER};
    YxContact innermost = withValue(VCARD_VALUE_FORMATTED_NAME, YxString(u"last"));
    for (uint32_t i = 0; i < depth; ++i) {
        YxContact outer = withValue(VCARD_VALUE_NOTE, YxString(u"   "));
        outer.forceDefaultValue(mixed ? kNesting[i % 3] : VCARD_VALUE_AGENT, innermost);
        innermost = outer;
    }
    return innermost;
}

TEST(Contact, Validity)
{
    struct Case {
        const char* what;
        std::function<YxContact()> make;
        bool valid;
    };
    const Case cases[] = {
        {"empty contact", [] { return YxContact(); }, true},
        {"three-element value list",
         [] {
             YxContact c;
             YxObjectList odd;
             odd.add(YxIntArrayMap());
             odd.add(YxString(u"1"));
             odd.add(YxIntArrayMap());
             c.put(VCARD_VALUE_TEL, odd);
             return c;
         },
         false},
        {"null parameter map",
         [] {
             YxContact c;
             YxObjectList pair;
             pair.add(YxObject());
             pair.add(YxString(u"1"));
             c.put(VCARD_VALUE_TEL, pair);
             return c;
         },
         false},
        {"null value",
         [] {
             return telContact({{u"HOME", nullptr}});
         },
         true},
        {"int map in field 4", [] { return withValue(VCARD_VALUE_TEL, YxIntArrayMap()); }, false},
        {"string in field 14", [] { return withValue(VCARD_VALUE_BDAY, YxString(u"1970")); }, false},
        {"date in field 14", [] { return withValue(VCARD_VALUE_BDAY, YxDateTime(int64_t{0})); }, true},
        {"field list not a list",
         [] {
             YxContact c;
             c.put(VCARD_VALUE_TEL, YxString(u"1"));
             return c;
         },
         false},
        {"parameter word not a string",
         [] {
             YxContact c;
             YxContactParameterMap map;
             YxContactParameter p;
             p.add(YxInteger(3));
             map.setParameter(CONTACT_PARAMETER_TYPE, p);
             c.accessValueList(VCARD_VALUE_TEL).add(map, YxString(u"1"));
             return c;
         },
         false},
        {"agent with a number as name",
         [] { return withValue(VCARD_VALUE_AGENT, withValue(VCARD_VALUE_FORMATTED_NAME, YxInteger(5))); }, false},
        {"agent with a name",
         [] { return withValue(VCARD_VALUE_AGENT, withValue(VCARD_VALUE_FORMATTED_NAME, YxString(u"A"))); }, true},
        {"field 23 holds anything", [] { return withValue(VCARD_VALUE_PHOTO, YxInteger(1)); }, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.make().isValidObject(), c.valid) << c.what;

    YxContactParameter withNull = words({u"HOME"});
    withNull.add(YxObject());
    EXPECT_TRUE(withNull.isValidObject());
    YxContactParameter withNumber = words({u"HOME"});
    withNumber.add(YxInteger(3));
    EXPECT_FALSE(withNumber.isValidObject());
}

TEST(Contact, ShortString)
{
    YxIntArrayMap org;
    org.put(0, YxString(u"Acme Corporation"));
    YxContact noValues;
    noValues.accessValueList(VCARD_VALUE_FORMATTED_NAME);
    noValues.forceDefaultValue(VCARD_VALUE_ORG, org);
    YxContact orgOnly = withValue(VCARD_VALUE_ORG, org);
    struct Case {
        YxContact contact;
        std::string text;
    } cases[] = {
        {YxContact(), "<null>"},
        {withValue(VCARD_VALUE_FORMATTED_NAME, YxString(u"")), "<no name>"},
        {orgOnly, "<null>"},
        {noValues, narrowed(YxgetConfidentialContactName(YxString(u"Acme Corporation"), 3))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrowed(c.contact.toShortString()), c.text);
    EXPECT_NE(cases[3].text, "Acme Corporation") << "the name is masked";
}

TEST(Contact, ContentInfoAndItemText)
{
    const YxSyncServiceContactInfo info;
    EXPECT_EQ(info.getContentId(), 258);
    const YxContact named = withValue(VCARD_VALUE_FORMATTED_NAME, YxString(u"Ann"));
    EXPECT_TRUE(info.isObjectValid(named, 1));
    EXPECT_FALSE(info.isObjectValid(withValue(VCARD_VALUE_TEL, YxIntArrayMap()), 101));
    EXPECT_EQ(narrowed(info.toShortString(named, 7)), narrowed(named.toShortString()));

    YxSyncItem storeItem(1, 2, 0, 0, 101);
    EXPECT_EQ(narrowed(YxContact::toShortString(storeItem)), "<null>") << "no item data";
    storeItem.setItemData(named);
    EXPECT_EQ(narrowed(YxContact::toShortString(storeItem)), narrowed(named.toShortString()));
    YxSyncItem folder(1, 2, 0, 0, 1);
    folder.setItemData(named);
    EXPECT_TRUE(YxContact::toShortString(folder).isNull());
}

TEST(ContactValueList, IndexOfMatchesTheWholeMapOrOneWord)
{
    YxContactValueList list;
    list.add(typed({u"HOME", u"VOICE"}), YxString(u"a"));
    list.add(typed({}), YxString(u"b"));
    list.add(typed({u"VOICE", u"HOME", u"HOME"}), YxString(u"c"));
    struct Case {
        YxContactParameterMap map;
        uint32_t start;
        int32_t index;
    } cases[] = {
        {typed({u"HOME"}), 0, -1},           {typed({}), 0, 1},
        {typed({u"VOICE", u"HOME"}), 0, 0},  {typed({u"VOICE", u"HOME"}), 1, 2},
        {typed({u"home", u"VOICE"}), 0, -1}, {typed({}), 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.indexOf(c.map, c.start), c.index) << c.start;
    EXPECT_EQ(list.indexOf(CONTACT_PARAMETER_TYPE, YxString(u"HOME"), 0), 0);
    EXPECT_EQ(list.indexOf(CONTACT_PARAMETER_TYPE, YxString(u"HOME"), 1), 2);
    EXPECT_EQ(list.indexOf(CONTACT_PARAMETER_TYPE, YxString(u"WORK"), 0), -1);
    EXPECT_EQ(list.removeAt(3), yx::kNothingToDo);
    EXPECT_EQ(list.setValueAt(3, YxString(u"x")), yx::kUtilityError);
    EXPECT_EQ(list.setParameterMapAt(3, typed({})), yx::kUtilityError);
    EXPECT_TRUE(list.getValueAt(3).isNull());
    EXPECT_TRUE(list.getParameterMapAt(3).isNull());
}

// A list from the link may hold anything where a parameter map belongs: it reads as a map
// without data, on the contact's side and on the update's, and is never viewed as a map.
TEST(ContactValueList, AnElementThatIsNoMapReadsAsNoMap)
{
    const YxObject notMaps[] = {YxString(u"HOME"), words({u"HOME"}), YxInteger(7), YxDateTime(int64_t{0})};
    for (const YxObject& notMap : notMaps) {
        SCOPED_TRACE(yx::test::text(notMap));
        const auto hostile = [&] {
            YxContact c;
            YxObjectList pair;
            pair.add(notMap);
            pair.add(YxString(u"1"));
            c.put(VCARD_VALUE_TEL, pair);
            return c;
        };
        YxContact contact = hostile();
        const YxContactValueList list = contact.getValueList(VCARD_VALUE_TEL);
        EXPECT_TRUE(list.getParameterMapAt(0).isNull());
        EXPECT_EQ(list.indexOf(CONTACT_PARAMETER_TYPE, YxString(u"HOME"), 0), -1);
        EXPECT_EQ(list.indexOf(typed({u"HOME"}), 0), -1);
        EXPECT_EQ(contact.applyUpdates(telContact({{u"HOME", u"9"}}), false), yx::kOk);
        EXPECT_EQ(valuesOf(contact, VCARD_VALUE_TEL), " 1|HOME 9");

        YxContact stored = telContact({{u"HOME", u"1"}});
        EXPECT_EQ(stored.applyUpdates(hostile(), false), yx::kOk);
        EXPECT_EQ(valuesOf(stored, VCARD_VALUE_TEL).substr(0, 6), "HOME 1");

        YxContactCapabilities caps;
        caps.addSupportedField(VCARD_VALUE_TEL, YxString(u""), 1, {u"HOME"});
        EXPECT_EQ(contact.completeBasedOnCapabilities(caps), yx::kOk);
        EXPECT_FALSE(contact.isValidObject());
    }
}

TEST(ContactValueList, ForceValueAtFillsWithTheValue)
{
    YxContactValueList list;
    const YxString v(u"v");
    ASSERT_EQ(list.forceValueAt(3, v), yx::kOk);
    ASSERT_EQ(list.getSize(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.getValueAt(i).getData(), v.getData()) << i;
        EXPECT_EQ(list.getParameterMapAt(i).getCount(), 0) << i;
        for (uint32_t j = 0; j < i; ++j)
            EXPECT_NE(list.getParameterMapAt(i).getData(), list.getParameterMapAt(j).getData()) << "own map";
    }
    YxContact contact;
    EXPECT_EQ(contact.setValueAt(VCARD_VALUE_TEL, 0, v), yx::kUtilityError) << "absent field";
    EXPECT_FALSE(contact.hasDefaultValue(VCARD_VALUE_TEL));
    EXPECT_EQ(contact.getNumValues(VCARD_VALUE_TEL), 0u);
}

TEST(Contact, UpdatesMatchValuesByTypeInOrder)
{
    const auto existing = [] { return telContact({{u"HOME", u"1"}, {u"WORK", u"2"}, {u"HOME", u"3"}}); };
    struct Case {
        std::vector<std::pair<const char16_t*, const char16_t*>> update;
        bool merge;
        std::string result;
    } cases[] = {
        {{{u"HOME", u"9"}}, false, "HOME 9|WORK 2|HOME 3"},
        {{{u"HOME", u"9"}, {u"HOME", u"8"}, {u"HOME", u"7"}}, false, "HOME 9|WORK 2|HOME 8|HOME 7"},
        {{{u"CELL", u"5"}}, false, "HOME 1|WORK 2|HOME 3|CELL 5"},
        {{{u"WORK", u""}}, true, "HOME 1|WORK 2|HOME 3"},
        {{{u"WORK", u""}}, false, "HOME 1|WORK |HOME 3"},
        {{{u"HOME", nullptr}}, false, "WORK 2|HOME 3"},
        {{{u"HOME", u"9"}, {u"HOME", nullptr}}, false, "HOME 9|WORK 2"},
        {{{u"FAX", nullptr}}, false, "HOME 1|WORK 2|HOME 3"},
    };
    for (const Case& c : cases) {
        YxContact contact = existing();
        YxContact update;
        YxContactValueList list = update.accessValueList(VCARD_VALUE_TEL);
        for (const auto& [type, value] : c.update)
            list.add(typed({type}), value ? YxObject(YxString(value)) : YxObject());
        update.forceDefaultValue(VCARD_VALUE_NOTE, YxString(u"n"));
        ASSERT_EQ(contact.applyUpdates(update, c.merge), yx::kOk);
        EXPECT_EQ(valuesOf(contact, VCARD_VALUE_TEL), c.result);
        EXPECT_EQ(valuesOf(contact, VCARD_VALUE_NOTE), " n") << "an absent field is added";
    }
    // A field that holds no list is not a heap that ran out.
    YxContact notAList;
    notAList.put(VCARD_VALUE_TEL, YxString(u"1"));
    EXPECT_EQ(notAList.applyUpdates(telContact({{u"HOME", u"9"}})), yx::kInvalidParameter);
    EXPECT_EQ(notAList.forceValueAt(VCARD_VALUE_TEL, 0, YxString(u"9")), yx::kInvalidParameter);
    EXPECT_EQ(narrowed(YxString(notAList.get(VCARD_VALUE_TEL))), "1") << "left as it was";

    YxContact contact = existing();
    EXPECT_EQ(contact.applyUpdates(YxContact(YxObject())), yx::kOk);
    EXPECT_EQ(contact.applyAdds(contact), yx::kUnsupported);
    EXPECT_EQ(contact.applyDeletes(contact), yx::kUnsupported);
}

TEST(Contact, CompletionAgainstCapabilities)
{
    YxContactCapabilities caps;
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_TEL, YxString(u""), 1, {u"WORK"}), yx::kOk);
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_EMAIL, YxString(u""), 3, {}), yx::kOk);
    ASSERT_EQ(caps.addSupportedField(VCARD_VALUE_URL, YxString(u""), YxContactCapabilities::kUnlimited, {}), yx::kOk);
    YxContact empty;
    ASSERT_EQ(empty.completeBasedOnCapabilities(caps), yx::kOk);
    EXPECT_EQ(valuesOf(empty, VCARD_VALUE_TEL), "WORK ");
    EXPECT_EQ(valuesOf(empty, VCARD_VALUE_EMAIL), " | | ");
    EXPECT_EQ(empty.getNumValues(VCARD_VALUE_URL), 0u) << "unlimited asks for nothing";

    YxContactCapabilities names;
    ASSERT_EQ(
        names.addSupportedField(VCARD_VALUE_NAME,
                                YxContactCapabilities::constructDefaultNameValue(
                                    YxString(u"f"), YxString(u"g"), YxString(u"a"), YxString(u"p"), YxString(u"s")),
                                1, {}),
        yx::kOk);
    YxIntArrayMap name;
    name.put(0, YxString(u"Family"));
    YxContact named = withValue(VCARD_VALUE_NAME, name);
    ASSERT_EQ(named.completeBasedOnCapabilities(names), yx::kOk);
    ASSERT_EQ(named.getNumValues(VCARD_VALUE_NAME), 1u);
    const YxIntArrayMap completed(named.getDefaultValue(VCARD_VALUE_NAME));
    EXPECT_EQ(narrowed(completed.getString(0)), "Family");
    EXPECT_EQ(narrowed(completed.getString(1)), "g");
    EXPECT_EQ(narrowed(completed.getString(4)), "s");

    // Against two sides: only what both support.
    YxContactCapabilities source;
    ASSERT_EQ(source.addSupportedField(VCARD_VALUE_TEL, YxString(u"s"), 2, {u"HOME"}), yx::kOk);
    ASSERT_EQ(source.addSupportedField(VCARD_VALUE_EMAIL, YxString(u"s"), 2, {}), yx::kOk);
    YxContactCapabilities destination;
    ASSERT_EQ(destination.addSupportedField(VCARD_VALUE_TEL, YxString(u"d"), -1, {u"ANY"}), yx::kOk);
    YxContact both;
    ASSERT_EQ(both.completeBasedOnCapabilities(source, destination), yx::kOk);
    EXPECT_EQ(valuesOf(both, VCARD_VALUE_TEL), "HOME s|HOME s");
    EXPECT_FALSE(both.hasValueList(VCARD_VALUE_EMAIL));
}

TEST(Contact, TrimmingRemovesEmptyContent)
{
    YxContact contact = withValue(VCARD_VALUE_NOTE, YxString(u" \t\r\n"));
    contact.forceDefaultValue(VCARD_VALUE_CATEGORIES, YxObjectList());
    contact.forceDefaultValue(
        VCARD_VALUE_NAME, YxContactCapabilities::constructDefaultNameValue(YxString(u""), YxString(u""), YxString(u""),
                                                                           YxString(u""), YxString(u"")));
    YxIntArrayMap spaced;
    spaced.put(0, YxString(u" "));
    contact.forceDefaultValue(VCARD_VALUE_ADDR, spaced);
    contact.forceDefaultValue(VCARD_VALUE_AGENT, withValue(VCARD_VALUE_NOTE, YxString(u"")));
    contact.forceDefaultValue(VCARD_VALUE_SPOUSE, withValue(VCARD_VALUE_NOTE, YxString(u"kept")));
    contact.put(VCARD_VALUE_URL, YxString(u"not a list"));
    contact.accessValueList(VCARD_VALUE_TEL).add(typed({u"HOME"}), YxObject());
    contact.accessValueList(VCARD_VALUE_TEL).add(typed({u"HOME"}), YxString(u"1"));
    ASSERT_EQ(contact.trimFields(), yx::kOk);
    for (const int32_t gone :
         {VCARD_VALUE_NOTE, VCARD_VALUE_CATEGORIES, VCARD_VALUE_NAME, VCARD_VALUE_AGENT, VCARD_VALUE_URL})
        EXPECT_FALSE(contact.hasValueList(gone)) << gone;
    EXPECT_EQ(narrowed(YxIntArrayMap(contact.getDefaultValue(VCARD_VALUE_ADDR)).getString(0)), " ");
    EXPECT_EQ(valuesOf(contact, VCARD_VALUE_TEL), "HOME 1");
    EXPECT_TRUE(contact.hasValueList(VCARD_VALUE_SPOUSE));
}

// Agents nest as deep as the typed values may (64); one level more is refused untouched.
TEST(Contact, TrimmingIsBoundedInDepth)
{
    constexpr uint32_t kMax = YxContact::kMaxNestingDepth;
    for (const bool mixed : {false, true}) {
        for (const uint32_t depth : {kMax - 1, kMax, kMax + 1, 10000u}) {
            SCOPED_TRACE(std::to_string(depth) + (mixed ? " levels, agent, spouse, manager" : " levels of agents"));
            YxContact contact = nestedAgents(depth, mixed);
            const bool refused = depth > kMax;
            EXPECT_EQ(contact.trimFields(), refused ? yx::kInvalidParameter : yx::kOk);
            EXPECT_EQ(contact.hasValueList(VCARD_VALUE_NOTE), refused) << "refused whole";
            EXPECT_EQ(nestedAgents(depth, mixed).isValidObject(), !refused);
        }
    }
}

// With the heap refusing at each step, a list stays paired and valid, and what the call
// says it did is there.
TEST(Contact, ARefusedAllocationAtEachStepLeavesTheRecordWhole)
{
    const auto whole = [](const YxContact& c) {
        for (const int32_t field : {VCARD_VALUE_TEL, VCARD_VALUE_EMAIL})
            if (c.getValueList(field).YxObjectList::getSize() % 2 != 0)
                return false;
        return c.isValidObject();
    };
    // Made before the heap refuses: only the call under test meets the refusals.
    const YxContactParameterMap cell = typed({u"CELL"});
    const YxString five(u"5");
    const YxString filler(u"f");
    const YxContact update = telContact({{u"HOME", u"9"}, {u"HOME", u"8"}, {u"FAX", u"7"}});
    YxContactCapabilities caps;
    caps.addSupportedField(VCARD_VALUE_TEL, YxString(u"w"), 2, {u"WORK"});
    caps.addSupportedField(VCARD_VALUE_EMAIL, YxString(u"e"), 2, {});
    struct Step {
        const char* what;
        std::function<YxResult(YxContact&)> run;
        std::string done;  // the tel field once the call succeeded
    } steps[] = {
        {"add", [&](YxContact& c) { return c.accessValueList(VCARD_VALUE_TEL).add(cell, five); },
         "HOME 1|WORK 2|CELL 5"},
        {"force", [&](YxContact& c) { return c.forceValueAt(VCARD_VALUE_TEL, 3, filler); }, "HOME 1|WORK 2| f| f"},
        {"update", [&](YxContact& c) { return c.applyUpdates(update, false); }, "HOME 9|WORK 2|HOME 8|FAX 7"},
        // Completion answers success whatever the heap did: what it added is only checked whole.
        {"complete", [&](YxContact& c) { return c.completeBasedOnCapabilities(caps); }, "HOME 1|WORK 2|WORK w"},
    };
    for (const Step& step : steps) {
        for (int64_t n = 0;; ++n) {
            SCOPED_TRACE(std::string(step.what) + ", allocation " + std::to_string(n));
            YxContact contact = telContact({{u"HOME", u"1"}, {u"WORK", u"2"}});
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            const YxResult r = step.run(contact);
            const bool refused = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            EXPECT_TRUE(whole(contact));
            if (r == yx::kOk && (!refused || std::string(step.what) != "complete"))
                EXPECT_EQ(valuesOf(contact, VCARD_VALUE_TEL), step.done);
            if (!refused) {
                EXPECT_EQ(r, yx::kOk);
                break;
            }
        }
    }
}

std::string described(const YxObject& value);

std::string describedPairs(const YxObjectList& list, int32_t field)
{
    std::string out;
    const YxContactValueList values(list);
    for (uint32_t i = 0; i < values.getSize(); ++i) {
        const std::string types = typesOf(values, i);
        out += (out.empty() ? "" : ";") + std::to_string(field) + ":" + types + "=" + described(values.getValueAt(i));
    }
    return out;
}

// As the judge prints a value: maps by sub-key in braces, lists in brackets, dates by "@",
// bytes by "#" and hexadecimal, texts in UTF-8.
std::string described(const YxObject& value)
{
    switch (value.getType()) {
        case YX_TYPE_NULL: return "-";
        case YX_TYPE_DATETIME: return "@" + std::to_string(YxDateTime(value).getMillisValue());
        case YX_TYPE_LIST: {
            std::string out;
            const YxObjectList list(value);
            for (uint32_t i = 0; i < list.getSize(); ++i)
                out += (i ? "," : "") + described(list.getAt(i));
            return "[" + out + "]";
        }
        case YX_TYPE_INT_ARRAY_MAP: {
            std::string out;
            const YxIntArrayMap map(value);
            for (int32_t i = 0; i < map.getCount(); ++i)
                out += (i ? "," : "") + std::to_string(map.getKeyAt(i)) + ":" + described(map.getAt(i));
            return "{" + out + "}";
        }
        case YX_TYPE_BLOB: {
            const YxBlob blob(value);
            std::string hex = yx::test::toHex(yx::test::Bytes(blob.getData(), blob.getData() + blob.getSize()));
            hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
            return "#" + hex;
        }
        case YX_TYPE_STRING: return yx::test::utf8(YxString(value));
        default: return "?" + yx::test::text(value);
    }
}

// Contacts as the relay sends them read back field by field, valid, and written again to
// the same bytes.
TEST(Contact, RelayEncodedContactsReadBackEqual)
{
    std::vector<std::string> seeds;
    for (int seed = 1; seed <= 20; ++seed)
        seeds.push_back(std::to_string(seed));
    const std::vector<std::string> answers = yx::test::askPython("contact_record_judge.py", seeds);
    for (const std::string& answer : answers) {
        const size_t space = answer.find(' ');
        ASSERT_NE(space, std::string::npos) << answer;
        const yx::test::Bytes bytes = yx::test::fromHex(answer.substr(0, space));
        YxResult r = yx::kOk;
        const YxContact contact(yx::test::parse(bytes, &r));
        ASSERT_EQ(r, yx::kOk);
        EXPECT_TRUE(contact.isValidObject());
        std::string fields;
        for (int32_t f = 0; f < contact.getCount(); ++f)
            fields += (f ? ";" : "") + describedPairs(contact.getValueList(contact.getKeyAt(f)), contact.getKeyAt(f));
        EXPECT_EQ(fields, answer.substr(space + 1));
        EXPECT_EQ(yx::test::serialize(contact), bytes);
    }
}

}  // namespace contact_record_test
