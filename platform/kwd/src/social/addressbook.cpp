#include "kwd/social/addressbook.h"

#include <algorithm>
#include <string>

#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "kwd/media/image.h"
#include "media/codecs.h"
#include "book_records.h"
#include "social_store.h"

namespace Kwd::Social {

namespace {

using Internal::SocialStore;
using Statement = SocialStore::Statement;

constexpr int kPhoneTypes = 7;
constexpr int kEmailTypes = 3;
constexpr int kUrlTypes = 3;
constexpr int kAddressTypes = 3;
// The lists of contact_values, by their column kind.
constexpr long long kPhoneKind = 0, kEmailKind = 1, kUrlKind = 2;

// The text properties and the columns that hold them, in the column order of the table.
struct TextColumn {
    ContactPropertyId id;
    const char* column;
};
constexpr TextColumn kTextColumns[] = {
    {CONTACT_PROPERTY_ID_FIRST_NAME, "first_name"},
    {CONTACT_PROPERTY_ID_LAST_NAME, "last_name"},
    {CONTACT_PROPERTY_ID_MIDDLE_NAME, "middle_name"},
    {CONTACT_PROPERTY_ID_NICK_NAME, "nick_name"},
    {CONTACT_PROPERTY_ID_JOB_TITLE, "job_title"},
    {CONTACT_PROPERTY_ID_COMPANY, "company"},
    {CONTACT_PROPERTY_ID_NOTE, "note"},
};

bool IsText(ContactPropertyId id)
{
    return std::any_of(std::begin(kTextColumns), std::end(kTextColumns), [id](const auto& c) { return c.id == id; });
}

bool IsDate(ContactPropertyId id)
{
    return id == CONTACT_PROPERTY_ID_BIRTHDAY || id == CONTACT_PROPERTY_ID_ANNIVERSARY;
}

BookKey ContactKey(AddressbookId id) { return {RECORD_TYPE_CONTACT, id}; }

BookKey CategoriesOf(AddressbookId id) { return {RECORD_TYPE_CATEGORY, id}; }

bool BookExists(SocialStore& store, long long id)
{
    if (id == DEFAULT_ADDRESSBOOK_ID) {
        return true;
    }
    Statement find(store, "SELECT 1 FROM addressbooks WHERE id = ?");
    return find.Bind(1, id).Step() == E_SUCCESS;
}

}  // namespace

// Contacts to rows and back.
class ContactRows {
public:
    static constexpr const char* kSelect =
        "SELECT id, first_name, last_name, middle_name, nick_name, job_title, company, note, birthday, "
        "anniversary FROM contacts";
    static constexpr const char* kBookColumn = "book";
    static constexpr const char* kFind = "SELECT 1 FROM contacts WHERE id = ?1 AND book = ?2";
    static constexpr std::initializer_list<const char*> kRemove = {
        "DELETE FROM contact_values WHERE contact IN (SELECT id FROM contacts WHERE id = ?1 AND book = ?2)",
        "DELETE FROM contact_addresses WHERE contact IN (SELECT id FROM contacts WHERE id = ?1 AND book = ?2)",
        "DELETE FROM contact_im_addresses WHERE contact IN (SELECT id FROM contacts WHERE id = ?1 AND book = ?2)",
        "DELETE FROM contact_thumbnails WHERE contact IN (SELECT id FROM contacts WHERE id = ?1 AND book = ?2)",
        "DELETE FROM category_members WHERE contact IN (SELECT id FROM contacts WHERE id = ?1 AND book = ?2)",
        "DELETE FROM contacts WHERE id = ?1 AND book = ?2"};
    static constexpr std::initializer_list<const char*> kClear = {
        "DELETE FROM contact_values WHERE contact IN (SELECT id FROM contacts WHERE book = ?1)",
        "DELETE FROM contact_addresses WHERE contact IN (SELECT id FROM contacts WHERE book = ?1)",
        "DELETE FROM contact_im_addresses WHERE contact IN (SELECT id FROM contacts WHERE book = ?1)",
        "DELETE FROM contact_thumbnails WHERE contact IN (SELECT id FROM contacts WHERE book = ?1)",
        "DELETE FROM category_members WHERE contact IN (SELECT id FROM contacts WHERE book = ?1)",
        "DELETE FROM contacts WHERE book = ?1"};
    // What a contact holds besides its own row: ?1 the contact.
    static constexpr std::initializer_list<const char*> kRemoveValues = {
        "DELETE FROM contact_values WHERE contact = ?1", "DELETE FROM contact_addresses WHERE contact = ?1",
        "DELETE FROM contact_im_addresses WHERE contact = ?1", "DELETE FROM contact_thumbnails WHERE contact = ?1"};

    // The lists of the contact and its thumbnail, as rows of contact `id`.
    static result WriteValues(SocialStore& store, RecordId id, const Contact& c)
    {
        result r = E_SUCCESS;
        auto value = [&](long long kind, long long position, int type, const Base::String& text) {
            Statement add(store,
                          "INSERT INTO contact_values (contact, kind, position, type, value) VALUES (?,?,?,?,?)");
            add.Bind(1, id).Bind(2, kind).Bind(3, position).Bind(4, type).Bind(5, text.ToUtf8());
            return add.Run();
        };
        for (std::size_t i = 0; i < c.phones_.size() && !IsFailed(r); ++i) {
            r = value(kPhoneKind, i, c.phones_[i].GetType(), c.phones_[i].GetPhoneNumber());
        }
        for (std::size_t i = 0; i < c.emails_.size() && !IsFailed(r); ++i) {
            r = value(kEmailKind, i, c.emails_[i].GetType(), c.emails_[i].GetEmail());
        }
        for (std::size_t i = 0; i < c.urls_.size() && !IsFailed(r); ++i) {
            r = value(kUrlKind, i, c.urls_[i].GetType(), c.urls_[i].GetUrl());
        }
        for (std::size_t i = 0; i < c.addresses_.size() && !IsFailed(r); ++i) {
            const Address& a = c.addresses_[i];
            Statement add(store,
                          "INSERT INTO contact_addresses (contact, position, type, post_office_box, extended, street, "
                          "city, region, postal_code, country) VALUES (?,?,?,?,?,?,?,?,?,?)");
            add.Bind(1, id).Bind(2, static_cast<long long>(i)).Bind(3, a.GetType());
            for (int part = 0; part < Address::kParts; ++part) {
                add.Bind(4 + part, a.parts_[part].ToUtf8());
            }
            r = add.Run();
        }
        for (std::size_t i = 0; i < c.imAddresses_.size() && !IsFailed(r); ++i) {
            Statement add(store,
                          "INSERT INTO contact_im_addresses (contact, position, provider, address) VALUES (?,?,?,?)");
            add.Bind(1, id)
                .Bind(2, static_cast<long long>(i))
                .Bind(3, c.imAddresses_[i].GetServiceProviderName().ToUtf8())
                .Bind(4, c.imAddresses_[i].GetImAddress().ToUtf8());
            r = add.Run();
        }
        if (!IsFailed(r) && !c.thumbnail_.empty()) {
            Statement add(store, "INSERT INTO contact_thumbnails (contact, image) VALUES (?, ?)");
            r = add.Bind(1, id).BindBlob(2, c.thumbnail_).Run();
        }
        return r;
    }

    // The lists and the thumbnail of a contact read by its id.
    static void ReadValues(SocialStore& store, Contact& c)
    {
        Statement values(store,
                         "SELECT kind, type, value FROM contact_values WHERE contact = ? ORDER BY kind, position");
        values.Bind(1, c.GetRecordId());
        while (values.Step() == E_SUCCESS) {
            Base::String value(values.Text(2).c_str());
            int type = static_cast<int>(values.Int(1));
            switch (values.Int(0)) {
                case kPhoneKind: c.phones_.emplace_back(type, value); break;
                case kEmailKind: c.emails_.emplace_back(type, value); break;
                case kUrlKind: c.urls_.emplace_back(type, value); break;
                default: break;  // a kind this book does not keep
            }
        }
        Statement addresses(store,
                            "SELECT type, post_office_box, extended, street, city, region, postal_code, country "
                            "FROM contact_addresses WHERE contact = ? ORDER BY position");
        addresses.Bind(1, c.GetRecordId());
        while (addresses.Step() == E_SUCCESS) {
            Address& a = c.addresses_.emplace_back();
            a.SetType(static_cast<int>(addresses.Int(0)));
            for (int part = 0; part < Address::kParts; ++part) {
                a.parts_[part] = Base::String(addresses.Text(1 + part).c_str());
            }
        }
        Statement ims(store, "SELECT provider, address FROM contact_im_addresses WHERE contact = ? ORDER BY position");
        ims.Bind(1, c.GetRecordId());
        while (ims.Step() == E_SUCCESS) {
            c.imAddresses_.emplace_back(Base::String(ims.Text(0).c_str()), Base::String(ims.Text(1).c_str()));
        }
        Statement thumbnail(store, "SELECT image FROM contact_thumbnails WHERE contact = ?");
        thumbnail.Bind(1, c.GetRecordId());
        if (thumbnail.Step() == E_SUCCESS) {
            c.thumbnail_ = thumbnail.Blob(0);
        }
    }

    static std::optional<long long> DateMs(const Contact& c, ContactPropertyId id)
    {
        auto it = c.dates_.find(id);
        return it == c.dates_.end() ? std::nullopt : std::optional<long long>(it->second.GetTime().GetTicks());
    }

    // Writes the contact's columns and values over row `id` (or a new row when id is -1).
    static result Write(SocialStore& store, AddressbookId book, Contact& c, RecordId id)
    {
        std::string sql = id < 0 ? "INSERT INTO contacts (book, first_name, last_name, middle_name, nick_name, "
                                   "job_title, company, note, birthday, anniversary) VALUES (?,?,?,?,?,?,?,?,?,?)"
                                 : "UPDATE contacts SET book = ?, first_name = ?, last_name = ?, middle_name = ?, "
                                   "nick_name = ?, job_title = ?, company = ?, note = ?, birthday = ?, "
                                   "anniversary = ? WHERE id = ?";
        Statement write(store, sql.c_str());
        write.Bind(1, book);
        int index = 2;
        for (const TextColumn& column : kTextColumns) {
            auto it = c.texts_.find(column.id);
            write.Bind(index++, it == c.texts_.end() ? std::string() : it->second.ToUtf8());
        }
        write.Bind(index++, DateMs(c, CONTACT_PROPERTY_ID_BIRTHDAY));
        write.Bind(index++, DateMs(c, CONTACT_PROPERTY_ID_ANNIVERSARY));
        if (id >= 0) {
            write.Bind(index, id);
        }
        if (result r = write.Run(); IsFailed(r)) {
            return r;
        }
        RecordId kept = id < 0 ? store.LastInsertId() : id;
        if (result r = Books::RunAll(store, kRemoveValues, kept); IsFailed(r)) {
            return r;
        }
        if (result r = WriteValues(store, kept, c); IsFailed(r)) {
            return r;
        }
        RecordIds::Set(c, kept);
        return E_SUCCESS;
    }

    // The contact of the current row of a select of kSelect.
    static Contact* Read(SocialStore& store, const Statement& row)
    {
        auto* c = new Contact();
        RecordIds::Set(*c, row.Int(0));
        int column = 1;
        for (const TextColumn& text : kTextColumns) {
            std::string value = row.Text(column++);
            if (!value.empty()) {
                c->texts_[text.id] = Base::String(value.c_str());
            }
        }
        for (ContactPropertyId date : {CONTACT_PROPERTY_ID_BIRTHDAY, CONTACT_PROPERTY_ID_ANNIVERSARY}) {
            if (std::optional<long long> ms = row.OptionalInt(column++)) {
                c->dates_[date].SetValue(Base::TimeSpan(*ms));
            }
        }
        ReadValues(store, *c);
        return c;
    }

    // Every contact a select gives, as a list; null with the last result on failure.
    static Base::Collection::IList* ReadAll(SocialStore& store, Statement& select)
    {
        return Collect(select, [&](Statement& row) { return Read(store, row); });
    }

    // An item `make` makes of each row `select` gives.
    template <typename Make>
    static Base::Collection::IList* Collect(Statement& select, Make make)
    {
        auto* list = new Base::Collection::ArrayList();
        result r;
        while ((r = select.Step()) == E_SUCCESS) {
            list->Add(make(select));
        }
        if (r != Kwd::E_END_OF_FILE) {
            list->RemoveAll(true);
            delete list;
            return Books::NoList(r);
        }
        SetLastResult(E_SUCCESS);
        return list;
    }
};

// Categories to rows and back.
class CategoryRows {
public:
    static constexpr const char* kSelect = "SELECT id, name FROM categories";
    static constexpr const char* kBookColumn = "book";
    static constexpr const char* kFind = "SELECT 1 FROM categories WHERE id = ?1 AND book = ?2";
    static constexpr std::initializer_list<const char*> kRemove = {
        "DELETE FROM category_members WHERE category IN (SELECT id FROM categories WHERE id = ?1 AND book = ?2)",
        "DELETE FROM categories WHERE id = ?1 AND book = ?2"};
    static constexpr std::initializer_list<const char*> kClear = {
        "DELETE FROM category_members WHERE category IN (SELECT id FROM categories WHERE book = ?1)",
        "DELETE FROM categories WHERE book = ?1"};

    // Writes the category's name and members over row `id` (or a new row when id is -1).
    // E_OBJ_NOT_FOUND for a member that is no contact of the book.
    static result Write(SocialStore& store, AddressbookId book, Category& c, RecordId id)
    {
        Statement write(store, id < 0 ? "INSERT INTO categories (book, name) VALUES (?1, ?2)"
                                      : "UPDATE categories SET name = ?2 WHERE id = ?3 AND book = ?1");
        write.Bind(1, book).Bind(2, c.name_.ToUtf8());
        if (id >= 0) {
            write.Bind(3, id);
        }
        if (result r = write.Run(); IsFailed(r)) {
            return r;
        }
        RecordId kept = id < 0 ? store.LastInsertId() : id;
        Statement clear(store, "DELETE FROM category_members WHERE category = ?");
        if (result r = clear.Bind(1, kept).Run(); IsFailed(r)) {
            return r;
        }
        for (RecordId member : c.members_) {
            Statement add(store,
                          "INSERT INTO category_members (category, contact) "
                          "SELECT ?1, id FROM contacts WHERE id = ?2 AND book = ?3");
            if (result r = add.Bind(1, kept).Bind(2, member).Bind(3, book).Run(); IsFailed(r)) {
                return r;
            }
            if (store.Changes() == 0) {
                return Kwd::E_OBJ_NOT_FOUND;
            }
        }
        RecordIds::Set(c, kept);
        return E_SUCCESS;
    }

    // The category of the current row of a select of kSelect.
    static Category* Read(SocialStore& store, const Statement& row)
    {
        auto* c = new Category();
        RecordIds::Set(*c, row.Int(0));
        c->name_ = Base::String(row.Text(1).c_str());
        Statement members(store, "SELECT contact FROM category_members WHERE category = ?");
        members.Bind(1, c->GetRecordId());
        while (members.Step() == E_SUCCESS) {
            c->members_.insert(members.Int(0));
        }
        return c;
    }
};

result Category::SetName(const Base::String& name)
{
    if (name.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    name_ = name;
    return E_SUCCESS;
}

result Category::AddMember(RecordId contactId)
{
    if (contactId == INVALID_RECORD_ID) {
        return Kwd::E_INVALID_ARG;
    }
    return members_.insert(contactId).second ? E_SUCCESS : Kwd::E_OBJ_ALREADY_EXIST;
}

result Category::RemoveMember(RecordId contactId)
{
    return members_.erase(contactId) != 0 ? E_SUCCESS : Kwd::E_OBJ_NOT_FOUND;
}

result Contact::SetValue(ContactPropertyId id, const Base::String& value)
{
    if (!IsText(id)) {
        return Kwd::E_INVALID_ARG;
    }
    texts_[id] = value;
    return E_SUCCESS;
}

result Contact::GetValue(ContactPropertyId id, Base::String& value) const
{
    if (!IsText(id)) {
        return Kwd::E_INVALID_ARG;
    }
    auto it = texts_.find(id);
    value = it == texts_.end() ? Base::String() : it->second;
    return E_SUCCESS;
}

result Contact::SetValue(ContactPropertyId id, const Base::DateTime& value)
{
    if (!IsDate(id)) {
        return Kwd::E_INVALID_ARG;
    }
    dates_[id] = value;
    return E_SUCCESS;
}

result Contact::GetValue(ContactPropertyId id, Base::DateTime& value) const
{
    if (!IsDate(id)) {
        return Kwd::E_INVALID_ARG;
    }
    auto it = dates_.find(id);
    if (it == dates_.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    value = it->second;
    return E_SUCCESS;
}

result Contact::AddPhoneNumber(const PhoneNumber& phoneNumber)
{
    if (phoneNumber.GetPhoneNumber().IsEmpty() || phoneNumber.GetType() < 0 || phoneNumber.GetType() >= kPhoneTypes) {
        return Kwd::E_INVALID_ARG;
    }
    phones_.push_back(phoneNumber);
    return E_SUCCESS;
}

result Contact::AddEmail(const Email& email)
{
    if (email.GetEmail().IsEmpty() || email.GetType() < 0 || email.GetType() >= kEmailTypes) {
        return Kwd::E_INVALID_ARG;
    }
    emails_.push_back(email);
    return E_SUCCESS;
}

result Contact::AddUrl(const Url& url)
{
    if (url.GetUrl().IsEmpty() || url.GetType() < 0 || url.GetType() >= kUrlTypes) {
        return Kwd::E_INVALID_ARG;
    }
    urls_.push_back(url);
    return E_SUCCESS;
}

result Contact::AddAddress(const Address& address)
{
    if (address.IsEmpty() || address.GetType() < 0 || address.GetType() >= kAddressTypes) {
        return Kwd::E_INVALID_ARG;
    }
    addresses_.push_back(address);
    return E_SUCCESS;
}

result Contact::AddImAddress(const ImAddress& imAddress)
{
    if (imAddress.GetImAddress().IsEmpty() || imAddress.GetServiceProviderName().IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    imAddresses_.push_back(imAddress);
    return E_SUCCESS;
}

namespace {

template <typename T>
Base::Collection::IList* Copies(const std::vector<T>& items)
{
    auto* list = new Base::Collection::ArrayList();
    for (const T& item : items) {
        list->Add(new T(item));
    }
    SetLastResult(E_SUCCESS);
    return list;
}

template <typename T>
result EraseAt(std::vector<T>& items, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    items.erase(items.begin() + index);
    return E_SUCCESS;
}

}  // namespace

Base::Collection::IList* Contact::GetValuesN(ContactMultiPropertyId id) const
{
    switch (id) {
        case CONTACT_MPROPERTY_ID_PHONE_NUMBERS: return Copies(phones_);
        case CONTACT_MPROPERTY_ID_EMAILS: return Copies(emails_);
        case CONTACT_MPROPERTY_ID_URLS: return Copies(urls_);
        case CONTACT_MPROPERTY_ID_ADDRESSES: return Copies(addresses_);
        case CONTACT_MPROPERTY_ID_IMADDRESSES: return Copies(imAddresses_);
    }
    return Books::NoList(Kwd::E_INVALID_ARG);
}

result Contact::RemoveAt(ContactMultiPropertyId id, int index)
{
    switch (id) {
        case CONTACT_MPROPERTY_ID_PHONE_NUMBERS: return EraseAt(phones_, index);
        case CONTACT_MPROPERTY_ID_EMAILS: return EraseAt(emails_, index);
        case CONTACT_MPROPERTY_ID_URLS: return EraseAt(urls_, index);
        case CONTACT_MPROPERTY_ID_ADDRESSES: return EraseAt(addresses_, index);
        case CONTACT_MPROPERTY_ID_IMADDRESSES: return EraseAt(imAddresses_, index);
    }
    return Kwd::E_OUT_OF_RANGE;
}

result Contact::SetThumbnail(const Base::String& filePath)
{
    Media::Codec::Bytes bytes;
    if (result r = Media::Codec::ReadWholeFile(filePath, bytes); IsFailed(r)) {
        return r;
    }
    Base::ByteBuffer buffer;
    if (result r = buffer.Construct(bytes.data(), 0, static_cast<int>(bytes.size()), static_cast<int>(bytes.size()));
        IsFailed(r)) {
        return r;
    }
    std::unique_ptr<Graphics::Bitmap> picture(
        Media::Image().DecodeN(buffer, Media::IMG_FORMAT_NONE, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!picture) {
        return GetLastResult();
    }
    thumbnail_.assign(bytes.begin(), bytes.end());
    return E_SUCCESS;
}

Graphics::Bitmap* Contact::GetThumbnailN() const
{
    if (thumbnail_.empty()) {
        SetLastResult(E_SUCCESS);
        return nullptr;
    }
    Base::ByteBuffer buffer;
    const auto* bytes = reinterpret_cast<const byte*>(thumbnail_.data());
    const int size = static_cast<int>(thumbnail_.size());
    if (result r = buffer.Construct(bytes, 0, size, size); IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    return Media::Image().DecodeN(buffer, Media::IMG_FORMAT_NONE, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}

result Address::SetPart(Part part, const Base::String& text)
{
    const int limit =
        part == kPostOfficeBox || part == kPostalCode || part == kCountry ? kShortPartLength : kPartLength;
    if (text.GetLength() > limit) {
        return Kwd::E_INVALID_ARG;
    }
    parts_[part] = text;
    return E_SUCCESS;
}

bool Address::IsEmpty() const
{
    return std::all_of(std::begin(parts_), std::end(parts_), [](const Base::String& part) { return part.IsEmpty(); });
}

result Address::SetPostOfficeBoxNumber(const Base::String& text) { return SetPart(kPostOfficeBox, text); }
result Address::SetExtended(const Base::String& text) { return SetPart(kExtended, text); }
result Address::SetStreet(const Base::String& text) { return SetPart(kStreet, text); }
result Address::SetCity(const Base::String& text) { return SetPart(kCity, text); }
result Address::SetState(const Base::String& text) { return SetPart(kState, text); }
result Address::SetPostalCode(const Base::String& text) { return SetPart(kPostalCode, text); }
result Address::SetCountry(const Base::String& text) { return SetPart(kCountry, text); }

result ImAddress::SetServiceProviderName(const Base::String& name)
{
    if (name.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    provider_ = name;
    return E_SUCCESS;
}

result ImAddress::SetImAddress(const Base::String& address)
{
    if (address.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    address_ = address;
    return E_SUCCESS;
}

result AddressbookManager::Construct()
{
    SocialStore store;
    result r = store.Open();
    constructed_ = !IsFailed(r);
    return r;
}

AddressbookId AddressbookManager::GetAddressbookId(const Base::String& ispName, const Base::String& userName) const
{
    SocialStore store;
    result r = constructed_ ? store.Open() : Kwd::E_INVALID_STATE;
    if (!IsFailed(r)) {
        Statement find(store, "SELECT id FROM addressbooks WHERE isp = ? AND user = ?");
        r = find.Bind(1, ispName.ToUtf8()).Bind(2, userName.ToUtf8()).Step();
        if (r == E_SUCCESS) {
            SetLastResult(E_SUCCESS);
            return find.Int(0);
        }
    }
    SetLastResult(r == Kwd::E_END_OF_FILE ? Kwd::E_OBJ_NOT_FOUND : r);
    return -1;
}

AddressbookId AddressbookManager::CreateAddressbook(const Base::String& ispName, const Base::String& userName)
{
    if (ispName.IsEmpty() || userName.IsEmpty()) {
        SetLastResult(Kwd::E_INVALID_ARG);
        return -1;
    }
    SocialStore store;
    result r = constructed_ ? store.Open() : Kwd::E_INVALID_STATE;
    if (!IsFailed(r)) {
        // Ids from 1: 0 is the phone's own book.
        Statement add(store,
                      "INSERT INTO addressbooks (id, isp, user) VALUES "
                      "((SELECT COALESCE(MAX(id), 0) + 1 FROM addressbooks), ?, ?)");
        r = add.Bind(1, ispName.ToUtf8()).Bind(2, userName.ToUtf8()).Run();
    }
    SetLastResult(r == Kwd::E_INVALID_CONDITION ? Kwd::E_OBJ_ALREADY_EXIST : r);
    return IsFailed(r) ? -1 : store.LastInsertId();
}

result AddressbookManager::DeleteAddressbook(AddressbookId id)
{
    if (id == DEFAULT_ADDRESSBOOK_ID) {
        return Kwd::E_INVALID_ARG;
    }
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    return Books::Delete<ContactRows>(
        id, {"DELETE FROM category_members WHERE category IN (SELECT id FROM categories WHERE book = ?1)",
             "DELETE FROM categories WHERE book = ?1", "DELETE FROM addressbooks WHERE id = ?1"});
}

Addressbook::Addressbook() = default;

Addressbook::~Addressbook()
{
    if (listener_ != nullptr) {
        RecordListeners().Remove(ContactKey(id_), *listener_);
    }
}

result Addressbook::Construct(IRecordEventListener* pListener, AddressbookId id)
{
    if (alive_) {
        return Kwd::E_INVALID_STATE;
    }
    if (result r = Books::Open<ContactRows, Contact>(ContactKey(id), BookExists, pListener); IsFailed(r)) {
        return r;
    }
    if (pListener != nullptr) {
        FollowOtherProcesses(CategoriesOf(id), &Books::ReadForListeners<CategoryRows, Category>);
    }
    id_ = id;
    listener_ = pListener;
    alive_ = std::make_shared<bool>(true);
    return E_SUCCESS;
}

bool Addressbook::Ready() const { return alive_ != nullptr; }

result Addressbook::AddContact(Contact& contact)
{
    return Ready() ? Books::Add<ContactRows>(ContactKey(id_), contact) : Kwd::E_INVALID_STATE;
}

result Addressbook::UpdateContact(const Contact& contact)
{
    return Ready() ? Books::Update<ContactRows>(ContactKey(id_), contact) : Kwd::E_INVALID_STATE;
}

result Addressbook::RemoveContact(RecordId contactId)
{
    return Ready() ? Books::Remove<ContactRows, Contact>(ContactKey(id_), contactId) : Kwd::E_INVALID_STATE;
}

Contact* Addressbook::GetContactN(RecordId contactId) const
{
    if (!Ready()) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    return Books::Get<ContactRows, Contact>(ContactKey(id_), contactId);
}

int Addressbook::GetContactCount() const
{
    SocialStore store;
    result r = Ready() ? store.Open() : Kwd::E_INVALID_STATE;
    Statement count(store, "SELECT COUNT(*) FROM contacts WHERE book = ?");
    if (IsFailed(r) || IsFailed(r = count.Bind(1, id_).Step())) {
        SetLastResult(r);
        return -1;
    }
    SetLastResult(E_SUCCESS);
    return static_cast<int>(count.Int(0));
}

Base::Collection::IList* Addressbook::GetContactsN(int pageNo, int countPerPage) const
{
    if (pageNo < 1 || countPerPage < 1) {
        return Books::NoList(Kwd::E_INVALID_ARG);
    }
    SocialStore store;
    result r = Ready() ? store.Open() : Kwd::E_INVALID_STATE;
    if (IsFailed(r)) {
        return Books::NoList(r);
    }
    Statement page(store, (std::string(ContactRows::kSelect) + " WHERE book = ? ORDER BY id LIMIT ? OFFSET ?").c_str());
    page.Bind(1, id_).Bind(2, countPerPage).Bind(3, static_cast<long long>(pageNo - 1) * countPerPage);
    return ContactRows::ReadAll(store, page);
}

Base::Collection::IList* Addressbook::GetContactIdsN() const
{
    SocialStore store;
    result r = Ready() ? store.Open() : Kwd::E_INVALID_STATE;
    if (IsFailed(r)) {
        return Books::NoList(r);
    }
    Statement ids(store, "SELECT id FROM contacts WHERE book = ? ORDER BY id");
    ids.Bind(1, id_);
    return ContactRows::Collect(ids, [](Statement& row) { return new Base::LongLong(row.Int(0)); });
}

Base::Collection::IList* Addressbook::SearchContactsByNameN(const Base::String& name) const
{
    SocialStore store;
    result r = Ready() ? store.Open() : Kwd::E_INVALID_STATE;
    if (IsFailed(r)) {
        return Books::NoList(r);
    }
    // instr() rather than LIKE: the name's own % and _ are letters, not patterns.
    Statement search(store, (std::string(ContactRows::kSelect) +
                             " WHERE book = ?1 AND (instr(lower(first_name), lower(?2)) OR instr(lower(last_name), "
                             "lower(?2)) OR instr(lower(middle_name), lower(?2)) OR instr(lower(nick_name), "
                             "lower(?2))) ORDER BY id")
                                .c_str());
    search.Bind(1, id_).Bind(2, name.ToUtf8());
    return ContactRows::ReadAll(store, search);
}

result Addressbook::RemoveAllContacts(IRecordClearResultListener& listener)
{
    if (!Ready()) {
        return Kwd::E_INVALID_STATE;
    }
    AddressbookId id = id_;
    return ClearLater(
        ContactKey(id_), alive_, [id] { return Books::Clear<ContactRows>(ContactKey(id)); }, listener);
}

result Addressbook::AddCategory(Category& category)
{
    if (!Ready()) {
        return Kwd::E_INVALID_STATE;
    }
    return category.GetName().IsEmpty() ? Kwd::E_INVALID_ARG : Books::Add<CategoryRows>(CategoriesOf(id_), category);
}

result Addressbook::UpdateCategory(const Category& category)
{
    if (!Ready()) {
        return Kwd::E_INVALID_STATE;
    }
    return category.GetName().IsEmpty() ? Kwd::E_INVALID_ARG : Books::Update<CategoryRows>(CategoriesOf(id_), category);
}

result Addressbook::RemoveCategory(RecordId categoryId)
{
    return Ready() ? Books::Remove<CategoryRows, Category>(CategoriesOf(id_), categoryId) : Kwd::E_INVALID_STATE;
}

result Addressbook::RemoveAllCategories()
{
    if (!Ready()) {
        return Kwd::E_INVALID_STATE;
    }
    int count = Books::Clear<CategoryRows>(CategoriesOf(id_));
    if (count < 0) {
        return GetLastResult();
    }
    if (count > 0) {
        RecordListeners().Tell(ContactKey(id_), [](IRecordEventListener& l) { l.OnVolumeChanged(); });
    }
    return E_SUCCESS;
}

Category* Addressbook::GetCategoryN(RecordId categoryId) const
{
    if (!Ready()) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    return Books::Get<CategoryRows, Category>(CategoriesOf(id_), categoryId);
}

Base::Collection::IList* Addressbook::GetAllCategoriesN() const
{
    SocialStore store;
    result r = Ready() ? store.Open() : Kwd::E_INVALID_STATE;
    if (IsFailed(r)) {
        return Books::NoList(r);
    }
    Statement all(store, (std::string(CategoryRows::kSelect) + " WHERE book = ? ORDER BY id").c_str());
    all.Bind(1, id_);
    return ContactRows::Collect(all, [&](Statement& row) { return CategoryRows::Read(store, row); });
}

}  // namespace Kwd::Social
