// The query vocabulary the stores, the object database and the device API share: comparison
// operators over typed values, chains of search conditions, and condition trees whose leaves
// compare the value at a key path with a given value.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/object.h"
#include "yx/stores/key_path.h"

enum YxComparisonOperatorType : uint8_t {
    Yx_COMPARE_LESS_OR_EQUAL = 0,
    Yx_COMPARE_LESS = 1,
    Yx_COMPARE_EQUAL = 2,
    Yx_COMPARE_NOT_EQUAL = 3,
    Yx_COMPARE_GREATER = 4,
    Yx_COMPARE_GREATER_OR_EQUAL = 5,
    // Texts: the item's text starts with the given one, ignoring case; other values: equal.
    Yx_COMPARE_PREFIX = 6,
};

class YxComparisonOperator {
public:
    explicit YxComparisonOperator(uint8_t type = Yx_COMPARE_EQUAL) : type_(type) {}
    virtual ~YxComparisonOperator() = default;

    // Whether the item's value satisfies the operator against the given value.
    virtual bool evaluate(const YxObject& itemValue, const YxObject& givenValue) const;
    // 0 when the pair satisfies the operator; any type above 6 never does (-1).
    virtual int32_t compare(const YxObject& itemValue, const YxObject& givenValue) const;

    uint8_t getType() const { return type_; }

private:
    uint8_t type_;
};

enum YxLogicalOperator : uint8_t {
    // Ends a chain; a tree with it behaves as AND.
    Yx_LOGICAL_NONE = 0,
    Yx_LOGICAL_AND = 1,
    Yx_LOGICAL_OR = 2,
    // True when no operand is.
    Yx_LOGICAL_NOT = 3,
};

// One element of a chain: the chain is an array of them read up to the first whose logical
// operator is none; each joins itself to the next with its operator.
struct YxCondition {
    YxKeyPath path;
    YxComparisonOperator comparison;
    YxObject value;
    uint8_t logicalOperator = Yx_LOGICAL_NONE;

    // Whether the item passes the chain that starts at chain (the rule of the stores'
    // in-memory query: ANDs short-cut on a false element, ORs on a true one).
    static bool matchesChain(const YxCondition* chain, const YxObject& item);
};

class YxObjectTestVisitor;

class YxObjectTestExpression : public YxRefObject {
public:
    virtual bool eval(const YxObject& item) = 0;
    virtual void accept(YxObjectTestVisitor* visitor) = 0;
};

// A leaf: the item's value at the path against a copy of the given value.
class YxObjectComparison : public YxObjectTestExpression {
public:
    YxObjectComparison(const YxKeyPath& path, const YxObject& value, uint8_t operatorType);

    bool eval(const YxObject& item) override;
    void accept(YxObjectTestVisitor* visitor) override;

    const YxKeyPath& getKeyPath() const { return path_; }
    const YxObject& getValue() const { return value_; }
    const YxComparisonOperator& getOperator() const { return operator_; }
    // False when memory ran out while it was built.
    bool isComplete() const { return complete_; }

private:
    YxKeyPath path_;
    YxObject value_;
    YxComparisonOperator operator_;
    bool complete_;
};

// A node: its children joined by its logical operator; each child holds a reference.
class YxObjectTestCondition : public YxObjectTestExpression {
public:
    explicit YxObjectTestCondition(uint8_t logicalOperator, YxObjectTestExpression* first = nullptr,
                                   YxObjectTestExpression* second = nullptr);
    ~YxObjectTestCondition() override;
    YxObjectTestCondition(const YxObjectTestCondition&) = delete;
    YxObjectTestCondition& operator=(const YxObjectTestCondition&) = delete;

    bool eval(const YxObject& item) override;
    void accept(YxObjectTestVisitor* visitor) override;

    // Null is ignored; "Out of memory" when the child could not be held.
    YxResult addExpression(YxObjectTestExpression* expression);
    uint8_t getLogicalOperator() const { return operator_; }
    int32_t getExpressionCount() const { return children_.size(); }
    YxObjectTestExpression* getExpressionAt(int32_t index) const { return children_.get(index); }

    // The tree of a chain, grouped left to right; null for no chain or when memory ran out.
    static YxObjectTestCondition* createFromYxConditionSet(const YxCondition* chain);

private:
    uint8_t operator_;
    YxDynamicArray<YxObjectTestExpression> children_;
};

// What walks a tree (the object database turns one into SQL); by itself it does nothing.
class YxObjectTestVisitor {
public:
    virtual ~YxObjectTestVisitor() = default;
    virtual void visitObjectComparison(YxObjectComparison*) {}
    virtual void visitObjectTestCondition(YxObjectTestCondition*) {}
};
