#include "music/control/box_wait.h"

#include <utility>

namespace {

std::function<void()>& LastWaitEnded()
{
    static std::function<void()> handler;
    return handler;
}

}  // namespace

int BoxWait::ms_depth = 0;

Kwd::result BoxWait::ShowAndWait(Kwd::Ui::Controls::MessageBox& box, int& pressed)
{
    ++ms_depth;
    const Kwd::result r = box.ShowAndWait(pressed);
    if (--ms_depth == 0 && LastWaitEnded()) {
        // A copy: the handler may set another.
        const std::function<void()> handler = LastWaitEnded();
        handler();
    }
    return r;
}

void BoxWait::SetLastWaitEndedHandler(std::function<void()> handler) { LastWaitEnded() = std::move(handler); }
