#include "yx/sync/record_check.h"

#include "yx/base/logger.h"

namespace yx::sync {

namespace {

bool fault(const char* logger, const char* format, const char* name)
{
    if (YxLogger* log = YxLogger::getLogger(logger))
        log->error(format, name);
    return false;
}

}  // namespace

bool missing(const char* logger, const char* name)
{
    return fault(logger, "The object '%s' is NULL or invalid type", name);
}

bool wrongType(const char* logger, const char* name) { return fault(logger, "The object '%s' is invalid type", name); }

bool checkRecord(const char* logger, const YxObject& record, const KeyRule* rules, size_t count)
{
    if (record.getType() != YX_TYPE_INT_ARRAY_MAP)
        return missing(logger, "(*this)");
    const YxIntArrayMap map(record);
    for (size_t i = 0; i < count; ++i) {
        const YxObject value = map.get(rules[i].key);
        if (value.isNull()) {
            if (rules[i].required)
                return missing(logger, rules[i].name);
        } else if (!value.isCompatibleType(rules[i].type)) {
            return rules[i].required ? missing(logger, rules[i].name) : wrongType(logger, rules[i].name);
        }
    }
    return true;
}

}  // namespace yx::sync
