#pragma once

#include <vector>

#include "music/request/request_data.h"

// A list of listeners that forwards each event to all of them; it does not own them. A
// listener may leave, or remove another, during its call: the others still hear the event,
// and one that left hears nothing more.
class RequestEventListener : public IRequestEventListener {
public:
    bool Add(const IRequestEventListener& listener);
    void Remove(const IRequestEventListener& listener);
    void RemoveAll() { listeners_.clear(); }
    bool Contains(const IRequestEventListener& listener) const;
    IRequestEventListener* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(listeners_.size()); }

    void OnRequestHeaderCompleted(RequestType type, RequestData* data) override;
    void OnRequestProgress(RequestType type, long received, long total, RequestData* data) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

private:
    template <typename Call>
    void ForEach(Call call);
    std::vector<IRequestEventListener*> listeners_;
};
