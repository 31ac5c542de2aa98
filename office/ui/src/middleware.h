// The middleware's function table, through which the toolkit reaches the platform.
#pragma once

#include "framework/middlewareComponent.h"
#include "framework/tqCQuorlinFramework.h"

namespace ui_middleware {

// Null while the middleware is down.
inline efIMiddleware* Table()
{
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    return framework != nullptr ? static_cast<efIMiddleware*>(framework->GetMiddlewareFunctions()) : nullptr;
}

}  // namespace ui_middleware
