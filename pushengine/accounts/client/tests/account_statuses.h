// What a test reads of the engine's accounts: each one's status as it holds it and as the
// configuration stores it (-1 where the configuration holds none).
#pragma once

#include <utility>
#include <vector>

#include "yx/accounts/client_config.h"
#include "yx/client_accounts/client_account.h"

namespace yx::test {

inline std::vector<std::pair<int, int>> accountStatuses(YxClientConfig& config,
                                                        const std::vector<YxClientAccountImpl*>& accounts)
{
    std::vector<std::pair<int, int>> out;
    for (YxClientAccountImpl* account : accounts) {
        const YxObject stored = config.getValue(account->getAccountId(), Yx_CFG_ACCOUNT_STATUS);
        out.emplace_back(account->getAccountStatus(),
                         stored.getType() == YX_TYPE_INTEGER ? YxInteger(stored).getValue() : -1);
    }
    return out;
}

}  // namespace yx::test
