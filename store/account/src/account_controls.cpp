#include "account/account_controls.h"

#include <memory>

#include "engine/gostra_log.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/popup.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace GostraAccountControls {

Kwd::Ui::Controls::EditField* AddEditField(Kwd::Ui::Controls::Panel& panel, const FieldSpec& spec,
                                           Kwd::Ui::IActionEventListener& listener)
{
    auto field = std::make_unique<Kwd::Ui::Controls::EditField>();
    result r = field->Construct(spec.rect, spec.style, Kwd::Ui::Controls::INPUT_STYLE_OVERLAY, spec.titleId != nullptr,
                                spec.limit);
    if (!IsFailed(r) && spec.titleId != nullptr) {
        r = field->SetTitleText(GostraViewUtil::LocalizedString(spec.titleId));
    }
    if (!IsFailed(r)) {
        r = field->SetOverlayKeypadCommandButton(Kwd::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT,
                                                 GostraViewUtil::LocalizedString(spec.confirmId), spec.confirmAction);
    }
    if (!IsFailed(r)) {
        r = field->SetOverlayKeypadCommandButton(Kwd::Ui::Controls::COMMAND_BUTTON_POSITION_RIGHT,
                                                 GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_BACK"), kKeypadBack);
    }
    if (!IsFailed(r) && spec.numeric) {
        r = field->SetInputModeCategory(kNumericInputMode, true);
    }
    if (!IsFailed(r)) {
        field->AddActionEventListener(listener);
        r = panel.AddControl(*field);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    return field.release();
}

Kwd::Ui::Controls::Label* AddLabel(Kwd::Ui::Container& panel, const Kwd::Graphics::Rectangle& rect, const String& text,
                                   int textSize)
{
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    result r = label->Construct(rect, text);
    if (!IsFailed(r)) {
        label->SetTextConfig(textSize, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_LEFT);
        label->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_MIDDLE);
        r = panel.AddControl(*label);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    return label.release();
}

String ParamText(const GostraViewParam& params, GostraViewParamKey key)
{
    String value;
    params.GetParam(key, value);
    return value;
}

result AddFooterItem(GostraFormBase& form, int actionId, const wchar_t* textId)
{
    Kwd::Ui::Controls::Footer* footer = form.GetFooter();
    if (footer == nullptr) {
        return E_FAILURE;
    }
    Kwd::Ui::Controls::FooterItem item;
    result r = item.Construct(actionId);
    if (!IsFailed(r)) {
        item.SetText(GostraViewUtil::LocalizedString(textId));
        r = footer->AddItem(item);
    }
    return r;
}

result WriteBackToLowerForm(GostraFormBase& form, std::initializer_list<Answer> answers, GostraReturnValueId success)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    GostraFormBase* lower = manager != nullptr ? manager->LowerForm(&form) : nullptr;
    if (lower == nullptr) {
        GostraLog("[GostraView] Failed: no form below");
        return E_FAILURE;
    }
    for (const Answer& answer : answers) {
        result r = lower->EditableViewParam().AddParam(answer.key, answer.text);
        if (IsFailed(r)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            return r;
        }
    }
    form.SetReturnValue(success);
    return manager->RemoveForm(false);
}

result OpenMessage(int code, const String& text, GostraReturnValueId onClose)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return E_FAILURE;
    }
    GostraViewParam params;
    params.AddParam(VP_ERROR_CODE, code);
    params.AddParam(VP_MESSAGE_TEXT, text);
    if (onClose != GOSTRA_RETURN_NONE) {
        params.AddParam(VP_RETURN_VALUE_ID, static_cast<int>(onClose));
    }
    return manager->OpenPopup(GOSTRA_POPUP_ERROR, &params);
}

void ShowInformationBox(const wchar_t* textId)
{
    Kwd::Ui::Controls::MessageBox box;
    result r = box.Construct(GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"),
                             GostraViewUtil::LocalizedString(textId), Kwd::Ui::Controls::MSGBOX_STYLE_OK, 0);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return;
    }
    GostraLog("[GostraView] information box: %ls", textId);
    int answer = 0;
    box.ShowAndWait(answer);
}

void HideKeypadAndLeave(Kwd::Ui::Controls::EditField* field)
{
    if (field != nullptr) {
        field->HideKeypad();
    }
    if (GostraViewManager* manager = GostraViewManager::Existing()) {
        manager->RemoveForm(false);
    }
}

void WipeField(Kwd::Ui::Controls::EditField* field)
{
    if (field == nullptr || field->GetTextLength() == 0) {
        return;
    }
    // A text of the same length reuses the field's buffer: the secret is overwritten there.
    String blank;
    for (int i = 0; i < field->GetTextLength(); ++i) {
        blank.Append(L'0');
    }
    field->SetText(blank);
    field->Clear();
}

void WipeParams(GostraViewParam& params, std::initializer_list<GostraViewParamKey> keys)
{
    for (GostraViewParamKey key : keys) {
        params.WipeParam(key);
    }
}

void WipeCardSecrets(GostraViewParam& params)
{
    WipeParams(params, {VP_CARD_NUMBER, VP_CARD_SECURITY_CODE, VP_CARD_EXPIRY_MONTH, VP_CARD_EXPIRY_YEAR, VP_PASSWORD});
}

}  // namespace GostraAccountControls
