// The contact fields the engine reports as supported when the platform's address book
// offers none: what the relay's contact schema can carry, with one value of most fields.
#include "yx/core/client_context.h"

namespace {

constexpr const char16_t* kTelephoneKinds[] = {u"VOICE", u"FAX", u"CELL", u"VIDEO", u"PAGER", u"ISDN", u"RADIO"};

// The table as it is built: each entry added while every step before it worked; a default
// value that could not be made fails the table as a refused entry does.
class TableBuilder {
public:
    using Caps = YxContactCapabilities;

    void add(int32_t field, const YxObject& value, int32_t count, std::initializer_list<const char16_t*> words)
    {
        if (yx::succeeded(result_))
            result_ = caps_.addSupportedField(field, value, count, words);
    }
    // The value, noting when it came back null for want of memory.
    template <typename Value>
    Value made(Value value)
    {
        if (value.isNull())
            result_ = yx::kOutOfMemory;
        return value;
    }
    void check(YxResult step)
    {
        if (yx::succeeded(result_))
            result_ = step;
    }
    Caps finished() const { return yx::succeeded(result_) && !caps_.isNull() ? caps_ : Caps(YxObject()); }

private:
    Caps caps_;
    YxResult result_ = yx::kOk;
};

// A telephone may be untyped, work, home or car, each alone or with one kind, or a kind alone.
void addTelephoneCombinations(TableBuilder& table, const YxString& empty)
{
    table.add(VCARD_VALUE_TEL, empty, 1, {});
    for (const char16_t* place : {u"WORK", u"HOME", u"CAR"}) {
        table.add(VCARD_VALUE_TEL, empty, 1, {place});
        for (const char16_t* kind : kTelephoneKinds)
            table.add(VCARD_VALUE_TEL, empty, 1, {place, kind});
    }
    for (const char16_t* kind : kTelephoneKinds)
        table.add(VCARD_VALUE_TEL, empty, 1, {kind});
}

}  // namespace

YxContactCapabilities YxClientContext::getContactCapabilities()
{
    using Caps = YxContactCapabilities;
    TableBuilder table;
    const YxString empty = table.made(YxString(u""));
    table.add(VCARD_VALUE_FORMATTED_NAME, empty, 1, {});
    table.add(VCARD_VALUE_NAME, table.made(Caps::constructDefaultNameValue(empty, empty, empty, empty, empty)), 1, {});
    addTelephoneCombinations(table, empty);
    table.add(VCARD_VALUE_EMAIL, empty, 3, {});
    table.add(VCARD_VALUE_TITLE, empty, 1, {});
    table.add(VCARD_VALUE_ORG, table.made(Caps::constructDefaultCompanyValue(empty, empty)), 1, {});
    const YxIntArrayMap address =
        table.made(Caps::constructDefaultAddressValue(empty, empty, empty, empty, empty, empty, empty));
    for (const char16_t* place : {u"HOME", u"WORK", u"POSTAL"})
        table.add(VCARD_VALUE_ADDR, address, 1, {place});
    table.add(VCARD_VALUE_URL, empty, 1, {});
    for (const char16_t* kind : {u"OTHER", u"PRIVATE", u"BUSINESS"})
        table.add(VCARD_VALUE_URL, empty, 1, {kind});
    YxIntArrayMap agent = table.made(Caps::constructDefaultContactValue(empty));
    if (!agent.isNull())
        table.check(Caps::forceDefaultContactField(agent, VCARD_VALUE_TEL, empty));
    table.add(VCARD_VALUE_AGENT, agent, 1, {});
    table.add(VCARD_VALUE_CHILDREN, table.made(YxObjectList()), 1, {});
    table.add(VCARD_VALUE_NOTE, empty, 1, {});
    // A date default is no date: the null handle is the value.
    table.add(VCARD_VALUE_BDAY, YxDateTime(), 1, {});
    table.add(VCARD_VALUE_ANNIVERSARY, YxDateTime(), 1, {});
    table.add(VCARD_VALUE_CATEGORIES, table.made(YxObjectList()), 1, {});
    table.add(VCARD_VALUE_MANAGER, table.made(Caps::constructDefaultContactValue(empty)), 1, {});
    table.add(VCARD_VALUE_NICKNAME, empty, 1, {});
    table.add(VCARD_VALUE_COMPANY_PHONE, empty, 1, {});
    table.add(VCARD_VALUE_IM, empty, 3, {});
    return table.finished();
}
