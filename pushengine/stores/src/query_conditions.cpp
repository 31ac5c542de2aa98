#include "yx/stores/query_conditions.h"

#include "yx/base/string.h"

namespace {

// The comparison result c of the pair: for two texts, case-insensitive (a prefix match
// counting as 0 for the prefix operator); otherwise the item value's own comparison.
int32_t comparisonOf(const YxObject& itemValue, const YxObject& givenValue, uint8_t type)
{
    if (itemValue.getType() == YX_TYPE_STRING && givenValue.getType() == YX_TYPE_STRING) {
        const auto* item = yx::dataOf<YxStringData>(itemValue);
        const auto* given = yx::dataOf<YxStringData>(givenValue);
        if (type == Yx_COMPARE_PREFIX && item->text.startsWithIgnoreCase(given->text))
            return 0;
        return item->compareIgnoreCase(given);
    }
    return itemValue.compare(givenValue);
}

bool satisfies(uint8_t type, int32_t c)
{
    switch (type) {
        case Yx_COMPARE_LESS_OR_EQUAL: return c <= 0;
        case Yx_COMPARE_LESS: return c < 0;
        case Yx_COMPARE_EQUAL:
        case Yx_COMPARE_PREFIX: return c == 0;
        case Yx_COMPARE_NOT_EQUAL: return c != 0;
        case Yx_COMPARE_GREATER: return c > 0;
        case Yx_COMPARE_GREATER_OR_EQUAL: return c >= 0;
        default: return false;
    }
}

}  // namespace

int32_t YxComparisonOperator::compare(const YxObject& itemValue, const YxObject& givenValue) const
{
    if (type_ > Yx_COMPARE_PREFIX)
        return -1;
    return satisfies(type_, comparisonOf(itemValue, givenValue, type_)) ? 0 : 1;
}

bool YxComparisonOperator::evaluate(const YxObject& itemValue, const YxObject& givenValue) const
{
    return compare(itemValue, givenValue) == 0;
}

bool YxCondition::matchesChain(const YxCondition* chain, const YxObject& item)
{
    if (!chain)
        return true;
    uint8_t previous = Yx_LOGICAL_NONE;
    for (const YxCondition* element = chain;; ++element) {
        const bool r = element->comparison.evaluate(YxKeyPath::extract(item, element->path), element->value);
        const uint8_t own = element->logicalOperator;
        if ((previous == Yx_LOGICAL_AND || own == Yx_LOGICAL_AND) && !r)
            return false;
        if ((previous == Yx_LOGICAL_OR || own == Yx_LOGICAL_OR) && r)
            return true;
        if (own == Yx_LOGICAL_NONE)
            return r;
        previous = own;
    }
}

YxObjectComparison::YxObjectComparison(const YxKeyPath& path, const YxObject& value, uint8_t operatorType)
    : path_(path), value_(value.clone()), operator_(operatorType)
{
    // A clone short of memory may be null or hold less (a text without its characters).
    complete_ = path_ == path && (value.isNull() ? value_.isNull() : !value_.isNull() && value_.equals(value));
}

bool YxObjectComparison::eval(const YxObject& item)
{
    return operator_.evaluate(YxKeyPath::extract(item, path_), value_);
}

void YxObjectComparison::accept(YxObjectTestVisitor* visitor) { visitor->visitObjectComparison(this); }

YxObjectTestCondition::YxObjectTestCondition(uint8_t logicalOperator, YxObjectTestExpression* first,
                                             YxObjectTestExpression* second)
    : operator_(logicalOperator)
{
    addExpression(first);
    addExpression(second);
}

YxObjectTestCondition::~YxObjectTestCondition()
{
    for (int32_t i = children_.size() - 1; i >= 0; --i)
        children_.get(i)->release();
}

YxResult YxObjectTestCondition::addExpression(YxObjectTestExpression* expression)
{
    if (!expression)
        return yx::kOk;
    if (!children_.add(expression))
        return yx::kOutOfMemory;
    expression->addRef();
    return yx::kOk;
}

bool YxObjectTestCondition::eval(const YxObject& item)
{
    const int32_t count = children_.size();
    switch (operator_) {
        case Yx_LOGICAL_NONE:
        case Yx_LOGICAL_AND:
            for (int32_t i = 0; i < count; ++i)
                if (!children_.get(i)->eval(item))
                    return false;
            return true;
        case Yx_LOGICAL_OR:
            for (int32_t i = 0; i < count; ++i)
                if (children_.get(i)->eval(item))
                    return true;
            return count == 0;
        case Yx_LOGICAL_NOT:
            for (int32_t i = 0; i < count; ++i)
                if (children_.get(i)->eval(item))
                    return false;
            return true;
        default: return true;
    }
}

void YxObjectTestCondition::accept(YxObjectTestVisitor* visitor) { visitor->visitObjectTestCondition(this); }

namespace {

// Holds the one reference the maker owns until the tree has taken its own.
struct Owned {
    explicit Owned(YxObjectTestExpression* e) : expression(e) {}
    ~Owned()
    {
        if (expression)
            expression->release();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    YxObjectTestExpression* take()
    {
        YxObjectTestExpression* e = expression;
        expression = nullptr;
        return e;
    }
    YxObjectTestExpression* expression;
};

}  // namespace

YxObjectTestCondition* YxObjectTestCondition::createFromYxConditionSet(const YxCondition* chain)
{
    if (!chain)
        return nullptr;
    Owned group(new YxObjectTestCondition(chain->logicalOperator));
    if (!group.expression)
        return nullptr;
    for (const YxCondition* element = chain;; ++element) {
        auto* current = static_cast<YxObjectTestCondition*>(group.expression);
        Owned leaf(new YxObjectComparison(element->path, element->value, element->comparison.getType()));
        if (!leaf.expression || !static_cast<YxObjectComparison*>(leaf.expression)->isComplete() ||
            yx::failed(current->addExpression(leaf.expression)))
            return nullptr;
        const uint8_t own = element->logicalOperator;
        if (own == Yx_LOGICAL_NONE)
            return static_cast<YxObjectTestCondition*>(group.take());
        if (own != current->getLogicalOperator()) {
            Owned outer(new YxObjectTestCondition(own));
            if (!outer.expression ||
                yx::failed(static_cast<YxObjectTestCondition*>(outer.expression)->addExpression(current)))
                return nullptr;
            group.expression->release();
            group.expression = outer.take();
        }
    }
}
