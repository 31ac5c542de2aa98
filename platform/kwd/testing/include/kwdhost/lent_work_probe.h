#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "kwdhost/callable_ref.h"
#include "kwdhost/host.h"

namespace kwdhost {

// For the tests of an app harness whose OnApp(work, cap) lends work to the app's UI thread
// (`onApp` calls it): asks, from work already on that thread, for more work with a short wait. The inner work
// cannot start before the outer ends, so that wait runs out; its callable is freed as soon as
// OnApp returns, so a late run is a use after free the sanitizer reports. Answers how often
// the inner work ran late (0 when the harness took it back).
template <typename OnApp>
int LateRunsOfWorkAskedFromTheApp(OnApp onApp)
{
    int lateRuns = 0;
    auto outer = [&] {
        auto inner = std::make_unique<std::function<void()>>([&lateRuns] { ++lateRuns; });
        onApp(CallableRef<void()>(*inner), std::chrono::milliseconds(100));
    };
    onApp(CallableRef<void()>(outer), kDefaultCap);
    // Queued after the inner work: when it has run, so has whatever the inner would.
    auto nothing = [] {};
    onApp(CallableRef<void()>(nothing), kDefaultCap);
    return lateRuns;
}

}  // namespace kwdhost
