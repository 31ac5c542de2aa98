#include "ui/dvSlideLayout.h"

#include <cstdio>

#include "ui/dvWidget.h"

namespace {

// "btn_slidelayout_00" to "btn_slidelayout_05".
void ButtonId(int n, char (&id)[24]) { std::snprintf(id, sizeof id, "btn_slidelayout_%02d", n); }

}  // namespace

int dvSlideLayout::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    parent_ = parent;
    dvViewGroup* content = GetContent();
    for (int n = 0; n < kTemplates && content != nullptr; ++n) {
        char id[24];
        ButtonId(n, id);
        if (dvWidget* button = content->FindWidgetById(id)) {
            button->SetOnClickListener(this);
        }
    }
    return 1;
}

uint8_t dvSlideLayout::TemplateOf(const dvWidget& widget)
{
    for (int n = 0; n < kTemplates; ++n) {
        char id[24];
        ButtonId(n, id);
        if (widget.IsID(id)) {
            return static_cast<uint8_t>(n + 1);
        }
    }
    return 0;
}

int dvSlideLayout::OnWidgetClicked(const dvWidget& widget)
{
    // The close is posted: a press before it arrives leaves the choice already made.
    const uint8_t chosen = template_ == 0 ? TemplateOf(widget) : 0;
    if (chosen != 0) {
        template_ = chosen;
    }
    Close();
    return chosen != 0 ? 1 : 0;
}
