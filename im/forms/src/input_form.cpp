#include "imforms/input_form.h"

#include "form_parts.h"
#include "imcore/icl_manager.h"
#include "imforms/form_manager.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

result UIInputForm::OnInitializing()
{
    pOrientationStatus = FollowOrientation();
    InitHeaderNFooter();
    BuildControls();
    SetFooterButton();
    return E_SUCCESS;
}

result UIInputForm::DestroyForm()
{
    RemoveOrientationEventListener(*this);
    end_type = 1;
    return E_SUCCESS;
}

void UIInputForm::InitHeaderNFooter()
{
    CreateFormHeader();
    CreateFormFooter();
    if (pFooter != nullptr) {
        pFooter->AddActionEventListener(*this);
    }
}

String UIInputForm::SaveText() const { return form_parts::Text("IDS_IM_SK_SAVE"); }

void UIInputForm::CreateFormFooter()
{
    pFooter = SetTextButtonFooter(
        false, {{SaveActionId(), SaveText()},
                {EVENT_BACK, form_parts::Text(IsKeypadoverlay ? "IDS_IM_SK3_HIDE" : "IDS_IM_SK_CANCEL")}});
    SetFooterButton();
}

void UIInputForm::SetFooterButton()
{
    if (pFooter == nullptr) {
        return;
    }
    if (pEditName == nullptr) {
        pFooter->SetItemEnabled(0, false);
        return;
    }
    pFooter->SetItemEnabled(0, pEditName->GetTextLength() > 0);
    ReDraw();
}

void UIInputForm::VirtualKeypadUp()
{
    if (pEditName != nullptr) {
        pEditName->ShowKeypad();
    }
}

result UIInputForm::BuildFieldPanel(const String& caption, int limit, bool addPanel)
{
    const bool wide = Wide();
    sp = new ScrollPanel();
    sp->Construct(Rectangle(0, 0, wide ? 800 : 480, wide ? 300 : 614));
    pTextLabel = new Label();
    pTextLabel->Construct(Rectangle(24, 0, wide ? 764 : 444, 56), caption);
    pTextLabel->SetTextColor(Color(255, 255, 255));
    pTextLabel->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    pTextLabel->SetTextHorizontalAlignment(ALIGNMENT_LEFT);
    pTextLabel->SetTextVerticalAlignment(ALIGNMENT_BOTTOM);
    pEditName = new EditField();
    pEditName->Construct(Rectangle(12, 56, wide ? 776 : 456, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false,
                         limit);
    pEditName->AddActionEventListener(*this);
    pEditName->AddTextEventListener(*this);
    pEditName->AddKeypadEventListener(*this);
    sp->AddScrollPanelEventListener(*this);
    sp->AddControl(*pTextLabel);
    const result added = sp->AddControl(*pEditName);
    if (IsFailed(added) || !addPanel) {
        return added;
    }
    return AddControl(*sp);
}

void UIInputForm::PlaceControls(bool wide)
{
    if (sp != nullptr) {
        sp->SetBounds(Rectangle(0, 0, wide ? 800 : 480, wide ? 300 : 614));
    }
    if (pTextLabel != nullptr) {
        pTextLabel->SetBounds(Rectangle(24, 0, wide ? 764 : 444, 56));
    }
    if (pEditName != nullptr) {
        pEditName->SetBounds(Rectangle(12, 56, wide ? 776 : 456, 100));
    }
}

void UIInputForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == SaveActionId()) {
        Save();
    } else if (actionId == EVENT_BACK) {
        if (IsKeypadoverlay) {
            if (sp != nullptr) {
                sp->CloseOverlayWindow();
                sp->ScrollToTop();
            }
            return;
        }
        pUIManager->im_event_process(EVENT_BACK, 0, nullptr);
    }
}

void UIInputForm::OnKeypadWillOpen(Kwd::Ui::Control&)
{
    IsKeypadoverlay = true;
    form_parts::SetCancelItem(pFooter, true);
}

void UIInputForm::OnKeypadClosed(Kwd::Ui::Control&)
{
    IsKeypadoverlay = false;
    form_parts::SetCancelItem(pFooter, false);
}

void UIInputForm::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus status)
{
    if (!ChangesLayout(pOrientationStatus, status)) {
        return;
    }
    pOrientationStatus = status;
    PlaceControls(Wide());
    Draw();
}
