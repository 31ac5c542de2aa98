#include "recipients.h"

namespace Kwd::Messaging {

result CheckRecipients(const RecipientList& list, const std::function<bool(const std::string&)>& valid, result invalid,
                       std::string (&fields)[3])
{
    if (list.GetCount(RECIPIENT_TYPE_TO) == 0) {
        return Kwd::E_INVALID_ARG;
    }
    for (RecipientType type : {RECIPIENT_TYPE_TO, RECIPIENT_TYPE_CC, RECIPIENT_TYPE_BCC}) {
        for (int i = 0; i < list.GetCount(type); ++i) {
            std::string address = list.GetAt(type, i).ToUtf8();
            if (!valid(address)) {
                return invalid;
            }
            fields[type] += (i == 0 ? "" : ",") + address;
        }
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Messaging
