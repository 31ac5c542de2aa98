// The adapter's life, its contact and category operations, the platform's change events and
// the account tags of new contacts.
#include <memory>
#include <new>

#include "contacts_log.h"
#include "kwd/base/numbers.h"
#include "kwd_owned_list.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"

using Kwd::Social::Category;
using Kwd::Social::Contact;

namespace {

constexpr int kMaxCategoryName = 100;
constexpr Kwd::result kBookNotFound = static_cast<Kwd::result>(0xA00009C5);

YxResult logged(const char* format, Kwd::result r)
{
    yx::contacts::error(format, static_cast<int>(r), Kwd::GetErrorMessage(r));
    return kwdResultToYxResult(r);
}

YxString text(const YxObject& value) { return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(u""); }

YxString categoryName(const YxContact& contact)
{
    return YxQXVAddressBook::applyMaximumLength(text(contact.getDefaultValue(0)), kMaxCategoryName);
}

// A photo's temporary file is gone once an addition or an update ends, whichever way it ends.
struct TemporaryImagesSweep {
    TemporaryImagesSweep() = default;
    TemporaryImagesSweep(const TemporaryImagesSweep&) = delete;
    TemporaryImagesSweep& operator=(const TemporaryImagesSweep&) = delete;
    ~TemporaryImagesSweep() { YxQXVAddressBook::cleanTmpImageFile(); }
};

bool sameIgnoringCase(YxString a, YxString b) { return a.toLowerCase().text() == b.toLowerCase().text(); }

}  // namespace

// The platform book goes with the adapter and answers no clear after it: the listeners
// still waiting would never be freed. An account's book leaves the phone with its adapter.
YxQXVAddressBook::~YxQXVAddressBook()
{
    yx::contacts::info("YxQXVAddressBook::~YxQXVAddressBook");
    abandonPendingClears();
    if (accountId_ == kOwnBookAccountId || !opened_ || keepBook_)
        return;
    const Kwd::Social::AddressbookId id = addressBook_.GetId();
    Kwd::Social::AddressbookManager manager;
    const Kwd::result r = IsFailed(manager.Construct()) ? Kwd::GetLastResult() : manager.DeleteAddressbook(id);
    if (IsFailed(r))
        yx::contacts::error("failed to delete addressbook in destructor. accountId=%d; (result %d, %s)", accountId_,
                            static_cast<int>(r), Kwd::GetErrorMessage(r));
}

YxResult YxQXVAddressBook::initialize()
{
    yx::contacts::info("YxQXVAddressBook::initialize");
    const YxResult base = YxDeviceAddressBook::initialize();
    if (yx::failed(base))
        return base;
    Kwd::result r = Kwd::E_SUCCESS;
    if (accountId_ == kOwnBookAccountId) {
        r = addressBook_.Construct(this);
    } else {
        YxResult found = yx::kOk;
        const int64_t id = getAddressBookId(account_, &found);
        if (yx::failed(found))
            return found;
        r = id == -1 ? Kwd::GetLastResult() : addressBook_.Construct(this, id);
    }
    if (IsFailed(r))
        return logged("address bok init failed. (result %d, %s)", r);
    opened_ = true;
    return yx::kOk;
}

int64_t YxQXVAddressBook::getAddressBookId(YxClientAccount* account, YxResult* result)
{
    auto* impl = dynamic_cast<YxClientAccountImpl*>(account);
    if (!impl) {
        if (result)
            *result = yx::kInvalidParameter;
        return -1;
    }
    Kwd::Social::AddressbookManager manager;
    if (IsFailed(manager.Construct()))
        return -1;
    const Kwd::Base::String brand = yxStringToKwdString(impl->record().getAccountBrandId());
    const Kwd::Base::String email = yxStringToKwdString(impl->getEmail());
    Kwd::Social::AddressbookId id = manager.GetAddressbookId(brand, email);
    if (id == -1 && Kwd::GetLastResult() == kBookNotFound)
        id = manager.CreateAddressbook(brand, email);
    return id;
}

YxResult YxQXVAddressBook::addContact(const YxContact& contact, uint8_t, int64_t* newId)
{
    const TemporaryImagesSweep sweep;
    Contact kwdContact;
    const YxResult converted = yxContactToKwdContact(contact, kwdContact);
    if (yx::failed(converted)) {
        yx::contacts::error("failed to convert yx contact to kwd contact. err=0x%x", static_cast<unsigned>(converted));
        return converted;
    }
    if (const Kwd::result r = addressBook_.AddContact(kwdContact); IsFailed(r))
        return logged("AddContact failed (result %d, %s)", r);
    expectOwnChange(Kwd::Social::RECORD_TYPE_CONTACT, kwdContact.GetRecordId(), Kwd::Social::RECORD_CHANGE_TYPE_ADDED);
    if (newId)
        *newId = kwdContact.GetRecordId();
    return updateCategoriesForContact(contact, kwdContact.GetRecordId());
}

YxResult YxQXVAddressBook::storedFormOf(const YxContact& contact, YxContact& out)
{
    const TemporaryImagesSweep sweep;
    Contact kwdContact;
    YxResult r = yxContactToKwdContact(contact, kwdContact);
    YxContact read;
    if (!yx::failed(r))
        r = kwdContactToYxContact(kwdContact, read);
    if (!yx::failed(r))
        out = read;
    return r;
}

YxResult YxQXVAddressBook::updateContact(int64_t id, const YxContact& contact)
{
    yx::contacts::info("YxQXVAddressBook::updateContact()");
    const TemporaryImagesSweep sweep;
    std::unique_ptr<Contact> kwdContact(addressBook_.GetContactN(id));
    if (!kwdContact)
        return kwdResultToYxResult(Kwd::GetLastResult());
    YxResult r = yxContactToKwdContact(contact, *kwdContact);
    if (yx::failed(r))
        return r;
    r = kwdResultToYxResult(addressBook_.UpdateContact(*kwdContact));
    if (yx::failed(r))
        return r;
    expectOwnChange(Kwd::Social::RECORD_TYPE_CONTACT, id, Kwd::Social::RECORD_CHANGE_TYPE_UPDATED);
    return updateCategoriesForContact(contact, id);
}

// Its echo is dropped, so the removal itself drops the contact's tags, as the base does.
YxResult YxQXVAddressBook::removeContact(int64_t id)
{
    const Kwd::result r = addressBook_.RemoveContact(id);
    if (IsFailed(r))
        return kwdResultToYxResult(r);
    expectOwnChange(Kwd::Social::RECORD_TYPE_CONTACT, id, Kwd::Social::RECORD_CHANGE_TYPE_REMOVED);
    return YxDeviceAddressBook::removeContact(id);
}

bool YxQXVAddressBook::hasContact(int64_t id)
{
    if (isCategory(id))
        return true;
    return std::unique_ptr<Contact>(addressBook_.GetContactN(id)) != nullptr;
}

YxResult YxQXVAddressBook::getContact(int64_t id, const YxContact&, YxContact& out)
{
    yx::contacts::info("YxQXVAddressBook::getContact(id 0x%I64x)", static_cast<long long>(id));
    std::unique_ptr<Contact> kwdContact(addressBook_.GetContactN(id));
    if (!kwdContact) {
        const Kwd::result r = Kwd::GetLastResult();
        yx::contacts::error("GetContactN failed to retrieve record id 0x%I64x. Err=0x%8x", static_cast<long long>(id),
                            static_cast<unsigned>(r));
        return kwdResultToYxResult(r);
    }
    // Read into a contact of its own: what the caller's held before is not part of it.
    YxContact read;
    const YxResult r = kwdContactToYxContact(*kwdContact, read);
    if (!yx::failed(r))
        out = read;
    return r;
}

Kwd::Base::Collection::IList* YxQXVAddressBook::getAllContactIds() const { return addressBook_.GetContactIdsN(); }

YxResult YxQXVAddressBook::getContactsList(YxObjectList& ids)
{
    if (addressBook_.GetContactCount() <= 0)
        return yx::kOk;
    KwdOwnedList all(getAllContactIds());
    if (!all.get())
        return kwdResultToYxResult(Kwd::GetLastResult());
    YxObjectList list;
    for (int i = 0; i < all.count(); ++i)
        if (const auto* id = dynamic_cast<const Kwd::Base::LongLong*>(all.get()->GetAt(i)))
            list.addLong(id->ToValue());
    ids = list;
    return yx::kOk;
}

YxResult YxQXVAddressBook::getCategoryList(uint8_t, YxObjectList& ids)
{
    KwdOwnedList categories(addressBook_.GetAllCategoriesN());
    for (int i = 0; i < categories.count(); ++i)
        if (const auto* c = dynamic_cast<const Category*>(categories.get()->GetAt(i)))
            ids.addLong(c->GetRecordId());
    return categories.get() ? yx::kOk : kwdResultToYxResult(Kwd::GetLastResult());
}

YxResult YxQXVAddressBook::getCategory(int64_t id, const YxContact&, YxContact& out)
{
    std::unique_ptr<Category> category(addressBook_.GetCategoryN(id));
    if (!category) {
        const Kwd::result r = Kwd::GetLastResult();
        if (r == Kwd::E_SUCCESS)
            return yx::kOk;
        yx::contacts::error("failed to get category. recordId=0x%I64x. (result %d, %s)", static_cast<long long>(id),
                            static_cast<int>(r), Kwd::GetErrorMessage(r));
        return kwdResultToYxResult(r);
    }
    YxContact record;
    record.putBoolean(0x10202A, true);
    record.accessValueList(0).add(YxContactParameterMap(), kwdStringToYxString(category->GetName()));
    out = record;
    return yx::kOk;
}

Category* YxQXVAddressBook::getCategoryByName(const YxString& name) const
{
    KwdOwnedList categories(addressBook_.GetAllCategoriesN());
    const Kwd::Base::String wanted = yxStringToKwdString(name);
    for (int i = 0; i < categories.count(); ++i)
        if (const auto* c = dynamic_cast<const Category*>(categories.get()->GetAt(i)); c && c->GetName() == wanted)
            return addressBook_.GetCategoryN(c->GetRecordId());
    return nullptr;
}

YxResult YxQXVAddressBook::addCategory(const YxContact& category, uint8_t, int64_t* newId)
{
    const YxString name = categoryName(category);
    if (std::unique_ptr<Category>(getCategoryByName(name)))
        yx::contacts::info("attempting to add duplicate category. name='%ws'", name.c_str());
    Category kwdCategory;
    Kwd::result r = kwdCategory.SetName(yxStringToKwdString(name));
    if (!IsFailed(r))
        r = addressBook_.AddCategory(kwdCategory);
    if (IsFailed(r)) {
        yx::contacts::error("failed to add category. name='%ws'. (result %d, %s)", name.c_str(), static_cast<int>(r),
                            Kwd::GetErrorMessage(r));
        return kwdResultToYxResult(r);
    }
    expectOwnChange(Kwd::Social::RECORD_TYPE_CATEGORY, kwdCategory.GetRecordId(),
                    Kwd::Social::RECORD_CHANGE_TYPE_ADDED);
    if (newId)
        *newId = kwdCategory.GetRecordId();
    return yx::kOk;
}

YxResult YxQXVAddressBook::updateCategory(int64_t id, const YxContact& category)
{
    std::unique_ptr<Category> kwdCategory(addressBook_.GetCategoryN(id));
    Kwd::result r =
        kwdCategory ? kwdCategory->SetName(yxStringToKwdString(categoryName(category))) : Kwd::GetLastResult();
    if (kwdCategory && !IsFailed(r))
        r = updateOwnCategory(*kwdCategory);
    if (IsFailed(r) || !kwdCategory) {
        yx::contacts::error("failed to update category. id=0x%I64x (result %d, %s)", static_cast<long long>(id),
                            static_cast<int>(r), Kwd::GetErrorMessage(r));
        return IsFailed(r) ? kwdResultToYxResult(r) : yx::kNotFound;
    }
    return yx::kOk;
}

YxResult YxQXVAddressBook::removeCategory(int64_t id)
{
    const Kwd::result r = addressBook_.RemoveCategory(id);
    if (!IsFailed(r))
        expectOwnChange(Kwd::Social::RECORD_TYPE_CATEGORY, id, Kwd::Social::RECORD_CHANGE_TYPE_REMOVED);
    if (IsFailed(r))
        yx::contacts::error("failed to remove category. id=0x%I64x (result %d, %s)", static_cast<long long>(id),
                            static_cast<int>(r), Kwd::GetErrorMessage(r));
    return kwdResultToYxResult(r);
}

YxResult YxQXVAddressBook::removeAllCategories(uint8_t)
{
    const Kwd::result r = addressBook_.RemoveAllCategories();
    return IsFailed(r) ? logged("failed to remove all categoryies. (result %d, %s)", r) : yx::kOk;
}

bool YxQXVAddressBook::isCategory(int64_t id)
{
    return std::unique_ptr<Category>(addressBook_.GetCategoryN(id)) != nullptr;
}

bool YxQXVAddressBook::contactHasCategory(const YxContact& contact, const YxString& name) const
{
    const auto named = [&](const YxObject& value) {
        return applyMaximumLength(text(value), kMaxCategoryName).text() == name.text();
    };
    const YxContactValueList values = contact.getValueList(17);
    for (uint32_t i = 0; i < values.getSize(); ++i) {
        const YxObject value = values.getValueAt(i);
        if (value.getType() != YX_TYPE_LIST) {
            if (named(value))
                return true;
            continue;
        }
        const YxObjectList names(value);
        for (uint32_t k = 0; k < names.getSize(); ++k)
            if (named(names.getAt(k)))
                return true;
    }
    return false;
}

YxResult YxQXVAddressBook::updateCategoriesForContact(const YxContact& contact, int64_t id)
{
    const bool listed = contact.hasValueList(17);
    if (listed)
        yx::contacts::info("updating categories for contact; id=0x%I64x", static_cast<long long>(id));
    KwdOwnedList categories(addressBook_.GetAllCategoriesN());
    for (int i = 0; i < categories.count(); ++i) {
        auto* category = dynamic_cast<Category*>(categories.get()->GetAt(i));
        if (!category)
            continue;
        const YxString name = kwdStringToYxString(category->GetName());
        if (listed)
            yx::contacts::info("evaluating category '%ws'", name.c_str());
        const bool wanted = listed && contactHasCategory(contact, name), held = category->HasMember(id);
        if (!wanted && !held)
            continue;
        Kwd::result r = Kwd::E_SUCCESS;
        if (wanted && !held) {
            yx::contacts::info("adding contact to category '%ws'", name.c_str());
            r = category->AddMember(id);
        } else if (!wanted) {
            yx::contacts::info("removing contact from category '%ws'", name.c_str());
            r = category->RemoveMember(id);
        }
        if (!IsFailed(r))
            r = updateOwnCategory(*category);
        if (IsFailed(r))
            return logged("failed to update categories; (result %d, %s)", r);
    }
    return yx::kOk;
}

Kwd::result YxQXVAddressBook::updateOwnCategory(const Category& category)
{
    const Kwd::result r = addressBook_.UpdateCategory(category);
    if (!IsFailed(r))
        expectOwnChange(Kwd::Social::RECORD_TYPE_CATEGORY, category.GetRecordId(),
                        Kwd::Social::RECORD_CHANGE_TYPE_UPDATED);
    return r;
}

void YxQXVAddressBook::expectOwnChange(Kwd::Social::RecordType type, int64_t id, Kwd::Social::RecordChangeType change)
{
    if (opened_)
        ownChanges_.push_back({type, id, change});
}

bool YxQXVAddressBook::isOwnChange(Kwd::Social::RecordType type, int64_t id, Kwd::Social::RecordChangeType change)
{
    for (auto it = ownChanges_.begin(); it != ownChanges_.end(); ++it)
        if (it->type == type && it->id == id && it->change == change) {
            ownChanges_.erase(it);
            return true;
        }
    return false;
}

YxDeviceAddressBookMetaDataStore* YxQXVAddressBook::createMetaDataStore()
{
    return new (std::nothrow) YxQXVDeviceAddressBookMetaDataStore(this, context());
}

int32_t YxQXVAddressBook::kwdToYxAddressBookChangeType(Kwd::Social::RecordChangeType eventType)
{
    switch (eventType) {
        case Kwd::Social::RECORD_CHANGE_TYPE_ADDED: return kAdded;
        case Kwd::Social::RECORD_CHANGE_TYPE_UPDATED: return kUpdated;
        case Kwd::Social::RECORD_CHANGE_TYPE_REMOVED: return kRemoved;
        default: return 3;
    }
}

void YxQXVAddressBook::OnRecordChangedN(Kwd::Social::RecordChangeType eventType, Kwd::Social::RecordType recordType,
                                        Kwd::Social::Record& record, Kwd::Base::Collection::IList* list1,
                                        Kwd::Base::Collection::IList* list2)
{
    yx::contacts::info("OnRecordChangedN");
    KwdOwnedList first(list1), second(list2);
    const bool contact = recordType == Kwd::Social::RECORD_TYPE_CONTACT;
    const int64_t id = record.GetRecordId();
    if (!contact && recordType != Kwd::Social::RECORD_TYPE_CATEGORY)
        return;
    // The echo is taken before the guard is asked: one the guard silenced is not waited for.
    if (isOwnChange(recordType, id, eventType) || selfNotificationGuard())
        return;
    const int32_t change = kwdToYxAddressBookChangeType(eventType);
    yx::contacts::info(contact ? "OnRecordChangedN for contact; id=0x%I64x, changeType=%d"
                               : "OnRecordChangedN for category; id=0x%I64x, changeType=%d",
                       static_cast<long long>(id), change);
    // The platform numbers categories apart from contacts: a category's id may be a
    // contact's, whose tags are not the category's to take or change.
    if (!contact) {
        tellListenersContactChanged(change, id, YxContact());
        return;
    }
    if (change == kAdded)
        addTagForNewContact(id);
    onContactChanged(change, id, YxContact());
}

void YxQXVAddressBook::OnVolumeChanged()
{
    if (!selfNotificationGuard())
        onAllContactsUpdated();
}

YxResult YxQXVAddressBook::addTagForNewContact(int64_t id)
{
    YxDeviceAddressBookMetaDataStore* store = getMetaDataStore();
    if (accountId_ == kOwnBookAccountId || accountId_ == 0 || !store)
        return yx::kOk;
    yx::contacts::info("new contact added to account id=%d", accountId_);
    YxContactAccountTagMap tags = store->getAccountTagMap(id);
    YxResult r = tags.addAccount(accountId_);
    if (!yx::failed(r))
        r = store->setAccountTagMap(id, tags);
    if (yx::failed(r))
        yx::contacts::error("failed to set account tag for newly added contact 0x%I64x", static_cast<long long>(id));
    return r;
}

uint8_t YxQXVAddressBook::getContactAccountId(int64_t id, const YxString& ispName, const YxString& email) const
{
    yx::contacts::info("locating account for contact; id=0x%I64x ispname='%ws' and email='%ws'",
                       static_cast<long long>(id), ispName.c_str(), email.c_str());
    if (ispName.length() == 0 || email.length() == 0)
        return kOwnBookAccountId;
    const int32_t accounts = context() ? context()->getNumAccounts(false) : 0;
    for (int32_t i = 0; i < accounts; ++i) {
        auto* account = dynamic_cast<YxClientAccountImpl*>(context()->getAccountByIndex(i, false, false));
        if (!account || !account->getActiveService(kContactsContentId) ||
            !sameIgnoringCase(account->record().getAccountBrandId(), ispName) ||
            !sameIgnoringCase(account->getEmail(), email) || account->getAccountId() == 0)
            continue;
        yx::contacts::info("contact id 0x%I64x is tagged with account id %d", static_cast<long long>(id),
                           account->getAccountId());
        return account->getAccountId();
    }
    yx::contacts::info("contact id 0x%I64x has service provider fields for an unknown account",
                       static_cast<long long>(id));
    return 0;
}

YxResult YxQXVDeviceAddressBookMetaDataStore::setAccountTagMap(int64_t id, const YxContactAccountTagMap& tags)
{
    if (!tags.hasAnyAccount() ||
        (tags.getNumAccounts() == 1 && tags.getAccountAt(0) == YxQXVAddressBook::kOwnBookAccountId))
        return yx::kOk;
    return YxDeviceAddressBookMetaDataStore::setAccountTagMap(id, tags);
}
