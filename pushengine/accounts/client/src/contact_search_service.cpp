// No request of the device starts a directory search in this engine yet, so none waits: the
// two operations only say what they were asked, for the account's log.
#include "yx/client_accounts/contact_search_service.h"

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"

namespace {

YxLogger* contactSearchLog() { return YxLogger::getLogger("sdapi"); }

}  // namespace

void YxClientContactSearchService::cancelContactSearchAndDetails(const YxError& error)
{
    if (YxLogger* log = contactSearchLog())
        log->info("Contact searches of account %d cancelled: error %d, %s", int{getAccount()->getAccountId()},
                  int{error.isNull() ? 0 : error.getCode()},
                  getYxErrorString(error.isNull() ? yx::kOk : error.getResult()).c_str());
}

void YxClientContactSearchService::resendContactSearchAndDetails()
{
    if (YxLogger* log = contactSearchLog())
        log->info("Contact searches of account %d sent again", int{getAccount()->getAccountId()});
}
