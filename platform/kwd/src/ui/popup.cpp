#include "kwd/ui/controls/popup.h"

#include "kwd/host/clock.h"
#include "metrics.h"
#include "screen.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Rectangle;

namespace {

constexpr int kTitleHeight = 70;

}  // namespace

Popup::Popup() : color_(Metrics::kPopupFace) {}

Popup::~Popup() = default;

result Popup::Construct(bool hasTitle, const Graphics::Dimension& dim)
{
    if (dim.width <= 0 || dim.height <= 0 || dim.width > Metrics::kScreenLong || dim.height > Metrics::kScreenLong) {
        return E_INVALID_ARG;
    }
    hasTitle_ = hasTitle;
    size_ = dim;
    result r = ConstructControl(Rectangle(0, 0, dim.width, dim.height));
    Control::SetShowState(false);
    // A popup is its own screen root: what is added to it is initialised at once.
    MarkInitialized();
    return r;
}

result Popup::SetTitleText(const Base::String& title)
{
    title_ = title;
    Invalidate(false);
    return E_SUCCESS;
}

result Popup::SetColor(const Graphics::Color& color)
{
    color_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

Rectangle Popup::GetClientAreaBounds() const
{
    int top = hasTitle_ ? kTitleHeight : 0;
    return Rectangle(0, top, GetWidth(), GetHeight() - top);
}

void Popup::Place()
{
    Graphics::Dimension screen = Internal::Screen::Get().Size();
    int width = std::min(size_.width, screen.width), height = std::min(size_.height, screen.height);
    SetBounds((screen.width - width) / 2, (screen.height - height) / 2, width, height);
}

result Popup::SetShowState(bool show)
{
    auto& screen = Internal::Screen::Get();
    if (show) {
        Place();
        Control::SetShowState(true);
        screen.PushOverlay(*this);
    } else {
        Control::SetShowState(false);
        screen.RemoveOverlay(*this);
    }
    return E_SUCCESS;
}

result Popup::DoModal(int& modalResult)
{
    Kwd::Internal::EventLoop* loop = Kwd::Internal::EventLoop::Current();
    if (!loop || modal_) {
        return E_INVALID_STATE;
    }
    SetShowState(true);
    modal_ = true;
    ended_ = false;
    auto alive = AliveToken();
    bool running = loop->RunNested([&] { return alive.expired() || ended_; });
    if (alive.expired()) {
        // Deleted while it waited: nothing of it is touched again.
        modalResult = MSGBOX_RESULT_CLOSE;
        return E_INVALID_STATE;
    }
    modal_ = false;
    SetShowState(false);
    modalResult = ended_ ? modalResult_ : MSGBOX_RESULT_CLOSE;
    return running ? E_SUCCESS : E_INVALID_STATE;
}

result Popup::EndModal(int modalResult)
{
    if (!modal_) {
        return E_INVALID_STATE;
    }
    modalResult_ = modalResult;
    ended_ = true;
    return E_SUCCESS;
}

bool Popup::HandleKey(KeyCode key, KeyState state)
{
    if (key == KEY_BACK && state == KEY_RELEASED) {
        OnBackKey();
    }
    return true;
}

void Popup::PaintFrame(Graphics::Canvas& canvas) const
{
    Rectangle all = canvas.GetBounds();
    canvas.FillRoundRectangle(color_, all, Graphics::Dimension(16, 16));
    if (hasTitle_) {
        canvas.FillRoundRectangle(Metrics::kPopupTitle, Rectangle(0, 0, all.width, kTitleHeight),
                                  Graphics::Dimension(16, 16));
        canvas.FillRectangle(Metrics::kPopupTitle, Rectangle(0, kTitleHeight - 16, all.width, 16));
        Internal::TextLook look;
        look.size = Metrics::kBarFontSize + 4;
        look.horizontal = ALIGNMENT_CENTER;
        look.wrap = false;
        Internal::DrawTextBox(canvas, title_, Rectangle(16, 0, all.width - 32, kTitleHeight), look);
    }
}

void Popup::Paint(Graphics::Canvas& canvas) { PaintFrame(canvas); }

// MessageBox

namespace {

constexpr int kBoxWidth = 440;
constexpr int kBoxHeight = 340;
constexpr int kChoiceHeight = 80;

}  // namespace

MessageBox::MessageBox() = default;
MessageBox::~MessageBox() = default;

result MessageBox::Construct(const Base::String& title, const Base::String& text, MessageBoxStyle style,
                             unsigned long timeout)
{
    if (style < MSGBOX_STYLE_NONE || style > MSGBOX_STYLE_RETRYCANCEL) {
        return E_INVALID_ARG;
    }
    result r = Popup::Construct(!title.IsEmpty(), Graphics::Dimension(kBoxWidth, kBoxHeight));
    title_ = title;
    text_ = text;
    style_ = style;
    timeout_ = timeout;
    return r;
}

std::vector<MessageBox::Choice> MessageBox::Choices() const
{
    switch (style_) {
        case MSGBOX_STYLE_OK: return {{L"OK", MSGBOX_RESULT_OK}};
        case MSGBOX_STYLE_CANCEL: return {{L"Cancel", MSGBOX_RESULT_CANCEL}};
        case MSGBOX_STYLE_OKCANCEL: return {{L"OK", MSGBOX_RESULT_OK}, {L"Cancel", MSGBOX_RESULT_CANCEL}};
        case MSGBOX_STYLE_YESNO: return {{L"Yes", MSGBOX_RESULT_YES}, {L"No", MSGBOX_RESULT_NO}};
        case MSGBOX_STYLE_YESNOCANCEL:
            return {{L"Yes", MSGBOX_RESULT_YES}, {L"No", MSGBOX_RESULT_NO}, {L"Cancel", MSGBOX_RESULT_CANCEL}};
        case MSGBOX_STYLE_ABORTRETRYIGNORE:
            return {
                {L"Abort", MSGBOX_RESULT_ABORT}, {L"Retry", MSGBOX_RESULT_RETRY}, {L"Ignore", MSGBOX_RESULT_IGNORE}};
        case MSGBOX_STYLE_CANCELTRYCONTINUE:
            return {
                {L"Cancel", MSGBOX_RESULT_CANCEL}, {L"Try", MSGBOX_RESULT_TRY}, {L"Continue", MSGBOX_RESULT_CONTINUE}};
        case MSGBOX_STYLE_RETRYCANCEL: return {{L"Retry", MSGBOX_RESULT_RETRY}, {L"Cancel", MSGBOX_RESULT_CANCEL}};
        default: return {};
    }
}

std::vector<Rectangle> MessageBox::ChoiceRects() const
{
    std::vector<Rectangle> rects;
    auto count = static_cast<int>(Choices().size());
    for (int i = 0; i < count; ++i) {
        int left = 16 + (GetWidth() - 32) * i / count, right = 16 + (GetWidth() - 32) * (i + 1) / count;
        rects.emplace_back(left + 4, GetHeight() - kChoiceHeight - 12, right - left - 8, kChoiceHeight);
    }
    return rects;
}

result MessageBox::ShowAndWait(int& modalResult)
{
    Kwd::Internal::EventLoop* loop = Kwd::Internal::EventLoop::Current();
    if (!loop) {
        return E_INVALID_STATE;
    }
    std::uint64_t timer = 0;
    if (timeout_ > 0) {
        auto alive = AliveToken();
        timer = loop->AddTimer(Host::Clock::Ticks() + static_cast<long long>(timeout_), [this, alive] {
            if (!alive.expired()) {
                EndModal(MSGBOX_RESULT_CLOSE);
            }
        });
    }
    auto alive = AliveToken();
    result r = DoModal(modalResult);
    if (timer) {
        loop->CancelTimer(timer);
    }
    if (!alive.expired()) {
        pressed_ = -1;
    }
    return r;
}

void MessageBox::OnBackKey() { EndModal(MSGBOX_RESULT_CLOSE); }

bool MessageBox::HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point&)
{
    std::vector<Rectangle> rects = ChoiceRects();
    int at = -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].Contains(position)) {
            at = static_cast<int>(i);
        }
    }
    if (status == TOUCH_PRESSED) {
        pressed_ = at;
    } else if (status == TOUCH_RELEASED) {
        int pressed = pressed_;
        pressed_ = -1;
        if (pressed >= 0 && pressed == at) {
            EndModal(Choices()[static_cast<std::size_t>(at)].result);
        }
    } else if (status == TOUCH_CANCELED) {
        pressed_ = -1;
    }
    Invalidate(false);
    return true;
}

void MessageBox::Paint(Graphics::Canvas& canvas)
{
    PaintFrame(canvas);
    Rectangle client = GetClientAreaBounds();
    Internal::TextLook look;
    look.size = 30;
    look.horizontal = ALIGNMENT_CENTER;
    Internal::DrawTextBox(canvas, text_,
                          Rectangle(24, client.y + 12, GetWidth() - 48, client.height - kChoiceHeight - 36), look);
    std::vector<Choice> choices = Choices();
    std::vector<Rectangle> rects = ChoiceRects();
    look.wrap = false;
    look.size = Metrics::kBarFontSize;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        canvas.FillRoundRectangle(static_cast<int>(i) == pressed_ ? Metrics::kButtonPressed : Metrics::kButtonFace,
                                  rects[i], Graphics::Dimension(12, 12));
        Internal::DrawTextBox(canvas, Base::String(choices[i].label), rects[i], look);
    }
}

}  // namespace Kwd::Ui::Controls
