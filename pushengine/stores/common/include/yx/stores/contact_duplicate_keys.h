// What the contacts stores compare to find a duplicate: the default structured name's given
// and family names, the default formatted name and the default e-mail address, each as a
// text (empty when absent), and the key paths that reach them inside a stored contact.
#pragma once

#include <cstdint>

#include "yx/base/string.h"
#include "yx/records/contact.h"
#include "yx/stores/query_conditions.h"

struct YxContactDuplicateKeys {
    // Fields of a contact and the parts of its structured name.
    static constexpr int32_t kFormattedNameField = 0;
    static constexpr int32_t kNameField = 1;
    static constexpr int32_t kEmailField = 5;
    static constexpr int32_t kFamilyNamePart = 0;
    static constexpr int32_t kGivenNamePart = 1;

    YxString givenName;
    YxString familyName;
    YxString formattedName;
    YxString email;

    // Null only when memory ran out; the caller then finds nothing.
    static YxContactDuplicateKeys of(const YxContact& contact);
    bool hasName() const { return isNonEmpty(givenName) || isNonEmpty(familyName); }
    static bool isNonEmpty(const YxString& text) { return !text.isNull() && text.length() > 0; }

    // The chains the searches pass to a paged query: the two name parts (given, then family,
    // joined by AND), or one field's default value.
    void nameChain(YxCondition (&chain)[2]) const;
    static void defaultValueChain(YxCondition& condition, int32_t field, const YxString& value);
};
