#include "yx/sync/record_check.h"

#include "yx/base/logger.h"

namespace yx::sync {

bool reportFault(const char* logger, const char* format, const char* name)
{
    if (YxLogger* log = YxLogger::getLogger(logger))
        log->error(format, name);
    return false;
}

bool checkRecord(const YxObject& record, const KeyRule* rules, size_t count, const char* logger)
{
    if (record.getType() != YX_TYPE_INT_ARRAY_MAP)
        return reportFault(logger, kMissingOrWrongType, "(*this)");
    const YxIntArrayMap map(record);
    for (size_t i = 0; i < count; ++i) {
        const YxObject value = map.get(rules[i].key);
        if (value.isNull()) {
            if (rules[i].required)
                return reportFault(logger, kMissingOrWrongType, rules[i].name);
        } else if (!value.isCompatibleType(rules[i].type)) {
            return reportFault(logger, rules[i].required ? kMissingOrWrongType : kWrongType, rules[i].name);
        }
    }
    return true;
}

}  // namespace yx::sync
