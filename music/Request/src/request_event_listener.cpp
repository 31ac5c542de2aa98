#include "music/request/request_event_listener.h"

#include <algorithm>

bool RequestEventListener::Add(const IRequestEventListener& listener)
{
    listeners_.push_back(const_cast<IRequestEventListener*>(&listener));
    return true;
}

void RequestEventListener::Remove(const IRequestEventListener& listener)
{
    auto found = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (found != listeners_.end()) {
        listeners_.erase(found);
    }
}

bool RequestEventListener::Contains(const IRequestEventListener& listener) const
{
    return std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end();
}

IRequestEventListener* RequestEventListener::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? listeners_[static_cast<std::size_t>(index)] : nullptr;
}

// Over the listeners as they stood when the event came, each called only while it is still
// in the list: one that leaves (or removes another) during its call makes nobody miss the
// event and calls nobody who left.
template <typename Call>
void RequestEventListener::ForEach(Call call)
{
    const std::vector<IRequestEventListener*> snapshot = listeners_;
    for (IRequestEventListener* listener : snapshot) {
        if (Contains(*listener)) {
            call(*listener);
        }
    }
}

void RequestEventListener::OnRequestHeaderCompleted(RequestType type, RequestData* data)
{
    ForEach([&](IRequestEventListener& l) { l.OnRequestHeaderCompleted(type, data); });
}

void RequestEventListener::OnRequestProgress(RequestType type, long received, long total, RequestData* data)
{
    ForEach([&](IRequestEventListener& l) { l.OnRequestProgress(type, received, total, data); });
}

void RequestEventListener::OnRequestCompleted(RequestType type, RequestData* data)
{
    ForEach([&](IRequestEventListener& l) { l.OnRequestCompleted(type, data); });
}

void RequestEventListener::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    ForEach([&](IRequestEventListener& l) { l.OnRequestErrorOccurred(type, error, data); });
}
