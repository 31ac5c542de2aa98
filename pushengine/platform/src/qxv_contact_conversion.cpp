// Which platform contact property becomes which field of the engine's contact, and back.
#include <memory>

#include "kwd_owned_list.h"
#include "contact_photo.h"
#include "contacts_log.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"

namespace {

using Kwd::Social::Contact;
using Kwd::Social::ContactPropertyId;

namespace field {
constexpr int32_t kName = 1, kNickname = 3, kTel = 4, kEmail = 5, kTitle = 6, kOrg = 7, kAddress = 8, kUrl = 9,
                  kNote = 13, kBirthday = 14, kAnniversary = 15, kCategories = 17, kIm = 22, kPhoto = 23;
}

constexpr int32_t kType = 0;  // the parameter that holds the type words
constexpr int kNameLength = 50, kLongLength = 100;
constexpr uint32_t kTels = 5, kEmails = 4, kUrls = 2, kAddresses = 2, kIms = 3;

YxContactParameterMap typed(std::initializer_list<const char16_t*> words)
{
    YxContactParameter type;
    for (const char16_t* word : words)
        type.ensureValueExists(YxString(word));
    YxContactParameterMap map;
    map.setParameter(kType, type);
    return map;
}

YxString kwdText(const Contact& c, ContactPropertyId id, bool& present)
{
    Kwd::Base::String text;
    present = !IsFailed(c.GetValue(id, text));
    return present ? kwdStringToYxString(text) : YxString();
}

void addText(const Contact& c, ContactPropertyId id, YxContact& out, int32_t fieldNumber)
{
    bool present = false;
    const YxString text = kwdText(c, id, present);
    if (present)
        out.accessValueList(fieldNumber).add(YxContactParameterMap(), text);
}

void addDate(const Contact& c, ContactPropertyId id, YxContact& out, int32_t fieldNumber)
{
    Kwd::Base::DateTime date;
    if (IsFailed(c.GetValue(id, date)))
        return;
    const bool unset = date == Kwd::Base::DateTime::GetMinValue() || date.GetYear() == 1899;
    out.accessValueList(fieldNumber).add(YxContactParameterMap(), unset ? YxObject() : kwdDateTimeToYxDateTime(date));
}

void pad(YxContact& out, int32_t fieldNumber, uint32_t size, const YxObject& filler)
{
    YxContactValueList list = out.accessValueList(fieldNumber);
    while (list.getSize() < size)
        if (list.add(YxContactParameterMap(), filler) != yx::kOk)
            return;
}

YxContactParameterMap phoneType(int type)
{
    switch (type) {
        case 0: return typed({u"VOICE", u"HOME"});
        case 1: return typed({u"VOICE", u"WORK"});
        case 2: return typed({u"CELL"});
        case 3: return typed({u"FAX", u"HOME"});
        case 4: return typed({u"FAX", u"WORK"});
        case 5: return typed({u"PAGER"});
        default: return typed({u"VOICE"});
    }
}

YxContactParameterMap emailType(int type) { return typed({type == 0 ? u"HOME" : type == 1 ? u"WORK" : u"OTHER"}); }

void addPhones(const Contact& c, YxContact& out)
{
    KwdOwnedList phones(c.GetValuesN(Kwd::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
    for (int i = 0; i < phones.count(); ++i) {
        const auto* phone = static_cast<const Kwd::Social::PhoneNumber*>(phones.get()->GetAt(i));
        if (phone->GetType() >= 0 && phone->GetType() <= 6)
            out.accessValueList(field::kTel)
                .add(phoneType(phone->GetType()), kwdStringToYxString(phone->GetPhoneNumber()));
    }
    pad(out, field::kTel, kTels, YxString(u""));
}

void addEmails(const Contact& c, YxContact& out)
{
    KwdOwnedList emails(c.GetValuesN(Kwd::Social::CONTACT_MPROPERTY_ID_EMAILS));
    for (int i = 0; i < emails.count(); ++i) {
        const auto* email = static_cast<const Kwd::Social::Email*>(emails.get()->GetAt(i));
        if (email->GetType() >= 0 && email->GetType() <= 2)
            out.accessValueList(field::kEmail).add(emailType(email->GetType()), kwdStringToYxString(email->GetEmail()));
    }
    pad(out, field::kEmail, kEmails, YxString(u""));
}

YxContactParameterMap urlType(int type) { return typed({type == 0 ? u"PRIVATE" : type == 1 ? u"BUSINESS" : u"OTHER"}); }

void addUrls(const Contact& c, YxContact& out)
{
    KwdOwnedList urls(c.GetValuesN(Kwd::Social::CONTACT_MPROPERTY_ID_URLS));
    for (int i = 0; i < urls.count(); ++i) {
        const auto* url = static_cast<const Kwd::Social::Url*>(urls.get()->GetAt(i));
        out.accessValueList(field::kUrl).add(urlType(url->GetType()), kwdStringToYxString(url->GetUrl()));
    }
    pad(out, field::kUrl, kUrls, YxString(u""));
}

const char16_t* addressWord(int type)
{
    switch (type) {
        case 0: return u"HOME";
        case 1: return u"WORK";
        case 2: return u"POSTAL";
        default: return nullptr;
    }
}

// The 7 parts in key order: post-office box, extended, street, city, region, postal code, country.
YxIntArrayMap addressParts(const Kwd::Social::Address& a)
{
    const Kwd::Base::String parts[] = {
        a.GetPostOfficeBoxNumber(), a.GetExtended(), a.GetStreet(), a.GetCity(), a.GetState(),
        a.GetPostalCode(),          a.GetCountry()};
    YxIntArrayMap map;
    for (int32_t key = 0; key < 7; ++key)
        map.put(key, kwdStringToYxString(parts[key]));
    return map;
}

void addAddresses(const Contact& c, YxContact& out)
{
    KwdOwnedList addresses(c.GetValuesN(Kwd::Social::CONTACT_MPROPERTY_ID_ADDRESSES));
    for (int i = 0; i < addresses.count(); ++i) {
        const auto* address = static_cast<const Kwd::Social::Address*>(addresses.get()->GetAt(i));
        if (const char16_t* word = addressWord(address->GetType()))
            out.accessValueList(field::kAddress).add(typed({word}), addressParts(*address));
    }
    if (addresses.count() == 0) {
        YxIntArrayMap empty;
        for (int32_t part = 0; part < 7; ++part)
            empty.put(part, YxString(u""));
        for (int type = 0; type < 3; ++type)
            out.accessValueList(field::kAddress).add(typed({addressWord(type)}), empty);
    }
    pad(out, field::kAddress, kAddresses, YxObject());
}

void addImAddresses(const Contact& c, YxContact& out)
{
    yx::contacts::trace("extracting im addresses");
    KwdOwnedList ims(c.GetValuesN(Kwd::Social::CONTACT_MPROPERTY_ID_IMADDRESSES));
    for (int i = 0; i < ims.count(); ++i) {
        auto* im = static_cast<Kwd::Social::ImAddress*>(ims.get()->GetAt(i));
        YxString value, word;
        if (YxQXVAddressBook::kwdImAddressToYxImAddress(*im, value, word))
            out.accessValueList(field::kIm).add(typed({word.c_str()}), value);
    }
    pad(out, field::kIm, kIms, YxString(u""));
}

// The engine's word of each messaging network and the platform's name of its provider.
struct ImNetwork {
    const char16_t* word;
    const wchar_t* provider;
};
constexpr ImNetwork kImNetworks[] = {{u"AIM", Kwd::Social::IM_AIM},       {u"GTALK", Kwd::Social::IM_GTALK},
                                     {u"YAHOO", Kwd::Social::IM_YAHOO},   {u"SKYPE", Kwd::Social::IM_SKYPE},
                                     {u"QQ", Kwd::Social::IM_QQ},         {u"MSN", Kwd::Social::IM_MSN},
                                     {u"JABBER", Kwd::Social::IM_JABBER}, {u"ICQ", Kwd::Social::IM_ICQ}};

YxResult setText(Contact& c, ContactPropertyId id, const YxString& text)
{
    return kwdResultToYxResult(c.SetValue(id, yxStringToKwdString(text)));
}

YxString textAt(const YxContactValueList& list, uint32_t i)
{
    const YxObject value = list.getValueAt(i);
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(u"");
}

bool hasWord(const YxContactValueList& list, uint32_t i, const char16_t* word)
{
    return list.getParameterMapAt(i).hasParameterWithValue(kType, YxString(word));
}

// The platform type of an engine number, or -1 for one that is not written.
int kwdPhoneType(const YxContactValueList& list, uint32_t i)
{
    const bool home = hasWord(list, i, u"HOME"), work = hasWord(list, i, u"WORK");
    if (hasWord(list, i, u"FAX"))
        return home ? 3 : 4;
    if (hasWord(list, i, u"PAGER"))
        return 5;
    if (hasWord(list, i, u"CELL"))
        return home || work ? -1 : 2;
    if (home)
        return 0;
    if (work)
        return 1;
    if (hasWord(list, i, u"VOICE")) {
        yx::contacts::trace("adding other phone '%ws'", textAt(list, i).c_str());
        return 6;
    }
    return -1;
}

// Writes at most `limit` non-empty values of the field, each cut to `maximum`; `add` answers
// the platform's result for one value.
template <typename Add>
YxResult writeValues(const YxContact& contact, int32_t fieldNumber, uint32_t limit, int maximum, Add add)
{
    const YxContactValueList list = contact.getValueList(fieldNumber);
    for (uint32_t i = 0, taken = 0; i < list.getSize() && taken < limit; ++i) {
        const YxString text = YxQXVAddressBook::applyMaximumLength(textAt(list, i), maximum);
        if (text.length() == 0)
            continue;
        ++taken;
        if (const Kwd::result r = add(list, i, yxStringToKwdString(text)); IsFailed(r))
            return kwdResultToYxResult(r);
    }
    return yx::kOk;
}

YxResult writePhones(const YxContact& contact, Contact& c)
{
    return writeValues(contact, field::kTel, kTels, kNameLength,
                       [&](const YxContactValueList& list, uint32_t i, const Kwd::Base::String& number) {
                           const int type = kwdPhoneType(list, i);
                           return type < 0 ? E_SUCCESS : c.AddPhoneNumber(Kwd::Social::PhoneNumber(type, number));
                       });
}

YxResult writeEmails(const YxContact& contact, Contact& c)
{
    return writeValues(contact, field::kEmail, kEmails, kLongLength,
                       [&](const YxContactValueList& list, uint32_t i, const Kwd::Base::String& email) {
                           const int type = hasWord(list, i, u"HOME") ? 0 : hasWord(list, i, u"WORK") ? 1 : 2;
                           return c.AddEmail(Kwd::Social::Email(type, email));
                       });
}

YxResult writeAddresses(const YxContact& contact, Contact& c)
{
    const YxContactValueList list = contact.getValueList(field::kAddress);
    for (uint32_t i = 0, taken = 0; i < list.getSize() && taken < kAddresses; ++i) {
        const YxIntArrayMap parts(list.getValueAt(i));
        if (YxQXVAddressBook::isAddressEmpty(parts))
            continue;
        ++taken;
        Kwd::Social::Address address;
        if (const YxResult r = YxQXVAddressBook::yxAddressToKwdAddress(parts, address); r != yx::kOk)
            return r;
        if (YxQXVAddressBook::isAddressEmpty(addressParts(address)))
            continue;  // its texts lie outside the seven parts: the platform would refuse the contact
        address.SetType(hasWord(list, i, u"HOME") ? 0 : hasWord(list, i, u"WORK") ? 1 : 2);
        if (const Kwd::result r = c.AddAddress(address); IsFailed(r))
            return kwdResultToYxResult(r);
    }
    return yx::kOk;
}

YxResult writeUrls(const YxContact& contact, Contact& c)
{
    return writeValues(contact, field::kUrl, kUrls, kLongLength,
                       [&](const YxContactValueList& list, uint32_t i, const Kwd::Base::String& url) {
                           int type = hasWord(list, i, u"PRIVATE") ? 0 : hasWord(list, i, u"BUSINESS") ? 1 : 2;
                           if (type == 2)
                               yx::contacts::trace("adding other url %ws", textAt(list, i).c_str());
                           return c.AddUrl(Kwd::Social::Url(type, url));
                       });
}

// The first word of a value's type parameter, or a null string.
YxString firstTypeWord(const YxContactValueList& list, uint32_t i)
{
    const YxObject word = list.getParameterMapAt(i).getParameter(kType).getAt(0);
    return word.getType() == YX_TYPE_STRING ? YxString(word) : YxString();
}

YxResult writeImAddresses(const YxContact& contact, Contact& c)
{
    return writeValues(
        contact, field::kIm, kIms, kLongLength,
        [&](const YxContactValueList& list, uint32_t i, const Kwd::Base::String& address) {
            Kwd::Social::ImAddress im;
            if (!YxQXVAddressBook::yxImAddressToKwdImAddress(kwdStringToYxString(address), firstTypeWord(list, i), im))
                return E_SUCCESS;
            return c.AddImAddress(im);
        });
}

YxResult writeDate(const YxContact& contact, int32_t fieldNumber, Contact& c, ContactPropertyId id)
{
    const YxObject value = contact.getDefaultValue(fieldNumber);
    if (value.getType() != YX_TYPE_DATETIME)
        return yx::kOk;
    return kwdResultToYxResult(c.SetValue(id, yxDateTimeToKwdDateTime(YxDateTime(value))));
}

YxResult writeDefaultText(const YxContact& contact, int32_t fieldNumber, int maximum, Contact& c, ContactPropertyId id)
{
    if (!contact.hasValueList(fieldNumber))
        return yx::kOk;
    return setText(c, id, YxQXVAddressBook::applyMaximumLength(textAt(contact.getValueList(fieldNumber), 0), maximum));
}

YxResult writeName(const YxContact& contact, Contact& c)
{
    if (!contact.hasValueList(field::kName))
        return yx::kOk;
    const YxIntArrayMap name(contact.getDefaultValue(field::kName));
    const std::pair<int32_t, ContactPropertyId> parts[] = {{1, Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME},
                                                           {2, Kwd::Social::CONTACT_PROPERTY_ID_MIDDLE_NAME},
                                                           {0, Kwd::Social::CONTACT_PROPERTY_ID_LAST_NAME}};
    for (const auto& [key, id] : parts) {
        const YxObject part = name.getType() == YX_TYPE_INT_ARRAY_MAP ? name.get(key) : YxObject();
        const YxString text = part.getType() == YX_TYPE_STRING ? YxString(part) : YxString(u"");
        if (const YxResult r = setText(c, id, YxQXVAddressBook::applyMaximumLength(text, kNameLength)); r != yx::kOk)
            return r;
    }
    return yx::kOk;
}

YxResult writeCompany(const YxContact& contact, Contact& c)
{
    if (!contact.hasValueList(field::kOrg))
        return yx::kOk;
    const YxIntArrayMap org(contact.getDefaultValue(field::kOrg));
    const YxObject company = org.getType() == YX_TYPE_INT_ARRAY_MAP ? org.get(0) : YxObject();
    return setText(c, Kwd::Social::CONTACT_PROPERTY_ID_COMPANY,
                   YxQXVAddressBook::applyMaximumLength(
                       company.getType() == YX_TYPE_STRING ? YxString(company) : YxString(u""), kNameLength));
}

}  // namespace

YxQXVAddressBook::YxQXVAddressBook(YxClientContext* context, YxClientAccount* account)
    : YxDeviceAddressBook(context), account_(account), accountId_(account ? account->getAccountId() : kOwnBookAccountId)
{
    yx::contacts::info("YxQXVAddressBook. acountId=%d", accountId_);
}

YxResult YxQXVAddressBook::kwdContactToYxContact(const Contact& c, YxContact& out) const
{
    YxIntArrayMap name;
    const std::pair<ContactPropertyId, int32_t> nameParts[] = {{Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME, 1},
                                                               {Kwd::Social::CONTACT_PROPERTY_ID_MIDDLE_NAME, 2},
                                                               {Kwd::Social::CONTACT_PROPERTY_ID_LAST_NAME, 0}};
    for (const auto& [id, key] : nameParts) {
        bool present = false;
        const YxString text = kwdText(c, id, present);
        if (present)
            name.put(key, text);
    }
    if (name.getCount() > 0)
        out.accessValueList(field::kName).add(YxContactParameterMap(), name);
    addText(c, Kwd::Social::CONTACT_PROPERTY_ID_NICK_NAME, out, field::kNickname);
    addDate(c, Kwd::Social::CONTACT_PROPERTY_ID_BIRTHDAY, out, field::kBirthday);
    addDate(c, Kwd::Social::CONTACT_PROPERTY_ID_ANNIVERSARY, out, field::kAnniversary);
    addText(c, Kwd::Social::CONTACT_PROPERTY_ID_JOB_TITLE, out, field::kTitle);
    bool present = false;
    const YxString company = kwdText(c, Kwd::Social::CONTACT_PROPERTY_ID_COMPANY, present);
    if (present) {
        YxIntArrayMap org;
        org.put(0, company);
        out.accessValueList(field::kOrg).add(YxContactParameterMap(), org);
    }
    addText(c, Kwd::Social::CONTACT_PROPERTY_ID_NOTE, out, field::kNote);
    addPhones(c, out);
    addEmails(c, out);
    addUrls(c, out);
    addAddresses(c, out);
    addImAddresses(c, out);
    addCategoryNames(c, out);
    yx::contact_photo::addPhoto(c, out);
    return yx::kOk;
}

void YxQXVAddressBook::addCategoryNames(const Contact& c, YxContact& out) const
{
    out.accessValueList(field::kCategories);
    KwdOwnedList categories(addressBook_.GetAllCategoriesN());
    if (categories.count() == 0)
        return;
    YxObjectList names;
    for (int i = 0; i < categories.count(); ++i) {
        const auto* category = static_cast<const Kwd::Social::Category*>(categories.get()->GetAt(i));
        if (category->HasMember(c.GetRecordId()))
            names.add(kwdStringToYxString(category->GetName()));
    }
    out.accessValueList(field::kCategories).add(YxContactParameterMap(), names);
}

YxResult YxQXVAddressBook::cleanKwdContact(Contact& c) const
{
    if (c.GetRecordId() == Kwd::Social::INVALID_RECORD_ID)
        return yx::kOk;
    for (ContactPropertyId id :
         {Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME, Kwd::Social::CONTACT_PROPERTY_ID_MIDDLE_NAME,
          Kwd::Social::CONTACT_PROPERTY_ID_LAST_NAME, Kwd::Social::CONTACT_PROPERTY_ID_NICK_NAME,
          Kwd::Social::CONTACT_PROPERTY_ID_JOB_TITLE, Kwd::Social::CONTACT_PROPERTY_ID_COMPANY,
          Kwd::Social::CONTACT_PROPERTY_ID_NOTE})
        if (const YxResult r = setText(c, id, YxString(u"")); r != yx::kOk)
            return r;
    for (ContactPropertyId id :
         {Kwd::Social::CONTACT_PROPERTY_ID_BIRTHDAY, Kwd::Social::CONTACT_PROPERTY_ID_ANNIVERSARY})
        if (const Kwd::result r = c.SetValue(id, Kwd::Base::DateTime()); IsFailed(r))
            return kwdResultToYxResult(r);
    for (auto list : {Kwd::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS, Kwd::Social::CONTACT_MPROPERTY_ID_EMAILS,
                      Kwd::Social::CONTACT_MPROPERTY_ID_URLS, Kwd::Social::CONTACT_MPROPERTY_ID_ADDRESSES,
                      Kwd::Social::CONTACT_MPROPERTY_ID_IMADDRESSES}) {
        const int count = KwdOwnedList(c.GetValuesN(list)).count();
        for (int i = count - 1; i >= 0; --i)
            if (const Kwd::result r = c.RemoveAt(list, i); IsFailed(r))
                return kwdResultToYxResult(r);
    }
    return yx::kOk;
}

YxResult YxQXVAddressBook::yxContactToKwdContact(const YxContact& contact, Contact& c) const
{
    YxResult r = cleanKwdContact(c);
    if (r == yx::kOk)
        r = writeName(contact, c);
    if (r == yx::kOk)
        r = writeDefaultText(contact, field::kNickname, kNameLength, c, Kwd::Social::CONTACT_PROPERTY_ID_NICK_NAME);
    if (r == yx::kOk)
        r = writeEmails(contact, c);
    if (r == yx::kOk)
        r = writePhones(contact, c);
    if (r == yx::kOk)
        r = writeAddresses(contact, c);
    if (r == yx::kOk)
        r = writeUrls(contact, c);
    if (r == yx::kOk)
        r = writeImAddresses(contact, c);
    if (r == yx::kOk)
        r = writeDate(contact, field::kBirthday, c, Kwd::Social::CONTACT_PROPERTY_ID_BIRTHDAY);
    if (r == yx::kOk)
        r = writeDate(contact, field::kAnniversary, c, Kwd::Social::CONTACT_PROPERTY_ID_ANNIVERSARY);
    if (r == yx::kOk)
        r = writeDefaultText(contact, field::kTitle, kNameLength, c, Kwd::Social::CONTACT_PROPERTY_ID_JOB_TITLE);
    if (r == yx::kOk)
        r = writeCompany(contact, c);
    if (r == yx::kOk)
        r = writeDefaultText(contact, field::kNote, kLongLength, c, Kwd::Social::CONTACT_PROPERTY_ID_NOTE);
    if (r == yx::kOk)
        yx::contact_photo::writePhoto(contact, c);
    return r;
}

YxResult YxQXVAddressBook::mapFields(YxContact& contact)
{
    const std::pair<int32_t, std::pair<const char16_t*, const char16_t*>> kinds[] = {
        {field::kEmail, {u"HOME", u"WORK"}}, {field::kUrl, {u"PRIVATE", u"BUSINESS"}}};
    for (const auto& [fieldNumber, words] : kinds) {
        if (!contact.hasValueList(fieldNumber))
            continue;
        YxContactValueList list = contact.getValueList(fieldNumber);
        for (uint32_t i = 0; i < list.getSize(); ++i)
            if (!hasWord(list, i, words.first) && !hasWord(list, i, words.second))
                if (const YxResult r = list.setParameterMapAt(static_cast<int32_t>(i), typed({u"OTHER"})); r != yx::kOk)
                    return r;
    }
    return yx::kOk;
}

bool YxQXVAddressBook::isAddressEmpty(const YxIntArrayMap& address)
{
    if (address.getType() != YX_TYPE_INT_ARRAY_MAP)
        return true;
    for (int32_t i = 0; i < address.getCount(); ++i) {
        const YxObject part = address.getAt(i);
        if (part.getType() == YX_TYPE_STRING && YxString(part).length() > 0)
            return false;
    }
    return true;
}

YxString YxQXVAddressBook::applyMaximumLength(const YxString& text, int maximum)
{
    if (text.isNull() || maximum < 0 || text.length() <= static_cast<uint32_t>(maximum))
        return text;
    uint32_t cut = static_cast<uint32_t>(maximum);
    // Never half a character: a surrogate pair stays whole or goes.
    if (cut > 0 && text.text()[cut - 1] >= 0xD800 && text.text()[cut - 1] <= 0xDBFF)
        --cut;
    return text.substring(0, cut);
}

YxString YxQXVAddressBook::getImageFileExtension(const YxString& mimeType)
{
    static const std::pair<const char16_t*, const char16_t*> kTypes[] = {{u"image/jpeg", u"jpg"},
                                                                         {u"image/gif", u"gif"},
                                                                         {u"image/png", u"png"},
                                                                         {u"image/bmp", u"bmp"},
                                                                         {u"image/vnd.wap.wbmp", u"wbmp"}};
    if (!mimeType.isNull())
        for (const auto& [type, extension] : kTypes)
            if (mimeType.length() == std::char_traits<char16_t>::length(type) && mimeType.find(type, 0, false) == 0)
                return YxString(extension);
    return YxString(u"");
}

bool YxQXVAddressBook::kwdImAddressToYxImAddress(Kwd::Social::ImAddress& im, YxString& value, YxString& typeWord)
{
    const Kwd::Base::String provider = im.GetServiceProviderName();
    for (const ImNetwork& network : kImNetworks)
        if (provider == Kwd::Base::String(network.provider)) {
            value = kwdStringToYxString(im.GetImAddress());
            typeWord = YxString(network.word);
            return true;
        }
    yx::contacts::trace("got unsupported kwd IM type %ws", kwdStringToYxString(provider).c_str());
    return false;
}

bool YxQXVAddressBook::yxImAddressToKwdImAddress(const YxString& value, const YxString& typeWord,
                                                 Kwd::Social::ImAddress& im)
{
    if (!typeWord.isNull() && typeWord.length() > 0)
        for (const ImNetwork& network : kImNetworks)
            if (typeWord.length() == std::char_traits<char16_t>::length(network.word) &&
                typeWord.find(network.word) == 0) {
                const Kwd::result r = im.SetServiceProviderName(Kwd::Base::String(network.provider));
                return !IsFailed(r) &&
                       !IsFailed(im.SetImAddress(yxStringToKwdString(applyMaximumLength(value, kLongLength))));
            }
    yx::contacts::trace("got unsupported IM params %ws", typeWord.isNull() ? u"" : typeWord.c_str());
    return false;
}

YxResult YxQXVAddressBook::yxAddressToKwdAddress(const YxIntArrayMap& parts, Kwd::Social::Address& address)
{
    using Address = Kwd::Social::Address;
    struct Part {
        int32_t key;
        Kwd::result (Address::*set)(const Kwd::Base::String&);
        int maximum;
        bool stops;  // its failure ends the conversion
    };
    static const Part kParts[] = {{0, &Address::SetPostOfficeBoxNumber, 20, false},
                                  {1, &Address::SetExtended, 50, false},
                                  {2, &Address::SetStreet, 50, false},
                                  {3, &Address::SetCity, 50, true},
                                  {4, &Address::SetState, 50, true},
                                  {5, &Address::SetPostalCode, 20, true},
                                  {6, &Address::SetCountry, 20, false}};
    for (const Part& part : kParts) {
        const YxObject text = parts.get(part.key);
        if (text.getType() != YX_TYPE_STRING)
            continue;
        const Kwd::result r =
            (address.*part.set)(yxStringToKwdString(applyMaximumLength(YxString(text), part.maximum)));
        if (IsFailed(r) && part.stops)
            return kwdResultToYxResult(r);
    }
    return yx::kOk;
}
