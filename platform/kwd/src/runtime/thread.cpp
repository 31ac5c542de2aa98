#include "kwd/runtime/thread.h"

#include <chrono>
#include <system_error>

#include "event_loop.h"
#include "fork_parking.h"
#include "user_event.h"

namespace Kwd::Base::Runtime {

namespace {

thread_local Thread* currentThread = nullptr;

struct ThreadExit {
    int code;
};

}  // namespace

Thread::Thread() = default;

Thread::~Thread()
{
    if (thread_.joinable()) {
        if (loop_) {
            loop_->Quit();
        }
        thread_.join();
    }
}

result Thread::Construct(ThreadType type, long stackSize, ThreadPriority priority)
{
    return Construct(String(), type, stackSize, priority);
}

result Thread::Construct(const String& name, ThreadType type, long stackSize, ThreadPriority)
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if ((type != THREAD_TYPE_WORKER && type != THREAD_TYPE_EVENT_DRIVEN) || stackSize <= 0) {
        return Kwd::E_INVALID_ARG;
    }
    name_ = name;
    type_ = type;
    constructed_ = true;
    if (type_ == THREAD_TYPE_EVENT_DRIVEN) {
        // Made now, so that events sent before the thread runs wait in its queue.
        loop_ = Kwd::Internal::EventLoop::Create();
    }
    return E_SUCCESS;
}

result Thread::Start()
{
    if (!constructed_ || thread_.joinable()) {
        return Kwd::E_INVALID_STATE;
    }
    if (loop_) {
        loop_->WillRun();
        Kwd::Internal::ExpectLoopRunner(*loop_);
    }
    try {
        thread_ = std::thread([this] { Body(); });
    } catch (const std::system_error&) {
        if (loop_) {
            Kwd::Internal::GiveUpLoopRunner(*loop_);
            loop_->Abandon();
        }
        return Kwd::E_SYSTEM;
    }
    return E_SUCCESS;
}

void Thread::Body()
{
    currentThread = this;
    try {
        if (OnStart()) {
            Run();
        }
    } catch (const ThreadExit& exit) {
        exitCode_ = exit.code;
    }
    if (loop_) {
        Kwd::Internal::GiveUpLoopRunner(*loop_);  // when OnStart or a Run of its own skipped the loop
        loop_->Abandon();
    }
    OnStop();
    currentThread = nullptr;
}

Object* Thread::Run()
{
    if (loop_) {
        loop_->Run();
    }
    return nullptr;
}

void Thread::OnUserEventReceivedN(RequestId, Collection::IList* args)
{
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
}

result Thread::Stop()
{
    if (!thread_.joinable()) {
        return Kwd::E_INVALID_STATE;
    }
    if (loop_) {
        loop_->Quit();
    }
    return E_SUCCESS;
}

result Thread::Join()
{
    if (!thread_.joinable()) {
        return Kwd::E_INVALID_STATE;
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
        return Kwd::E_INVALID_OPERATION;
    }
    thread_.join();
    return E_SUCCESS;
}

result Thread::SendUserEvent(RequestId requestId, const Collection::IList* args)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (!loop_) {
        return Kwd::E_INVALID_OPERATION;
    }
    if (loop_->IsQuitting()) {
        return Kwd::E_INVALID_STATE;
    }
    Kwd::Internal::PostUserEvent(*loop_, requestId, const_cast<Collection::IList*>(args),
                                 [this](RequestId id, Collection::IList* list) { OnUserEventReceivedN(id, list); });
    return E_SUCCESS;
}

result Thread::GetExitCode(int& exitCode) const
{
    exitCode = exitCode_;
    return E_SUCCESS;
}

result Thread::Sleep(long milliseconds)
{
    if (milliseconds < 0) {
        return Kwd::E_INVALID_ARG;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return E_SUCCESS;
}

result Thread::Yield()
{
    std::this_thread::yield();
    return E_SUCCESS;
}

result Thread::Exit(int exitCode)
{
    if (currentThread == nullptr) {
        return Kwd::E_INVALID_OPERATION;
    }
    throw ThreadExit{exitCode};
}

Thread* Thread::GetCurrentThread() { return currentThread; }

}  // namespace Kwd::Base::Runtime
