#include "shell/gostra_question_popups.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <memory>

#include "engine/gostra_log.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

// A centred label of size 34 as tall as the text measures at its width, at the layout
// height, which then moves below it.
result AddMeasuredLabel(Kwd::Ui::Controls::Panel& body, Kwd::Graphics::Dimension& size, const String& text)
{
    int measured = 34;
    GostraViewUtil::GetTextHeight(size.width - 20, 34, text, measured);
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    result r = label->Construct(Rectangle(10, size.height, size.width - 20, measured), text);
    if (!IsFailed(r)) {
        label->SetTextConfig(34, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_MIDDLE);
        r = body.AddControl(*label);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    size.height += label.release()->GetHeight() + 34;
    return E_SUCCESS;
}

// The format with its string markers ("%s", "%S", "%ls") replaced in order by the values;
// the values are put in as text, never read as a format (a product name may hold "%").
String PutIn(const std::wstring& format, std::initializer_list<String> values)
{
    String out;
    auto value = values.begin();
    for (std::wstring::size_type at = 0; at < format.size();) {
        std::wstring::size_type marker = 0;
        for (const wchar_t* candidate : {L"%ls", L"%s", L"%S"}) {
            if (value != values.end() && format.compare(at, std::wcslen(candidate), candidate) == 0) {
                marker = std::wcslen(candidate);
                break;
            }
        }
        if (marker == 0) {
            out += format[at++];
            continue;
        }
        out += *value++;
        at += marker;
    }
    return out;
}

}  // namespace

GostraChangeInsallLocationPopup::GostraChangeInsallLocationPopup()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION");
}

result GostraChangeInsallLocationPopup::CreateDetail()
{
    bool cardIsFull = false;
    if (param_.HasParam(VP_INSTALL_LOCATION_FLAG)) {
        param_.GetParam(VP_INSTALL_LOCATION_FLAG, cardIsFull);
    }
    const String text = GostraViewUtil::LocalizedString(
        cardIsFull ? L"IDS_VENDRA_POP_NOT_ENOUGH_MEMORY_IN_MEMORY_CARD_INSTALL_IN_PHONE_Q"
                   : L"IDS_VENDRA_POP_NOT_ENOUGH_MEMORY_IN_PHONE_INSTALL_IN_MEMORY_CARD_Q");
    size_.height = 0;
    return AddMeasuredLabel(*body_, size_, text);
}

result GostraChangeInsallLocationPopup::CreateButton()
{
    int yesHeight = 0;
    int noHeight = 0;
    GostraViewUtil::GetTextHeight(150, 34, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_YES_ABB"), yesHeight);
    GostraViewUtil::GetTextHeight(150, 34, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_NO_ABB"), noHeight);
    int buttonHeight = std::max(yesHeight, noHeight);
    buttonHeight = buttonHeight < 80 ? 80 : buttonHeight + 18;
    result r = AddButton(Rectangle(25, size_.height, 150, buttonHeight), L"IDS_VENDRA_SK_YES_ABB", GOSTRA_BUTTON_YES);
    if (!IsFailed(r)) {
        r = AddButton(Rectangle(195, size_.height, 150, buttonHeight), L"IDS_VENDRA_SK_NO_ABB", GOSTRA_BUTTON_NO);
    }
    if (IsFailed(r)) {
        return r;
    }
    size_.height += buttonHeight + 10;
    return E_SUCCESS;
}

void GostraChangeInsallLocationPopup::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_BUTTON_YES) {
        CloseWith(GOSTRA_RETURN_INSTALL_ELSEWHERE_YES);
    } else if (actionId == GOSTRA_BUTTON_NO) {
        CloseWith(GOSTRA_RETURN_INSTALL_ELSEWHERE_NO);
    }
}

String GostraSNSSharePopup::QuestionOf(const String& productName, const String& serviceName)
{
    String service;
    if (serviceName == String(L"facebook")) {
        service = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_FACEBOOK");
    } else if (serviceName == String(L"twitter")) {
        service = GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_TWITTER");
    }
    const std::wstring format(GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_SHARE_PS_ON_PS_Q").GetPointer());
    String question = PutIn(format, {productName, service});
    if (question.GetLength() > 255) {
        String cut;
        question.SubString(0, 255, cut);
        question = cut;
    }
    return question;
}

result GostraSNSSharePopup::CreateDetail()
{
    String link;
    String service;
    String product;
    for (auto [key, text] : {std::pair{VP_SNS_LINK, &link}, {VP_SNS_SERVICE, &service}, {VP_PRODUCT_NAME, &product}}) {
        result r = param_.GetParam(key, *text);
        if (IsFailed(r)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            return r;
        }
    }
    size_.height = 0;
    result r = AddMeasuredLabel(*body_, size_, QuestionOf(product, service));
    return IsFailed(r) ? r : AddMeasuredLabel(*body_, size_, link);
}

result GostraSNSSharePopup::CreateButton()
{
    result r = AddButton(Rectangle(25, size_.height, 150, 80), L"IDS_VENDRA_SK_YES_ABB", GOSTRA_BUTTON_SHARE_YES);
    if (!IsFailed(r)) {
        r = AddButton(Rectangle(195, size_.height, 150, 80), L"IDS_VENDRA_SK_NO_ABB", GOSTRA_BUTTON_CANCEL);
    }
    if (IsFailed(r)) {
        return r;
    }
    size_.height += 90;
    return E_SUCCESS;
}

void GostraSNSSharePopup::HandleButtonAction(int actionId)
{
    if (actionId == GOSTRA_BUTTON_SHARE_YES) {
        CloseWith(GOSTRA_RETURN_SHARE_YES);
    } else if (actionId == GOSTRA_BUTTON_CANCEL) {
        CloseWith(GOSTRA_RETURN_SHARE_NO);
    }
}

GostraCarrierSelectPopup::GostraCarrierSelectPopup()
{
    title_ = GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_SELECT_OPERATOR");
}

result GostraCarrierSelectPopup::CreateButton()
{
    const std::pair<String, int> buttons[] = {
        {String(L"SKT"), GOSTRA_BUTTON_CARRIER_SKT},
        {String(L"KT"), GOSTRA_BUTTON_CARRIER_KT},
        {String(L"LGT"), GOSTRA_BUTTON_CARRIER_LGT},
        {GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_CANCEL"), GOSTRA_BUTTON_CANCEL},
    };
    for (const auto& [label, actionId] : buttons) {
        result r = AddButton(Rectangle(10, size_.height, size_.width - 20, 60), label, actionId, nullptr);
        if (IsFailed(r)) {
            return r;
        }
        size_.height += 60 + 10;
    }
    return E_SUCCESS;
}

void GostraCarrierSelectPopup::HandleButtonAction(int actionId)
{
    if (GostraViewManager::Existing() == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    switch (actionId) {
        case GOSTRA_BUTTON_CARRIER_SKT: CloseWith(GOSTRA_RETURN_CARRIER_SKT); break;
        case GOSTRA_BUTTON_CARRIER_KT: CloseWith(GOSTRA_RETURN_CARRIER_KT); break;
        case GOSTRA_BUTTON_CARRIER_LGT: CloseWith(GOSTRA_RETURN_CARRIER_LGT); break;
        case GOSTRA_BUTTON_CANCEL: CloseWith(GOSTRA_RETURN_NONE); break;
        default: break;
    }
}
