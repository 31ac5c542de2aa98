// An application of the test running on its own UI thread under kwdhost, and work of the test
// run on that thread as a user event the application hands to `RunWork`.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwdhost/callable_ref.h"
#include "kwdhost/host.h"
#include "kwdhost/lent_work.h"

namespace app_thread {

constexpr Kwd::RequestId kRunOnApp = 0x5EED0147;

struct Work : Kwd::Base::Object {
    std::function<void()> run;
};

// Runs the work a test sent; false (the list untouched) for any other event.
inline bool RunWork(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id != kRunOnApp) {
        return false;
    }
    static_cast<Work*>(args->GetAt(0))->run();
    args->RemoveAll(true);
    delete args;
    return true;
}

class AppThread {
public:
    // Starts the application `create` makes and waits until it runs.
    AppThread(kwdhost::Host& host, Kwd::App::Application* (*create)()) : host_(host)
    {
        thread_ = std::thread([create] {
            Kwd::Base::Collection::ArrayList args;
            Kwd::App::Application::Execute(create, &args, 0);
        });
        EXPECT_TRUE(host_.WaitFor([] { return Kwd::Host::IsAppRunning(); }));
    }
    // Ends the application as the user would, its exit run whole.
    ~AppThread()
    {
        Kwd::Host::RequestTerminate(false);
        thread_.join();
    }
    AppThread(const AppThread&) = delete;
    AppThread& operator=(const AppThread&) = delete;

    void OnApp(kwdhost::CallableRef<void()> work)
    {
        // The event owns what it carries; the test's callable is only lent, and taken back
        // before the call returns, so a wait that runs out leaves nothing reaching this frame.
        const auto lent = std::make_shared<kwdhost::LentWork>(work);
        auto* item = new Work();
        item->run = [lent] { lent->Run(); };
        auto* args = new Kwd::Base::Collection::ArrayList();
        args->Add(*item);
        if (IsFailed(Kwd::App::Application::GetInstance()->SendUserEvent(kRunOnApp, args))) {
            args->RemoveAll(true);
            delete args;
            ADD_FAILURE() << "the work could not be posted";
            return;
        }
        EXPECT_TRUE(host_.WaitFor([&] { return lent->Done(); }));
        lent->TakeBack();
    }

private:
    kwdhost::Host& host_;
    std::thread thread_;
};

}  // namespace app_thread
