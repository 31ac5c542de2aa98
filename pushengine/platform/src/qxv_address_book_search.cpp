// Searching and sorting the platform book's contacts by a chain of engine conditions.
#include <memory>
#include <set>

#include "kwd/base/collection/array_list.h"
#include "kwd_owned_list.h"
#include "contacts_log.h"
#include "yx/base/scalars.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"

namespace {

using Kwd::Base::Collection::IList;
using Kwd::Social::Contact;

constexpr int kPageSize = 10;

enum class SearchKind { kNone, kName, kTel, kEmail, kAll };

SearchKind searchKind(uint32_t key)
{
    switch (key) {
        case 0: return SearchKind::kNone;
        case 1:
        case 0x102001:
        case 0x102013:
        case 0x102014: return SearchKind::kName;
        case 4: return SearchKind::kTel;
        case 5:
        case 0x102005:
        case 0x102020:
        case 0x102021: return SearchKind::kEmail;
        default: return SearchKind::kAll;
    }
}

const Contact& contactAt(const IList& list, int i) { return *static_cast<const Contact*>(list.GetAt(i)); }

// The numbers (kind 0) or e-mail addresses (kind 1) of a contact.
std::vector<Kwd::Base::String> multiValues(const Contact& contact, Kwd::Social::ContactMultiPropertyId kind)
{
    std::vector<Kwd::Base::String> out;
    KwdOwnedList values(contact.GetValuesN(kind));
    for (int i = 0; i < values.count(); ++i) {
        const Kwd::Base::Object* value = values.get()->GetAt(i);
        out.push_back(kind == Kwd::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS
                          ? static_cast<const Kwd::Social::PhoneNumber*>(value)->GetPhoneNumber()
                          : static_cast<const Kwd::Social::Email*>(value)->GetEmail());
    }
    return out;
}

bool anySatisfies(const std::vector<Kwd::Base::String>& values, const YxCondition& condition)
{
    if (values.empty())
        return condition.value.isNull();
    for (const Kwd::Base::String& value : values)
        if (condition.comparison.compare(kwdStringToYxString(value), condition.value) == 0)
            return true;
    return false;
}

bool comparesFamilyName(const YxCondition& condition)
{
    return condition.path.getAt(0) == 0x102014 || condition.path == YxKeyPath(1, 1, 0);
}

bool passes(const Contact& contact, const YxCondition& condition)
{
    switch (searchKind(condition.path.getLength() > 0 ? condition.path.getAt(0) : 0)) {
        case SearchKind::kTel:
            return anySatisfies(multiValues(contact, Kwd::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS), condition);
        case SearchKind::kEmail:
            return anySatisfies(multiValues(contact, Kwd::Social::CONTACT_MPROPERTY_ID_EMAILS), condition);
        case SearchKind::kName: {
            Kwd::Base::String name;
            const auto id = comparesFamilyName(condition) ? Kwd::Social::CONTACT_PROPERTY_ID_LAST_NAME
                                                          : Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME;
            if (IsFailed(contact.GetValue(id, name)) || name.IsEmpty())
                return true;
            return condition.comparison.compare(kwdStringToYxString(name), condition.value) == 0;
        }
        default: return false;
    }
}

// The smallest of the values; the empty string for none.
Kwd::Base::String smallest(const std::vector<Kwd::Base::String>& values)
{
    Kwd::Base::String least;
    for (size_t i = 0; i < values.size(); ++i)
        if (i == 0 || Kwd::Base::String::Compare(values[i], least) < 0)
            least = values[i];
    return least;
}

Kwd::Base::String sortText(const Contact& contact, uint32_t key)
{
    Kwd::Base::String name;
    switch (key) {
        case 4: return smallest(multiValues(contact, Kwd::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
        case 5:
        case 0x102005:
        case 0x102020:
        case 0x102021: return smallest(multiValues(contact, Kwd::Social::CONTACT_MPROPERTY_ID_EMAILS));
        case 1:
        case 0x102014: contact.GetValue(Kwd::Social::CONTACT_PROPERTY_ID_LAST_NAME, name); return name;
        case 0x102001:
        case 0x102013: contact.GetValue(Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME, name); return name;
        default: return name;
    }
}

// Moves the contacts of `from` not taken yet to the end of `to`, recording them as taken.
Kwd::result takeNew(IList& from, IList& to, std::set<Kwd::Social::RecordId>& taken)
{
    while (from.GetCount() > 0) {
        Kwd::Base::Object* contact = from.GetAt(0);
        from.RemoveAt(0);
        if (!taken.insert(static_cast<Contact*>(contact)->GetRecordId()).second) {
            delete contact;
            continue;
        }
        if (const Kwd::result r = to.Add(*contact); IsFailed(r)) {
            delete contact;
            return r;
        }
    }
    return E_SUCCESS;
}

}  // namespace

Kwd::result KwdContactComparer::Compare(const Kwd::Base::Object& obj1, const Kwd::Base::Object& obj2, int& cmp) const
{
    cmp = Kwd::Base::String::Compare(sortText(static_cast<const Contact&>(obj1), sortKey_),
                                     sortText(static_cast<const Contact&>(obj2), sortKey_));
    return E_SUCCESS;
}

IList* YxQXVAddressBook::getAllContacts() const
{
    KwdOwnedList all(new (std::nothrow) Kwd::Base::Collection::ArrayList());
    if (!all.get()) {
        Kwd::SetLastResult(Kwd::E_OUT_OF_MEMORY);
        return nullptr;
    }
    for (int page = 1;; ++page) {
        KwdOwnedList contacts(addressBook_.GetContactsN(page, kPageSize));
        if (!contacts.get())
            return nullptr;
        const int count = contacts.get()->GetCount();
        std::set<Kwd::Social::RecordId> none;
        if (const Kwd::result r = takeNew(*contacts.get(), *all.get(), none); IsFailed(r)) {
            Kwd::SetLastResult(r);
            return nullptr;
        }
        if (count < kPageSize)
            return all.release();
    }
}

IList* YxQXVAddressBook::getMatchedContactsList(const YxCondition& condition) const
{
    const SearchKind kind = searchKind(condition.path.getLength() > 0 ? condition.path.getAt(0) : 0);
    if (kind == SearchKind::kNone)
        return new (std::nothrow) Kwd::Base::Collection::ArrayList();
    IList* list = nullptr;
    if (kind == SearchKind::kName && condition.value.getType() == YX_TYPE_STRING)
        list = addressBook_.SearchContactsByNameN(yxStringToKwdString(YxString(condition.value)));
    else
        list = getAllContacts();  // this platform searches by name only; the filter does the rest
    if (list)
        applyQueryCondition(*list, condition);
    return list;
}

void YxQXVAddressBook::applyQueryCondition(IList& contacts, const YxCondition& condition)
{
    for (int i = contacts.GetCount() - 1; i >= 0; --i)
        if (!passes(contactAt(contacts, i), condition))
            contacts.RemoveAt(i, true);
}

YxResult YxQXVAddressBook::getContactsList(uint32_t sortKey, bool, const YxCondition* conditions, uint32_t, int32_t,
                                           YxObjectList& ids)
{
    KwdOwnedList found;
    if (!conditions) {
        const int count = addressBook_.GetContactCount();
        yx::contacts::info("GetContactCount found %d records", count);
        if (count < 0) {
            yx::contacts::error("failed to get record count. Err=0x%8x", static_cast<unsigned>(Kwd::GetLastResult()));
            return kwdResultToYxResult(Kwd::GetLastResult());
        }
        if (count == 0)
            return yx::kOk;
        found.reset(getAllContacts());
        if (!found.get()) {
            yx::contacts::error("failed to load contact list. Err=0x%8x", static_cast<unsigned>(Kwd::GetLastResult()));
            return kwdResultToYxResult(Kwd::GetLastResult());
        }
    } else {
        std::set<Kwd::Social::RecordId> taken;
        found.reset(new (std::nothrow) Kwd::Base::Collection::ArrayList());
        KwdOwnedList first(getMatchedContactsList(conditions[0]));
        if (!found.get() || !first.get())
            return kwdResultToYxResult(found.get() ? Kwd::GetLastResult() : Kwd::E_OUT_OF_MEMORY);
        if (const Kwd::result r = takeNew(*first.get(), *found.get(), taken); IsFailed(r))
            return kwdResultToYxResult(r);
        for (const YxCondition* c = conditions; c->logicalOperator != Yx_LOGICAL_NONE; ++c) {
            if (c->logicalOperator == Yx_LOGICAL_AND) {
                applyQueryCondition(*found.get(), c[1]);
                continue;
            }
            KwdOwnedList more(getMatchedContactsList(c[1]));
            if (!more.get())
                return kwdResultToYxResult(Kwd::GetLastResult());
            if (const Kwd::result r = takeNew(*more.get(), *found.get(), taken); IsFailed(r))
                return kwdResultToYxResult(r);
        }
    }
    if (found.get()->GetCount() == 0)
        return yx::kOk;
    if (const Kwd::result r = found.get()->Sort(KwdContactComparer(sortKey)); IsFailed(r))
        return kwdResultToYxResult(r);
    for (int i = 0; i < found.get()->GetCount(); ++i)
        if (ids.add(YxLong(contactAt(*found.get(), i).GetRecordId())) != yx::kOk)
            return yx::kOutOfMemory;
    return yx::kOk;
}
