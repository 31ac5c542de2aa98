#pragma once

#include <vector>

#include "kwd/base/string.h"

namespace Kwd::Messaging {

enum RecipientType : int {
    RECIPIENT_TYPE_TO = 0,
    RECIPIENT_TYPE_CC = 1,
    RECIPIENT_TYPE_BCC = 2,
};

// The addresses a message goes to, by kind; the managers check them when sending.
class RecipientList : public Base::Object {
public:
    // E_INVALID_ARG for an empty address or an unknown type.
    result Add(RecipientType type, const Base::String& recipient);
    int GetCount(RecipientType type) const;
    // Empty, with the last result E_OUT_OF_RANGE, for an index it has not.
    Base::String GetAt(RecipientType type, int index) const;

private:
    std::vector<Base::String> recipients_[3];
};

}  // namespace Kwd::Messaging
