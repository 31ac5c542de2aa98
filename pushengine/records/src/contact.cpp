#include "yx/records/contact.h"

#include <vector>

#include "yx/base/confidential.h"
#include "yx/base/logger.h"
#include "yx/sync/record_check.h"
#include "yx/sync/record_values.h"

namespace {

constexpr const char* kContactLogger = "appcommon.contact";
YxLogger* contactLog() { return YxLogger::getLogger(kContactLogger); }

bool invalid(const char* format, const char* name) { return yx::sync::reportFault(kContactLogger, format, name); }

bool isStringMadeOfBlanks(const YxObject& value)
{
    const YxString text(value);
    for (uint32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.c_str()[i];
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

bool isEmptyString(const YxObject& value) { return value.getType() == YX_TYPE_STRING && YxString(value).length() == 0; }

bool isNestedContactField(int32_t field)
{
    return field == VCARD_VALUE_AGENT || field == VCARD_VALUE_SPOUSE || field == VCARD_VALUE_MANAGER;
}

bool isStructuredField(int32_t field)
{
    return field == VCARD_VALUE_NAME || field == VCARD_VALUE_ORG || field == VCARD_VALUE_ADDR;
}

// The list under the key, a new empty one stored first when absent; a handle without a list
// when the heap refused it.
template <typename List>
List storedList(YxIntArrayMap& map, int32_t key)
{
    if (!map.containsKey(key)) {
        const List fresh;
        if (fresh.isNull() || yx::sync::putValue(map, key, fresh) != yx::kOk)
            return List(YxObject());
    }
    return List(map.getList(key));
}

}  // namespace

// --- YxContactParameterMap ---

YxResult YxContactParameterMap::setParameter(int32_t key, const YxContactParameter& parameter)
{
    return yx::sync::putValue(*this, key, parameter);
}

YxContactParameter YxContactParameterMap::getParameter(int32_t key) const { return YxContactParameter(getList(key)); }

YxContactParameter YxContactParameterMap::accessParameter(int32_t key)
{
    return storedList<YxContactParameter>(*this, key);
}

bool YxContactParameterMap::hasParameterWithValue(int32_t key, const YxString& word) const
{
    return hasParameter(key) && getParameter(key).hasValue(word);
}

bool YxContactParameterMap::matches(const YxContactParameterMap& other) const
{
    if (getCount() != other.getCount())
        return false;
    for (int32_t i = 0; i < other.getCount(); ++i) {
        const int32_t key = other.getKeyAt(i);
        if (!hasParameter(key) || !getParameter(key).equivalent(other.getParameter(key)))
            return false;
    }
    return true;
}

bool YxContactParameterMap::isValidObject() const
{
    for (int32_t i = 0; i < getCount(); ++i) {
        const YxObject entry = getAt(i);
        if (entry.isNull())
            continue;
        if (entry.getType() != YX_TYPE_LIST)
            return invalid(yx::sync::kWrongType, "getAt( i )");
        if (!YxContactParameter(entry).isValidObject())
            return false;
    }
    return true;
}

// --- YxContactValueList ---

YxResult YxContactValueList::append(const YxContactParameterMap& map, const YxObject& value)
{
    if (isNull())
        return yx::kInvalidState;
    if (const YxResult r = YxObjectList::add(map); r != yx::kOk)
        return r;
    if (const YxResult r = YxObjectList::add(value); r != yx::kOk) {
        YxObjectList::removeAt(YxObjectList::getSize() - 1);
        return r;
    }
    return yx::kOk;
}

YxResult YxContactValueList::add(const YxContactParameterMap& map, const YxObject& value) { return append(map, value); }

YxResult YxContactValueList::add(int32_t key, const YxString& word, const YxObject& value)
{
    YxContactParameterMap map;
    const YxContactParameter parameter(word);
    if (map.isNull() || parameter.isNull() || parameter.getSize() != 1)
        return yx::kOutOfMemory;
    if (const YxResult r = map.setParameter(key, parameter); r != yx::kOk)
        return r;
    return append(map, value);
}

YxResult YxContactValueList::removeAt(uint32_t i)
{
    if (!hasAt(i))
        return yx::kNothingToDo;
    YxObjectList::removeAt(2 * i + 1);
    YxObjectList::removeAt(2 * i);
    return yx::kOk;
}

YxResult YxContactValueList::setParameterMapAt(int32_t i, const YxContactParameterMap& map)
{
    if (i == -1)
        return append(map, YxObject());
    if (i < 0 || !hasAt(static_cast<uint32_t>(i)))
        return yx::kUtilityError;
    return setAt(2 * static_cast<uint32_t>(i), map);
}

YxResult YxContactValueList::setValueAt(uint32_t i, const YxObject& value)
{
    return hasAt(i) ? setAt(2 * i + 1, value) : yx::kUtilityError;
}

YxContactParameterMap YxContactValueList::getParameterMapAt(uint32_t i) const
{
    // Lists come over the link: an element of another type must not be viewed as a map.
    const YxObject map = hasAt(i) ? getAt(2 * i) : YxObject();
    return YxContactParameterMap(map.getType() == YX_TYPE_INT_ARRAY_MAP ? map : YxObject());
}

YxObject YxContactValueList::getValueAt(uint32_t i) const { return hasAt(i) ? getAt(2 * i + 1) : YxObject(); }

YxObject YxContactValueList::accessValueAt(uint32_t i, const YxObject& fallback)
{
    while (!hasAt(i)) {
        const YxContactParameterMap empty;
        if (empty.isNull() || append(empty, fallback) != yx::kOk)
            return YxObject();
    }
    return getValueAt(i);
}

YxContactParameterMap YxContactValueList::accessParameterMapAt(uint32_t i, const YxContactParameterMap& map)
{
    while (!hasAt(i)) {
        if (append(map, YxObject()) != yx::kOk)
            return YxContactParameterMap(YxObject());
    }
    return getParameterMapAt(i);
}

YxResult YxContactValueList::forceValueAt(uint32_t i, const YxObject& value)
{
    if (hasAt(i))
        return setValueAt(i, value);
    while (!hasAt(i)) {
        const YxContactParameterMap empty;
        if (empty.isNull())
            return yx::kOutOfMemory;
        if (const YxResult r = append(empty, value); r != yx::kOk)
            return r;
    }
    return yx::kOk;
}

int32_t YxContactValueList::indexOf(int32_t key, const YxString& word, uint32_t start) const
{
    for (uint32_t i = start; i < getSize(); ++i) {
        if (getParameterMapAt(i).hasParameterWithValue(key, word))
            return static_cast<int32_t>(i);
    }
    return -1;
}

YxObject YxContactValueList::getValue(int32_t key, const YxString& word) const
{
    const int32_t at = indexOf(key, word, 0);
    return at == -1 ? YxObject() : getValueAt(static_cast<uint32_t>(at));
}

YxContactParameterMap YxContactValueList::getParameterMap(int32_t key, const YxString& word) const
{
    const int32_t at = indexOf(key, word, 0);
    return at == -1 ? YxContactParameterMap(YxObject()) : getParameterMapAt(static_cast<uint32_t>(at));
}

YxResult YxContactValueList::remove(int32_t key, const YxString& word)
{
    const int32_t at = indexOf(key, word, 0);
    return at == -1 ? yx::kNothingToDo : removeAt(static_cast<uint32_t>(at));
}

YxObject YxContactValueList::accessValue(int32_t key, const YxString& word, const YxObject& fallback)
{
    if (indexOf(key, word, 0) == -1 && add(key, word, fallback) != yx::kOk)
        return YxObject();
    return getValue(key, word);
}

YxContactParameterMap YxContactValueList::accessParameterMap(int32_t key, const YxString& word,
                                                             const YxObject& fallback)
{
    if (indexOf(key, word, 0) == -1 && add(key, word, fallback) != yx::kOk)
        return YxContactParameterMap(YxObject());
    return getParameterMap(key, word);
}

int32_t YxContactValueList::indexOf(const YxContactParameterMap& map, uint32_t start) const
{
    for (uint32_t i = start; i < getSize(); ++i) {
        if (getParameterMapAt(i).matches(map))
            return static_cast<int32_t>(i);
    }
    return -1;
}

YxObject YxContactValueList::accessValue(const YxContactParameterMap& map, const YxObject& fallback)
{
    int32_t at = indexOf(map, 0);
    if (at == -1) {
        if (append(map, fallback) != yx::kOk)
            return YxObject();
        at = static_cast<int32_t>(getSize() - 1);
    }
    return getValueAt(static_cast<uint32_t>(at));
}

YxContactParameterMap YxContactValueList::accessParameterMap(const YxContactParameterMap& map, const YxObject& fallback)
{
    int32_t at = indexOf(map, 0);
    if (at == -1) {
        if (append(map, fallback) != yx::kOk)
            return YxContactParameterMap(YxObject());
        at = static_cast<int32_t>(getSize() - 1);
    }
    return getParameterMapAt(static_cast<uint32_t>(at));
}

bool YxContactValueList::isValidObject() const
{
    if (YxObjectList::getSize() % 2 != 0)
        return false;
    for (uint32_t i = 0; i < getSize(); ++i) {
        const YxObject map = getAt(2 * i);
        if (map.getType() != YX_TYPE_INT_ARRAY_MAP)
            return invalid(yx::sync::kMissingOrWrongType, "YxObjectList::getAt( i )");
        if (!YxContactParameterMap(map).isValidObject())
            return false;
    }
    return true;
}

// --- YxContact: fields ---

YxResult YxContact::setValueList(int32_t field, const YxContactValueList& list)
{
    return yx::sync::putValue(*this, field, list);
}

YxContactValueList YxContact::accessValueList(int32_t field) { return storedList<YxContactValueList>(*this, field); }

// Why accessValueList gave no list: the field holds something else, or the heap refused one.
YxResult YxContact::noListResult(int32_t field) const
{
    return hasValueList(field) ? yx::kInvalidParameter : yx::kOutOfMemory;
}

YxResult YxContact::setValueAt(int32_t field, uint32_t i, const YxObject& value)
{
    return getValueList(field).setValueAt(i, value);
}

YxObject YxContact::accessValueAt(int32_t field, uint32_t i, const YxObject& fallback)
{
    YxContactValueList list = accessValueList(field);
    return list.isNull() ? YxObject() : list.accessValueAt(i, fallback);
}

YxResult YxContact::forceValueAt(int32_t field, uint32_t i, const YxObject& value)
{
    YxContactValueList list = accessValueList(field);
    return list.isNull() ? noListResult(field) : list.forceValueAt(i, value);
}

// --- YxContact: validation and the log line ---

namespace {

struct FieldType {
    int32_t field;
    YxObjectType type;  // YX_TYPE_INT_ARRAY_MAP for nested contacts too
};

constexpr FieldType kFieldTypes[] = {
    {VCARD_VALUE_FORMATTED_NAME, YX_TYPE_STRING},
    {VCARD_VALUE_NAME, YX_TYPE_INT_ARRAY_MAP},
    {VCARD_VALUE_NICKNAME, YX_TYPE_STRING},
    {VCARD_VALUE_TEL, YX_TYPE_STRING},
    {VCARD_VALUE_EMAIL, YX_TYPE_STRING},
    {VCARD_VALUE_TITLE, YX_TYPE_STRING},
    {VCARD_VALUE_ORG, YX_TYPE_INT_ARRAY_MAP},
    {VCARD_VALUE_ADDR, YX_TYPE_INT_ARRAY_MAP},
    {VCARD_VALUE_URL, YX_TYPE_STRING},
    {VCARD_VALUE_AGENT, YX_TYPE_INT_ARRAY_MAP},
    {VCARD_VALUE_SPOUSE, YX_TYPE_INT_ARRAY_MAP},
    {VCARD_VALUE_CHILDREN, YX_TYPE_LIST},
    {VCARD_VALUE_NOTE, YX_TYPE_STRING},
    {VCARD_VALUE_BDAY, YX_TYPE_DATETIME},
    {VCARD_VALUE_ANNIVERSARY, YX_TYPE_DATETIME},
    {VCARD_VALUE_CATEGORIES, YX_TYPE_LIST},
    {VCARD_VALUE_CLASS, YX_TYPE_STRING},
    {VCARD_VALUE_MANAGER, YX_TYPE_INT_ARRAY_MAP},
    {VCARD_VALUE_COMPANY_PHONE, YX_TYPE_STRING},
    {VCARD_VALUE_IM, YX_TYPE_STRING},
};

}  // namespace

bool YxContact::isValidObject() const { return isValidAt(0); }

bool YxContact::isValidAt(uint32_t depth) const
{
    if (depth > kMaxNestingDepth || !YxSyncItemData::isValidObject())
        return false;
    for (const FieldType& rule : kFieldTypes) {
        if (!containsKey(rule.field))
            continue;
        const YxObject entry = get(rule.field);
        if (entry.isNull())
            continue;
        if (entry.getType() != YX_TYPE_LIST)
            return invalid(yx::sync::kWrongType, "valueList");
        const YxContactValueList list(entry);
        if (!list.isValidObject())
            return false;
        for (uint32_t i = 0; i < list.getSize(); ++i) {
            const YxObject value = list.getValueAt(i);
            if (value.isNull())
                continue;
            if (value.getType() != rule.type)
                return invalid(yx::sync::kWrongType, "valueList.getValueAt( i )");
            if (isNestedContactField(rule.field) && !YxContact(value).isValidAt(depth + 1))
                return false;
        }
    }
    return true;
}

YxString YxContact::toShortString() const
{
    constexpr uint32_t kKeptPerWord = 3;
    if (!hasValueList(VCARD_VALUE_FORMATTED_NAME))
        return YxString(u"<null>");
    const YxObject name = getDefaultValue(VCARD_VALUE_FORMATTED_NAME);
    if (name.getType() == YX_TYPE_STRING && YxString(name).length() > 0)
        return YxgetConfidentialContactName(YxString(name), kKeptPerWord);
    if (getNumValues(VCARD_VALUE_FORMATTED_NAME) == 0) {
        const YxObject org = getDefaultValue(VCARD_VALUE_ORG);
        if (org.getType() == YX_TYPE_INT_ARRAY_MAP) {
            const YxObject orgName = YxIntArrayMap(org).get(0);
            if (orgName.getType() == YX_TYPE_STRING && YxString(orgName).length() > 0)
                return YxgetConfidentialContactName(YxString(orgName), kKeptPerWord);
        }
    }
    return YxString(u"<no name>");
}

YxString YxContact::toShortString(const YxSyncItem& item)
{
    constexpr uint16_t kStoreItem = 101;
    if (item.isNull() || item.getDataType() != kStoreItem)
        return YxString(YxObject());
    const YxContact contact(item.getItemData());
    return contact.isNull() ? YxString(u"<null>") : contact.toShortString();
}

// --- YxContact: completion ---

YxResult YxContact::completeBasedOnCapabilities(const YxContactCapabilities& caps)
{
    const YxObjectList fields = caps.getSupportedFields();
    for (uint32_t f = 0; f < fields.getSize(); ++f) {
        const int32_t field = fields.getIntAt(f, 0);
        const YxObjectList combinations = caps.getSupportedParameterCombinations(field);
        for (uint32_t c = 0; c < combinations.getSize(); ++c) {
            const YxContactParameter wanted(combinations.getAt(c));
            YxObject fallback;
            int32_t count = 0;
            if (!caps.getFieldDefaultValue(field, fallback, count, wanted) ||
                count == YxContactCapabilities::kUnlimited)
                continue;
            // A map the heap refused would pair the values with no map (or the wrong one).
            YxContactParameterMap map;
            if (map.isNull() || (wanted.getSize() > 0 && map.setParameter(CONTACT_PARAMETER_TYPE, wanted) != yx::kOk))
                continue;
            YxContactValueList list = accessValueList(field);
            if (list.isNull())
                continue;
            int32_t have = 0;
            int32_t first = -1;
            for (int32_t at = list.indexOf(map, 0); at != -1; at = list.indexOf(map, static_cast<uint32_t>(at) + 1)) {
                if (first == -1)
                    first = at;
                ++have;
            }
            for (int32_t i = have; i < count; ++i)
                list.add(map, fallback);
            if (have == 1 && count == 1 && fallback.getType() == YX_TYPE_INT_ARRAY_MAP) {
                YxIntArrayMap existing(list.getValueAt(static_cast<uint32_t>(first)));
                const YxIntArrayMap defaults(fallback);
                if (existing.getType() == YX_TYPE_INT_ARRAY_MAP) {
                    for (int32_t k = 0; k < defaults.getCount(); ++k) {
                        if (!existing.containsKey(defaults.getKeyAt(k)))
                            existing.put(defaults.getKeyAt(k), defaults.getAt(k));
                    }
                }
            }
        }
    }
    return yx::kOk;
}

YxResult YxContact::completeBasedOnCapabilities(const YxContactCapabilities& source,
                                                const YxContactCapabilities& destination)
{
    return completeBasedOnCapabilities(YxContactCapabilities::combine(source, destination));
}

// --- YxContact: trimming ---

namespace {

// How deep the agent, spouse and manager contacts nest below this one; past the limit the
// walk stops and answers more than the limit.
uint32_t nestingDepth(const YxIntArrayMap& contact, uint32_t limit)
{
    uint32_t deepest = 0;
    for (int32_t f = 0; f < contact.getCount(); ++f) {
        if (!isNestedContactField(contact.getKeyAt(f)) || contact.getAt(f).getType() != YX_TYPE_LIST)
            continue;
        const YxContactValueList list(contact.getAt(f));
        for (uint32_t i = 0; i < list.getSize(); ++i) {
            const YxObject value = list.getValueAt(i);
            if (value.getType() != YX_TYPE_INT_ARRAY_MAP)
                continue;
            if (limit == 0)
                return 1;
            const uint32_t below = 1 + nestingDepth(YxIntArrayMap(value), limit - 1);
            if (below > deepest)
                deepest = below;
            if (deepest > limit)
                return deepest;
        }
    }
    return deepest;
}

// A structured value keeps its empty strings as nulls; it stays when anything else is left.
bool trimStructured(YxIntArrayMap& value)
{
    bool content = false;
    for (int32_t k = 0; k < value.getCount(); ++k) {
        const YxObject sub = value.getAt(k);
        if (isEmptyString(sub))
            value.putAt(k, YxObject());
        else if (!sub.isNull())
            content = true;
    }
    return content;
}

}  // namespace

YxResult YxContact::trimFields()
{
    if (nestingDepth(*this, kMaxNestingDepth) > kMaxNestingDepth)
        return yx::kInvalidParameter;
    trimAt();
    return yx::kOk;
}

void YxContact::trimAt()
{
    for (int32_t f = 0; f < getCount();) {
        const int32_t field = getKeyAt(f);
        const YxObject entry = getAt(f);
        if (entry.getType() != YX_TYPE_LIST) {
            removeAt(f);
            continue;
        }
        YxContactValueList list(entry);
        for (uint32_t i = 0; i < list.getSize();) {
            const YxObject value = list.getValueAt(i);
            bool keep = true;
            if (value.isNull())
                keep = false;
            else if (value.getType() == YX_TYPE_STRING)
                keep = !isStringMadeOfBlanks(value);
            else if (value.getType() == YX_TYPE_LIST)
                keep = !YxObjectList(value).isEmpty();
            else if (value.getType() == YX_TYPE_INT_ARRAY_MAP) {
                YxIntArrayMap map(value);
                if (isStructuredField(field)) {
                    keep = trimStructured(map);
                } else if (isNestedContactField(field)) {
                    YxContact nested(value);
                    nested.trimAt();
                    keep = nested.getCount() > 0;
                } else {
                    keep = map.getCount() > 0;
                }
            }
            if (keep)
                ++i;
            else
                list.removeAt(i);
        }
        if (list.getSize() == 0)
            removeAt(f);
        else
            ++f;
    }
}

// --- YxContact: updates ---

namespace {

constexpr int32_t kUpdatedFields[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23};

// Per parameter map of one field, where the next value with that map is sought in the
// contact's list; -1 once none is left.
class SearchPositions {
public:
    int32_t& at(const YxContactParameterMap& map)
    {
        for (Entry& e : entries_) {
            if (e.map.matches(map))
                return e.position;
        }
        entries_.push_back({map, 0});
        return entries_.back().position;
    }
    void removed(int32_t index)
    {
        for (Entry& e : entries_) {
            if (e.position > index)
                --e.position;
        }
    }

private:
    struct Entry {
        YxContactParameterMap map;
        int32_t position;
    };
    std::vector<Entry> entries_;
};

}  // namespace

YxResult YxContact::applyUpdates(const YxSyncItemData& update, bool mergeMode)
{
    YxLogger* log = contactLog();
    if (log)
        log->fineTrace("Entering YxContact::applyUpdates()");
    if (update.isNull())
        return yx::kOk;
    const YxContact changes(update);
    for (const int32_t field : kUpdatedFields) {
        if (log)
            log->fineTrace("YxContact::applyUpdates: Starting to handle field %d", field);
        const YxContactValueList incoming = changes.getValueList(field);
        if (incoming.isNull())
            continue;
        SearchPositions positions;
        for (uint32_t v = 0; v < incoming.getSize(); ++v) {
            const YxContactParameterMap map = incoming.getParameterMapAt(v);
            const YxObject value = incoming.getValueAt(v);
            if (value.isNull()) {
                // The value is null, just remove this field's matching value.
                YxContactValueList list = getValueList(field);
                const int32_t start = positions.at(map);
                const int32_t found = start == -1 ? -1 : list.indexOf(map, static_cast<uint32_t>(start));
                if (found != -1) {
                    list.removeAt(static_cast<uint32_t>(found));
                    positions.removed(found);
                }
                continue;
            }
            if (mergeMode && isEmptyString(value))
                continue;
            YxContactValueList list = accessValueList(field);
            if (list.isNull())
                return noListResult(field);
            int32_t& position = positions.at(map);
            int32_t found = -1;
            if (position != -1) {
                found = list.indexOf(map, static_cast<uint32_t>(position));
                position = found == -1 ? -1 : found + 1;
            }
            if (found == -1) {
                if (const YxResult r = list.add(map, value); r != yx::kOk)
                    return r;
                continue;
            }
            if (const YxResult r = list.setParameterMapAt(found, map); r != yx::kOk) {
                if (log)
                    log->warning("YxContact::applyUpdates: setting new parameter map failed, result: 0x%x", r);
                return r;
            }
            if (const YxResult r = list.setValueAt(static_cast<uint32_t>(found), value); r != yx::kOk) {
                if (log)
                    log->warning("YxContact::applyUpdates: setting new value failed, result: 0x%x", r);
                return r;
            }
        }
    }
    return yx::kOk;
}

// --- YxSyncServiceContactInfo ---

YxString YxSyncServiceContactInfo::toShortString(const YxSyncItemData& data, uint16_t) const
{
    return YxContact(data).toShortString();
}

bool YxSyncServiceContactInfo::isObjectValid(const YxSyncItemData& data, uint16_t) const
{
    return YxContact(data).isValidObject();
}
