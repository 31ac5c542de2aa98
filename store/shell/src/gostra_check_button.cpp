#include "shell/gostra_check_button.h"

result GostraCheckButton::Construct(const Kwd::Graphics::Rectangle& rect, const Kwd::Base::String& text)
{
    text_ = text;
    result r = Button::Construct(rect, Kwd::Base::String(L"[ ] ") + text);
    if (!IsFailed(r)) {
        AddActionEventListener(*this);
    }
    return r;
}

void GostraCheckButton::SetSelected(bool selected)
{
    selected_ = selected;
    SetText(Kwd::Base::String(selected ? L"[x] " : L"[ ] ") + text_);
}

void GostraCheckButton::OnActionPerformed(const Kwd::Ui::Control&, int) { SetSelected(!selected_); }
