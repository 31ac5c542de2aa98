#include "yx/records/contact_capabilities.h"

#include <string>

#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/sync/record_check.h"

YxContactParameter::YxContactParameter(const YxString& word)
{
    if (!isNull())
        add(word);
}

uint32_t YxContactParameter::wordCount() const { return isNull() ? 0 : getSize(); }

bool YxContactParameter::hasValue(const YxString& word) const
{
    for (uint32_t i = 0; i < wordCount(); ++i) {
        if (getAt(i).equals(word))
            return true;
    }
    return false;
}

YxResult YxContactParameter::ensureValueExists(const YxString& word)
{
    if (isNull())
        return yx::kInvalidState;
    return hasValue(word) ? yx::kOk : add(word);
}

YxResult YxContactParameter::removeValue(const YxString& word)
{
    for (uint32_t i = 0; i < wordCount(); ++i) {
        if (getAt(i).equals(word)) {
            removeAt(i);
            return yx::kOk;
        }
    }
    return yx::kNothingToDo;
}

bool YxContactParameter::containsAll(const YxContactParameter& other) const
{
    for (uint32_t i = 0; i < other.wordCount(); ++i) {
        if (!hasValue(YxString(other.getAt(i))))
            return false;
    }
    return true;
}

bool YxContactParameter::equivalent(const YxContactParameter& other) const
{
    return containsAll(other) && other.containsAll(*this);
}

bool YxContactParameter::isValidObject() const
{
    for (uint32_t i = 0; i < wordCount(); ++i) {
        const YxObject word = getAt(i);
        if (!word.isNull() && word.getType() != YX_TYPE_STRING)
            return yx::sync::reportFault("appcommon.contact", yx::sync::kWrongType, "getAt( i )");
    }
    return true;
}

namespace {

const char16_t kAnyWord[] = u"ANY";

// The set of the words; a handle without a list when the heap refused a step.
YxContactParameter parameterOf(std::initializer_list<const char16_t*> words)
{
    YxContactParameter parameter;
    for (const char16_t* word : words) {
        if (!word)
            continue;
        // A refused copy comes back shorter than the word (empty), not as no string.
        const YxString text(word);
        if (text.isNull() || text.length() != std::char_traits<char16_t>::length(word) ||
            parameter.ensureValueExists(text) != yx::kOk)
            return YxContactParameter(YxObject());
    }
    return parameter;
}

// Entries are read from maps that may have come over a link: anything else reads as none.
YxIntArrayMap entryAt(const YxObjectList& entries, uint32_t index)
{
    const YxObject entry = entries.getAt(index);
    return YxIntArrayMap(entry.getType() == YX_TYPE_INT_ARRAY_MAP ? entry : YxObject());
}

YxContactParameter parameterOfEntry(const YxIntArrayMap& entry)
{
    return YxContactParameter(entry.getList(YxContactCapabilities::kParameter));
}

// Whether the combination holds "ANY", read without making a string: a lookup that needed the
// heap would miss the word whenever memory ran out.
bool holdsAny(const YxContactParameter& parameter)
{
    for (uint32_t i = 0; !parameter.isNull() && i < parameter.getSize(); ++i) {
        const YxObject word = parameter.getAt(i);
        if (word.getType() == YX_TYPE_STRING && YxString(word).text() == kAnyWord)
            return true;
    }
    return false;
}

}  // namespace

YxIntArrayMap YxContactCapabilities::findEntry(int32_t field, const YxContactParameter& parameter,
                                               bool anyMatches) const
{
    const YxObjectList entries = getList(field);
    if (entries.isNull())
        return YxIntArrayMap(YxObject());
    for (uint32_t i = 0; i < entries.getSize(); ++i) {
        const YxIntArrayMap entry = entryAt(entries, i);
        if (entry.isNull())
            continue;
        const YxContactParameter candidate = parameterOfEntry(entry);
        if (candidate.isNull())
            continue;
        if ((anyMatches && holdsAny(candidate)) || candidate.equivalent(parameter))
            return entry;
    }
    return YxIntArrayMap(YxObject());
}

namespace {

// A put the heap may refuse: whether the key now holds the value.
bool stored(YxIntArrayMap& map, int32_t key, const YxObject& value)
{
    map.put(key, value);
    return map.containsKey(key) && map.get(key).getData() == value.getData();
}

// Default and count of an entry; the count's object is made first, so that on an entry that
// has both keys nothing is left half set when the heap refuses.
YxResult setDefaultAndCount(YxIntArrayMap& entry, const YxObject& defaultValue, int32_t maximumCount)
{
    const YxInteger count(maximumCount);
    if (count.isNull())
        return yx::kOutOfMemory;
    if (!stored(entry, YxContactCapabilities::kMaximumCount, count) ||
        !stored(entry, YxContactCapabilities::kDefaultValue, defaultValue))
        return yx::kOutOfMemory;
    return yx::kOk;
}

}  // namespace

YxResult YxContactCapabilities::addSupportedField(int32_t field, const YxObject& defaultValue, int32_t maximumCount,
                                                  const YxContactParameter& parameter)
{
    if (YxIntArrayMap entry = findEntry(field, parameter, false); !entry.isNull())
        return setDefaultAndCount(entry, defaultValue, maximumCount);
    // A new entry is whole before the map holds it: a refusal on the way leaves the map as it was.
    YxIntArrayMap entry;
    const YxContactParameter own = parameter.isNull() ? YxContactParameter() : parameter;
    if (entry.isNull() || own.isNull() || !stored(entry, kParameter, own))
        return yx::kOutOfMemory;
    if (const YxResult set = setDefaultAndCount(entry, defaultValue, maximumCount); set != yx::kOk)
        return set;
    YxObjectList entries = getList(field);
    if (!entries.isNull())
        return entries.add(entry);
    YxObjectList fresh;
    if (fresh.isNull() || fresh.add(entry) != yx::kOk || !stored(*this, field, fresh))
        return yx::kOutOfMemory;
    return yx::kOk;
}

YxResult YxContactCapabilities::addSupportedField(int32_t field, const YxObject& defaultValue, int32_t maximumCount,
                                                  std::initializer_list<const char16_t*> words)
{
    const YxContactParameter parameter = parameterOf(words);
    if (parameter.isNull())
        return yx::kOutOfMemory;
    return addSupportedField(field, defaultValue, maximumCount, parameter);
}

YxObjectList YxContactCapabilities::getSupportedFields() const
{
    YxObjectList fields;
    for (int32_t i = 0; i < getCount(); ++i)
        fields.add(YxInteger(getKeyAt(i)));
    return fields;
}

YxObjectList YxContactCapabilities::getSupportedParameterCombinations(int32_t field) const
{
    YxObjectList combinations;
    const YxObjectList entries = getList(field);
    if (entries.isNull())
        return combinations;
    for (uint32_t i = 0; i < entries.getSize(); ++i) {
        const YxIntArrayMap entry = entryAt(entries, i);
        combinations.add(entry.isNull() ? YxObject() : entry.get(kParameter));
    }
    return combinations;
}

bool YxContactCapabilities::getFieldDefaultValue(int32_t field, YxObject& value, int32_t& count,
                                                 const YxContactParameter& parameter) const
{
    const YxIntArrayMap entry = findEntry(field, parameter, true);
    if (entry.isNull())
        return false;
    value = entry.get(kDefaultValue);
    count = entry.getInt(kMaximumCount, 0);
    return true;
}

bool YxContactCapabilities::getFieldDefaultValue(int32_t field, YxObject& value, int32_t& count,
                                                 std::initializer_list<const char16_t*> words) const
{
    const YxContactParameter parameter = parameterOf(words);
    return !parameter.isNull() && getFieldDefaultValue(field, value, count, parameter);
}

namespace {

// The smaller of two maximum counts, -1 being unlimited; `first` wins a tie.
int32_t smallerCount(int32_t first, int32_t second)
{
    if (first == YxContactCapabilities::kUnlimited)
        return second;
    return second < first && second != YxContactCapabilities::kUnlimited ? second : first;
}

void logCapabilities(const char* format, const YxContactCapabilities& a, const YxContactCapabilities* b)
{
    YxLogger* log = YxLogger::getLogger("appcommon.contact");
    if (!log || !log->isFineTraceEnabled())
        return;
    const YxString first = a.toString();
    if (b) {
        const YxString second = b->toString();
        log->fineTrace(format, first.c_str(), second.c_str());
    } else {
        log->fineTrace(format, first.c_str());
    }
}

}  // namespace

YxResult YxContactCapabilities::addSharedCombinations(const YxContactCapabilities& other,
                                                      YxContactCapabilities& result) const
{
    for (int32_t f = 0; f < getCount(); ++f) {
        const int32_t field = getKeyAt(f);
        const YxObjectList entries = getList(field);
        for (uint32_t i = 0; !entries.isNull() && i < entries.getSize(); ++i) {
            const YxIntArrayMap entry = entryAt(entries, i);
            const YxContactParameter parameter =
                entry.isNull() ? YxContactParameter(YxObject()) : parameterOfEntry(entry);
            if (parameter.isNull() || holdsAny(parameter))
                continue;
            YxObject unused;
            int32_t count = 0;
            if (result.getFieldDefaultValue(field, unused, count, parameter))
                continue;
            YxObject otherDefault;
            int32_t otherCount = 0;
            if (!other.getFieldDefaultValue(field, otherDefault, otherCount, parameter))
                continue;
            const int32_t own = entry.getInt(kMaximumCount, 0);
            if (const YxResult added =
                    result.addSupportedField(field, entry.get(kDefaultValue), smallerCount(own, otherCount), parameter);
                yx::failed(added))
                return added;
        }
    }
    return yx::kOk;
}

YxContactCapabilities YxContactCapabilities::combine(const YxContactCapabilities& source,
                                                     const YxContactCapabilities& destination)
{
    logCapabilities("Entering YxContactCapabilities::combine(). source=%ws, destination=%ws", source, &destination);
    YxContactCapabilities combined;
    // Part of the combination would read as a narrower one: short of memory there is none.
    if (combined.isNull() || yx::failed(source.addSharedCombinations(destination, combined)) ||
        yx::failed(destination.addSharedCombinations(source, combined)))
        return YxContactCapabilities(YxObject());
    logCapabilities("Leaving YxContactCapabilities::combine(). combinedCaps=%ws", combined, nullptr);
    return combined;
}

namespace {

// The parts under keys 0, 1, ...; null when the map could not hold them all.
YxIntArrayMap mapOfStrings(std::initializer_list<const YxString*> parts)
{
    YxIntArrayMap map;
    int32_t key = 0;
    for (const YxString* part : parts)
        map.put(key++, *part);
    return map.getCount() == key ? map : YxIntArrayMap(YxObject());
}

}  // namespace

YxIntArrayMap YxContactCapabilities::constructDefaultNameValue(const YxString& a, const YxString& b, const YxString& c,
                                                               const YxString& d, const YxString& e)
{
    return mapOfStrings({&a, &b, &c, &d, &e});
}

YxIntArrayMap YxContactCapabilities::constructDefaultCompanyValue(const YxString& a, const YxString& b)
{
    YxIntArrayMap company;
    company.put(1, a);
    company.put(0, b);
    return company.getCount() == 2 ? company : YxIntArrayMap(YxObject());
}

YxIntArrayMap YxContactCapabilities::constructDefaultAddressValue(const YxString& a, const YxString& b,
                                                                  const YxString& c, const YxString& d,
                                                                  const YxString& e, const YxString& f,
                                                                  const YxString& g)
{
    return mapOfStrings({&a, &b, &c, &d, &e, &f, &g});
}

YxIntArrayMap YxContactCapabilities::constructDefaultContactValue(const YxString& name)
{
    YxIntArrayMap contact;
    if (yx::failed(forceDefaultContactField(contact, VCARD_VALUE_FORMATTED_NAME, name)))
        return YxIntArrayMap(YxObject());
    return contact;
}

YxResult YxContactCapabilities::forceDefaultContactField(YxIntArrayMap& contact, int32_t field, const YxObject& value)
{
    // A field's values sit in pairs, the parameter map first; the first pair is the default.
    if (contact.isNull())
        return yx::kOutOfMemory;
    YxObjectList values = contact.getList(field);
    if (values.isNull()) {
        values = YxObjectList();
        if (values.isNull())
            return yx::kOutOfMemory;
        contact.put(field, values);
        if (!contact.containsKey(field))
            return yx::kOutOfMemory;
    }
    if (values.getSize() >= 2)
        return values.setAt(1, value);
    const YxIntArrayMap parameters;
    if (parameters.isNull())
        return yx::kOutOfMemory;
    if (const YxResult added = values.add(parameters); added != yx::kOk)
        return added;
    if (const YxResult added = values.add(value); added != yx::kOk) {
        values.removeAt(values.getSize() - 1);
        return added;
    }
    return yx::kOk;
}
