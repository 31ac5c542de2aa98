// Which contact fields, and which type combinations of each, one side (the device's address
// book, the engine's built-in set) can store, with the default that fills a missing value and
// how many values it holds. Also the pieces of the contact record the map is made of: the
// field numbers, the set of type words of one value and the default values' builders.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

// The contact's field numbers, as the relay and the address book number them.
enum YxVCardValue : int32_t {
    VCARD_VALUE_FORMATTED_NAME = 0,
    VCARD_VALUE_NAME = 1,
    VCARD_VALUE_NICKNAME = 3,
    VCARD_VALUE_TEL = 4,
    VCARD_VALUE_EMAIL = 5,
    VCARD_VALUE_TITLE = 6,
    VCARD_VALUE_ORG = 7,
    VCARD_VALUE_ADDR = 8,
    VCARD_VALUE_URL = 9,
    VCARD_VALUE_AGENT = 10,
    VCARD_VALUE_SPOUSE = 11,
    VCARD_VALUE_CHILDREN = 12,
    VCARD_VALUE_NOTE = 13,
    VCARD_VALUE_BDAY = 14,
    VCARD_VALUE_ANNIVERSARY = 15,
    VCARD_VALUE_CATEGORIES = 17,
    VCARD_VALUE_CLASS = 18,
    VCARD_VALUE_MANAGER = 20,
    VCARD_VALUE_COMPANY_PHONE = 21,
    VCARD_VALUE_IM = 22,
    VCARD_VALUE_PHOTO = 23,
};

// The keys of a value's parameter map; only the type words are ever used.
enum YxContactParameterKey : int32_t { CONTACT_PARAMETER_TYPE = 0 };

// The type words of one value, used as a set: order and repeats do not matter, words compare
// exactly (letter case counts). Null elements are tolerated and match only each other.
class YxContactParameter : public YxObjectList {
public:
    YxContactParameter() = default;
    explicit YxContactParameter(const YxString& word);
    explicit YxContactParameter(const YxObject& other) : YxObjectList(other) {}

    bool hasValue(const YxString& word) const;
    // Appends the word unless it is there already; "Invalid state" on a handle without a list.
    YxResult ensureValueExists(const YxString& word);
    // The first equal word; "Nothing to do" when there is none.
    YxResult removeValue(const YxString& word);
    // Each holds every word of the other (two empty parameters are equivalent).
    bool equivalent(const YxContactParameter& other) const;
    // Every word a string (or null); a fault is logged on the contacts' logger.
    bool isValidObject() const;

private:
    // A handle without a list holds no word.
    uint32_t wordCount() const;
    bool containsAll(const YxContactParameter& other) const;
};

// Field number to its list of entries; each entry an int map of the combination (key 0), the
// default value (key 1) and the maximum count (key 2, -1 unlimited). An empty map: no
// restriction.
class YxContactCapabilities : public YxIntArrayMap {
public:
    enum EntryKey : int32_t { kParameter = 0, kDefaultValue = 1, kMaximumCount = 2 };
    static constexpr int32_t kUnlimited = -1;

    YxContactCapabilities() = default;
    explicit YxContactCapabilities(const YxObject& other) : YxIntArrayMap(other) {}

    // One entry per equivalent combination: a second call for it replaces default and count.
    // "Out of memory" when the heap refuses a step; a new combination is then not added at all.
    YxResult addSupportedField(int32_t field, const YxObject& defaultValue, int32_t maximumCount,
                               const YxContactParameter& parameter);
    // The words form: the combination is made of the words, repeats folded.
    YxResult addSupportedField(int32_t field, const YxObject& defaultValue, int32_t maximumCount,
                               std::initializer_list<const char16_t*> words);

    // The fields present (YxInteger), in map order.
    YxObjectList getSupportedFields() const;
    // The entries' combinations in entry order; empty for an absent field.
    YxObjectList getSupportedParameterCombinations(int32_t field) const;
    // The first entry holding "ANY" or equivalent to the combination; the outputs are left
    // alone when none matches.
    bool getFieldDefaultValue(int32_t field, YxObject& value, int32_t& count,
                              const YxContactParameter& parameter) const;
    bool getFieldDefaultValue(int32_t field, YxObject& value, int32_t& count,
                              std::initializer_list<const char16_t*> words) const;

    // What both sides support: each combination without "ANY" that one side names and the
    // other matches (its "ANY" matching all), with the naming side's default and the smaller
    // count (-1 unlimited); the source's combinations first. Null (not empty, which means no
    // restriction) when memory ran out.
    static YxContactCapabilities combine(const YxContactCapabilities& source, const YxContactCapabilities& destination);

    // Structured defaults: the name's five components, the company (sub-key 1 the first
    // argument, sub-key 0 the second), the address's seven, and a contact with a formatted name.
    // Each null when memory ran out, never a map missing some of its parts.
    static YxIntArrayMap constructDefaultNameValue(const YxString& a, const YxString& b, const YxString& c,
                                                   const YxString& d, const YxString& e);
    static YxIntArrayMap constructDefaultCompanyValue(const YxString& a, const YxString& b);
    static YxIntArrayMap constructDefaultAddressValue(const YxString& a, const YxString& b, const YxString& c,
                                                      const YxString& d, const YxString& e, const YxString& f,
                                                      const YxString& g);
    static YxIntArrayMap constructDefaultContactValue(const YxString& name);
    // Sets the contact map's default (first) value of the field, adding the field when absent.
    static YxResult forceDefaultContactField(YxIntArrayMap& contact, int32_t field, const YxObject& value);

private:
    // Adds to `result` each of this side's combinations without "ANY" that `result` lacks and
    // `other` matches; "Out of memory" when one could not be added.
    YxResult addSharedCombinations(const YxContactCapabilities& other, YxContactCapabilities& result) const;
    YxIntArrayMap findEntry(int32_t field, const YxContactParameter& parameter, bool anyMatches) const;
};
