#include "yx/stores/sql_conditions.h"

namespace {

bool appendAll(YxString& text, const char16_t* units)
{
    const uint32_t before = text.length();
    uint32_t count = 0;
    while (units[count] != 0)
        ++count;
    text.append(units, static_cast<int32_t>(count));
    return text.length() == before + count;
}

bool appendAll(YxString& text, const YxString& other)
{
    const uint32_t before = text.length();
    text.append(other);
    return text.length() == before + other.length();
}

bool isLike(const char16_t* sqlOperator) { return sqlOperator[0] == u'L'; }

// The column an index on path is kept in: "key" and the path's text.
YxResult appendColumn(const YxKeyPath& path, YxString& sql)
{
    if (!appendAll(sql, u"key"))
        return yx::kOutOfMemory;
    return path.toString(sql);
}

const char16_t* joinerOf(uint8_t logicalOperator)
{
    switch (logicalOperator) {
        case Yx_LOGICAL_NONE:
        case Yx_LOGICAL_AND: return u" AND ";
        case Yx_LOGICAL_OR:
        case Yx_LOGICAL_NOT: return u" OR ";
        default: return nullptr;
    }
}

}  // namespace

const char16_t* yxSqlComparisonOperator(uint8_t operatorType, bool nullValue)
{
    switch (operatorType) {
        case Yx_COMPARE_LESS_OR_EQUAL: return u"<=";
        case Yx_COMPARE_LESS: return u"<";
        case Yx_COMPARE_EQUAL: return nullValue ? u"IS" : u"=";
        case Yx_COMPARE_NOT_EQUAL: return nullValue ? u"IS NOT" : u"<>";
        case Yx_COMPARE_GREATER: return u">";
        case Yx_COMPARE_GREATER_OR_EQUAL: return u">=";
        case Yx_COMPARE_PREFIX: return nullValue ? u"IS" : u"LIKE";
        default: return u"";
    }
}

YxResult yxSqlLikePattern(const YxString& text, YxString& pattern)
{
    const uint32_t before = pattern.length();
    bool whole = appendAll(pattern, u"%");
    const char16_t* units = text.c_str();
    for (uint32_t i = 0; whole && i < text.length(); ++i) {
        const char16_t unit = units[i];
        if (unit == u'\\' || unit == u'%' || unit == u'_')
            whole = appendAll(pattern, u"\\");
        const char16_t one[] = {unit, 0};
        // A U+0000 inside the text is kept as it is.
        if (whole) {
            const uint32_t at = pattern.length();
            pattern.append(one, 1);
            whole = pattern.length() == at + 1;
        }
    }
    if (whole && appendAll(pattern, u"%"))
        return yx::kOk;
    pattern.deleteRange(before, pattern.length() - before);
    return yx::kOutOfMemory;
}

YxResult yxAppendSqlComparison(uint8_t operatorType, const YxObject& value, YxString& sql, YxObjectList& parameters)
{
    const char16_t* sqlOperator = yxSqlComparisonOperator(operatorType, value.isNull());
    if (sqlOperator[0] == 0)
        return yx::kInvalidParameter;
    if (!appendAll(sql, sqlOperator) || !appendAll(sql, u" ?"))
        return yx::kOutOfMemory;
    YxObject parameter = value.clone();
    if (isLike(sqlOperator)) {
        if (!appendAll(sql, u" ESCAPE '\\'"))
            return yx::kOutOfMemory;
        if (value.getType() == YX_TYPE_STRING) {
            YxString pattern;
            if (pattern.isNull() || yx::failed(yxSqlLikePattern(YxString(value), pattern)))
                return yx::kOutOfMemory;
            parameter = pattern;
        }
    }
    if (parameter.isNull() && !value.isNull())
        return yx::kOutOfMemory;
    return parameters.add(parameter);
}

YxResult yxAppendSqlConditionChain(const YxCondition* chain, YxString& sql, YxObjectList& parameters)
{
    for (const YxCondition* element = chain; element; ++element) {
        const uint8_t joiner = element->logicalOperator;
        if (joiner > Yx_LOGICAL_OR)
            return yx::kInvalidParameter;
        if (!appendAll(sql, u" "))
            return yx::kOutOfMemory;
        if (const YxResult r = appendColumn(element->path, sql); yx::failed(r))
            return r;
        if (!appendAll(sql, u" "))
            return yx::kOutOfMemory;
        const YxResult r = yxAppendSqlComparison(element->comparison.getType(), element->value, sql, parameters);
        if (yx::failed(r))
            return r;
        if (!appendAll(sql, u" "))
            return yx::kOutOfMemory;
        if (joiner == Yx_LOGICAL_NONE)
            return yx::kOk;
        if (!appendAll(sql, joiner == Yx_LOGICAL_AND ? u" AND " : u" OR "))
            return yx::kOutOfMemory;
    }
    return yx::kOk;
}

void YxSqlConditionVisitor::fail(YxResult result)
{
    if (yx::succeeded(result_))
        result_ = result;
}

void YxSqlConditionVisitor::visitObjectComparison(YxObjectComparison* comparison)
{
    if (yx::failed(result_))
        return;
    if (sql_.isNull() || !comparison->isComplete())
        return fail(yx::kOutOfMemory);
    YxResult r = appendAll(sql_, u"(") ? appendColumn(comparison->getKeyPath(), sql_) : yx::kOutOfMemory;
    if (yx::succeeded(r))
        r = appendAll(sql_, u" ") ? yx::kOk : yx::kOutOfMemory;
    if (yx::succeeded(r))
        r = yxAppendSqlComparison(comparison->getOperator().getType(), comparison->getValue(), sql_, parameters_);
    if (yx::succeeded(r) && !appendAll(sql_, u")"))
        r = yx::kOutOfMemory;
    fail(r);
}

void YxSqlConditionVisitor::visitObjectTestCondition(YxObjectTestCondition* condition)
{
    if (yx::failed(result_))
        return;
    if (sql_.isNull() || parameters_.isNull())
        return fail(yx::kOutOfMemory);
    const char16_t* joiner = joinerOf(condition->getLogicalOperator());
    // An operator past NOT holds for every item, as the in-memory test has it: no text.
    if (!joiner)
        return;
    YxString joined;
    int32_t parts = 0;
    for (int32_t i = 0; i < condition->getExpressionCount(); ++i) {
        YxSqlConditionVisitor child;
        condition->getExpressionAt(i)->accept(&child);
        if (yx::failed(child.result_))
            return fail(child.result_);
        if (child.sql_.length() == 0)
            continue;
        if ((parts > 0 && !appendAll(joined, joiner)) || !appendAll(joined, child.sql_))
            return fail(yx::kOutOfMemory);
        if (const YxResult r = parameters_.appendList(child.parameters_); yx::failed(r))
            return fail(r);
        ++parts;
    }
    if (parts == 0)
        return;
    const bool wrap = parts >= 2;
    const bool negate = condition->getLogicalOperator() == Yx_LOGICAL_NOT;
    const bool whole = (!negate || appendAll(sql_, u"(NOT ")) && (!wrap || appendAll(sql_, u"(")) &&
                       appendAll(sql_, joined) && (!wrap || appendAll(sql_, u")")) &&
                       (!negate || appendAll(sql_, u")"));
    if (!whole)
        fail(yx::kOutOfMemory);
}
