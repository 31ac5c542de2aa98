// The directory search's records as the connector's answers and a stored task hand them over:
// a typed value read as each request and each response, every accessor asked, each result
// that is a contact map read as a directory contact. A crash or a read past an object's data
// is the finding; so is a request's text form that shows the account's password (the value
// read with its password replaced by a marker must show the marker no more often than the
// value without the password key does).
#include <cstdlib>

#include "harness.h"
#include "yx/base/streams.h"
#include "yx/records/contact_search.h"

namespace {

constexpr size_t kContactSearchMaxInput = 1u << 16;
// Letters and digits only: no text around a masked value can join it to form the marker.
constexpr char16_t kPasswordMarker[] = u"Pw7Marker9Q";

void RequireOfSearch(bool holds)
{
    if (!holds)
        std::abort();
}

int MarkersIn(const YxString& text)
{
    int n = 0;
    if (text.isNull())
        return n;
    for (uint32_t at = text.find(kPasswordMarker, 0); at != yx::kNpos; at = text.find(kPasswordMarker, at + 1))
        ++n;
    return n;
}

// The request's text form never shows a password, wherever the rest of the map puts text.
void CheckPasswordMasked(const YxIntArrayMap& value)
{
    YxContactRequestbase withMarker(value.clone());
    YxContactRequestbase without(value.clone());
    if (withMarker.isNull() || without.isNull() || yx::failed(withMarker.setAccountPassword(YxString(kPasswordMarker))))
        return;
    without.remove(YxContactRequestbase::kAccountPasswordKey);
    RequireOfSearch(MarkersIn(withMarker.toString()) == MarkersIn(without.toString()));
}

void AskDirectoryContact(const YxObject& entry)
{
    if (entry.getType() != YX_TYPE_INT_ARRAY_MAP)
        return;
    const YxContactEx contact(entry);
    contact.getContactId();
    for (int32_t field : {0, 1, 4, 5})
        contact.getDefaultValue(field);
    contact.isValidObject();
    contact.toShortString();
}

void AskDirectoryContacts(const YxObjectList& results)
{
    for (uint32_t i = 0; !results.isNull() && i < results.getSize(); ++i)
        AskDirectoryContact(results.getAt(i));
}

void DriveSearchRequests(const YxIntArrayMap& value)
{
    const YxGALRequest search(value);
    search.getSearchFields();
    search.getSearchString();
    search.getResultFields();
    search.getResultCount();
    search.getStartIndex();
    search.getPersonalContactSearch();
    search.getAccountPassword();
    search.toString();
    const YxContactDetailsRequest details(value);
    details.getObjectIds();
    details.getResultFields();
    details.toString();
    CheckPasswordMasked(value);
}

void DriveSearchResponses(const YxIntArrayMap& value)
{
    const YxGALResponse found(value);
    AskDirectoryContacts(found.getResultList());
    found.getResultCount();
    found.getStartIndex();
    found.getError();
    found.toString();
    const YxContactDetailsResponse details(value);
    AskDirectoryContacts(details.getResultList());
    details.getError();
    details.toString();
}

}  // namespace

int FuzzContactSearch(const uint8_t* data, size_t size)
{
    if (size > kContactSearchMaxInput)
        return 0;
    YxMemoryBufferInputStream in(data, static_cast<uint32_t>(size));
    YxResult result = yx::kOk;
    const YxObject value = YxObject::createFromStream(&in, &result);
    if (yx::failed(result) || value.getType() != YX_TYPE_INT_ARRAY_MAP)
        return 0;
    const YxIntArrayMap map(value);
    DriveSearchRequests(map);
    DriveSearchResponses(map);
    return 0;
}
