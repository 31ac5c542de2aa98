#include "kwd/ui/controls/frame.h"

#include "kwd/ui/controls/form.h"
#include "metrics.h"
#include "screen.h"

namespace Kwd::Ui::Controls {

Frame::Frame() = default;

Frame::~Frame()
{
    current_ = nullptr;
    Internal::Screen::Get().Detach(this);
}

Frame* Frame::GetInstance() { return Internal::Screen::Get().Frame(); }

result Frame::Construct()
{
    Kwd::Internal::EventLoop* loop = Kwd::Internal::EventLoop::Current();
    if (!loop || (Internal::Screen::Get().Frame() && Internal::Screen::Get().Frame() != this)) {
        return E_INVALID_STATE;
    }
    result r = ConstructControl(Graphics::Rectangle(0, 0, Metrics::kScreenShort, Metrics::kScreenLong));
    if (IsFailed(r)) {
        return r;
    }
    MarkInitialized();
    Internal::Screen::Get().Attach(this, loop);
    return E_SUCCESS;
}

result Frame::AddControl(const Control& control)
{
    result r = Container::AddControl(control);
    if (!IsFailed(r) && !current_) {
        if (const auto* form = dynamic_cast<const Form*>(&control)) {
            SetCurrentForm(*form);
        }
    }
    return r;
}

result Frame::SetCurrentForm(const Form& form)
{
    if (form.GetParent() != this) {
        return E_INVALID_ARG;
    }
    current_ = const_cast<Form*>(&form);
    // A form that becomes current meets the phone as it is turned now.
    current_->FollowDevice(Internal::Screen::Get().DeviceStatus());
    Internal::Screen::Get().FitFrame();
    Internal::Screen::Get().RequestRedraw();
    return E_SUCCESS;
}

void Frame::ChildRemoving(Control& child)
{
    if (&child != current_) {
        return;
    }
    current_ = nullptr;
    // The form added last before it comes back to the screen.
    for (auto it = Children().rbegin(); it != Children().rend(); ++it) {
        if (*it != &child) {
            if (auto* form = dynamic_cast<Form*>(*it)) {
                SetCurrentForm(*form);
                break;
            }
        }
    }
}

}  // namespace Kwd::Ui::Controls
