#include "music/app/user_event.h"

#include <memory>

#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"

namespace {

constexpr Kwd::RequestId kControlUserEvent = static_cast<Kwd::RequestId>(0x4F520001);

struct ControlEvent : Kwd::Base::Object {
    std::weak_ptr<int> alive;
    IUserEventTarget* target = nullptr;
    Kwd::RequestId requestId = 0;
};

}  // namespace

bool SendUserEvent(const Kwd::Ui::Control& control, IUserEventTarget& target, Kwd::RequestId requestId)
{
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    if (app == nullptr) {
        return false;
    }
    auto event = std::make_unique<ControlEvent>();
    event->alive = control.AliveToken();
    event->target = &target;
    event->requestId = requestId;
    auto* args = new Kwd::Base::Collection::ArrayList();
    args->Add(*event.release());
    if (IsFailed(app->SendUserEvent(kControlUserEvent, args))) {
        args->RemoveAll(true);
        delete args;
        return false;
    }
    return true;
}

bool DeliverControlUserEvent(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args)
{
    if (requestId != kControlUserEvent || args == nullptr || args->GetCount() != 1) {
        return false;
    }
    auto* event = dynamic_cast<ControlEvent*>(args->GetAt(0));
    if (event == nullptr) {
        return false;
    }
    const bool alive = !event->alive.expired();
    IUserEventTarget* target = event->target;
    const Kwd::RequestId id = event->requestId;
    args->RemoveAll(true);
    delete args;
    if (alive) {
        target->OnUserEventReceivedN(id, nullptr);
    }
    return true;
}
