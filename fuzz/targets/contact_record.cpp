// The push engine's contact records as a peer or a stored file hands them over: the first
// byte picks the road, the rest is the input. An even first byte reads a typed value as a
// contact and runs the record's operations on it (validity, the log line, updates both ways
// and in both modes, completion, trimming, lookups by word); an odd one reads a contact
// field map stream and asks every item read for its mappings. A crash or a read past an
// object's data is the finding; a field map read whole must also write and read again whole.
#include <cstdlib>
#include <vector>

#include "harness.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/records/contact.h"
#include "yx/records/contact_field_map.h"

namespace {

constexpr size_t kContactRecordMaxInput = 1u << 16;
constexpr uint32_t kFieldsAsked = 32;

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

YxContactParameterMap Typed(const char16_t* word)
{
    YxContactParameterMap map;
    map.setParameter(CONTACT_PARAMETER_TYPE, YxContactParameter(YxString(word)));
    return map;
}

// A stored contact with typed telephone numbers, a name and a note.
YxContact StoredContact()
{
    YxContact contact;
    YxContactValueList tel = contact.accessValueList(VCARD_VALUE_TEL);
    tel.add(Typed(u"HOME"), YxString(u"1"));
    tel.add(Typed(u"WORK"), YxString(u"2"));
    tel.add(Typed(u"HOME"), YxString(u"3"));
    contact.forceDefaultValue(VCARD_VALUE_FORMATTED_NAME, YxString(u"Ann"));
    contact.forceDefaultValue(VCARD_VALUE_NOTE, YxString(u" "));
    return contact;
}

YxContactCapabilities Capabilities()
{
    YxContactCapabilities caps;
    caps.addSupportedField(VCARD_VALUE_TEL, YxString(u""), 2, {u"WORK"});
    caps.addSupportedField(VCARD_VALUE_EMAIL, YxString(u""), 3, {});
    caps.addSupportedField(VCARD_VALUE_NAME,
                           YxContactCapabilities::constructDefaultNameValue(YxString(u""), YxString(u""), YxString(u""),
                                                                            YxString(u""), YxString(u"")),
                           1, {});
    return caps;
}

void DriveContact(const unsigned char* bytes, uint32_t size, bool mergeMode)
{
    YxMemoryBufferInputStream in(bytes, size);
    YxResult result = yx::kOk;
    const YxObject value = YxObject::createFromStream(&in, &result);
    if (yx::failed(result) || value.getType() != YX_TYPE_INT_ARRAY_MAP)
        return;
    YxContact contact(value.clone());
    contact.isValidObject();
    contact.toShortString();
    YxContact stored = StoredContact();
    stored.applyUpdates(contact, mergeMode);
    contact.applyUpdates(StoredContact(), mergeMode);
    for (int32_t f = 0; f < contact.getCount(); ++f) {
        const YxContactValueList list = contact.getValueList(contact.getKeyAt(f));
        list.indexOf(CONTACT_PARAMETER_TYPE, YxString(u"HOME"), 0);
        list.indexOf(Typed(u"WORK"), 0);
    }
    contact.completeBasedOnCapabilities(Capabilities());
    contact.completeBasedOnCapabilities(Capabilities(), Capabilities());
    contact.trimFields();
    contact.isValidObject();
}

// Identifiers of four bytes; every one read is kept so that its item can be asked after.
class KeptIdService : public YxSyncServiceInfo {
public:
    class Id : public YxSyncItemIdentifier {
    public:
        uint32_t getHashCode() const override { return number; }
        bool equals(const YxSyncItemIdentifier* other) const override
        {
            return other && static_cast<const Id*>(other)->number == number;
        }
        uint16_t getDataType() const override { return 101; }
        YxResult serialize(YxOutputStream* out) const override { return out->writeInt(number); }
        YxResult deserialize(YxInputStream* in) override { return in->readInt(&number); }
        uint32_t number = 0;
    };

    ~KeptIdService() override
    {
        for (Id* id : kept)
            id->release();
    }
    YxResult createPlatformIdFromStream(uint16_t, YxInputStream* in, YxSyncItemIdentifier** out) override
    {
        Id* id = new Id();
        if (!id)
            return yx::kOutOfMemory;
        if (const YxResult r = id->deserialize(in); r != yx::kOk) {
            id->release();
            return r;
        }
        id->addRef();
        kept.push_back(id);
        *out = id;
        return yx::kOk;
    }
    std::vector<Id*> kept;
};

void DriveFieldMap(const unsigned char* bytes, uint32_t size)
{
    KeptIdService service;
    YxContactFieldMap map(&service);
    YxMemoryBufferInputStream in(bytes, size);
    const YxResult read = map.deserialize(&in);
    const YxContactParameter home(YxString(u"HOME"));
    for (KeptIdService::Id* id : service.kept) {
        YxContactFieldMapItem* item = map.getContactItem(id, false);
        if (!item)
            continue;
        item->toString();
        for (uint32_t field = 0; field < kFieldsAsked; ++field) {
            YxContactParameter* parameter = nullptr;
            if (item->getFieldParameters(field, parameter))
                item->mapFieldParameters(field + kFieldsAsked, home, *parameter);
        }
    }
    if (yx::failed(read))
        return;
    YxDynamicBufferOutputStream out;
    Require(map.serialize(&out) == yx::kOk);
    KeptIdService again;
    YxContactFieldMap back(&again);
    YxMemoryBufferInputStream written(out.getBuffer(), out.getLength());
    Require(back.deserialize(&written) == yx::kOk && back.getCount() == map.getCount());
}

}  // namespace

int FuzzContactRecord(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kContactRecordMaxInput)
        return 0;
    const uint32_t rest = static_cast<uint32_t>(size - 1);
    if (data[0] & 1)
        DriveFieldMap(data + 1, rest);
    else
        DriveContact(data + 1, rest, (data[0] & 2) != 0);
    return 0;
}
