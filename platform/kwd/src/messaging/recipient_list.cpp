#include "kwd/messaging/recipient_list.h"

namespace Kwd::Messaging {

namespace {

bool Known(RecipientType type) { return type >= RECIPIENT_TYPE_TO && type <= RECIPIENT_TYPE_BCC; }

}  // namespace

result RecipientList::Add(RecipientType type, const Base::String& recipient)
{
    if (!Known(type) || recipient.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    recipients_[type].push_back(recipient);
    return E_SUCCESS;
}

int RecipientList::GetCount(RecipientType type) const
{
    return Known(type) ? static_cast<int>(recipients_[type].size()) : 0;
}

Base::String RecipientList::GetAt(RecipientType type, int index) const
{
    if (index < 0 || index >= GetCount(type)) {
        SetLastResult(Kwd::E_OUT_OF_RANGE);
        return Base::String();
    }
    SetLastResult(E_SUCCESS);
    return recipients_[type][static_cast<std::size_t>(index)];
}

}  // namespace Kwd::Messaging
