#include "user_event.h"

#include <memory>

namespace Kwd::Internal {

namespace {

class PendingArguments {
public:
    explicit PendingArguments(Base::Collection::IList* args) : args_(args) {}
    ~PendingArguments()
    {
        if (args_ != nullptr) {
            args_->RemoveAll(true);
            delete args_;
        }
    }
    PendingArguments(const PendingArguments&) = delete;
    PendingArguments& operator=(const PendingArguments&) = delete;

    Base::Collection::IList* Take()
    {
        Base::Collection::IList* args = args_;
        args_ = nullptr;
        return args;
    }

private:
    Base::Collection::IList* args_;
};

}  // namespace

void PostUserEvent(EventLoop& loop, RequestId requestId, Base::Collection::IList* args,
                   std::function<void(RequestId requestId, Base::Collection::IList* args)> deliver)
{
    auto pending = std::make_shared<PendingArguments>(args);
    loop.Post([requestId, pending, deliver = std::move(deliver)] { deliver(requestId, pending->Take()); });
}

}  // namespace Kwd::Internal
