// A key path's text (the object database names its index columns by it) and storing a value
// at a path.
#include <cstdio>

#include "yx/base/allocator.h"
#include "yx/stores/key_path.h"

namespace {

// Appends units to text, telling whether all of them got there.
bool appendAll(YxString& text, const char16_t* units, int32_t count)
{
    const uint32_t before = text.length();
    text.append(units, count);
    return text.length() == before + static_cast<uint32_t>(count);
}

// "_%u" of one id into units; returns the count written.
int32_t idText(uint32_t keyId, char16_t* units)
{
    char digits[12];
    const int count = std::snprintf(digits, sizeof digits, "%u", keyId);
    units[0] = u'_';
    for (int i = 0; i < count; ++i)
        units[1 + i] = static_cast<char16_t>(digits[i]);
    return 1 + count;
}

}  // namespace

YxResult YxKeyPath::toString(YxString& text) const
{
    const uint32_t before = text.length();
    for (int32_t i = 0; i < getLength(); ++i) {
        char16_t units[16];
        if (!appendAll(text, units, idText(getAt(i), units))) {
            text.deleteRange(before, text.length() - before);
            return yx::kOutOfMemory;
        }
    }
    return yx::kOk;
}

YxString YxKeyPath::toString() const
{
    YxString text;
    return yx::succeeded(toString(text)) ? text : YxString(YxObject());
}

YxResult YxKeyPath::createFromString(const YxString& text, YxKeyPath& path)
{
    path.ids_.initialize();
    const uint32_t length = text.length();
    const char16_t* units = text.c_str();
    uint32_t at = 0;
    while (at < length) {
        if (units[at] != u'_')
            return yx::kInvalidParameter;
        ++at;
        uint64_t keyId = 0;
        const uint32_t first = at;
        for (; at < length && units[at] >= u'0' && units[at] <= u'9'; ++at) {
            keyId = keyId * 10 + static_cast<uint64_t>(units[at] - u'0');
            if (keyId > 0xFFFFFFFFu)
                return yx::kInvalidParameter;
        }
        if (at == first)
            return yx::kInvalidParameter;
        if (const YxResult r = path.add(static_cast<uint32_t>(keyId)); yx::failed(r))
            return r;
    }
    return yx::kOk;
}

YxResult YxKeyPath::put(YxIntArrayMap& map, const YxKeyPath& path, const YxObject& value)
{
    const int32_t length = path.getLength();
    if (length == 0)
        return yx::kOk;
    if (map.isNull())
        return yx::kOutOfMemory;
    YxIntArrayMap current(map);
    for (int32_t i = 0; i + 1 < length; ++i) {
        const auto key = static_cast<int32_t>(path.getAt(i));
        YxObject next = current.get(key);
        if (next.getType() != YX_TYPE_INT_ARRAY_MAP) {
            const YxIntArrayMap made;
            if (made.isNull())
                return yx::kOutOfMemory;
            current.put(key, made);
            if (!current.containsKey(key))
                return yx::kOutOfMemory;
            next = made;
        }
        current = YxIntArrayMap(next);
    }
    const YxObject copy = value.clone();
    if (copy.isNull() && !value.isNull())
        return yx::kOutOfMemory;
    const auto last = static_cast<int32_t>(path.getAt(length - 1));
    current.put(last, copy);
    return current.containsKey(last) ? yx::kOk : yx::kOutOfMemory;
}
