#include "app/phone_book_importer.h"

#include "kwd/base/collection/interfaces.h"

namespace Vexel {

using Kwd::Base::String;
using Kwd::Base::Collection::IList;
using Kwd::Social::Contact;

namespace {

// The texts a multi-valued property holds, joined by "^".
template <typename Value, typename Text>
String Joined(const Contact& contact, Kwd::Social::ContactMultiPropertyId id, Text text)
{
    std::unique_ptr<IList> values(contact.GetValuesN(id));
    std::string joined;
    for (int i = 0; values && i < values->GetCount(); ++i) {
        if (const auto* value = dynamic_cast<const Value*>(values->GetAt(i))) {
            joined += (joined.empty() ? "" : "^") + (value->*text)().ToUtf8();
        }
    }
    if (values) {
        values->RemoveAll(true);
    }
    return String(joined.c_str());
}

}  // namespace

PhoneBookContactImporter::PhoneBookContactImporter(UserEventSink sink, Kwd::Social::AddressbookId book)
    : sink_(std::move(sink)), book_(book)
{}

std::unique_ptr<UserInfo> PhoneBookContactImporter::FromContact(const Contact& contact)
{
    return std::make_unique<UserInfo>(
        Joined<Kwd::Social::Email>(contact, Kwd::Social::CONTACT_MPROPERTY_ID_EMAILS, &Kwd::Social::Email::GetEmail),
        Joined<Kwd::Social::PhoneNumber>(contact, Kwd::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS,
                                         &Kwd::Social::PhoneNumber::GetPhoneNumber),
        USER_SOURCE_PHONEBOOK);
}

void PhoneBookContactImporter::RequestContactBuddyList()
{
    if (progressing_) {
        Post(USER_EVENT_CONTACT_BUDDIES_PROGRESSING);
        return;
    }
    if (!dirty_) {
        Post(USER_EVENT_CONTACT_BUDDIES_DONE);
        return;
    }
    progressing_ = true;
    list_.clear();
    const bool read = ReadBook();
    progressing_ = false;
    if (!read) {
        list_.clear();
        Post(USER_EVENT_CONTACT_BUDDIES_FAILED);
        return;
    }
    dirty_ = false;
    Post(USER_EVENT_CONTACT_BUDDIES_DONE);
}

bool PhoneBookContactImporter::ReadBook()
{
    Kwd::Social::Addressbook book;
    if (IsFailed(book.Construct(nullptr, book_))) {
        return false;
    }
    const int count = book.GetContactCount();
    if (count < 0) {
        return false;
    }
    for (int page = 1; (page - 1) * kContactsPerPage < count; ++page) {
        std::unique_ptr<IList> contacts(book.GetContactsN(page, kContactsPerPage));
        if (!contacts) {
            return false;
        }
        for (int i = 0; i < contacts->GetCount(); ++i) {
            if (const auto* contact = dynamic_cast<const Contact*>(contacts->GetAt(i))) {
                list_.push_back(FromContact(*contact));
                list_.back()->SetIndex(static_cast<int>(list_.size()));
            }
        }
        contacts->RemoveAll(true);
    }
    return true;
}

void PhoneBookContactImporter::Post(RequestId id) const
{
    if (sink_) {
        sink_(id, nullptr);
    }
}

}  // namespace Vexel
