#include "yx/stores/contact_duplicate_keys.h"

namespace {

YxString textOrEmpty(const YxObject& value)
{
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(u"");
}

}  // namespace

YxContactDuplicateKeys YxContactDuplicateKeys::of(const YxContact& contact)
{
    YxContactDuplicateKeys keys;
    const YxObject name = contact.isNull() ? YxObject() : contact.getDefaultValue(kNameField);
    const YxIntArrayMap parts(name.getType() == YX_TYPE_INT_ARRAY_MAP ? name : YxObject());
    keys.givenName = textOrEmpty(parts.get(kGivenNamePart));
    keys.familyName = textOrEmpty(parts.get(kFamilyNamePart));
    keys.formattedName = textOrEmpty(contact.isNull() ? YxObject() : contact.getDefaultValue(kFormattedNameField));
    keys.email = textOrEmpty(contact.isNull() ? YxObject() : contact.getDefaultValue(kEmailField));
    return keys;
}

void YxContactDuplicateKeys::nameChain(YxCondition (&chain)[2]) const
{
    chain[0].path = YxKeyPath(kNameField, 1, kGivenNamePart);
    chain[0].comparison = YxComparisonOperator(Yx_COMPARE_EQUAL);
    chain[0].value = givenName;
    chain[0].logicalOperator = Yx_LOGICAL_AND;
    chain[1].path = YxKeyPath(kNameField, 1, kFamilyNamePart);
    chain[1].comparison = YxComparisonOperator(Yx_COMPARE_EQUAL);
    chain[1].value = familyName;
    chain[1].logicalOperator = Yx_LOGICAL_NONE;
}

void YxContactDuplicateKeys::defaultValueChain(YxCondition& condition, int32_t field, const YxString& value)
{
    condition.path = YxKeyPath(field, 1);
    condition.comparison = YxComparisonOperator(Yx_COMPARE_EQUAL);
    condition.value = value;
    condition.logicalOperator = Yx_LOGICAL_NONE;
}
