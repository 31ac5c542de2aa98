// The contact fields the engine reports as supported when the platform's address book
// offers none: what the relay's contact schema can carry, with one value of most fields.
#include "yx/core/client_context.h"

namespace {

constexpr const char16_t* kTelephoneKinds[] = {u"VOICE", u"FAX", u"CELL", u"VIDEO", u"PAGER", u"ISDN", u"RADIO"};

// A telephone may be untyped, work, home or car, each alone or with one kind, or a kind alone.
void addTelephoneCombinations(YxContactCapabilities& caps, const YxString& empty)
{
    caps.addSupportedField(VCARD_VALUE_TEL, empty, 1, {});
    for (const char16_t* place : {u"WORK", u"HOME", u"CAR"}) {
        caps.addSupportedField(VCARD_VALUE_TEL, empty, 1, {place});
        for (const char16_t* kind : kTelephoneKinds)
            caps.addSupportedField(VCARD_VALUE_TEL, empty, 1, {place, kind});
    }
    for (const char16_t* kind : kTelephoneKinds)
        caps.addSupportedField(VCARD_VALUE_TEL, empty, 1, {kind});
}

}  // namespace

YxContactCapabilities YxClientContext::getContactCapabilities()
{
    using Caps = YxContactCapabilities;
    const YxString empty(u"");
    Caps caps;
    caps.addSupportedField(VCARD_VALUE_FORMATTED_NAME, empty, 1, {});
    caps.addSupportedField(VCARD_VALUE_NAME, Caps::constructDefaultNameValue(empty, empty, empty, empty, empty), 1, {});
    addTelephoneCombinations(caps, empty);
    caps.addSupportedField(VCARD_VALUE_EMAIL, empty, 3, {});
    caps.addSupportedField(VCARD_VALUE_TITLE, empty, 1, {});
    caps.addSupportedField(VCARD_VALUE_ORG, Caps::constructDefaultCompanyValue(empty, empty), 1, {});
    const YxIntArrayMap address = Caps::constructDefaultAddressValue(empty, empty, empty, empty, empty, empty, empty);
    for (const char16_t* place : {u"HOME", u"WORK", u"POSTAL"})
        caps.addSupportedField(VCARD_VALUE_ADDR, address, 1, {place});
    caps.addSupportedField(VCARD_VALUE_URL, empty, 1, {});
    for (const char16_t* kind : {u"OTHER", u"PRIVATE", u"BUSINESS"})
        caps.addSupportedField(VCARD_VALUE_URL, empty, 1, {kind});
    YxIntArrayMap agent = Caps::constructDefaultContactValue(empty);
    Caps::forceDefaultContactField(agent, VCARD_VALUE_TEL, empty);
    caps.addSupportedField(VCARD_VALUE_AGENT, agent, 1, {});
    caps.addSupportedField(VCARD_VALUE_CHILDREN, YxObjectList(), 1, {});
    caps.addSupportedField(VCARD_VALUE_NOTE, empty, 1, {});
    caps.addSupportedField(VCARD_VALUE_BDAY, YxDateTime(), 1, {});
    caps.addSupportedField(VCARD_VALUE_ANNIVERSARY, YxDateTime(), 1, {});
    caps.addSupportedField(VCARD_VALUE_CATEGORIES, YxObjectList(), 1, {});
    caps.addSupportedField(VCARD_VALUE_MANAGER, Caps::constructDefaultContactValue(empty), 1, {});
    caps.addSupportedField(VCARD_VALUE_NICKNAME, empty, 1, {});
    caps.addSupportedField(VCARD_VALUE_COMPANY_PHONE, empty, 1, {});
    caps.addSupportedField(VCARD_VALUE_IM, empty, 3, {});
    return caps;
}
