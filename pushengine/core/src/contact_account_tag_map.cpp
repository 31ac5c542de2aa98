#include "yx/core/contact_account_tag_map.h"

#include <algorithm>

bool YxContactAccountTagMap::hasAccount(uint8_t accountId) const
{
    const unsigned char* bytes = isNull() ? nullptr : getData();
    return bytes && std::find(bytes, bytes + getNumAccounts(), accountId) != bytes + getNumAccounts();
}

YxResult YxContactAccountTagMap::addAccount(uint8_t accountId)
{
    if (hasAccount(accountId))
        return yx::kOk;
    const uint32_t n = getNumAccounts();
    YxBlob grown(n + 1);
    if (grown.isNull() || grown.getSize() != n + 1)
        return yx::kOutOfMemory;
    std::copy_n(n ? getData() : nullptr, n, grown.getData());
    grown.getData()[n] = accountId;
    YxObject::operator=(grown);
    return yx::kOk;
}

YxResult YxContactAccountTagMap::removeAccount(uint8_t accountId)
{
    if (!hasAccount(accountId))
        return yx::kOk;
    const uint32_t n = getNumAccounts();
    const unsigned char* bytes = getData();
    const uint32_t kept = n - static_cast<uint32_t>(std::count(bytes, bytes + n, accountId));
    YxBlob shrunk(kept);
    if (shrunk.isNull() || shrunk.getSize() != kept)
        return yx::kOutOfMemory;
    std::remove_copy(bytes, bytes + n, shrunk.getData(), accountId);
    YxObject::operator=(shrunk);
    return yx::kOk;
}
