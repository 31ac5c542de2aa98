// Engine contact fields as short texts, for comparing in tests.
#pragma once

#include <string>
#include <vector>

#include "yx/records/contact.h"

namespace yx::test::contact_entries {

inline std::string narrow(const YxObject& value)
{
    if (value.getType() != YX_TYPE_STRING)
        return value.isNull() ? "<null>" : "<" + std::to_string(value.getType()) + ">";
    const std::u16string text(YxString(value).c_str());
    return std::string(text.begin(), text.end());
}

// "WORD=value" for each entry of a field; a map value as its parts joined by ",".
inline std::vector<std::string> entries(const YxContact& contact, int32_t fieldNumber)
{
    std::vector<std::string> out;
    const YxContactValueList list = contact.getValueList(fieldNumber);
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        std::string words;
        const YxContactParameter type = list.getParameterMapAt(i).getParameter(0);
        for (uint32_t w = 0; !type.isNull() && w < type.getSize(); ++w)
            words += (words.empty() ? "" : " ") + narrow(type.getAt(w));
        std::string value = narrow(list.getValueAt(i));
        if (list.getValueAt(i).getType() == YX_TYPE_INT_ARRAY_MAP) {
            const YxIntArrayMap parts(list.getValueAt(i));
            value.clear();
            for (int32_t key = 0; key < 7; ++key)
                value += (key ? "," : "") + narrow(parts.get(key));
        }
        out.push_back(words + "=" + value);
    }
    return out;
}

inline YxContactParameterMap typed(std::initializer_list<const char16_t*> words)
{
    YxContactParameterMap map;
    if (words.size() == 0)
        return map;
    YxContactParameter type;
    for (const char16_t* word : words)
        type.ensureValueExists(YxString(word));
    map.setParameter(0, type);
    return map;
}

}  // namespace yx::test::contact_entries
