// Search conditions as SQL for the object database: each comparison becomes an operator and
// one placeholder over an index column named by its key path ("key_1054721"), and the
// values go out as parameters in placeholder order, bound by the caller by their type. No
// value is ever written into the SQL text.
#pragma once

#include <cstdint>

#include "yx/base/object.h"
#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/base/string.h"
#include "yx/stores/query_conditions.h"

// The SQL operator of a comparison type. A null value turns "=" and "<>" into "IS" and
// "IS NOT" and the prefix into "IS", since NULL equals nothing in SQL; an unknown type has
// no operator (empty text), which no statement accepts.
const char16_t* yxSqlComparisonOperator(uint8_t operatorType, bool nullValue);

// Appends "<operator> ?" to sql and the value to parameters. With LIKE the text
// " ESCAPE '\'" follows and a text value is bound as yxSqlLikePattern of it, so the column
// matches where it holds the text anywhere; any other value is bound as it is.
YxResult yxAppendSqlComparison(uint8_t operatorType, const YxObject& value, YxString& sql, YxObjectList& parameters);

// A LIKE pattern that matches text anywhere, with "\" as the escape: "\" becomes "\\", "%"
// becomes "\%", "_" becomes "\_", and "%" goes before and after. Appends to pattern.
YxResult yxSqlLikePattern(const YxString& text, YxString& pattern);

// Appends a chain (elements up to the one whose logical operator is none) as
// " key_… <operator> ? " per element joined by " AND " or " OR ", and its values in order.
// A null chain appends nothing. "Out of memory" leaves sql and parameters half-built: the
// caller drops both.
YxResult yxAppendSqlConditionChain(const YxCondition* chain, YxString& sql, YxObjectList& parameters);

// Turns a condition tree into a WHERE text and its parameters: a comparison reads
// "(key_… <operator> ?)"; a condition joins its children's texts with " AND " (none, AND)
// or " OR " (OR, NOT), wraps two or more in parentheses and a NOT once more as "(NOT …)".
// A child that yields no text is skipped; a tree that yields none has no condition.
class YxSqlConditionVisitor : public YxObjectTestVisitor {
public:
    YxSqlConditionVisitor() = default;
    YxSqlConditionVisitor(const YxSqlConditionVisitor&) = delete;
    YxSqlConditionVisitor& operator=(const YxSqlConditionVisitor&) = delete;

    void visitObjectComparison(YxObjectComparison* comparison) override;
    void visitObjectTestCondition(YxObjectTestCondition* condition) override;

    const YxString& getSql() const { return sql_; }
    const YxObjectList& getParameters() const { return parameters_; }
    // "Out of memory" when any step could not be built: then text and parameters are not
    // to be used.
    YxResult getResult() const { return result_; }

private:
    void fail(YxResult result);

    YxString sql_;
    YxObjectList parameters_;
    YxResult result_ = 0;
};
