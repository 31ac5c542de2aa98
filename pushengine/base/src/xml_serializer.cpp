#include "yx/base/xml_serializer.h"

#include <string>

#include "yx/base/base64.h"
#include "yx/base/blob.h"
#include "yx/base/datetime.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/error.h"
#include "yx/base/format.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string_utils.h"
#include "yx/base/timezone.h"
#include "yx/base/xml.h"

namespace {

// Every element's name is matched against the roles: unit by unit, without the objects'
// general comparison.
bool sameText(const YxString& a, const YxString& b)
{
    const uint32_t length = a.length();
    return length == b.length() && std::char_traits<char16_t>::compare(a.c_str(), b.c_str(), length) == 0;
}

const char16_t* const kVerboseNames[] = {u"yx-null",   u"yx-bool",      u"yx-short", u"yx-int",       u"yx-long",
                                         u"yx-string", u"yx-date-time", u"yx-blob",  u"yx-buffer",    u"yx-list",
                                         u"yx-map",    u"yx-int-map",   u"yx-err",   u"yx-time-zone", u"yx-entry",
                                         u"key",       u"key-name",     u"code",     u"result",       u"desc"};
const char16_t* const kCompactNames[] = {u"nu", u"b",  u"sh", u"int", u"lo",  u"s", u"dt", u"bl", u"bu", u"li",
                                         u"m",  u"im", u"e",  u"tz",  u"ent", u"k", u"kn", u"c",  u"r",  u"d"};
const char16_t* const kZoneAttributes[] = {u"sb", u"ssmo", u"ssd", u"ssdow", u"ssh", u"ssm",
                                           u"db", u"dsmo", u"dsd", u"dsdow", u"dsh", u"dsm"};
const char16_t* const kZoneChildren[] = {u"sb", u"ssmo", u"ssd", u"ssdow", u"ssh", u"ssmin",
                                         u"db", u"dsmo", u"dsd", u"dsdow", u"dsh", u"dsmin"};

YxString decimal(int64_t value)
{
    YxString text(u"");
    text.format(u"%lld", static_cast<long long>(value));
    return text;
}

// An optional '-', then digits up to the first other character.
int64_t leadingDecimal(const YxString& text)
{
    if (text.isNull())
        return 0;
    const char16_t* c = text.c_str();
    const bool negative = *c == u'-';
    if (negative)
        ++c;
    uint64_t value = 0;  // unsigned: digits past 64 bits wrap as they are cut anyway, with no overflow
    for (; *c >= u'0' && *c <= u'9'; ++c)
        value = value * 10 + static_cast<uint64_t>(*c - u'0');
    return static_cast<int64_t>(negative ? 0 - value : value);
}

int64_t lenientLong(const YxString& text) { return text.isNull() ? 0 : yxttoi<char16_t, long long>(text.c_str()); }

YxString base64Of(const YxBlob& blob)
{
    YxDynamicBufferOutputStream out;
    YxBase64OutputStream encoder(&out, 0);
    if (yx::failed(encoder.write(blob.getData(), blob.getSize())) || yx::failed(encoder.finish()))
        return YxString(YxObject());
    const YxString text(reinterpret_cast<const char*>(out.getBuffer()), static_cast<int32_t>(out.getLength()),
                        YxStringEncoding::UTF8);
    return text.length() == out.getLength() ? text : YxString(YxObject());  // short only when memory ran out
}

int16_t zoneField(const YxTimeZoneFields& f, int i)
{
    const YxTimeZoneRule& rule = i < 6 ? f.standard : f.daylight;
    switch (i % 6) {
        case 0: return i < 6 ? f.bias : f.daylightBias;
        case 1: return static_cast<int16_t>(rule.month);
        case 2: return static_cast<int16_t>(rule.week);
        case 3: return rule.weekday;
        case 4: return rule.hour;
        default: return rule.minute;
    }
}

void setZoneField(YxTimeZoneFields& f, int i, int64_t value)
{
    YxTimeZoneRule& rule = i < 6 ? f.standard : f.daylight;
    const int16_t v = static_cast<int16_t>(value);
    switch (i % 6) {
        case 0: (i < 6 ? f.bias : f.daylightBias) = v; break;
        case 1: rule.month = static_cast<uint16_t>(v); break;
        case 2: rule.week = static_cast<uint16_t>(v); break;
        case 3: rule.weekday = v; break;
        case 4: rule.hour = v; break;
        default: rule.minute = v;
    }
}

// The text of a value of types 0 to 8, the same in both forms; false when the text could not
// be made, so that no value is written as an empty element in place of its own.
bool writeScalarText(YxXMLElement* element, const YxObject& object)
{
    const YxObjectType type = object.getType();
    switch (type) {
        case YX_TYPE_BOOLEAN: element->setText(YxString(YxBoolean(object).getValue() ? u"true" : u"false")); break;
        case YX_TYPE_SHORT: element->setText(decimal(YxShort(object).getValue())); break;
        case YX_TYPE_INTEGER: element->setText(decimal(YxInteger(object).getValue())); break;
        case YX_TYPE_LONG: element->setText(decimal(YxLong(object).getValue())); break;
        case YX_TYPE_STRING: element->setText(YxString(object)); break;
        case YX_TYPE_DATETIME: element->setText(decimal(YxDateTime(object).getMillisValue())); break;
        case YX_TYPE_BLOB:
        case YX_TYPE_BUFFER:
            if (YxBlob(object).getSize() > 0) {
                const YxString text = base64Of(YxBlob(object));
                if (text.isNull())
                    return false;
                element->setText(text);
            }
            break;
        default: break;
    }
    return type < YX_TYPE_BOOLEAN || type > YX_TYPE_DATETIME || !element->getContent().isNull();
}

}  // namespace

// Counts the depth of the conversion running; past the bound a conversion gives nothing.
class YxXMLSerializer::Nesting {
public:
    explicit Nesting(uint32_t& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    bool tooDeep() const { return depth_ > kMaxDepth; }

private:
    uint32_t& depth_;
};

YxXMLSerializer::YxXMLSerializer(bool compact)
{
    for (int role = 0; role < kRoleCount; ++role)
        names_[role] = YxString(compact ? kCompactNames[role] : kVerboseNames[role]);
}

YxXMLElement* YxXMLSerializer::yxobjectToXMLElement(const YxObject& object)
{
    const Nesting nesting(depth_);
    const YxObjectType type = object.getType();
    if (nesting.tooDeep() || type < YX_TYPE_NULL || type > YX_TYPE_TIMEZONE)
        return nullptr;
    static const Role kRoleOfType[] = {kNull, kBoolean, kShort, kInteger,  kLong,   kStringName, kDateTime,
                                       kBlob, kBuffer,  kList,  kArrayMap, kIntMap, kError,      kTimeZone};
    YxXMLElement* element = new YxXMLElement(names_[kRoleOfType[type]]);
    if (!element)
        return nullptr;
    bool ok = true;
    switch (type) {
        case YX_TYPE_NULL:
        case YX_TYPE_BOOLEAN:
        case YX_TYPE_SHORT:
        case YX_TYPE_INTEGER:
        case YX_TYPE_LONG:
        case YX_TYPE_STRING:
        case YX_TYPE_DATETIME:
        case YX_TYPE_BLOB:
        case YX_TYPE_BUFFER: ok = writeScalarText(element, object); break;
        case YX_TYPE_LIST: {
            const YxObjectList list(object);
            for (uint32_t i = 0; ok && i < list.getSize(); ++i)
                ok = element->addChild(yxobjectToXMLElement(list.getAt(i)));
            break;
        }
        case YX_TYPE_ARRAY_MAP: {
            const YxArrayMap map(object);
            for (int32_t i = 0; ok && i < map.getCount(); ++i) {
                YxXMLElement* entry = element->addChild(names_[kEntry]);
                ok = entry && entry->addChild(yxobjectToXMLElement(map.getKeyAt(i))) &&
                     entry->addChild(yxobjectToXMLElement(map.getAt(i)));
            }
            break;
        }
        case YX_TYPE_INT_ARRAY_MAP: {
            const YxIntArrayMap map(object);
            for (int32_t i = 0; ok && i < map.getCount(); ++i) {
                YxXMLElement* entry = element->addChild(names_[kEntry]);
                ok = entry && entry->addAttribute(names_[kKeyAttribute], decimal(map.getKeyAt(i)), false, false);
                const char16_t* keyName =
                    ok && lookup_ ? lookup_->getKeyName(static_cast<uint32_t>(map.getKeyAt(i))) : nullptr;
                if (keyName)  // stored plain: the writer escapes every attribute value once
                    ok = entry->addAttribute(names_[kKeyNameAttribute], YxString(keyName), false, false);
                ok = ok && entry->addChild(yxobjectToXMLElement(map.getAt(i)));
            }
            break;
        }
        case YX_TYPE_ERROR: {
            const YxError error(object);
            ok = element->addAttribute(names_[kCodeAttribute], decimal(error.getCode()), false, false) &&
                 element->addAttribute(names_[kResultAttribute], decimal(static_cast<int32_t>(error.getResult())),
                                       false, false);
            if (ok && !error.getDescription().isNull())
                ok = element->addAttribute(names_[kDescriptionAttribute], error.getDescription(), false, false);
            if (ok && !error.getNestedError().isNull())
                ok = element->addChild(yxobjectToXMLElement(error.getNestedError()));
            break;
        }
        case YX_TYPE_TIMEZONE: {
            const YxTimeZoneFields& fields = YxTimeZone(object).getTimeZoneInformation();
            for (int i = 0; ok && i < 12; ++i)
                ok = element->addAttribute(YxString(kZoneAttributes[i]), decimal(zoneField(fields, i)), false, false);
            break;
        }
    }
    if (!ok) {
        delete element;
        return nullptr;
    }
    return element;
}

YxObject YxXMLSerializer::readTypedText(int32_t type, YxXMLElement* element)
{
    const YxString text = element->getContent();
    switch (type) {
        case YX_TYPE_BOOLEAN: return YxBoolean(!text.isNull() && text.equals(YxString(u"true")));
        case YX_TYPE_SHORT: return YxShort(static_cast<int16_t>(leadingDecimal(text)));
        case YX_TYPE_INTEGER: return YxInteger(static_cast<int32_t>(leadingDecimal(text)));
        case YX_TYPE_LONG: return YxLong(lenientLong(text));
        case YX_TYPE_STRING: return text.isNull() ? YxString(u"") : text;
        case YX_TYPE_DATETIME: return YxDateTime(lenientLong(text));
        case YX_TYPE_BLOB:
        case YX_TYPE_BUFFER: return YxBlob::createFromBase64(text.isNull() ? YxString(u"") : text);
        default: return YxObject();
    }
}

int32_t YxXMLSerializer::entryKey(YxXMLElement* entry)
{
    const YxString text = entry->getAttributeString(names_[kKeyAttribute].c_str());
    if (text.isNull() || text.length() == 0)
        return -1;
    const int32_t key = static_cast<int32_t>(lenientLong(text));
    // A name in place of the number is looked up, never read as digits it does not have; a
    // number, -1 and 0 included, stays the number.
    const char16_t* c = text.c_str() + (text.c_str()[0] == u'-' ? 1 : 0);
    bool decimalText = *c != 0;
    for (; *c; ++c)
        decimalText = decimalText && *c >= u'0' && *c <= u'9';
    if (!decimalText && lookup_)
        return static_cast<int32_t>(lookup_->getKeyValue(text.c_str()));
    return key;
}

bool YxXMLSerializer::takeValues(uint32_t count)
{
    if (valuesSpent_ || valuesLeft_ < count) {
        valuesSpent_ = true;
        return false;
    }
    valuesLeft_ -= count;
    return true;
}

YxObject YxXMLSerializer::xmlElementToYxObjectWithin(YxXMLElement* element, uint32_t maxValues, bool* tooMany)
{
    valuesLeft_ = maxValues;
    valuesSpent_ = false;
    YxObject object = xmlElementToYxObject(element);
    *tooMany = valuesSpent_;
    valuesLeft_ = UINT32_MAX;
    valuesSpent_ = false;
    return *tooMany ? YxObject() : object;
}

YxObject YxXMLSerializer::xmlElementToYxObject(YxXMLElement* element)
{
    const Nesting nesting(depth_);
    // Every call makes a value, a null one included.
    if (!takeValues(1) || !element || nesting.tooDeep() || element->getName().isNull())
        return YxObject();
    const YxString name = element->getName();
    int role = 0;
    while (role <= kTimeZone && !sameText(name, names_[role]))
        ++role;
    switch (role) {
        case kList: {
            YxObjectList list;
            for (uint32_t i = 0; i < element->getChildCount(); ++i)
                list.add(xmlElementToYxObject(element->getChild(i)));
            return list;
        }
        case kArrayMap: {
            YxArrayMap map;
            for (uint32_t i = 0; i < element->getChildCount(); ++i) {
                YxXMLElement* entry = element->getChild(i);
                if (entry->getChildCount() >= 2)
                    map.put(xmlElementToYxObject(entry->getChild(0u)), xmlElementToYxObject(entry->getChild(1u)));
            }
            return map;
        }
        case kIntMap: {
            YxIntArrayMap map;
            for (uint32_t i = 0; i < element->getChildCount(); ++i) {
                YxXMLElement* entry = element->getChild(i);
                if (entry->getChildCount() >= 1)
                    map.put(entryKey(entry), xmlElementToYxObject(entry->getChild(0u)));
            }
            return map;
        }
        case kError: {
            YxXMLElement* nested = element->getChild(names_[kError].c_str(), false);
            // The description, and the nested error when there is none to convert.
            if (!takeValues(nested ? 1 : 2))
                return YxObject();
            return YxError(
                static_cast<int32_t>(lenientLong(element->getAttributeString(names_[kCodeAttribute].c_str()))),
                static_cast<YxResult>(lenientLong(element->getAttributeString(names_[kResultAttribute].c_str()))),
                element->getAttributeString(names_[kDescriptionAttribute].c_str()),
                nested ? YxError(xmlElementToYxObject(nested)) : YxError());
        }
        case kTimeZone: {
            YxTimeZoneFields fields;
            for (int i = 0; i < 12; ++i) {
                const YxString value = element->getAttributeString(kZoneAttributes[i]);
                setZoneField(fields, i, value.isNull() ? -1 : leadingDecimal(value));
            }
            return YxTimeZone(fields);
        }
        case kBoolean:
        case kShort:
        case kInteger:
        case kLong:
        case kStringName:
        case kDateTime:
        case kBlob:
        case kBuffer: return readTypedText(role, element);
        default: return YxObject();
    }
}

YxXMLElement* YxXMLSerializer::objectToXMLElement(const char16_t* name, const YxObject& object)
{
    const Nesting nesting(depth_);
    const YxObjectType type = object.getType();
    if (nesting.tooDeep() || type < YX_TYPE_NULL || type > YX_TYPE_TIMEZONE)
        return nullptr;
    YxXMLElement* element = new YxXMLElement(YxString(name));
    if (!element)
        return nullptr;
    bool ok = element->addAttributeUint(YxString(u"type"), static_cast<uint32_t>(type), false);
    switch (type) {
        case YX_TYPE_NULL:
        case YX_TYPE_BOOLEAN:
        case YX_TYPE_SHORT:
        case YX_TYPE_INTEGER:
        case YX_TYPE_LONG:
        case YX_TYPE_STRING:
        case YX_TYPE_DATETIME:
        case YX_TYPE_BLOB:
        case YX_TYPE_BUFFER: ok = ok && writeScalarText(element, object); break;
        case YX_TYPE_LIST: {
            const YxObjectList list(object);
            for (uint32_t i = 0; ok && i < list.getSize(); ++i)
                ok = element->addChild(objectToXMLElement(u"li", list.getAt(i)));
            break;
        }
        case YX_TYPE_ARRAY_MAP: {
            const YxArrayMap map(object);
            for (int32_t i = 0; ok && i < map.getCount(); ++i) {
                YxXMLElement* entry = element->addChild(YxString(u"mi"));
                ok = entry && entry->addChild(objectToXMLElement(u"key", map.getKeyAt(i))) &&
                     entry->addChild(objectToXMLElement(u"value", map.getAt(i)));
            }
            break;
        }
        case YX_TYPE_INT_ARRAY_MAP: {
            const YxIntArrayMap map(object);
            for (int32_t i = 0; ok && i < map.getCount(); ++i) {
                const uint32_t key = static_cast<uint32_t>(map.getKeyAt(i));
                const unsigned char bytes[4] = {static_cast<unsigned char>(key), static_cast<unsigned char>(key >> 8),
                                                static_cast<unsigned char>(key >> 16),
                                                static_cast<unsigned char>(key >> 24)};
                char hex[9];
                YxBinaryToHex(bytes, 4, hex, sizeof hex);
                YxString childName(u"x");
                childName.append(hex, 8, YxStringEncoding::UTF8);
                ok = element->addChild(objectToXMLElement(childName.c_str(), map.getAt(i)));
            }
            break;
        }
        case YX_TYPE_ERROR: {
            const YxError error(object);
            ok = ok && element->addChild(objectToXMLElement(u"err", YxInteger(error.getCode()))) &&
                 element->addChild(objectToXMLElement(u"res", YxInteger(static_cast<int32_t>(error.getResult())))) &&
                 element->addChild(objectToXMLElement(u"desc", error.getDescription())) &&
                 element->addChild(objectToXMLElement(u"nested", error.getNestedError()));
            break;
        }
        case YX_TYPE_TIMEZONE: {
            const YxTimeZoneFields& fields = YxTimeZone(object).getTimeZoneInformation();
            for (int i = 0; ok && i < 12; ++i)
                ok = element->addChild(objectToXMLElement(kZoneChildren[i], YxShort(zoneField(fields, i))));
            break;
        }
    }
    if (!ok) {
        delete element;
        return nullptr;
    }
    return element;
}

YxObject YxXMLSerializer::xmlElementToObject(YxXMLElement* element)
{
    const Nesting nesting(depth_);
    if (!element || nesting.tooDeep())
        return YxObject();
    const YxString typeText = element->getAttributeString(u"type");
    const int64_t type = typeText.isNull() ? int64_t{YX_TYPE_STRING} : leadingDecimal(typeText);
    auto childValue = [&](const char16_t* name) {
        YxXMLElement* child = element->getChild(name, false);
        return child ? xmlElementToObject(child) : YxObject();
    };
    switch (type) {
        case YX_TYPE_LIST: {
            YxObjectList list;
            for (uint32_t i = 0; i < element->getChildCount(); ++i)
                list.add(xmlElementToObject(element->getChild(i)));
            return list;
        }
        case YX_TYPE_ARRAY_MAP: {
            YxArrayMap map;
            for (uint32_t i = 0; i < element->getChildCount(); ++i) {
                YxXMLElement* key = element->getChild(i)->getChild(u"key", false);
                YxXMLElement* value = element->getChild(i)->getChild(u"value", false);
                if (key && value)
                    map.put(xmlElementToObject(key), xmlElementToObject(value));
            }
            return map;
        }
        case YX_TYPE_INT_ARRAY_MAP: {
            YxIntArrayMap map;
            for (uint32_t i = 0; i < element->getChildCount(); ++i) {
                YxXMLElement* child = element->getChild(i);
                unsigned char bytes[4] = {};
                const YxString name = child->getName();
                if (name.length() > 1)
                    YxHexToBinary(name.c_str() + 1, bytes, 4);
                const int32_t key = static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                                         uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
                map.put(key, xmlElementToObject(child));
            }
            return map;
        }
        case YX_TYPE_ERROR: {
            const YxObject code = childValue(u"err"), result = childValue(u"res"), description = childValue(u"desc");
            const YxObject nested = childValue(u"nested");
            return YxError(
                code.getType() == YX_TYPE_INTEGER ? YxInteger(code).getValue() : 0,
                result.getType() == YX_TYPE_INTEGER ? static_cast<YxResult>(YxInteger(result).getValue()) : 0,
                description.getType() == YX_TYPE_STRING ? YxString(description) : YxString(YxObject()),
                nested.getType() == YX_TYPE_ERROR ? YxError(nested) : YxError());
        }
        case YX_TYPE_TIMEZONE: {
            YxTimeZoneFields fields;
            for (int i = 0; i < 12; ++i) {
                const YxObject value = childValue(kZoneChildren[i]);
                setZoneField(fields, i, value.getType() == YX_TYPE_SHORT ? YxShort(value).getValue() : 0);
            }
            return YxTimeZone(fields);
        }
        default:
            return type >= YX_TYPE_BOOLEAN && type <= YX_TYPE_BUFFER
                       ? readTypedText(static_cast<int32_t>(type), element)
                       : YxObject();
    }
}
