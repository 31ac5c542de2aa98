#pragma once

#include <algorithm>
#include <vector>

#include "kwd/ui/control.h"

// Listener lists of the controls: added once, removed by identity, and told in order from a
// copy, stopping when a listener deleted the control that tells them and passing over the
// ones an earlier listener removed (and may have deleted).
namespace Kwd::Ui::Internal {

template <typename T>
void AddOnce(std::vector<T*>& listeners, T& listener)
{
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end()) {
        listeners.push_back(&listener);
    }
}

template <typename T>
void RemoveFrom(std::vector<T*>& listeners, T& listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

template <typename T, typename Call>
void Notify(const Control& source, const std::vector<T*>& listeners, Call call)
{
    auto alive = source.AliveToken();
    std::vector<T*> copy = listeners;
    for (T* listener : copy) {
        if (alive.expired()) {
            return;
        }
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) {
            call(*listener);
        }
    }
}

}  // namespace Kwd::Ui::Internal
