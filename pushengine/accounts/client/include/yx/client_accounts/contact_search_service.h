// The contact search service (content 0x105) of an account. Its searches of the company
// directory come from the device's requests; what the account asks of it is that the searches
// still waiting end when the credentials fail, and go again after the next login.
#pragma once

#include "yx/base/error.h"
#include "yx/client_accounts/client_service.h"

class YxClientContactSearchService : public YxClientService {
public:
    static constexpr uint16_t kServiceId = 0x105;

    explicit YxClientContactSearchService(YxClientAccountImpl* account) : YxClientService(account, kServiceId) {}

    // Every search and details request still waiting ends with the error.
    virtual void cancelContactSearchAndDetails(const YxError& error);
    // Every search and details request still waiting goes to the connector again.
    virtual void resendContactSearchAndDetails();
};
