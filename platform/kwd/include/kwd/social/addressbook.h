#pragma once

#include <map>
#include <set>
#include <string>
#include <memory>
#include <vector>

#include "kwd/base/date_time.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/social/record.h"

namespace Kwd::Social {

using AddressbookId = long long;
// The phone's own address book, which always exists.
inline constexpr AddressbookId DEFAULT_ADDRESSBOOK_ID = 0;

enum ContactPropertyId {
    CONTACT_PROPERTY_ID_FIRST_NAME = 1,
    CONTACT_PROPERTY_ID_LAST_NAME = 2,
    CONTACT_PROPERTY_ID_NICK_NAME = 4,
    CONTACT_PROPERTY_ID_BIRTHDAY = 6,  // a date
    CONTACT_PROPERTY_ID_JOB_TITLE = 7,
    CONTACT_PROPERTY_ID_COMPANY = 8,
    CONTACT_PROPERTY_ID_NOTE = 9,
    CONTACT_PROPERTY_ID_ANNIVERSARY = 10,  // a date
    CONTACT_PROPERTY_ID_MIDDLE_NAME = 12,
};

enum ContactMultiPropertyId {
    CONTACT_MPROPERTY_ID_PHONE_NUMBERS = 0,
    CONTACT_MPROPERTY_ID_EMAILS = 1,
    CONTACT_MPROPERTY_ID_URLS = 2,
    CONTACT_MPROPERTY_ID_ADDRESSES = 3,
    CONTACT_MPROPERTY_ID_IMADDRESSES = 4,
};

// The service-provider names of the instant-messaging networks the phone knows.
inline const wchar_t IM_AIM[] = L"AIM";
inline const wchar_t IM_GTALK[] = L"Google Talk";
inline const wchar_t IM_YAHOO[] = L"Yahoo";
inline const wchar_t IM_SKYPE[] = L"Skype";
inline const wchar_t IM_QQ[] = L"QQ";
inline const wchar_t IM_MSN[] = L"MSN";
inline const wchar_t IM_JABBER[] = L"Jabber";
inline const wchar_t IM_ICQ[] = L"ICQ";

// A telephone number and its kind (0 home, 1 work, 2 mobile, 3 home fax, 4 work fax, 5
// pager, 6 other).
class PhoneNumber : public Base::Object {
public:
    PhoneNumber() = default;
    PhoneNumber(int type, const Base::String& number) : type_(type), number_(number) {}
    int GetType() const { return type_; }
    Base::String GetPhoneNumber() const { return number_; }

private:
    int type_ = 0;
    Base::String number_;
};

// An e-mail address and its kind (0 personal, 1 work, 2 other).
class Email : public Base::Object {
public:
    Email() = default;
    Email(int type, const Base::String& email) : type_(type), email_(email) {}
    int GetType() const { return type_; }
    Base::String GetEmail() const { return email_; }

private:
    int type_ = 0;
    Base::String email_;
};

// A web address and its kind (0 personal, 1 work, 2 other).
class Url : public Base::Object {
public:
    Url() = default;
    Url(int type, const Base::String& url) : type_(type), url_(url) {}
    int GetType() const { return type_; }
    Base::String GetUrl() const { return url_; }

private:
    int type_ = 0;
    Base::String url_;
};

// A postal address and its kind (0 home, 1 work, 2 other). Each part has the phone's
// limit in characters (UTF-16 units): post-office box, postal code and country 20, the others 50;
// a setter refuses a longer text with E_INVALID_ARG and keeps the part as it was.
class Address : public Base::Object {
public:
    static constexpr int kShortPartLength = 20;
    static constexpr int kPartLength = 50;

    Address() = default;
    void SetType(int type) { type_ = type; }
    int GetType() const { return type_; }
    result SetPostOfficeBoxNumber(const Base::String& text);
    result SetExtended(const Base::String& text);
    result SetStreet(const Base::String& text);
    result SetCity(const Base::String& text);
    result SetState(const Base::String& text);
    result SetPostalCode(const Base::String& text);
    result SetCountry(const Base::String& text);
    Base::String GetPostOfficeBoxNumber() const { return parts_[kPostOfficeBox]; }
    Base::String GetExtended() const { return parts_[kExtended]; }
    Base::String GetStreet() const { return parts_[kStreet]; }
    Base::String GetCity() const { return parts_[kCity]; }
    Base::String GetState() const { return parts_[kState]; }
    Base::String GetPostalCode() const { return parts_[kPostalCode]; }
    Base::String GetCountry() const { return parts_[kCountry]; }

private:
    friend class Contact;
    friend class ContactRows;
    enum Part { kPostOfficeBox, kExtended, kStreet, kCity, kState, kPostalCode, kCountry, kParts };
    result SetPart(Part part, const Base::String& text);
    bool IsEmpty() const;

    int type_ = 0;
    Base::String parts_[kParts];
};

// An instant-messaging address on one network, named by its service provider (IM_AIM ...,
// or any other name).
class ImAddress : public Base::Object {
public:
    ImAddress() = default;
    ImAddress(const Base::String& serviceProviderName, const Base::String& imAddress)
        : provider_(serviceProviderName), address_(imAddress)
    {}
    result SetServiceProviderName(const Base::String& name);
    result SetImAddress(const Base::String& address);
    Base::String GetServiceProviderName() const { return provider_; }
    Base::String GetImAddress() const { return address_; }

private:
    Base::String provider_;
    Base::String address_;
};

class Contact : public Record {
public:
    RecordType GetRecordType() const override { return RECORD_TYPE_CONTACT; }

    // Text properties; E_INVALID_ARG for a date property or an unknown one.
    result SetValue(ContactPropertyId id, const Base::String& value);
    result GetValue(ContactPropertyId id, Base::String& value) const;
    // Date properties; E_INVALID_ARG for a text property. E_OBJ_NOT_FOUND when unset.
    result SetValue(ContactPropertyId id, const Base::DateTime& value);
    result GetValue(ContactPropertyId id, Base::DateTime& value) const;

    // E_INVALID_ARG for an empty value or a kind out of range.
    result AddPhoneNumber(const PhoneNumber& phoneNumber);
    result AddEmail(const Email& email);
    result AddUrl(const Url& url);
    // E_INVALID_ARG for an address without any part or a kind out of range.
    result AddAddress(const Address& address);
    // E_INVALID_ARG for an empty address or provider name.
    result AddImAddress(const ImAddress& imAddress);
    // A list of PhoneNumber, Email, Url, Address or ImAddress the caller deletes with its items.
    Base::Collection::IList* GetValuesN(ContactMultiPropertyId id) const;
    // E_OUT_OF_RANGE for an index it has not.
    result RemoveAt(ContactMultiPropertyId id, int index);

    // The picture of the file at `filePath` (JPEG, PNG, GIF or BMP) becomes the contact's
    // thumbnail: its bytes are kept, so the file may go once this returns. The file's failure
    // (E_FILE_NOT_FOUND ...), E_UNSUPPORTED_FORMAT or E_INVALID_DATA for bytes that are no
    // such picture; the thumbnail stays as it was then.
    result SetThumbnail(const Base::String& filePath);
    // The thumbnail, or null (last result E_SUCCESS) when the contact has none.
    Graphics::Bitmap* GetThumbnailN() const;

private:
    friend class ContactRows;
    std::map<int, Base::String> texts_;
    std::map<int, Base::DateTime> dates_;
    std::vector<PhoneNumber> phones_;
    std::vector<Email> emails_;
    std::vector<Url> urls_;
    std::vector<Address> addresses_;
    std::vector<ImAddress> imAddresses_;
    std::string thumbnail_;  // the picture file's bytes; empty when none
};

// A named group of contacts of one address book. Membership changes reach the book through
// Addressbook::UpdateCategory.
class Category : public Record {
public:
    RecordType GetRecordType() const override { return RECORD_TYPE_CATEGORY; }

    // E_INVALID_ARG for an empty name.
    result SetName(const Base::String& name);
    Base::String GetName() const { return name_; }

    // E_INVALID_ARG for a contact the book has not kept yet; E_OBJ_ALREADY_EXIST when it is a
    // member already.
    result AddMember(RecordId contactId);
    // E_OBJ_NOT_FOUND when it is no member.
    result RemoveMember(RecordId contactId);
    bool HasMember(RecordId contactId) const { return members_.count(contactId) != 0; }
    int GetMemberCount() const { return static_cast<int>(members_.size()); }

private:
    friend class CategoryRows;
    Base::String name_;
    std::set<RecordId> members_;
};

// The device's address books, kept in one SQLite database of the device folder
// ("social.db"), shared by its apps and kept across runs.
class AddressbookManager : public Base::Object {
public:
    result Construct();
    // -1 with the last result E_OBJ_NOT_FOUND when the account has no book.
    AddressbookId GetAddressbookId(const Base::String& ispName, const Base::String& userName) const;
    // -1 with the last result E_OBJ_ALREADY_EXIST when it has one, E_INVALID_ARG for empty names.
    AddressbookId CreateAddressbook(const Base::String& ispName, const Base::String& userName);
    // With its contacts; E_OBJ_NOT_FOUND for no such book, E_INVALID_ARG for the phone's own.
    result DeleteAddressbook(AddressbookId id);

private:
    bool constructed_ = false;
};

// One address book. Every change, whoever makes it, reaches the listeners of the book.
class Addressbook : public Base::Object {
public:
    Addressbook();
    ~Addressbook() override;
    Addressbook(const Addressbook&) = delete;
    Addressbook& operator=(const Addressbook&) = delete;

    // E_OBJ_NOT_FOUND for no such book; with a listener, E_INVALID_STATE on a thread without
    // a loop.
    result Construct(IRecordEventListener* pListener = nullptr, AddressbookId id = DEFAULT_ADDRESSBOOK_ID);
    AddressbookId GetId() const { return id_; }

    // Keeps the contact and gives it its record id; E_INVALID_ARG for one already kept.
    result AddContact(Contact& contact);
    // E_OBJ_NOT_FOUND (0xA00009C5) for a record id the book has not: never another record.
    result UpdateContact(const Contact& contact);
    result RemoveContact(RecordId contactId);
    // Null with the last result E_OBJ_NOT_FOUND for a record id the book has not.
    Contact* GetContactN(RecordId contactId) const;
    // -1 with the last result on failure.
    int GetContactCount() const;
    // Page `pageNo` (from 1) of the book's contacts in the order they were added.
    Base::Collection::IList* GetContactsN(int pageNo, int countPerPage) const;
    // The record ids of the book's contacts (Base::LongLong), in the order they were added.
    Base::Collection::IList* GetContactIdsN() const;
    // Contacts whose first, middle, last or nick name holds `name` (without regard to case).
    Base::Collection::IList* SearchContactsByNameN(const Base::String& name) const;
    // Removes every contact on a later turn, then tells `listener` how many went and the
    // book's listeners that the book changed as a whole.
    result RemoveAllContacts(IRecordClearResultListener& listener);

    // Keeps the category and gives it its record id; E_INVALID_ARG for one already kept or
    // without a name, E_OBJ_NOT_FOUND for a member that is no contact of this book.
    result AddCategory(Category& category);
    // E_OBJ_NOT_FOUND for a category, or a member, the book has not: never another record.
    result UpdateCategory(const Category& category);
    // The category only; its members stay in the book.
    result RemoveCategory(RecordId categoryId);
    // Every category of the book; its contacts stay.
    result RemoveAllCategories();
    // Null with the last result E_OBJ_NOT_FOUND for a record id the book has not.
    Category* GetCategoryN(RecordId categoryId) const;
    // The book's categories in the order they were added.
    Base::Collection::IList* GetAllCategoriesN() const;

private:
    bool Ready() const;

    AddressbookId id_ = -1;
    IRecordEventListener* listener_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace Kwd::Social
