// How a request-answer service of an account (ping, contact search) joins the relay link: its
// delivery observer kept by the client context, and its content handler set on the context's
// multiplexer for the account's instance.
#pragma once

#include <cstdint>

#include "yx/core/client_context.h"
#include "yx/core/connection_services.h"
#include "yx/transport/multiplexer.h"

namespace yx::services {

// The transport priority of a request-answer service's requests.
inline constexpr uint8_t kRequestPriority = 1;

// The observer, or null (deleted) when the context would not keep it.
template <typename Observer>
Observer* keptObserver(YxClientContext* context, Observer* made)
{
    if (made && !context->manageDeliveryObserver(made)) {
        delete made;
        return nullptr;
    }
    return made;
}

// A request's delivery token is its task's id: a late answer or report finds the task, or
// nothing, and never a request another path already freed.
inline void* tokenOf(uint32_t taskId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)); }
inline uint32_t taskIdOf(void* token) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token)); }

// The multiplexer the handler now hears the content on; null without a transport.
inline YxTransportMultiplexer* attachContentHandler(YxClientContext* context, uint8_t instance, uint16_t contentId,
                                                    YxTransportContentHandler* handler)
{
    YxClientTransportManager* transport = context->getTransportManager();
    YxTransportMultiplexer* multiplexer = transport ? transport->getMultiplexer() : nullptr;
    if (multiplexer)
        multiplexer->setContentHandler(instance, contentId, handler);
    return multiplexer;
}

// A service going: the link forgets its requests and its content handler, and the observer,
// which the context keeps alive, forgets the service.
template <typename Observer>
void detachFromTransport(YxTransportMultiplexer* multiplexer, Observer* observer, uint8_t instance, uint16_t contentId)
{
    if (multiplexer) {
        if (observer)
            multiplexer->abandonDeliveries(observer);
        multiplexer->setContentHandler(instance, contentId, nullptr);
    }
    if (observer)
        observer->disable();
}

}  // namespace yx::services
