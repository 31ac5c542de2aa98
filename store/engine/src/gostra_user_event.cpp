#include "engine/gostra_user_event.h"

#include <algorithm>

#include "engine/gostra_each_listed.h"
#include "engine/gostra_log.h"

result CGostraEventHandler::Construct()
{
    observers_.reserve(kMaxObservers);
    return E_SUCCESS;
}

void CGostraEventHandler::Subscribe(CGostraUserEventObserver* observer)
{
    if (observers_.size() >= kMaxObservers) {
        GostraLog("[EventHandler]Max observer count exceeded!!");
        return;
    }
    observers_.push_back(observer);
}

void CGostraEventHandler::UnSubscribe(CGostraUserEventObserver* observer)
{
    if (observer == nullptr) {
        GostraLog("[EvnetHandler]observer is KI_NULL");
        return;
    }
    if (observers_.empty()) {
        GostraLog("[EventHandler]Observer List is empty");
        return;
    }
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end()) {
        GostraLog("[EventHandler]Observer unscribe failed!");
        return;
    }
    observers_.erase(it);
}

void CGostraEventHandler::HandleAppEvent(RequestId id, Kwd::Base::Collection::IList* args)
{
    GostraLog("[EvnetHandler]Event Received! id = 0x%x", static_cast<unsigned>(id));
    // An observer may unsubscribe itself or another during the call.
    GostraForEachListed(observers_, [&](CGostraUserEventObserver* observer) {
        if (observer != nullptr) {
            observer->HandleUserEvent(id, args);
        } else {
            GostraLog("[EventHandler]Observer is abnormal!");
        }
    });
    if (args != nullptr) {
        args->RemoveAll(false);
        delete args;
    }
}
