#include "yx/records/key_values.h"

#include "yx/base/xml_serializer.h"

unsigned long YxGetKeyValue(const char16_t* name, YxKeyValueTable& table)
{
    if (!name)
        return 0;
    const uint32_t* key = table.get(name);
    return key ? *key : 0;
}

namespace yx::records {

bool fillKeyValueTable(YxKeyValueTable& table)
{
    for (const YxKeyNameEntry& row : Yx_KEY_NAME_MAP) {
        // The table's interface is not const-aware; nothing writes through these pointers.
        if (!table.put(const_cast<char16_t*>(row.name), const_cast<uint32_t*>(&row.key)))
            return false;
    }
    return true;
}

}  // namespace yx::records
