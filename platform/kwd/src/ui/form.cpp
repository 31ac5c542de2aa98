#include "kwd/ui/controls/form.h"

#include <algorithm>

#include "keypad.h"
#include "kwd/ui/controls/frame.h"
#include "kwd/ui/controls/header_footer.h"
#include "layout.h"
#include "listeners.h"
#include "metrics.h"
#include "screen.h"

namespace Kwd::Ui::Controls {

using Graphics::Rectangle;

namespace {

constexpr unsigned long kKnownStyles = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER;

bool IsLandscape(OrientationStatus status)
{
    return status == ORIENTATION_STATUS_LANDSCAPE || status == ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

Graphics::Dimension ScreenSize(OrientationStatus status)
{
    return IsLandscape(status) ? Graphics::Dimension(Metrics::kScreenLong, Metrics::kScreenShort)
                               : Graphics::Dimension(Metrics::kScreenShort, Metrics::kScreenLong);
}

}  // namespace

Form::Form() = default;
Form::~Form() = default;

result Form::Construct(unsigned long formStyle)
{
    if ((formStyle & ~kKnownStyles) != 0) {
        return E_INVALID_ARG;
    }
    Graphics::Dimension size = ScreenSize(status_);
    result r = ConstructControl(Rectangle(0, 0, size.width, size.height));
    return IsFailed(r) ? r : SetFormStyle(formStyle);
}

void Form::OnUserEventReceivedN(RequestId, Base::Collection::IList* args) { delete args; }

result Form::Construct(const Base::String& resourceId)
{
    Internal::FormLayout layout;
    result r = Internal::LoadFormLayout(resourceId, layout);
    if (IsFailed(r)) {
        return r;
    }
    r = Construct(layout.style);
    if (IsFailed(r)) {
        return r;
    }
    if (GetHeader()) {
        GetHeader()->SetTitleText(layout.title);
    }
    return Internal::AddLayoutControls(*this, layout);
}

result Form::SetFormStyle(unsigned long formStyle)
{
    if ((formStyle & ~kKnownStyles) != 0) {
        return E_INVALID_ARG;
    }
    style_ = formStyle;
    if ((style_ & FORM_STYLE_HEADER) && !header_) {
        header_ = std::make_unique<Header>();
        header_->AttachTo(this);
    } else if (!(style_ & FORM_STYLE_HEADER)) {
        header_.reset();
    }
    if ((style_ & FORM_STYLE_FOOTER) && !footer_) {
        footer_ = std::make_unique<Footer>();
        footer_->AttachTo(this);
    } else if (!(style_ & FORM_STYLE_FOOTER)) {
        footer_.reset();
    }
    LayOutBars();
    Invalidate(true);
    return E_SUCCESS;
}

Header* Form::GetHeader() const { return header_.get(); }

Footer* Form::GetFooter() const { return footer_.get(); }

void Form::LayOutBars()
{
    bool landscape = IsLandscape(status_);
    int top = HasIndicator() ? Metrics::kIndicatorHeight : 0;
    if (header_) {
        header_->SetBounds(0, top, GetWidth(),
                           landscape ? Metrics::kHeaderHeightLandscape : Metrics::kHeaderHeightPortrait);
    }
    if (footer_) {
        int height = landscape ? Metrics::kFooterHeightLandscape : Metrics::kFooterHeightPortrait;
        footer_->SetBounds(0, GetHeight() - height, GetWidth(), height);
    }
}

Rectangle Form::GetClientAreaBounds() const
{
    int top = HasIndicator() ? Metrics::kIndicatorHeight : 0;
    if (header_) {
        top += header_->GetHeight();
    }
    int bottom = footer_ ? footer_->GetY() : GetHeight();
    auto& screen = Internal::Screen::Get();
    if (screen.OverlayKeypad().IsOpen() && screen.CurrentForm() == this) {
        bottom = std::min(bottom, screen.OverlayKeypad().Area().y);
    }
    return Rectangle(0, top, GetWidth(), std::max(0, bottom - top));
}

result Form::SetBackgroundColor(const Graphics::Color& color)
{
    background_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result Form::SetOrientation(Orientation orientation)
{
    if (orientation < ORIENTATION_PORTRAIT || orientation > ORIENTATION_AUTOMATIC_FOUR_DIRECTION) {
        return E_INVALID_ARG;
    }
    orientation_ = orientation;
    FollowDevice(Internal::Screen::Get().DeviceStatus());
    return E_SUCCESS;
}

void Form::FollowDevice(OrientationStatus deviceStatus)
{
    OrientationStatus next = status_;
    switch (orientation_) {
        case ORIENTATION_AUTOMATIC:
            if (deviceStatus == ORIENTATION_STATUS_PORTRAIT || deviceStatus == ORIENTATION_STATUS_LANDSCAPE) {
                next = deviceStatus;
            }
            break;
        case ORIENTATION_AUTOMATIC_FOUR_DIRECTION: next = deviceStatus; break;
        default: next = static_cast<OrientationStatus>(orientation_); break;
    }
    if (next != status_ && next != ORIENTATION_STATUS_NONE) {
        SetStatus(next);
    }
}

void Form::SetStatus(OrientationStatus status)
{
    status_ = status;
    Graphics::Dimension size = ScreenSize(status);
    SetBounds(0, 0, size.width, size.height);
    // The frame turns with the form it shows: what the form draws is clipped to it.
    if (Internal::Screen::Get().CurrentForm() == this) {
        Internal::Screen::Get().FitFrame();
    }
    LayOutBars();
    Internal::Notify(*this, orientationListeners_,
                     [&](IOrientationEventListener& listener) { listener.OnOrientationChanged(*this, status); });
}

void Form::AddOrientationEventListener(IOrientationEventListener& listener)
{
    Internal::AddOnce(orientationListeners_, listener);
}

void Form::RemoveOrientationEventListener(IOrientationEventListener& listener)
{
    Internal::RemoveFrom(orientationListeners_, listener);
}

void Form::RequestBack()
{
    if (backListener_) {
        backListener_->OnFormBackRequested(*this);
    }
}

bool Form::HandleKey(KeyCode key, KeyState state)
{
    if (key != KEY_BACK) {
        return false;
    }
    if (state == KEY_RELEASED) {
        RequestBack();
    }
    return true;
}

std::vector<Control*> Form::Bars() const
{
    std::vector<Control*> bars;
    if (header_) {
        bars.push_back(header_.get());
    }
    if (footer_) {
        bars.push_back(footer_.get());
    }
    return bars;
}

Control* Form::HitTest(const Graphics::Point& pointInParent)
{
    if (!Control::HitTest(pointInParent)) {
        return nullptr;
    }
    Graphics::Point inside(pointInParent.x - GetX(), pointInParent.y - GetY());
    for (Control* bar : Bars()) {
        if (Control* hit = bar->HitTest(inside)) {
            return hit;
        }
    }
    return Container::HitTest(pointInParent);
}

void Form::Paint(Graphics::Canvas& canvas)
{
    canvas.FillRectangle(background_, canvas.GetBounds());
    if (HasIndicator()) {
        Rectangle strip(0, 0, GetWidth(), Metrics::kIndicatorHeight);
        canvas.FillRectangle(Metrics::kIndicatorColor, strip);
        // A battery and a signal, always full: the look of a phone's status strip.
        int right = GetWidth() - 12;
        canvas.FillRectangle(Metrics::kIndicatorText, Rectangle(right - 36, 11, 32, 16));
        canvas.FillRectangle(Metrics::kIndicatorText, Rectangle(right - 4, 15, 4, 8));
        for (int bar = 0; bar < 4; ++bar) {
            canvas.FillRectangle(Metrics::kIndicatorText, Rectangle(12 + bar * 8, 27 - bar * 5, 5, 4 + bar * 5));
        }
    }
    for (Control* bar : Bars()) {
        Internal::Screen::Get().PaintTree(*bar, ScreenBounds());
    }
}

}  // namespace Kwd::Ui::Controls
