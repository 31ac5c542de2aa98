#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/object.h"
#include "kwdhost/callable_ref.h"
#include "kwdhost/host.h"

// A test's work run on the app's UI thread, carried there by a user event of the test's own
// app class: its OnUserEventReceivedN hands every event to RunAppWork first. The event owns
// the work it carries, so work still queued when the app ends is freed with the queue.
namespace kwdhost {

// Runs the work an event of PostToApp carries and frees the event's list: true. False for
// any other event, which stays the app's own to handle.
bool RunAppWork(Kwd::RequestId id, Kwd::Base::Collection::IList* args);

// Queues `work` on the running app's UI thread without waiting for it; what it captures
// must outlive it. The flag turns true once it has run; null when no app runs to take it.
std::shared_ptr<std::atomic<bool>> PostToApp(const std::function<void()>& work);

// Runs `work` on the app's UI thread and waits for it, up to `cap` or the app's end, whichever
// comes first; work that has not started by then never runs (it is only lent, see LentWork).
// True when it ran.
bool RunOnApp(Host& host, CallableRef<void()> work, std::chrono::milliseconds cap = kDefaultCap);

}  // namespace kwdhost
