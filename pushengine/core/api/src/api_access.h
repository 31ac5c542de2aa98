// What the API's calls reach through the context: the concrete connection manager and the
// concrete accounts, null where a context was built with others.
#pragma once

#include "yx/client_accounts/client_account.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_settings.h"

namespace yx::api {

inline YxClientConnectionManagerImpl* connectionOf(YxClientContext* context)
{
    return dynamic_cast<YxClientConnectionManagerImpl*>(context->getConnectionManager());
}

inline YxConnectionSettings* connectionSettingsOf(YxClientContext* context)
{
    YxClientConnectionManager* manager = context->getConnectionManager();
    return manager ? manager->getConnectionSettings() : nullptr;
}

inline YxDeviceInformation* deviceOf(YxClientContext* context)
{
    YxClientConnectionManager* manager = context->getConnectionManager();
    return manager ? manager->getDeviceInformation() : nullptr;
}

inline YxClientContext* contextOf(YxClientAccountImpl* account)
{
    return static_cast<YxClientContext*>(account->getContext());
}

// One of the context's own calls, under its lock.
template <typename Result>
Result lockedCall(YxClientContext* context, Result (YxClientContext::*call)())
{
    YxLock lock(context->getGlobalLock());
    return (context->*call)();
}

inline YxClientAccountImpl* concrete(YxClientAccount* account) { return dynamic_cast<YxClientAccountImpl*>(account); }

}  // namespace yx::api
