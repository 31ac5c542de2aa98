// The engine's view of one platform address book: its contacts converted to and from the
// engine's contact records.
#pragma once

#include <cstdint>

#include "kwd/social/addressbook.h"
#include "yx/base/maps.h"
#include "yx/base/string.h"
#include "yx/records/contact.h"

class YxClientAccount;
class YxClientContext;

class YxQXVAddressBook {
public:
    static constexpr uint8_t kOwnBookAccountId = 254;

    YxQXVAddressBook(YxClientContext* context, YxClientAccount* account);
    ~YxQXVAddressBook();
    YxQXVAddressBook(const YxQXVAddressBook&) = delete;
    YxQXVAddressBook& operator=(const YxQXVAddressBook&) = delete;

    Kwd::Social::Addressbook& addressBook() { return addressBook_; }
    uint8_t accountId() const { return accountId_; }

    YxResult kwdContactToYxContact(const Kwd::Social::Contact& kwdContact, YxContact& out) const;
    YxResult yxContactToKwdContact(const YxContact& contact, Kwd::Social::Contact& kwdContact) const;
    YxResult cleanKwdContact(Kwd::Social::Contact& kwdContact) const;

    static bool isAddressEmpty(const YxIntArrayMap& address);
    static YxString applyMaximumLength(const YxString& text, int maximum);
    static YxString getImageFileExtension(const YxString& mimeType);

private:
    void addCategoryNames(const Kwd::Social::Contact& kwdContact, YxContact& out) const;

    YxClientContext* context_;
    YxClientAccount* account_;
    uint8_t accountId_;
    Kwd::Social::Addressbook addressBook_;
};
