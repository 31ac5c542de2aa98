#include "record_check.h"

#include "yx/base/logger.h"

namespace yx::sync {

namespace {

bool fault(const char* format, const char* name)
{
    if (YxLogger* log = YxLogger::getLogger("sync.common"))
        log->error(format, name);
    return false;
}

constexpr const char* kMissing = "The object '%s' is NULL or invalid type";
constexpr const char* kWrongType = "The object '%s' is invalid type";

}  // namespace

bool checkRecord(const YxObject& record, const KeyRule* rules, size_t count)
{
    if (record.getType() != YX_TYPE_INT_ARRAY_MAP)
        return fault(kMissing, "(*this)");
    const YxIntArrayMap map(record);
    for (size_t i = 0; i < count; ++i) {
        const YxObject value = map.get(rules[i].key);
        if (value.isNull()) {
            if (rules[i].required)
                return fault(kMissing, rules[i].name);
        } else if (!value.isCompatibleType(rules[i].type)) {
            return fault(rules[i].required ? kMissing : kWrongType, rules[i].name);
        }
    }
    return true;
}

}  // namespace yx::sync
