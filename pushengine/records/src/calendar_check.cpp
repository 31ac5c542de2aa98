#include "calendar_check.h"

#include "yx/base/logger.h"

namespace yx::calendar {

namespace {

bool fault(const char* format, const char* name)
{
    if (YxLogger* log = YxLogger::getLogger("appcommon.appointment"))
        log->error(format, name);
    return false;
}

}  // namespace

bool missing(const char* name) { return fault("The object '%s' is NULL or invalid type", name); }

bool wrongType(const char* name) { return fault("The object '%s' is invalid type", name); }

bool checkRecord(const YxObject& record, const KeyRule* rules, size_t count)
{
    if (record.getType() != YX_TYPE_INT_ARRAY_MAP)
        return missing("(*this)");
    const YxIntArrayMap map(record);
    for (size_t i = 0; i < count; ++i) {
        const YxObject value = map.get(rules[i].key);
        if (!value.isNull() && !value.isCompatibleType(rules[i].type))
            return wrongType(rules[i].name);
    }
    return true;
}

}  // namespace yx::calendar
