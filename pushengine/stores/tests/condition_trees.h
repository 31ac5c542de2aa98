// Condition trees written inline by tests and benchmarks: each helper returns a node holding
// one reference, which a parent takes over.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/stores/query_conditions.h"

namespace yx::test {

inline YxObjectTestExpression* comparisonOf(const YxKeyPath& path, const YxObject& value, uint8_t operatorType)
{
    return new YxObjectComparison(path, value, operatorType);
}

inline YxObjectTestExpression* comparisonOf(uint32_t key, const YxObject& value, uint8_t operatorType)
{
    return comparisonOf(YxKeyPath(key), value, operatorType);
}

inline YxObjectTestCondition* conditionOf(uint8_t logicalOperator, const std::vector<YxObjectTestExpression*>& children)
{
    auto* condition = new YxObjectTestCondition(logicalOperator);
    for (YxObjectTestExpression* child : children) {
        condition->addExpression(child);
        child->release();
    }
    return condition;
}

}  // namespace yx::test
