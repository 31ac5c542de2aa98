#include "yx/records/contact_search.h"

#include "record_store.h"

namespace {

int32_t intOf(const YxIntArrayMap& map, int32_t key) { return map.getInt(key, 0); }

// The generic text of a copy whose password, when there is one, reads as a fixed mask.
YxString maskedText(const YxIntArrayMap& map)
{
    if (map.isNull() || !map.containsKey(YxContactRequestbase::kAccountPasswordKey))
        return map.YxObject::toString();
    YxIntArrayMap shown(map.getCount());
    shown.putAll(map);
    // The copy has room for every key, so replacing the present one cannot fail: the value
    // shown is the mask, or null when even the mask's text could not be made.
    shown.put(YxContactRequestbase::kAccountPasswordKey, YxString(u"********"));
    return shown.YxObject::toString();
}

}  // namespace

YxResult YxContactRequestbase::setAccountPassword(const YxString& password)
{
    return storeRecordValue(*this, kAccountPasswordKey, password);
}
YxString YxContactRequestbase::getAccountPassword() const { return getString(kAccountPasswordKey); }
YxString YxContactRequestbase::toString() const { return maskedText(*this); }

YxResult YxGALRequest::setSearchFields(const YxContact& fields)
{
    return storeRecordValue(*this, kSearchFields, fields);
}
YxContact YxGALRequest::getSearchFields() const { return YxContact(getIntArrayMap(kSearchFields)); }
YxResult YxGALRequest::setSearchString(const YxString& text) { return storeRecordValue(*this, kSearchString, text); }
YxString YxGALRequest::getSearchString() const { return getString(kSearchString); }
YxResult YxGALRequest::setResultFields(const YxIntArrayMap& fields)
{
    return storeRecordValue(*this, kResultFields, fields);
}
YxIntArrayMap YxGALRequest::getResultFields() const { return getIntArrayMap(kResultFields); }
YxResult YxGALRequest::setResultCount(int32_t count) { return storeRecordValue(*this, kResultCount, YxInteger(count)); }
int32_t YxGALRequest::getResultCount() const { return intOf(*this, kResultCount); }
YxResult YxGALRequest::setStartIndex(int32_t index) { return storeRecordValue(*this, kStartIndex, YxInteger(index)); }
int32_t YxGALRequest::getStartIndex() const { return intOf(*this, kStartIndex); }
YxResult YxGALRequest::setPersonalContactSearch(bool personal)
{
    return storeRecordValue(*this, kPersonalContactSearch, YxBoolean(personal));
}
YxBoolean YxGALRequest::getPersonalContactSearch() const
{
    const YxObject value = get(kPersonalContactSearch);
    return YxBoolean(value.getType() == YX_TYPE_BOOLEAN ? value : YxObject());
}

YxResult YxGALResponse::setResultList(const YxObjectList& results)
{
    return storeRecordValue(*this, kResultList, results);
}
YxObjectList YxGALResponse::getResultList() const { return getList(kResultList); }
YxResult YxGALResponse::setResultCount(int32_t count)
{
    return storeRecordValue(*this, kResultCount, YxInteger(count));
}
int32_t YxGALResponse::getResultCount() const { return intOf(*this, kResultCount); }
YxResult YxGALResponse::setStartIndex(int32_t index) { return storeRecordValue(*this, kStartIndex, YxInteger(index)); }
int32_t YxGALResponse::getStartIndex() const { return intOf(*this, kStartIndex); }
YxResult YxGALResponse::setError(const YxError& error) { return storeRecordValue(*this, kErrorKey, error); }
YxError YxGALResponse::getError() const { return YxIntArrayMap::getError(kErrorKey); }
YxString YxGALResponse::toString() const { return maskedText(*this); }

YxResult YxContactDetailsRequest::setObjectIds(const YxObjectList& ids)
{
    return storeRecordValue(*this, kObjectIds, ids);
}
YxObjectList YxContactDetailsRequest::getObjectIds() const { return getList(kObjectIds); }
YxResult YxContactDetailsRequest::setResultFields(const YxIntArrayMap& fields)
{
    return storeRecordValue(*this, kResultFields, fields);
}
YxIntArrayMap YxContactDetailsRequest::getResultFields() const { return getIntArrayMap(kResultFields); }

YxResult YxContactDetailsResponse::setResultList(const YxObjectList& results)
{
    return storeRecordValue(*this, kResultList, results);
}
YxObjectList YxContactDetailsResponse::getResultList() const { return getList(kResultList); }
YxResult YxContactDetailsResponse::setError(const YxError& error) { return storeRecordValue(*this, kErrorKey, error); }
YxError YxContactDetailsResponse::getError() const { return YxIntArrayMap::getError(kErrorKey); }
YxString YxContactDetailsResponse::toString() const { return maskedText(*this); }

YxResult YxContactEx::setContactId(const YxBlob& id) { return storeRecordValue(*this, kContactId, id); }
YxBlob YxContactEx::getContactId() const { return getBlob(kContactId); }
