// The neutral description of values that the tests exchange with the independent Python
// codec (tools/yxrelay/yxrelay/yxwire.py, to_json): JSON laid out as Python's
// json.dumps(sort_keys=True) lays it out, text as its UTF-16LE units in hex.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "yx/base/maps.h"
#include "yx/base/timezone.h"

namespace yx::test {

inline std::string hexOf(const unsigned char* bytes, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

inline std::string jsonString(const std::string& s) { return "\"" + s + "\""; }

inline std::string kindAndValue(const char* kind, const std::string& value)
{
    return "{\"t\": " + jsonString(kind) + ", \"v\": " + value + "}";
}

inline std::string toJson(const YxObject& value)
{
    switch (value.getType()) {
        case YX_TYPE_NULL: return "null";
        case YX_TYPE_BOOLEAN: return kindAndValue("bool", YxBoolean(value).getValue() ? "true" : "false");
        case YX_TYPE_SHORT: return kindAndValue("short", std::to_string(YxShort(value).getValue()));
        case YX_TYPE_INTEGER: return kindAndValue("int", std::to_string(YxInteger(value).getValue()));
        case YX_TYPE_LONG: return kindAndValue("long", std::to_string(YxLong(value).getValue()));
        case YX_TYPE_DATETIME: return kindAndValue("date", std::to_string(YxDateTime(value).getMillisValue()));
        case YX_TYPE_STRING: {
            const YxString s(value);
            std::string units;
            for (uint32_t i = 0; i < s.length(); ++i) {
                const unsigned char le[2] = {static_cast<unsigned char>(s.c_str()[i]),
                                             static_cast<unsigned char>(s.c_str()[i] >> 8)};
                units += hexOf(le, 2);
            }
            return kindAndValue("str", jsonString(units));
        }
        case YX_TYPE_BLOB:
        case YX_TYPE_BUFFER: {
            const YxBlob b(value);
            return kindAndValue("blob", jsonString(hexOf(b.getData(), b.getSize())));
        }
        case YX_TYPE_LIST: {
            const YxObjectList l(value);
            std::string items;
            for (uint32_t i = 0; i < l.getSize(); ++i)
                items += (i ? ", " : "") + toJson(l.getAt(i));
            return kindAndValue("list", "[" + items + "]");
        }
        case YX_TYPE_ARRAY_MAP: {
            const YxArrayMap m(value);
            std::string items;
            for (int32_t i = 0; i < m.getCount(); ++i)
                items += std::string(i ? ", " : "") + "[" + toJson(m.getKeyAt(i)) + ", " + toJson(m.getAt(i)) + "]";
            return kindAndValue("amap", "[" + items + "]");
        }
        case YX_TYPE_INT_ARRAY_MAP: {
            const YxIntArrayMap m(value);
            std::string items;
            for (int32_t i = 0; i < m.getCount(); ++i)
                items +=
                    std::string(i ? ", " : "") + "[" + std::to_string(m.getKeyAt(i)) + ", " + toJson(m.getAt(i)) + "]";
            return kindAndValue("imap", "[" + items + "]");
        }
        case YX_TYPE_ERROR: {
            const YxError e(value);
            return "{\"code\": " + std::to_string(e.getCode()) + ", \"desc\": " + toJson(e.getDescription()) +
                   ", \"nested\": " + toJson(e.getNestedError()) + ", \"result\": " + std::to_string(e.getResult()) +
                   ", \"t\": \"error\"}";
        }
        case YX_TYPE_TIMEZONE: {
            const YxTimeZoneFields& f = YxTimeZone(value).getTimeZoneInformation();
            const int32_t fields[12] = {f.bias,          f.standard.month,   f.standard.week, f.standard.weekday,
                                        f.standard.hour, f.standard.minute,  f.daylightBias,  f.daylight.month,
                                        f.daylight.week, f.daylight.weekday, f.daylight.hour, f.daylight.minute};
            std::string items;
            for (int i = 0; i < 12; ++i)
                items += (i ? ", " : "") + std::to_string(fields[i]);
            return kindAndValue("zone", "[" + items + "]");
        }
    }
    return "?";
}

// Random value trees of every type, up to a depth, with text from several scripts.
class RandomValues {
public:
    // With awkwardText, text also holds what UTF-8 cannot carry: lone surrogates (also one
    // that ends the text) and the noncharacters U+FFFE, U+FFFF and U+1FFFF.
    explicit RandomValues(uint32_t seed, bool awkwardText = false) : random_(seed), awkward_(awkwardText) {}

    YxObject tree(int depth)
    {
        const int kinds = depth > 0 ? 14 : 10;
        switch (pick(kinds)) {
            case 0: return YxObject();
            case 1: return YxBoolean(pick(2) == 1);
            case 2: return YxShort(static_cast<int16_t>(random_()));
            case 3: return YxInteger(static_cast<int32_t>(random_()));
            case 4: return YxLong(static_cast<int64_t>(uint64_t{random_()} << 32 | random_()));
            case 5: return text();
            case 6: return YxDateTime(static_cast<int64_t>(uint64_t{random_()} << 20 | random_()) - (int64_t{1} << 50));
            case 7: return bytes(pick(2) == 1);
            case 8: return YxTimeZone(pick(86));
            case 9:
                return YxError(static_cast<int32_t>(random_()), random_(), pick(2) ? text() : YxString(YxObject()),
                               YxError());
            case 10: {
                YxObjectList list;
                for (int n = pick(6); n > 0; --n)
                    list.add(tree(depth - 1));
                return list;
            }
            case 11: {
                YxIntArrayMap map;
                for (int n = pick(12); n > 0; --n)
                    map.put(static_cast<int32_t>(random_()) % 40, tree(depth - 1));
                return map;
            }
            case 12: {
                YxArrayMap map;
                for (int n = pick(5); n > 0; --n)
                    map.put(pick(2) ? YxObject(text()) : YxObject(YxInteger(pick(5))), tree(depth - 1));
                return map;
            }
            default: {
                const YxObject nested = tree(depth - 1);
                return YxError(pick(100), random_(), pick(2) ? text() : YxString(YxObject()),
                               nested.getType() == YX_TYPE_ERROR ? YxError(nested) : YxError(7));
            }
        }
    }

    YxString text()
    {
        static const char16_t kPieces[][4] = {u"a",          u"Z",      u" ",      u"\u00e9", u"\u00f1", u"\u00fc",
                                              u"\uac00",     u"\ud55c", u"\uae00", u"\u20ac", u"\u4e2d", u"\U0001F600",
                                              u"\U00010348", u"\n",     u"\u0000", u"\"\\"};
        static const char16_t kAwkward[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFE, 0xFFFF};
        YxString s;
        for (int n = pick(12); n > 0; --n) {
            const int piece = pick(awkward_ ? 19 : 16);
            if (piece == 16)
                s.append(kAwkward[pick(6)]);
            else if (piece == 17)
                s.append(u"\U0001FFFF");
            else if (piece != 18)
                s.append(kPieces[piece], piece == 14 ? 1 : -1);
        }
        if (awkward_ && pick(4) == 0)
            s.append(static_cast<char16_t>(0xD800 + pick(0x400)));  // a pair cut by the end
        return s;
    }

    YxBlob bytes(bool asBuffer)
    {
        const uint32_t n = static_cast<uint32_t>(pick(40));
        YxBuffer buffer(n + static_cast<uint32_t>(pick(8)));
        for (uint32_t i = 0; i < n; ++i) {
            const unsigned char b = static_cast<unsigned char>(random_());
            buffer.append(&b, 1);
        }
        return asBuffer ? YxBlob(buffer) : YxBlob(buffer.getData(), buffer.getSize());
    }

    int pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    uint32_t next() { return random_(); }

private:
    std::mt19937 random_;
    bool awkward_;
};

}  // namespace yx::test
