// An application of the test running on its own UI thread under kwdhost; work of the test runs
// on that thread as a user event the application hands to kwdhost::RunAppWork.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwdhost/app_work.h"
#include "kwdhost/callable_ref.h"
#include "kwdhost/host.h"

namespace app_thread {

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

    void OnApp(kwdhost::CallableRef<void()> work) { EXPECT_TRUE(kwdhost::RunOnApp(host_, work)); }

private:
    kwdhost::Host& host_;
    std::thread thread_;
};

}  // namespace app_thread
